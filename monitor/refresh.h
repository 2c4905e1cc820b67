// The monitor window's timer ticks and the refresh they run: measure the
// swap file and the free space, beep on a change, bring the title and the
// drive list up to date, keep the extremes, write the change record, raise
// the window and show the low-space alert.
#ifndef TARNVIK_MONITOR_REFRESH_H
#define TARNVIK_MONITOR_REFRESH_H

#include <ctime>

#include "format/formatter.h"
#include "log/logwindow.h"
#include "monitor/layout.h"
#include "os2/os2.h"

namespace tarnvik {

// WM_TIMER of the monitor window, whatever the timer.
MRESULT MonitorTimer(HWND hwnd, MPARAM mp1, MPARAM mp2);

// One refresh; the caller does the default processing.
void RunRefresh(HWND hwnd);

// The log window the monitor window creates at its first tick.
LogWindow& MonitorLog();

// The program's formatter for the title's unit, as the settings are now.
Formatter MonitorFormatter();

// The local time of a host time stamp.
std::tm LocalTimeOf(LONGLONG t);

// Character width, line height and baseline offset of the monitor font.
FontMeasures MonitorMeasures();

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_REFRESH_H
