// Copy: the log as one text object of the exact size, given to the
// clipboard.
#include <cstring>

#include "log/logcommands.h"
#include "log/logwait.h"

namespace tarnvik {

namespace {

PCHAR Put(PCHAR at, PCSZ text, size_t length) {
  std::memcpy(at, text, length);
  at += length;
  *at++ = '\r';
  *at++ = '\n';
  return at;
}

}  // namespace

void CopyLog(LogWindow& w, HAB hab) {
  const LogStore& store = w.Store;
  if (store.LogLineCount == 0) return;
  WaitPointer wait;
  char bar[150] = "";
  const size_t barLength = w.ExtremaBar ? static_cast<size_t>(WinQueryWindowText(w.ExtremaBar, sizeof bar, bar)) : 0;
  // Measured first, so that the object is filled in one pass.
  size_t size = barLength + 4 + 1;
  for (LONG i = 0; i < store.LogLineCount; ++i) size += LogLineLength(store, i) + 2;

  PVOID object = nullptr;
  if (DosAllocSharedMem(&object, nullptr, static_cast<ULONG>(size), OBJ_GIVEABLE | PAG_COMMIT | PAG_WRITE) !=
      NO_ERROR) {
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    return;
  }
  PCHAR at = static_cast<PCHAR>(object);
  at = Put(at, bar, barLength);
  *at++ = '\r';
  *at++ = '\n';
  for (LONG i = 0; i < store.LogLineCount; ++i) at = Put(at, LogLine(store, i), LogLineLength(store, i));
  *at = '\0';

  bool given = false;
  if (WinOpenClipbrd(hab)) {
    // Emptied only when the text can follow, so a refused copy leaves the
    // clipboard as it was.
    WinEmptyClipbrd(hab);
    given = WinSetClipbrdData(hab, reinterpret_cast<ULONG_PTR>(object), CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(hab);
  }
  if (!given) {
    DosFreeMem(object);
    WinAlarm(HWND_DESKTOP, WA_ERROR);
  }
}

}  // namespace tarnvik
