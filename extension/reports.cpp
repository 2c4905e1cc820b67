// The swap file and memory reports, and the entry every report shares.
#include "extension/reports.h"

#include <cstdio>

#include "extension/init.h"
#include "extension/report_text.h"

namespace tarnvik {

// Writes the swap file and memory reports as lines to a window. Both reports run the same way:
// BeginReport sets up the shared state and takes an engine handle, the engine fills local
// counters, the sizes are measured and then printed, and EndReport gives the handle back. The
// lines are built in the shared st.Line buffer, so each one is sent before the next overwrites it.
// BeginReport also clears the heading countdown, because report lines may land between the samples
// of a running collection.
ULONG BeginReport(BrenlockState& st, HWND window, ULONG unit, ULONG separator, char* stamp, size_t stampCapacity) {
  FormatStamp(st, HostTime(), stamp, stampCapacity);
  st.ReportWindow = window;
  st.HeadingCountdown = 0;  // a running collection repeats its headings next
  TakeUnitAndSeparator(st, unit, separator);
  return st.Engine.GetHandle0 ? st.Engine.GetHandle0(error_handler0) : 0;
}

// The handle arrives by value, so the engine gets the address of this copy and the caller's
// variable keeps its old number.
ULONG EndReport(BrenlockState& st, ULONG handle) {
  return st.Engine.ReleaseHandle0 ? st.Engine.ReleaseHandle0(&handle) : 0;
}

ULONG AnalyseSwapFile(BrenlockState& st, HWND window, ULONG unit, ULONGLONG swapSize, ULONG separator) {
  char stamp[kTimeStampWidth + 1];
  const ULONG handle = BeginReport(st, window, unit, separator, stamp, sizeof stamp);
  ULONGLONG used = 0, free = 0;
  if (st.Engine.AnalyzeSwapper) st.Engine.AnalyzeSwapper(handle, &used, &free);
  // The total is the sum of the engine's two frame counts. It is not derived from swapSize, which
  // the caller supplies in bytes.
  const ULONGLONG total = used + free;
  char* line = st.Line;
  const size_t n = sizeof st.Line;

  SendReportLine(st, "");
  std::snprintf(line, n, "%sAnalysis of the SWAPPER.DAT file:", stamp);
  SendReportLine(st, line);

  // No swap at all is nothing in use.
  const ULONGLONG percent = total ? used * 100 / total : 0;
  char suffix[32];
  // The share is cut to a whole number: 1 used frame of 3 shows as 33%.
  std::snprintf(suffix, sizeof suffix, " (%llu%% is used)", static_cast<unsigned long long>(percent));
  std::snprintf(line, n, " SWAPPER.DAT size: ");
  AppendSize(st, line, n, suffix, swapSize, false);
  SendReportLine(st, line);

  // MeasureSize only widens, so the width starts at 0 and all rows are measured before the first
  // aligned one is written.
  st.CommonWidth = 0;
  MeasureSize(st, free * MV_FRAME_BYTES);
  MeasureSize(st, used * MV_FRAME_BYTES);
  MeasureSize(st, total * MV_FRAME_BYTES);
  const struct {
    const char* format;
    ULONGLONG frames;
  } rows[] = {{" There are %5llu frames used: ", used},
              {" There are %5llu frames free: ", free},
              {" There are %5llu frames total:", total}};
  for (const auto& r : rows) {
    std::snprintf(line, n, r.format, static_cast<unsigned long long>(r.frames));
    AppendSize(st, line, n, "", r.frames * MV_FRAME_BYTES, true);
    SendReportLine(st, line);
  }
  return EndReport(st, handle);
}

ULONG ReportMemory(BrenlockState& st, HWND window, ULONG unit, ULONG separator) {
  char stamp[kTimeStampWidth + 1];
  const ULONG handle = BeginReport(st, window, unit, separator, stamp, sizeof stamp);
  ULONGLONG amounts[6] = {};
  if (st.Engine.FreeMemory)
    st.Engine.FreeMemory(handle, &amounts[0], &amounts[1], &amounts[2], &amounts[3], &amounts[4], &amounts[5]);
  char* line = st.Line;
  const size_t n = sizeof st.Line;

  SendReportLine(st, "");
  std::snprintf(line, n, "%sFree, Idle and Locked memory:", stamp);
  SendReportLine(st, line);

  st.CommonWidth = 0;
  for (ULONGLONG a : amounts) MeasureSize(st, a);
  // The labels follow the order of FreeMemory's six results; both are read with the same index, so
  // they must change together. These amounts are already bytes, unlike the swap file's frames.
  static const char* const kLabels[6] = {
      " Free RAM                   : ", " Idle RAM                   : ", " Dirty RAM                  : ",
      " Long Term Locked RAM       : ", " Short Term Locked RAM      : ", " Short+Long Term Locked RAM : ",
  };
  for (int i = 0; i < 6; ++i) {
    std::snprintf(line, n, "%s", kLabels[i]);
    AppendSize(st, line, n, "", amounts[i], true);
    SendReportLine(st, line);
  }
  return EndReport(st, handle);
}

}  // namespace tarnvik
