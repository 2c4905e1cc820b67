/*
 * Posts the window a message when it gains the focus without a noted click, and on that message
 * gives up the activation. FocusByClick in the shared refresh state excuses one gain, and both
 * handlers end in the default dialog procedure.
 */
#include "monitor/focus.h"

#include <cstring>

#include "log/private_messages.h"
#include "monitor/refresh_state.h"

namespace tarnvik {

MRESULT MonitorFocusChange(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  RefreshState& r = Refresh();
  if (SHORT1FROMMP(mp2) != 0) {
    if (r.FocusByClick) {
      r.FocusByClick = false;
    } else {
      HWND losing = HWNDFROMMP(mp1);
      char className[20] = {};
      WinQueryClassName(losing, sizeof className, className);
      const USHORT id = WinQueryWindowUShort(losing, QWS_ID);
      // Posted, not sent, so the deactivation waits until this focus change has been handled.
      if (!(id == kKeptFocusId && std::strcmp(className, kContainerClassName) == 0))
        WinPostMsg(hwnd, WM_MONITORDEACTIVATE, MPVOID, MPVOID);
    }
  }
  return WinDefDlgProc(hwnd, WM_FOCUSCHANGE, mp1, mp2);
}

MRESULT MonitorDeactivate(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (Refresh().LogWindowCreated) WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_DEACTIVATE);
  return WinDefDlgProc(hwnd, WM_MONITORDEACTIVATE, mp1, mp2);
}

}  // namespace tarnvik
