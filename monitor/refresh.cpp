#include "monitor/refresh.h"

#include <cstring>
#include <ctime>

#include "extension-host/dispatcher.h"
#include "monitor/alert.h"
#include "monitor/drive_rows.h"
#include "monitor/drivescan.h"
#include "monitor/log_close.h"
#include "monitor/monitor_state.h"
#include "monitor/refresh_lines.h"
#include "monitor/refresh_state.h"
#include "monitor/title.h"
#include "resources/program_ids.h"
#include "settings/settings_state.h"

namespace tarnvik {

namespace {

void BeepPair(ULONG first, ULONG second) {
  DosBeep(first, 100);
  DosBeep(second, 100);
}

void CreateLog(MonitorState& m, SettingsState& s) {
  LogWindow& w = MonitorLog();
  w.Settings = {&s.ShowExtrema, &s.LogVisible, &s.LogMinimized, &s.AutoScroll, &s.LogFont, &s.LogFontMetrics};
  w.ExtensionOff = Extension().ExtensionOff;
  w.ExtensionReady = Extension().ExtensionReady;
  w.CommandProc = LogCloseProc;
  w.HelpInstance = m.HelpInstance;
  m.LogFrame = CreateLogWindow(m.Hab, w);
  Refresh().LogWindowCreated = true;
}

// The swap file's size. A failed search keeps the previous record.
uint64_t MeasureSwapSize(MonitorState& m) {
  HDIR h = HDIR_SYSTEM;
  ULONG count = 1;
  FILEFINDBUF3L found{};
  if (DosFindFirst(m.SwapFilePath, &h, FILE_NORMAL, &found, sizeof found, &count, FIL_STANDARDL) == NO_ERROR)
    m.SwapFind = found;
  DosFindClose(h);
  return m.SwapFind.cbFile < 0 ? 0 : static_cast<uint64_t>(m.SwapFind.cbFile);
}

// The drive list, and whether any listed figure changed. f: the monitor's
// formatter.
bool ScanDriveList(RefreshState& r, const SettingsState& s, Formatter f) {
  DriveScanOptions o;
  o.LocalDrivesOnly = s.LocalDrivesOnly;
  o.ExcludedDrives = s.ExcludedDrives;
  r.DriveCount = ScanDrives(r, o);
  bool changed = false;
  uint64_t largest = 0;
  for (ULONG i = 0; i < r.DriveCount; ++i) {
    const uint64_t free = r.DriveTable[i].FreeBytes;
    if (free > largest) largest = free;
    if (r.PrevDriveFree[i] != free) {
      r.PrevDriveFree[i] = free;
      changed = true;
    }
  }
  // The column is as wide as the largest figure, which has the most digit
  // groups of all.
  f.MaxGroupCount = 0;
  if (r.DriveCount > 0) f.FormatSize(nullptr, 0, nullptr, largest, kSizeMeasure);
  r.DriveColumnWidth = (f.MaxGroupCount + 1) * 4;
  return changed;
}

// The text of a window, unless it already shows exactly that: a title or an
// extremes line set again costs a message and a measure of the text for
// nothing.
void ShowText(HWND hwnd, RefreshState::ShownText& shown, const char* text) {
  if (shown.Window == hwnd && std::strncmp(shown.Text, text, sizeof shown.Text) == 0) return;
  WinSetWindowText(hwnd, text);
  shown.Window = hwnd;
  const size_t n = strnlen(text, sizeof shown.Text - 1);
  std::memcpy(shown.Text, text, n);
  shown.Text[n] = '\0';
}

void WriteExtremes(RefreshState& r, uint64_t size, LONGLONG now, const std::tm& local) {
  if (size != r.MaxSwapSize && size != r.MinSwapSize) return;
  LogWindow* log = CurrentLogWindow();
  if (!log || !log->ExtremaBar) return;
  char line[kLineBytes];
  Formatter f = MonitorFormatter();
  // Mostly an extreme was reached just now, at the time already converted.
  auto localOf = [&](LONGLONG t) { return t == now ? local : LocalTimeOf(t); };
  BuildExtremesLine(line, sizeof line, f, r.MaxSwapSize, localOf(r.MaxSwapTime), r.MinSwapSize,
                    localOf(r.MinSwapTime));
  ShowText(log->ExtremaBar, r.ShownExtremes, line);
}

void WriteChangeRecord(RefreshState& r, const SettingsState& s, uint64_t size, uint64_t free) {
  Formatter f = MonitorFormatter();
  f.Divisor = DivisorForUnit(s.LogUnit, s.UnitDivisor);
  r.SizeChanged = false;
  char sizeLine[kLineBytes];
  char freeLine[kLineBytes];
  BuildChangeRecord(sizeLine, freeLine, sizeof sizeLine, f, size, free, LocalTimeOf(HostTime()));
  LogWindow* log = CurrentLogWindow();
  if (!log) return;
  AppendLogLine(*log, "");
  AppendLogLine(*log, sizeLine);
  AppendLogLine(*log, freeLine);
  ResetHeadingsIfCollecting(Extension());
}

void RaiseToTop(HWND hwnd) { WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER); }

}  // namespace

