#include "monitor/titlebar_proc.h"

#include "monitor/layout.h"
#include "monitor/monitor_state.h"
#include "monitor/refresh.h"
#include "monitor/refresh_state.h"
#include "resources/program_ids.h"
#include "settings/settings_state.h"

namespace tarnvik {

namespace {

MRESULT Forward(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PFNWP own = Monitor().TitleBarProc;
  return own ? own(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void OpenPopupMenu(MonitorState& m, RefreshState& r, const SettingsState& s) {
  HWND monitor = m.MonitorWindow;
  r.FocusByClick = true;
  WinSetActiveWindow(HWND_DESKTOP, monitor);
  POINTL at{0, 0};
  if (r.PopupAtOrigin) {
    r.PopupAtOrigin = false;
  } else {
    WinQueryPointerPos(HWND_DESKTOP, &at);
    WinMapWindowPoints(HWND_DESKTOP, monitor, &at, 1);
  }
  WinSendMsg(m.PopupMenu, MM_SETITEMATTR, MPFROM2SHORT(IDM_DRIVES, TRUE),
             MPFROM2SHORT(MIA_DISABLED, s.ShowDrives ? 0 : MIA_DISABLED));
  WinPopupMenu(monitor, monitor, m.PopupMenu, at.x, at.y, 0,
               PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_KEYBOARD);
}

}  // namespace

void ToggleDriveList(HWND monitor) {
  SettingsState& s = Settings();
  SetDriveListShown(Refresh(), s, MonitorMeasures(), !s.ShowDrives);
  WinPostMsg(monitor, WM_TIMER, MPFROMSHORT(TID_REFRESH), MPVOID);
}

MRESULT TitleBarMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MonitorState& m = Monitor();
  RefreshState& r = Refresh();
  switch (msg) {
    case WM_BUTTON1DOWN:
      r.FocusByClick = true;
      // The log window comes forward just behind the monitor: where the two
      // overlap, the second click of a double click must still land here.
      if (m.LogFrame) WinSetWindowPos(m.LogFrame, m.MonitorWindow, 0, 0, 0, 0, SWP_ZORDER);
      return Forward(hwnd, msg, mp1, mp2);

    case WM_BUTTON1DBLCLK:
      ToggleDriveList(m.MonitorWindow);
      return MRFROMLONG(0);

    case WM_BUTTON2DOWN:
      // Before the first refresh the menu's commands would act on figures
      // that do not exist yet.
      if (r.FirstRefreshDone) OpenPopupMenu(m, r, Settings());
      return MRFROMLONG(0);

    case WM_BUTTON1MOTIONEND: {
      SWP swp{};
      WinQueryWindowPos(m.MonitorWindow, &swp);
      AnchorAfterMove(r, Settings(), MonitorMeasures(), swp.x, swp.y);
      return Forward(hwnd, msg, mp1, mp2);
    }
  }
  return Forward(hwnd, msg, mp1, mp2);
}

}  // namespace tarnvik
