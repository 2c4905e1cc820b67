// The monitor window's commands: its pop-up menu's items, the states of
// the Logging submenu, and the system commands that reach the window.
#ifndef TARNVIK_MONITOR_MONITOR_COMMANDS_H
#define TARNVIK_MONITOR_MONITOR_COMMANDS_H

#include "os2/os2.h"

namespace tarnvik {

// WM_COMMAND; the result is always 0.
MRESULT MonitorCommand(HWND hwnd, MPARAM mp1, MPARAM mp2);

// WM_INITMENU, before the default processing.
MRESULT MonitorInitMenu(HWND hwnd, MPARAM mp1, MPARAM mp2);

// WM_SYSCOMMAND.
MRESULT MonitorSysCommand(HWND hwnd, MPARAM mp1, MPARAM mp2);

// Close and the end question: after a yes the window closes and the
// program ends.
void CloseMonitor(HWND hwnd);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_MONITOR_COMMANDS_H
