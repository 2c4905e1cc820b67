// The three reports: the swap file, the memory and the process list.
#ifndef TARNVIK_EXTENSION_REPORTS_H
#define TARNVIK_EXTENSION_REPORTS_H

#include "extension/brenlock_state.h"

namespace tarnvik {

// The entry of every report: the time (into `stamp`, 16 characters and a
// NUL), separator, window, headings due again, unit, and an engine handle.
ULONG BeginReport(BrenlockState& st, HWND window, ULONG unit, ULONG separator, char* stamp, size_t stampCapacity);
// Releases the handle; the release's result.
ULONG EndReport(BrenlockState& st, ULONG handle);

ULONG AnalyseSwapFile(BrenlockState& st, HWND window, ULONG unit, ULONGLONG swapSize, ULONG separator);
ULONG ReportMemory(BrenlockState& st, HWND window, ULONG unit, ULONG separator);
ULONG ReportProcesses(BrenlockState& st, HWND window, ULONG unit, ULONG separator);

}  // namespace tarnvik

#endif  // TARNVIK_EXTENSION_REPORTS_H
