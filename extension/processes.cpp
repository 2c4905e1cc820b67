// The process list: every process the engine found, its private and shared
// memory, the system's share and the totals.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "extension/report_text.h"
#include "extension/reports.h"

namespace tarnvik {

namespace {

constexpr size_t kNameColumn = 8;  // the narrowest Name column
constexpr const char kNotMeasured[] = "N/A";
constexpr const char kNoMemory[] = "-";
// One place for the note under a list with processes that were not read.
constexpr const char kNotReadOne[] =
    " 1 process could not be read: its memory is in the system row; run as root to see every process.";
constexpr const char kNotReadMany[] =
    " %u processes could not be read: their memory is in the system row; run as root to see every process.";

struct Row {
  const MVPROCESS* process = nullptr;
  const MVRAMUSE* ram = nullptr;  // null: the engine has no record of it
  std::string name;               // safe for the log
};

// The record's amounts count only when they were measured.
bool Measured(const MVRAMUSE* r) { return r && r->state == MVRAM_MEASURED; }

// The two value columns of one row. Marks stand right-aligned under the
// values; what was not measured is never shown as 0.
void AppendRam(BrenlockState& st, char* line, size_t n, const MVRAMUSE* r) {
  if (Measured(r)) {
    AppendSize(st, line, n, "  ", r->privateBytes, true);
    AppendSize(st, line, n, "", r->sharedBytes, true);
    return;
  }
  const char* mark = r && r->state == MVRAM_NO_MEMORY ? kNoMemory : kNotMeasured;
  const int w = static_cast<int>(SizeColumnWidth(st));
  const size_t used = std::strlen(line);
  std::snprintf(line + used, n - used, "%*s%*s", w + 1, mark, w + 2, mark);
}

}  // namespace

ULONG ReportProcesses(BrenlockState& st, HWND window, ULONG unit, ULONG separator) {
  char stamp[kTimeStampWidth + 1];
  const ULONG handle = BeginReport(st, window, unit, separator, stamp, sizeof stamp);
  PMVPROCESS processes = nullptr;
  PMVRAMUSE ram = nullptr;
  ULONGLONG freeRam = 0;
  ULONG count = st.Engine.FindProcesses ? st.Engine.FindProcesses(handle, &processes) : 0;
  ULONG ramCount = st.Engine.RamUseByProcess ? st.Engine.RamUseByProcess(handle, &ram, &freeRam) : 0;
  if (!processes) count = 0;
  if (!ram) ramCount = 0;
  char* line = st.Line;
  const size_t n = sizeof st.Line;

  SendReportLine(st, "");
  std::snprintf(line, n, "%sProcess List (count %u):", stamp, static_cast<unsigned>(count));
  SendReportLine(st, line);

  // The records after the system's follow the processes in their order
  // (ascending pid), so one walk in step pairs them; of two records with
  // one pid the first counts, and a record of no process is passed over.
  std::vector<Row> rows(count);
  const MVRAMUSE* system = ramCount > 0 ? &ram[0] : nullptr;
  ULONGLONG totalPrivate = Measured(system) ? system->privateBytes : 0;
  ULONGLONG totalShared = Measured(system) ? system->sharedBytes : 0;
  size_t nameWidth = kNameColumn;
  ULONG notRead = 0;
  ULONG next = 1;
  for (ULONG i = 0; i < count; ++i) {
    Row& row = rows[i];
    row.process = &processes[i];
    while (next < ramCount && ram[next].pid < row.process->pid) ++next;
    if (next < ramCount && ram[next].pid == row.process->pid) row.ram = &ram[next++];
    if (Measured(row.ram)) {
      totalPrivate += row.ram->privateBytes;
      totalShared += row.ram->sharedBytes;
    } else if (row.ram && row.ram->state == MVRAM_NO_ACCESS) {
      ++notRead;  // another user's: counted in the system row
    }
    char name[MV_NAME_MAX + 1];
    const size_t length = row.process->nameLength < MV_NAME_MAX ? row.process->nameLength : MV_NAME_MAX;
    row.name.assign(name, LogSafeName(row.process->name, length, name, sizeof name));
    if (row.name.size() > nameWidth) nameWidth = row.name.size();
  }

  st.CommonWidth = 0;
  for (ULONG i = 0; i < ramCount; ++i)
    if (Measured(&ram[i])) MeasureSize(st, ram[i].privateBytes);
  for (ULONG i = 0; i < ramCount; ++i)
    if (Measured(&ram[i])) MeasureSize(st, ram[i].sharedBytes);
  // The totals and the free memory can have more digit groups than any row.
  MeasureSize(st, totalPrivate);
  MeasureSize(st, totalShared);
  MeasureSize(st, freeRam);

  const int w = static_cast<int>(SizeColumnWidth(st));
  const int nw = static_cast<int>(nameWidth);
  const std::string rule(static_cast<size_t>(w), '-');
  const std::string nameRule(nameWidth, '-');
  std::snprintf(line, n, "  -----  ------  -------  %s  %s   %s", nameRule.c_str(), rule.c_str(), rule.c_str());
  SendReportLine(st, line);
  std::snprintf(line, n, "  PID    Parent  Threads  %-*s  %*s   %*s", nw, "Process", w, "Private", w, "Shared");
  SendReportLine(st, line);
  std::snprintf(line, n, "            PID           %*s   %*s   %*s", nw - 1, "Name", w, "RAM", w, "RAM");
  SendReportLine(st, line);
  std::snprintf(line, n, "  -----  ------  -------  %s  %s   %s", nameRule.c_str(), rule.c_str(), rule.c_str());
  SendReportLine(st, line);

  std::snprintf(line, n, "  %5u  %6s  %7s  %*s  ", 0u, "", "", nw, "system");
  AppendRam(st, line, n, system);
  SendReportLine(st, line);
  for (const Row& row : rows) {
    const MVPROCESS& p = *row.process;
    std::snprintf(line, n, "  %5u  %6u  %7u  %*s  ", static_cast<unsigned>(p.pid), static_cast<unsigned>(p.parentPid),
                  static_cast<unsigned>(p.threads), nw, row.name.c_str());
    AppendRam(st, line, n, row.ram);
    SendReportLine(st, line);
  }
  rows.clear();
  if (processes) DosFreeMem(processes);
  if (ram) DosFreeMem(ram);

  const int indent = nw + 18;
  std::snprintf(line, n, "%*s%s   %s", nw + 28, "", rule.c_str(), rule.c_str());
  SendReportLine(st, line);
  std::snprintf(line, n, "%*sTOTAL:    ", indent, "");
  AppendSize(st, line, n, "  ", totalPrivate, true);
  AppendSize(st, line, n, "", totalShared, true);
  SendReportLine(st, line);
  std::snprintf(line, n, "%*sFree RAM: ", indent, "");
  AppendSize(st, line, n, "", freeRam, true);
  SendReportLine(st, line);
  if (notRead == 1) {
    SendReportLine(st, kNotReadOne);
  } else if (notRead > 1) {
    std::snprintf(line, n, kNotReadMany, static_cast<unsigned>(notRead));
    SendReportLine(st, line);
  }
  return EndReport(st, handle);
}

}  // namespace tarnvik
