/*
 * Sets FocusByClick, posts the mouse message on to the title bar, then runs the default dialog
 * processing.
 */
#include "monitor/monitor_mouse.h"

#include "monitor/refresh_state.h"

namespace tarnvik {

MRESULT MonitorMouse(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Refresh().FocusByClick = true;
  WinPostMsg(WinWindowFromID(hwnd, FID_TITLEBAR), msg, mp1, mp2);
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace tarnvik
