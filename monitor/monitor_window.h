// The monitor window: dialog template 100, a frame that is only a title bar.
#ifndef TARNVIK_MONITOR_MONITOR_WINDOW_H
#define TARNVIK_MONITOR_MONITOR_WINDOW_H

#include "monitor/monitor_state.h"
#include "os2/os2.h"

namespace tarnvik {

MRESULT EXPENTRY MonitorWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The title bar's subclass; what it does not handle goes to the title
// bar's own procedure.
MRESULT EXPENTRY MonitorTitleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The monitor font (the system monospaced bitmap font of at least 10
// points) into m.MonitorFont, its attributes and metrics as hwnd shows it.
void SelectMonitorFont(MonitorState& m, HWND hwnd);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_MONITOR_WINDOW_H
