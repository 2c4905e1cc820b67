// The monitor window hands the activation back whenever it gets it without
// a click of the user, so that it never keeps the keyboard from the window
// the user works in.
#ifndef TARNVIK_MONITOR_FOCUS_H
#define TARNVIK_MONITOR_FOCUS_H

#include "os2/os2.h"

namespace tarnvik {

// The container class and the id of the window whose focus is kept.
inline constexpr char kContainerClassName[] = "#37";
inline constexpr USHORT kKeptFocusId = 100;

MRESULT MonitorFocusChange(HWND hwnd, MPARAM mp1, MPARAM mp2);
MRESULT MonitorDeactivate(HWND hwnd, MPARAM mp1, MPARAM mp2);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_FOCUS_H
