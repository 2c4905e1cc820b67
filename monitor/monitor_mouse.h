// Mouse input that reaches the monitor window itself, over the drive list or
// the border: it acts as if it had reached the title bar.
#ifndef TARNVIK_MONITOR_MONITOR_MOUSE_H
#define TARNVIK_MONITOR_MONITOR_MOUSE_H

#include "os2/os2.h"

namespace tarnvik {

// WM_BUTTON1DOWN, WM_BUTTON1DBLCLK, WM_BUTTON2DOWN and WM_BUTTON1MOTIONEND.
MRESULT MonitorMouse(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_MONITOR_MOUSE_H
