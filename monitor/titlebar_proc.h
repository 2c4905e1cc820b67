// The monitor's title bar under its subclass: button 1 raises the log window
// and moves the frame, a double click shows or hides the drive list, button
// 2 opens the pop-up menu, and the end of a move remembers the position.
#ifndef TARNVIK_MONITOR_TITLEBAR_PROC_H
#define TARNVIK_MONITOR_TITLEBAR_PROC_H

#include "os2/os2.h"

namespace tarnvik {

// Everything not handled goes to the title bar's own procedure.
MRESULT TitleBarMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Shows or hides the drive list and asks for a refresh that lays it out.
void ToggleDriveList(HWND monitor);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_TITLEBAR_PROC_H
