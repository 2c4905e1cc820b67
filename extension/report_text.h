// What every report and sample line is built from: the time stamp, the
// sizes in the report's unit and columns, and process names made safe for
// a log line.
#ifndef TARNVIK_EXTENSION_REPORT_TEXT_H
#define TARNVIK_EXTENSION_REPORT_TEXT_H

#include <cstddef>
#include <cstdint>

#include "extension/brenlock_state.h"
#include "format/formatter.h"

namespace tarnvik {

// Sends one line to `window` (an empty one is a blank line).
void SendReportLine(BrenlockState& st, HWND window, const char* line);
inline void SendReportLine(BrenlockState& st, const char* line) { SendReportLine(st, st.ReportWindow, line); }

// The date and time with seconds of calendar time `t`, 16 characters, in
// the country's order.
void FormatStamp(const BrenlockState& st, LONGLONG t, char* buffer, size_t capacity);

// Takes unit and separator as a report does: the divisor follows the unit
// id (another id keeps it), the separator is its low 8 bits, 0 for none.
void TakeUnitAndSeparator(BrenlockState& st, ULONG unit, ULONG separator);

// Widens CommonWidth to the value's group count.
void MeasureSize(BrenlockState& st, uint64_t bytes);
// Appends the value in the report's unit to buffer, plain or aligned to
// CommonWidth, then suffix; returns the text's length.
size_t AppendSize(BrenlockState& st, char* buffer, size_t capacity, const char* suffix, uint64_t bytes,
                  bool aligned);

// Width of an aligned value column without its trailing blank.
size_t SizeColumnWidth(const BrenlockState& st);

// A process name as the log can show it: every character that is not
// printable and every byte that is not valid UTF-8 becomes '?', valid
// UTF-8 becomes code page 850 where the character exists there (else
// '?'). Writes at most capacity - 1 bytes and a NUL; returns the length.
size_t LogSafeName(const char* raw, size_t rawLength, char* out, size_t capacity);

}  // namespace tarnvik

#endif  // TARNVIK_EXTENSION_REPORT_TEXT_H
