#include "log/logstore.h"

#include <cassert>
#include <cstring>

#include "os2/bsedosmem.h"

namespace tarnvik {

namespace {

constexpr ULONG kFullLineBytes = sizeof kLogFullText;  // with its terminator

ULONG PagesFor(uintptr_t bytes) { return static_cast<ULONG>((bytes + kLogPageSize - 1) / kLogPageSize); }

APIRET Reserve(LogStore& store) {
  PVOID text = nullptr;
  PVOID table = nullptr;
  APIRET rc = store.Memory->Alloc(&text, kLogTextAreaSize, PAG_WRITE);
  if (rc != NO_ERROR) return rc;
  rc = store.Memory->Alloc(&table, kLogLineTableSize, PAG_WRITE);
  if (rc != NO_ERROR) {
    store.Memory->Free(text);
    return rc;
  }
  store.LogTextArea = static_cast<PCHAR>(text);
  store.LogLineTable = static_cast<ULONG*>(table);
  store.LogWritePos = store.LogTextArea;
  store.TextCommitEnd = store.LogTextArea;
  store.TableCommitEnd = static_cast<PBYTE>(table);
  store.LogLineCount = 0;
  store.Full = false;
  return NO_ERROR;
}

// Commits what the line needs and then copies it. Nothing is copied unless
// every page it lands on is committed.
LogAppendResult Put(LogStore& store, PCSZ text, size_t length) {
  const uintptr_t writeEnd = reinterpret_cast<uintptr_t>(store.LogWritePos) + length + 1;
  const uintptr_t committed = reinterpret_cast<uintptr_t>(store.TextCommitEnd);
  if (writeEnd > committed) {
    // A long line takes as many pages as it spans, in one call.
    const ULONG pages = PagesFor(writeEnd - committed);
    if (store.Memory->Set(store.TextCommitEnd, pages * kLogPageSize, PAG_COMMIT | PAG_WRITE) != NO_ERROR) {
      return LogAppendResult::NoMemory;
    }
    store.TextCommitEnd += pages * kLogPageSize;
  }
  PBYTE entry = reinterpret_cast<PBYTE>(store.LogLineTable + store.LogLineCount);
  if (entry == store.TableCommitEnd) {
    if (store.Memory->Set(store.TableCommitEnd, kLogPageSize, PAG_COMMIT | PAG_WRITE) != NO_ERROR) {
      return LogAppendResult::NoMemory;
    }
    store.TableCommitEnd += kLogPageSize;
  }
  std::memcpy(store.LogWritePos, text, length + 1);
  store.LogLineTable[store.LogLineCount] = static_cast<ULONG>(store.LogWritePos - store.LogTextArea);
  ++store.LogLineCount;
  store.LogWritePos += length + 1;
  return LogAppendResult::Stored;
}

}  // namespace

const LogMemoryCalls& DosLogMemory() {
  static const LogMemoryCalls calls{DosAllocMem, DosSetMem, DosFreeMem};
  return calls;
}

LogAppendResult StoreLogLine(LogStore& store, PCSZ text) {
  if (text == nullptr) return LogAppendResult::Skipped;
  const size_t length = std::strlen(text);
  // An empty line never becomes the first line; after that it is a
  // separator like any other line.
  if (store.LogLineCount == 0 && length == 0) return LogAppendResult::Skipped;
  if (store.Full) return LogAppendResult::Refused;
  // A line that would not fit even into an empty store says nothing about
  // how full the log is; it is refused alone.
  if (length + 1 > kLogTextAreaSize - kFullLineBytes) return LogAppendResult::Refused;
  if (store.LogWritePos == nullptr && Reserve(store) != NO_ERROR) return LogAppendResult::NoMemory;

  // A line is taken only while the full line still fits behind it, so the
  // user is always told why the log stopped growing.
  const size_t used = LogTextUsed(store);
  const bool fits = store.LogLineCount + 1 < kLogMaxLines && length + 1 <= kLogTextAreaSize - kFullLineBytes - used;
  if (fits) return Put(store, text, length);

  const LogAppendResult result = Put(store, kLogFullText, kFullLineBytes - 1);
  if (result != LogAppendResult::Stored) return result;
  store.Full = true;
  return LogAppendResult::Refused;
}

PCSZ LogLine(const LogStore& store, LONG i) {
  if (i < 0 || i >= store.LogLineCount) return nullptr;
  return store.LogTextArea + store.LogLineTable[i];
}

ULONG LogLineLength(const LogStore& store, LONG i) {
  if (i < 0 || i >= store.LogLineCount) return 0;
  const ULONG end = i + 1 < store.LogLineCount ? store.LogLineTable[i + 1] : LogTextUsed(store);
  return end - store.LogLineTable[i] - 1;
}

ULONG LogTextUsed(const LogStore& store) {
  if (store.LogWritePos == nullptr) return 0;
  return static_cast<ULONG>(store.LogWritePos - store.LogTextArea);
}

void ReleaseLogStore(LogStore& store) {
  if (store.LogWritePos == nullptr && store.LogTextArea == nullptr) return;
  assert(store.LogLineCount == 0 || store.LogLineTable[0] == 0);
  store.LogLineCount = 0;
  store.LogWritePos = nullptr;
  // The text area is released by its base, which entry 0 names once a line
  // is stored; the base is kept so that a store whose first line failed to
  // commit is released without reading an uncommitted table page.
  store.Memory->Free(store.LogTextArea);
  store.Memory->Free(store.LogLineTable);
  store.LogTextArea = nullptr;
  store.LogLineTable = nullptr;
  store.TextCommitEnd = nullptr;
  store.TableCommitEnd = nullptr;
  store.Full = false;
}

}  // namespace tarnvik
