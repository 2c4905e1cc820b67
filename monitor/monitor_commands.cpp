#include "monitor/monitor_commands.h"

#include "extension-host/analysis_menu.h"
#include "extension-host/extension_state.h"
#include "log/private_messages.h"
#include "monitor/dialog_commands.h"
#include "monitor/help.h"
#include "monitor/logging.h"
#include "monitor/monitor_state.h"
#include "monitor/refresh_state.h"
#include "resources/program_ids.h"
#include "resources/program_texts.h"
#include "settings/settings_state.h"

namespace tarnvik {

namespace {

bool LogMinimized(HWND frame) {
  SWP swp{};
  return WinQueryWindowPos(frame, &swp) && (swp.fl & SWP_MINIMIZE);
}

// Shows the log window on top of the others; with `restore`, a minimized
// one is restored in the same move, so it never flashes up as its icon.
void ShowLogWindow(MonitorState& m, bool restore) {
  Settings().LogVisible = true;
  if (!m.LogFrame) return;
  ULONG fl = SWP_SHOW | SWP_ZORDER;
  if (restore && LogMinimized(m.LogFrame)) fl |= SWP_RESTORE;
  WinSetWindowPos(m.LogFrame, HWND_TOP, 0, 0, 0, 0, fl);
}

void HideLogWindow(MonitorState& m) {
  Settings().LogVisible = false;
  if (m.LogFrame) WinShowWindow(m.LogFrame, FALSE);
}

// An analysis report is written into the log window, so the user sees it
// arrive there.
void ForwardAnalysisCommand(MonitorState& m, MPARAM mp1) {
  if (!m.LogFrame) return;
  if (!WinIsWindowVisible(m.LogFrame)) {
    Settings().LogVisible = true;
    WinShowWindow(m.LogFrame, TRUE);
  }
  const HWND client = WinWindowFromID(m.LogFrame, FID_CLIENT);
  if (LogMinimized(m.LogFrame)) {
    WinSetWindowPos(m.LogFrame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
    WinInvalidateRect(m.LogFrame, nullptr, TRUE);
  }
  WinSetWindowPos(m.LogFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  if (client) WinPostMsg(client, WM_LOGCOMMAND, mp1, MPVOID);
}

void SetDisabled(HWND menu, USHORT id, bool disabled) {
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_DISABLED, disabled ? MIA_DISABLED : 0));
}

}  // namespace

void CloseMonitor(HWND hwnd) {
  if (!ConfirmEnd(hwnd)) return;
  WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
  WinDismissDlg(hwnd, 0);
}

MRESULT MonitorCommand(HWND hwnd, MPARAM mp1, MPARAM) {
  MonitorState& m = Monitor();
  switch (SHORT1FROMMP(mp1)) {
    case IDM_CLOSE:
      CloseMonitor(hwnd);
      break;
    case IDM_LOG_START:
      StartLogging();
      ShowLogWindow(m, false);
      break;
    case IDM_LOG_STOP:
      StopLogging();
      break;
    case IDM_LOG_SHOW:
      ShowLogWindow(m, true);
      break;
    case IDM_LOG_HIDE:
      HideLogWindow(m);
      break;
    case IDM_ANALYSIS_SWAPPER:
    case IDM_ANALYSIS_MEMORY:
    case IDM_ANALYSIS_PROCESS:
    case IDM_WS_PARAMETERS:
    case IDM_WS_START:
    case IDM_WS_STOP:
      ForwardAnalysisCommand(m, mp1);
      break;
    case IDM_HELP_USING:
      ShowUsingHelp();
      break;
    case IDM_SETTINGS:
      SettingsCommand(hwnd);
      break;
    case IDM_COLORS:
      ColorsCommand(hwnd);
      break;
    case IDM_DRIVES:
      DrivesCommand(hwnd);
      break;
    case IDM_PRODUCT_INFO:
      ShowProductInformation(hwnd);
      break;
    default:
      // Esc (DID_CANCEL) among them: the monitor is not dismissed by a key.
      break;
  }
  return MRFROMLONG(0);
}

MRESULT MonitorInitMenu(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const MonitorState& m = Monitor();
  const SettingsState& s = Settings();
  if (InitAnalysisMenu(Extension(), hwnd, SHORT1FROMMP(mp1), HWNDFROMMP(mp2), kProgramTitle)) return MRFROMLONG(0);
  if (SHORT1FROMMP(mp1) == IDM_LOGGING && m.PopupMenu) {
    SetDisabled(m.PopupMenu, IDM_LOG_START, s.LoggingOn);
    SetDisabled(m.PopupMenu, IDM_LOG_STOP, !s.LoggingOn);
    SetDisabled(m.PopupMenu, IDM_LOG_HIDE, !s.LogVisible);
    SetDisabled(m.PopupMenu, IDM_LOG_SHOW, s.LogVisible);
  }
  return WinDefDlgProc(hwnd, WM_INITMENU, mp1, mp2);
}

MRESULT MonitorSysCommand(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  switch (SHORT1FROMMP(mp1)) {
    case SC_HELPKEYS:
    case SC_HELPINDEX:
    case SC_HELPEXTENDED:
      if (AnswerHelpCommandWithoutHelp(hwnd, SHORT1FROMMP(mp1))) return MRFROMLONG(0);
      break;
    case SC_CLOSE:
      // Alt+F4 asks first, as Close does; the default processing would end
      // the program at once and lose an unsaved log.
      CloseMonitor(hwnd);
      return MRFROMLONG(0);
    default: {
      // The window has no system menu: its pop-up stands in for it, at the
      // lower-left corner.
      RefreshState& r = Refresh();
      r.FocusByClick = true;
      r.PopupAtOrigin = true;
      WinPostMsg(WinWindowFromID(hwnd, FID_TITLEBAR), WM_BUTTON2DOWN, MPVOID, MPVOID);
      break;
    }
  }
  return WinDefDlgProc(hwnd, WM_SYSCOMMAND, mp1, mp2);
}

}  // namespace tarnvik
