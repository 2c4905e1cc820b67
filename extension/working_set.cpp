// MvBegin, the two samples, the headings that come before them, MvFinish.
#include "extension/working_set.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "extension/init.h"
#include "extension/report_text.h"

namespace tarnvik {

namespace {

// Runs a working set collection from its start to its final results and writes it to the report
// window. BeginWorkingSet takes an engine handle, starts the collection and sends the first
// headings; every later sample call asks the engine for one tick and turns it into a line of
// columns. FinishWorkingSet stops the engine, prints the totals and releases the handle, while
// ProcessSample does the stop and release itself when its tick fails. The collection id, handle,
// unit and start time live in st.Ws between the calls, so the start has to come first.
constexpr const char kProgramTitle[] = "Tarnvik v2.20";
constexpr const char kDashes[] = "---------";
constexpr const char kUnknownError[] = "Unkown internal MIRAVEL2 error.";
constexpr const char kOldEngineWarning[] = "                 Warning: You should get at least MIRAVEL2 v2.01b";
constexpr const char kNotMeasuredFormat[] =
    "%16s%u processes of other users are not measured; run as root for the whole system.";

// Gives string literals, so the caller has nothing to free. MVWS_NOT_MEASURABLE has no case
// because its text needs the pid; BeginWorkingSet handles it before calling here.
const char* StartRefusal(ULONG result) {
  switch (result) {
    case MVWS_PROCESS_BUSY:
      return "The process requested is already having working set data collected for it. A process can have "
             "working set data collected for it from only one place.";
    case MVWS_SYSTEM_BUSY:
      return "Working set collection is being done for the system. If system is being done, no process can have "
             "data collected for it.";
    case MVWS_INIT_ERROR:
      return "An error occured during initialization. Working set data cannot be collected.";
    case MVWS_NO_PROCESS:
      return "The requested process was not found as an active process.";
    default:
      return kUnknownError;
  }
}

// The columns of a collection's lines: the stamp (or blanks under it), then
// groups of 9-wide values, a wider gap between the groups. A value longer
// than its column widens its line only.
struct Layout {
  int first = 3;   // values in the first group
  int second = 0;  // values in the second
  int gap = 0;     // extra blanks between the groups
};

// Process 0 is tested first, so the whole system gets its 6 + 2 columns with an old engine too. A
// single process gets three columns of its own, and three more for the DLL values unless the
// engine is old.
Layout LayoutOf(const BrenlockState& st) {
  if (st.Ws.ProcessId == 0) return {6, 2, 1};
  if (st.OldEngine) return {3, 0, 0};
  return {3, 3, 2};
}

std::string Columns(const Layout& l, const char* lead, const std::vector<std::string>& cells) {
  char cell[48];
  std::snprintf(cell, sizeof cell, "%16s", lead);
  std::string line = cell;
  const size_t count = static_cast<size_t>(l.first + l.second);
  // The layout limits the count, not the list: with an old engine the six process headings passed
  // in are cut to the first three.
  for (size_t i = 0; i < count && i < cells.size(); ++i) {
    if (i == static_cast<size_t>(l.first)) line.append(static_cast<size_t>(l.gap), ' ');
    std::snprintf(cell, sizeof cell, " %9s", cells[i].c_str());
    line += cell;
  }
  return line;
}

void SendColumns(BrenlockState& st, const Layout& l, const char* lead, const std::vector<std::string>& cells) {
  SendReportLine(st, Columns(l, lead, cells).c_str());
}

// Multiplies before dividing and drops the remainder, so anything below one unit shows as 0. A
// divisor of 0 counts as 1, which gives plain bytes.
std::string Amount(ULONGLONG frames, ULONG divisor) {
  return std::to_string(frames * MV_FRAME_BYTES / (divisor ? divisor : 1));
}

// Repeated with every heading block of a whole-system collection run by a
// user who may not read every process: never a part shown as the whole.
void NoteNotMeasured(BrenlockState& st, ULONG extra) {
  // A count is told when it changes: 3, 3, 5, 0 sends a line for the first 3 and for the 5. The 0
  // is remembered silently, so a later 3 is told again.
  if (st.Ws.ProcessId != 0 || extra == st.Ws.LastNotMeasured) return;
  st.Ws.LastNotMeasured = extra;
  if (extra == 0) return;
  std::snprintf(st.Line2, sizeof st.Line2, kNotMeasuredFormat, "", static_cast<unsigned>(extra));
  SendReportLine(st, st.Line2);
}

void SystemHeadings(BrenlockState& st, const char* stamp) {
  WorkingSetState& ws = st.Ws;
  const Layout l = LayoutOf(st);
  // Repeated headings are sent from within a sample whose own line follows them, so 9 more samples
  // complete a block of ten. The first headings come from BeginWorkingSet without a sample, hence
  // the 10 below.
  st.HeadingCountdown = 9;
  SendReportLine(st, "");
  if (ws.FirstHeading) {
    ws.FirstHeading = false;
    st.HeadingCountdown = 10;
    std::snprintf(st.Line2, sizeof st.Line2, "%sWorking Set for Entire System (PID= 0):", stamp);
    SendReportLine(st, st.Line2);
    std::snprintf(st.Line2, sizeof st.Line2, "                Interval = %ds, Working Set = %d intervals.",
                  static_cast<int>(ws.Interval), static_cast<int>(ws.LengthAtStart));
    SendReportLine(st, st.Line2);
  }
  // The two heading rows are read downwards as pairs, and their order has to match the cells that
  // SystemSample sends.
  SendColumns(st, l, "", {"Memory", "Working", "Tot Mem", "Free", "Idle", "Resident", "Processes", "Processes"});
  SendColumns(st, l, "", {"Now", "Set", "Accessed", "Memory", "Memory", "Memory", "Used", "Total"});
  SendColumns(st, l, "", std::vector<std::string>(8, kDashes));
}

void ProcessHeadings(BrenlockState& st, const char* stamp) {
  WorkingSetState& ws = st.Ws;
  const Layout l = LayoutOf(st);
  SendReportLine(st, "");
  st.HeadingCountdown = 9;
  if (ws.FirstHeading) {
    ws.FirstHeading = false;
    st.HeadingCountdown = 10;
    std::snprintf(st.Line2, sizeof st.Line2, "%15s Working Set for Process with PID= %u:", stamp,
                  static_cast<unsigned>(ws.ProcessId));
    SendReportLine(st, st.Line2);
    std::snprintf(st.Line2, sizeof st.Line2, "                 Interval = %ds, Working Set = %d intervals.",
                  static_cast<int>(ws.Interval), static_cast<int>(ws.LengthAtStart));
    SendReportLine(st, st.Line2);
  }
  if (st.OldEngine) SendReportLine(st, kOldEngineWarning);
  // Each title is 29 wide, the width of three 9-wide columns with two blanks between them. The
  // three blanks in the middle are the layout's gap of 2 plus the next cell's own leading blank.
  std::snprintf(st.Line2, sizeof st.Line2, "                 %29s   %29s", "------- Process Memory ------",
                st.OldEngine ? "" : "----- System DLL Memory -----");
  SendReportLine(st, st.Line2);
  SendColumns(st, l, "", {"Memory", "Working", "Memory", "Memory", "Working", "Memory"});
  SendColumns(st, l, "", {"Now", "Set", "Accessed", "Now", "Set", "Accessed"});
  SendColumns(st, l, "", std::vector<std::string>(6, kDashes));
}

void Headings(BrenlockState& st, const char* stamp) {
  if (st.Ws.ProcessId == 0)
    SystemHeadings(st, stamp);
  else
    ProcessHeadings(st, stamp);
}

// At the start of every sample: the headings again once the countdown ran
// out (or a report or the program's own lines reset it).
void CountDown(BrenlockState& st, const char* stamp) {
  // The count is stored before the headings go out, because they set a new one. From a start at
  // 10, samples 1 to 10 find 10 down to 1, sample 11 finds 0 and prints headings, and so does
  // sample 21.
  const LONG c = st.HeadingCountdown;
  st.HeadingCountdown = c - 1;
  if (c <= 0) Headings(st, stamp);
}

// Call it after the engine's stop. It drops the handle's result; FinishWorkingSet does these two
// steps itself because it returns that result.
void Release(BrenlockState& st) {
  WorkingSetState& ws = st.Ws;
  if (st.Engine.ReleaseHandle0) st.Engine.ReleaseHandle0(&ws.EngineHandle);
  ws.Collecting = false;
}

}  // namespace

ULONG BeginWorkingSet(BrenlockState& st, HWND window, ULONG pid, ULONG unit) {
  WorkingSetState& ws = st.Ws;
  ws.StartTime = HostTime();
  char stamp[kTimeStampWidth + 1];
  FormatStamp(st, ws.StartTime, stamp, sizeof stamp);
  st.ReportWindow = window;
  ws.ProcessId = pid;
  ws.EngineHandle = st.Engine.GetHandle0 ? st.Engine.GetHandle0(error_handler0) : 0;
  // An engine without this entry is treated as a failed initialization, so the user gets a message
  // and the caller a 0.
  const ULONG result = st.Engine.WSStart ? st.Engine.WSStart(ws.EngineHandle, &ws.CollectionId, pid) : MVWS_INIT_ERROR;
  if (result == MVWS_STARTED) {
    ws.Collecting = true;
    // Headings reads this flag and LengthAtStart, so both must be set before the call below.
    ws.FirstHeading = true;
    // A copy, because the parameters dialog can write a new ws.Length while this collection is
    // still running.
    ws.LengthAtStart = ws.Length;
    // The ticks get the address of this field, so it holds the chosen length until something
    // writes a result there.
    ws.WorkingSet = static_cast<ULONGLONG>(ws.Length);
    ws.LastNotMeasured = 0;
    Headings(st, stamp);
    // Samples keep their own unit and divisor, apart from ReportDivisor, so a report asked for in
    // another unit does not change the amounts in the following sample lines.
    ws.SampleUnit = unit;
    ws.SampleDivisor = DivisorForUnit(unit, ws.SampleDivisor);
    return 1;
  }
  // A refused start has no collection to stop, but the handle was already taken and has to go
  // back.
  if (st.Engine.ReleaseHandle0) st.Engine.ReleaseHandle0(&ws.EngineHandle);
  char text[kReportLineBytes];
  if (result == MVWS_NOT_MEASURABLE)
    std::snprintf(text, sizeof text,
                  "The process with PID %u cannot be measured: it belongs to another user, does not allow it, "
                  "or is a kernel thread.",
                  static_cast<unsigned>(pid));
  else
    std::snprintf(text, sizeof text, "%s", StartRefusal(result));
  WinMessageBox(HWND_DESKTOP, WinQueryWindow(window, QW_PARENT), text, kProgramTitle, 0, MB_OK | MB_ERROR);
  return 0;
}

ULONG SystemSample(BrenlockState& st, HWND window) {
  WorkingSetState& ws = st.Ws;
  char stamp[kTimeStampWidth + 1];
  FormatStamp(st, HostTime(), stamp, sizeof stamp);
  st.ReportWindow = window;
  // Comes before the tick so that due headings stand above this sample's line.
  CountDown(st, stamp);
  if (st.Engine.WSSystemTick)
    st.Engine.WSSystemTick(ws.CollectionId, static_cast<ULONG>(ws.Interval), &ws.Now, &ws.WorkingSet, &ws.Accessed,
                           &ws.Free, &ws.Idle, &ws.ProcessesUsed, &ws.ProcessesTotal, &ws.Resident, &ws.Extra);
  NoteNotMeasured(st, ws.Extra);
  const ULONG d = ws.SampleDivisor;
  // The cells follow the headings, not the tick's parameters: Resident is near the end of the call
  // but sixth in the line.
  SendColumns(st, LayoutOf(st), stamp,
              {Amount(ws.Now, d), Amount(ws.WorkingSet, d), Amount(ws.Accessed, d), Amount(ws.Free, d),
               Amount(ws.Idle, d), Amount(ws.Resident, d), std::to_string(ws.ProcessesUsed),
               std::to_string(ws.ProcessesTotal)});
  return 1;
}

ULONG ProcessSample(BrenlockState& st, HWND window) {
  WorkingSetState& ws = st.Ws;
  char stamp[kTimeStampWidth + 1];
  FormatStamp(st, HostTime(), stamp, sizeof stamp);
  st.ReportWindow = window;
  CountDown(st, stamp);
  const EngineEntries& e = st.Engine;
  const ULONG interval = static_cast<ULONG>(ws.Interval);
  // Stays an error when the engine lacks the entry for its version, so a missing tick ends the
  // collection like a failed one.
  ULONG result = MVWS_INIT_ERROR;
  if (st.OldEngine) {
    if (e.WSProcessTick)
      result = e.WSProcessTick(ws.CollectionId, interval, &ws.Now, &ws.WorkingSet, &ws.Accessed, &ws.Extra);
  } else if (e.WSProcessTick2) {
    result = e.WSProcessTick2(ws.CollectionId, interval, &ws.Now, &ws.WorkingSet, &ws.Accessed, &ws.DllNow,
                              &ws.DllWorkingSet, &ws.DllAccessed, &ws.Extra);
  }
  const ULONG d = ws.SampleDivisor;
  if (result == 0) {
    std::vector<std::string> cells = {Amount(ws.Now, d), Amount(ws.WorkingSet, d), Amount(ws.Accessed, d)};
    // The old engine's tick does not fill the DLL fields, so they are left out here as they are in
    // the layout.
    if (!st.OldEngine) {
      cells.push_back(Amount(ws.DllNow, d));
      cells.push_back(Amount(ws.DllWorkingSet, d));
      cells.push_back(Amount(ws.DllAccessed, d));
    }
    SendColumns(st, LayoutOf(st), stamp, cells);
    return 1;
  }
  SendReportLine(st, "");
  char text[kReportLineBytes];
  if (result == MVWS_NO_PROCESS)
    std::snprintf(text, sizeof text, "%15s Process with PID %u does no longer exist.", stamp,
                  static_cast<unsigned>(ws.ProcessId));
  else
    std::snprintf(text, sizeof text, "%s", kUnknownError);
  ULONG cycles = 0;
  ULONGLONG minimum = 0, recommended = 0;
  // The collection ends here without final results, so the figures handed back are not printed.
  // The stop comes before Release because the handle is given up there. The 0 returned tells the
  // caller that no further sample can follow.
  if (e.WSStop) e.WSStop(&ws.CollectionId, 1, &cycles, &minimum, &recommended, &ws.Accessed);
  Release(st);
  SendReportLine(st, text);
  return 0;
}

ULONG FinishWorkingSet(BrenlockState& st, HWND window, ULONG unit, ULONG separator) {
  WorkingSetState& ws = st.Ws;
  const LONGLONG now = HostTime();
  char stamp[kTimeStampWidth + 1];
  FormatStamp(st, now, stamp, sizeof stamp);
  const EngineEntries& e = st.Engine;
  // Chosen once, since it decides both which stop entry is called and which table is printed.
  const bool threeColumns = ws.ProcessId != 0 && !st.OldEngine;
  ULONG cycles = 0;
  ULONGLONG minimum = 0, recommended = 0, dllMinimum = 0, dllRecommended = 0;
  if (threeColumns) {
    if (e.WSStop2)
      e.WSStop2(&ws.CollectionId, 1, &cycles, &minimum, &recommended, &ws.Accessed, &dllMinimum, &dllRecommended,
                &ws.DllAccessed);
  } else if (e.WSStop) {
    e.WSStop(&ws.CollectionId, 1, &cycles, &minimum, &recommended, &ws.Accessed);
  }
  // The final results use the unit passed to this call, which may differ from the unit of the
  // sample lines.
  TakeUnitAndSeparator(st, unit, separator);
  st.ReportWindow = window;
  char* line = st.Line;
  const size_t n = sizeof st.Line;

  SendReportLine(st, "");
  std::snprintf(line, n, "%15s Working Set final results for Process with PID= %u:", stamp,
                static_cast<unsigned>(ws.ProcessId));
  SendReportLine(st, line);
  // The calendar clock, not the cycles: a clock that was set meanwhile or
  // ticks that came late count as they happened.
  const long long elapsed = now - ws.StartTime;
  std::snprintf(line, n, " Number of collection cycles: %u ( %lld sec)", static_cast<unsigned>(cycles), elapsed);
  SendReportLine(st, line);

  if (threeColumns) {
    const ULONG d = st.ReportDivisor ? st.ReportDivisor : 1;
    SendReportLine(st, "                                Process         DLL       Total");
    SendReportLine(st, "                              ---------   ---------   ---------");
    const struct {
      const char* label;
      ULONGLONG process, dll;
    } rows[] = {{" Minimum Memory             :", minimum, dllMinimum},
                {" Recommended memory         :", recommended, dllRecommended},
                {" Accessed Memory            :", ws.Accessed, ws.DllAccessed}};
    // The total adds the frames before dividing, so it can exceed the sum of the two shown values:
    // 1.5 and 1.5 units print as 1, 1 and 3.
    for (const auto& r : rows) {
      std::snprintf(line, n, "%s %9llu   %9llu   %9llu", r.label,
                    static_cast<unsigned long long>(r.process * MV_FRAME_BYTES / d),
                    static_cast<unsigned long long>(r.dll * MV_FRAME_BYTES / d),
                    static_cast<unsigned long long>((r.process + r.dll) * MV_FRAME_BYTES / d));
      SendReportLine(st, line);
    }
  } else {
    // One pass measures and a second prints, because aligned values need the widest of the three
    // known beforehand.
    st.CommonWidth = 0;
    MeasureSize(st, minimum * MV_FRAME_BYTES);
    MeasureSize(st, recommended * MV_FRAME_BYTES);
    MeasureSize(st, ws.Accessed * MV_FRAME_BYTES);
    const struct {
      const char* label;
      ULONGLONG frames;
    } rows[] = {{" Minimum Memory             : ", minimum},
                {" Recommended Memory         : ", recommended},
                {" Accessed Memory            : ", ws.Accessed}};
    for (const auto& r : rows) {
      std::snprintf(line, n, "%s", r.label);
      AppendSize(st, line, n, "", r.frames * MV_FRAME_BYTES, true);
      SendReportLine(st, line);
    }
  }
  // Released only after the stop above; this result is what the caller gets.
  const ULONG released = e.ReleaseHandle0 ? e.ReleaseHandle0(&ws.EngineHandle) : 0;
  ws.Collecting = false;
  return released;
}

}  // namespace tarnvik