std::tm LocalTimeOf(LONGLONG t) {
  std::tm local{};
  HostLocalTime(t, &local);
  return local;
}

LogWindow& MonitorLog() {
  static LogWindow log;
  return log;
}

Formatter MonitorFormatter() {
  const MonitorState& m = Monitor();
  const SettingsState& s = Settings();
  CountryFormats country;
  country.DateFormat = m.CountryInfo.fsDateFmt;
  country.TimeFormat = m.CountryInfo.fsTimeFmt;
  return ProgramFormatter(s.UnitDivisor, s.RoundNumbers, s.ThousandsSeparator, country);
}

FontMeasures MonitorMeasures() {
  const FONTMETRICS& fm = Monitor().MonitorFont.Metrics;
  FontMeasures fmx;
  fmx.CharWidth = fm.lAveCharWidth;
  fmx.LineHeight = fm.lMaxBaselineExt;
  fmx.BaselineOffset = fm.lMaxDescender;
  return fmx;
}

void RunRefresh(HWND hwnd) {
  MonitorState& m = Monitor();
  SettingsState& s = Settings();
  RefreshState& r = Refresh();

  r.FirstRefreshDone = true;
  const uint64_t size = MeasureSwapSize(m);
  uint64_t free = 0;
  if (QueryDriveFree(m.SwapDrive, &free) == NO_ERROR) r.SwapDriveFree = free;
  free = r.SwapDriveFree;
  const LONGLONG now = HostTime();
  const std::tm local = LocalTimeOf(now);

  if (size != r.LastSwapSize) {
    // The first figure is no change the user needs to hear about.
    if (r.LastSwapSize != 0 && s.BeepOnChange) {
      if (size < r.LastSwapSize)
        BeepPair(3520, 1760);
      else
        BeepPair(1760, 3520);
    }
    r.LastSwapSize = size;
    r.SizeChanged = true;
  }

  char title[kTitleBytes];
  TitleOptions to;
  to.DisplayMode = s.DisplayMode;
  to.ShowDate = s.ShowDate;
  to.ShowClock = s.ShowClock;
  to.ShowSeconds = s.ShowSeconds;
  Formatter tf = MonitorFormatter();
  const size_t titleLength = ComposeTitle(title, sizeof title, to, tf, r.AlternateToggle, size, free, local);

  const ShownDrives shown = ShownDriveList(r);
  if (s.ShowDrives) ScanDriveList(r, s, tf);

  const FontMeasures fm = MonitorMeasures();
  const LayoutMove move = ComputeLayout(r, s, fm, m.BaseHeight, static_cast<ULONG>(titleLength));
  if (move.Resize) {
    m.MonitorWidth = move.cx;
    m.MonitorHeight = move.cy;
    WinSetWindowPos(hwnd, NULLHANDLE, move.x, move.y, move.cx, move.cy, SWP_SIZE | SWP_MOVE);
  } else if (s.ShowDrives) {
    // Only the characters that changed, in a figure or in a letter (a drive
    // that took another's place with the same free space): the rest of the
    // list, the border and the title keep their pixels.
    InvalidateChangedDriveRows(hwnd, shown);
  }
  NoteDriveListLook(r);

  ShowText(hwnd, r.ShownTitle, title);

  if (size >= r.MaxSwapSize) {
    r.MaxSwapSize = size;
    r.MaxSwapTime = now;
  }
  if (size <= r.MinSwapSize) {
    r.MinSwapSize = size;
    r.MinSwapTime = now;
  }
  WriteExtremes(r, size, now, local);

  if (s.LoggingOn && r.SizeChanged) WriteChangeRecord(r, s, size, free);

  if (s.RefreshAction == 121 || (s.RefreshAction == 122 && !WinIsWindowShowing(hwnd))) RaiseToTop(hwnd);
  // Between refreshes too: a monitor moved to the top at every refresh is
  // one the window system keeps above other programs' windows; any other
  // action leaves it an ordinary window.
  HostSetWindowKeepOnTop(hwnd, s.RefreshAction == 121);

  UpdateLowSpaceAlert(hwnd, r, s, free);
}

MRESULT MonitorTimer(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  MonitorState& m = Monitor();
  const USHORT id = SHORT1FROMMP(mp1);
  if (id == TID_EARLY_REFRESH) WinStopTimer(m.Hab, hwnd, TID_EARLY_REFRESH);
  // The log window exists before anything is written to it.
  if (!Refresh().LogWindowCreated) CreateLog(m, Settings());
  if (id == kWorkingSetTimer) {
    // A sample and nothing else: no refresh.
    LogWindow& log = MonitorLog();
    WorkingSetTick(Extension(), m.Hab, hwnd, log.View.Client);
    return MRFROMLONG(0);
  }
  RunRefresh(hwnd);
  return WinDefDlgProc(hwnd, WM_TIMER, mp1, mp2);
}

}  // namespace tarnvik
