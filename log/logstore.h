// The log's lines: an append-only store that the log window owns.
//
// Two areas are reserved once, at the first line, and committed a page at a
// time as they fill, so the store costs what it holds while lines never move
// and a pointer to a line stays good until Clear:
//   - the text area holds every line with its terminating zero, back to back;
//   - the line table holds one 32-bit entry per line, the offset of its first
//     character in the text area (entry 0 is offset 0, the area's start).
// The table keeps 4-byte entries on this 64-bit host so that a page of it
// holds 1,024 lines, as the store's growth is planned around.
//
// At its limits the store stores one last line telling the user that the log
// is full and refuses every further line until Clear, so nothing already
// stored is lost and nothing is written outside committed memory.
#ifndef TARNVIK_LOG_LOGSTORE_H
#define TARNVIK_LOG_LOGSTORE_H

#include "log/logview.h"
#include "os2/os2def.h"

namespace tarnvik {

inline constexpr ULONG kLogPageSize = 4096;
inline constexpr ULONG kLogTextAreaSize = 10000000;
inline constexpr ULONG kLogLineTableSize = 500000;
inline constexpr LONG kLogMaxLines = 32767;

// The last line of a full log.
inline constexpr const char kLogFullText[] =
    "The log is full. Save it and clear it to go on logging.";

// The memory calls the store makes; the control program's by default. A test
// can put others in to see the store through a failed reservation or commit.
struct LogMemoryCalls {
  APIRET (*Alloc)(PVOID* ppb, ULONG cb, ULONG flag);
  APIRET (*Set)(PVOID pb, ULONG cb, ULONG flag);
  APIRET (*Free)(PVOID pb);
};
const LogMemoryCalls& DosLogMemory();

struct LogStore {
  PCHAR LogTextArea = nullptr;
  ULONG* LogLineTable = nullptr;
  SHORT LogLineCount = 0;
  PCHAR LogWritePos = nullptr;     // null while nothing is reserved
  PCHAR TextCommitEnd = nullptr;   // first byte of the text area not committed
  PBYTE TableCommitEnd = nullptr;  // first byte of the table not committed
  bool Full = false;               // the full line is stored; lines are refused
  const LogMemoryCalls* Memory = &DosLogMemory();
};

enum class LogAppendResult {
  Stored,    // the line is the store's new last line
  Skipped,   // an empty line (or none) while the log is empty
  Refused,   // the log is full (the full line may just have been stored)
  NoMemory,  // reserving or committing failed; the store is as it was
};

// Copies text into the store. Only the store changes; see AppendLogLine for
// the view.
LogAppendResult StoreLogLine(LogStore& store, PCSZ text);

// Stores text and brings the view up to date: repaints the new row while the
// log fits in the view, and otherwise scrolls by one row (AutoScroll on)
// and asks the client to recompute its scroll ranges (WM_LOGRESIZE).
LogAppendResult AppendLogLine(LogStore& store, LogView& view, PCSZ text);

// The view's part of an append, after the store gained a row.
void UpdateLogViewAfterAppend(LogView& view, LONG lineCount);

// Line i, for 0 <= i < LogLineCount; null otherwise.
PCSZ LogLine(const LogStore& store, LONG i);

// The length of line i, without its terminator, from the line table.
ULONG LogLineLength(const LogStore& store, LONG i);

// Bytes of text stored, terminators included.
ULONG LogTextUsed(const LogStore& store);

// Forgets every line and returns both areas to the system. The next line
// reserves them anew.
void ReleaseLogStore(LogStore& store);

}  // namespace tarnvik

#endif  // TARNVIK_LOG_LOGSTORE_H
