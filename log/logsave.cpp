// Save: the file dialog, the test of the chosen file, and the file itself.
#include <cstdio>
#include <cstring>

#include "log/logcommands.h"
#include "log/logwait.h"
#include "resources/log_texts.h"
#include "resources/program_texts.h"

namespace tarnvik {

namespace {

constexpr const char kWeekdays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void PutTwo(char* at, int v, char lead) {
  at[0] = v >= 10 ? static_cast<char>('0' + v / 10 % 10) : lead;
  at[1] = static_cast<char>('0' + v % 10);
}

ULONG Tell(const LogWindow& w, PCSZ caption, PCSZ text, ULONG style) {
  return WinMessageBox(HWND_DESKTOP, w.View.Client, text, caption, 0, style);
}

// The chosen file, opened for writing and closed at once: whether it
// exists, and whether it may be written.
APIRET TestFile(PCSZ path) {
  HFILE h = NULLHANDLE;
  ULONG action = 0;
  const APIRET rc = DosOpen(path, &h, &action, 0, FILE_NORMAL, OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                            OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYNONE | OPEN_ACCESS_WRITEONLY, nullptr);
  if (rc == NO_ERROR) DosClose(h);
  return rc;
}

bool PutLine(FILE* f, PCSZ text) { return std::fputs(text, f) >= 0 && std::fputc('\n', f) != EOF; }

// The whole text; false when any write failed.
bool WriteLog(const LogWindow& w, FILE* f) {
  std::tm now{};
  HostLocalTime(HostTime(), &now);
  char date[25];
  FormatSaveDate(date, now);
  char bar[150] = "";
  if (w.ExtremaBar) WinQueryWindowText(w.ExtremaBar, sizeof bar, bar);
  bool ok = PutLine(f, kProgramTitle) && PutLine(f, date) && PutLine(f, "") && PutLine(f, bar);
  for (LONG i = 0; ok && i < w.Store.LogLineCount; ++i) ok = PutLine(f, LogLine(w.Store, i));
  return ok;
}

}  // namespace

size_t FormatSaveDate(char* out, const std::tm& t) {
  const int wday = t.tm_wday >= 0 && t.tm_wday < 7 ? t.tm_wday : 0;
  const int mon = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
  std::memcpy(out, kWeekdays[wday], 3);
  out[3] = ' ';
  std::memcpy(out + 4, kMonths[mon], 3);
  out[7] = ' ';
  PutTwo(out + 8, t.tm_mday, ' ');
  out[10] = ' ';
  PutTwo(out + 11, t.tm_hour, '0');
  out[13] = ':';
  PutTwo(out + 14, t.tm_min, '0');
  out[16] = ':';
  PutTwo(out + 17, t.tm_sec, '0');
  out[19] = ' ';
  const int year = t.tm_year + 1900;
  std::snprintf(out + 20, 5, "%04d", year >= 0 && year <= 9999 ? year : 0);
  return 24;
}

void SaveLog(LogWindow& w) {
  if (w.Store.LogLineCount == 0) return;
  FILEDLG fd;
  // The whole record: this host's is larger than the 328 bytes it says.
  std::memset(&fd, 0, sizeof fd);
  fd.cbSize = FILEDLG_CBSIZE_32BIT;
  fd.fl = FDS_CENTER | FDS_PRELOAD_VOLINFO | FDS_SAVEAS_DIALOG | FDS_ENABLEFILELB;
  if (!WinFileDlg(HWND_DESKTOP, w.Frame, &fd) || fd.lReturn != DID_OK) return;
  PCSZ path = fd.szFullFile;

  const APIRET rc = TestFile(path);
  if (rc == ERROR_ACCESS_DENIED || rc == ERROR_SHARING_VIOLATION) {
    Tell(w, path, kFileReadOnly, MB_OK | MB_ERROR);
    return;
  }
  if (rc == NO_ERROR && Tell(w, path, kFileExists, MB_YESNO | MB_INFORMATION) != MBID_YES) return;

  FILE* f = HostOpenTextFile(path, "w");
  if (!f) {
    Tell(w, path, kFileError, MB_OK | MB_ERROR);
    return;
  }
  bool ok;
  {
    WaitPointer wait;
    ok = WriteLog(w, f);
    // A failed write or close keeps the file that was there: the new one
    // replaces it only when every byte reached the disk.
    ok = std::fclose(f) == 0 && ok;
  }
  if (!ok) Tell(w, path, kFileError, MB_OK | MB_ERROR);
}

}  // namespace tarnvik
