#include "monitor/log_close.h"

#include "monitor/help.h"
#include "monitor/log_commands.h"
#include "monitor/monitor_state.h"

namespace tarnvik {
namespace {
constexpr USHORT kCmdEnd = 120;
constexpr USHORT kCmdUsingHelp = 1103;
constexpr ULONG kLogKeysHelpPanel = 999;
}  // namespace

MRESULT EXPENTRY LogCloseProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MonitorState& m = Monitor();
  switch (msg) {
    case WM_CLOSE:
      // The log window never closes by itself: closing it ends the
      // program, after the same question the monitor asks, so unsaved log
      // lines are not lost by a stray Alt+F4.
      if (ConfirmEnd(hwnd)) WinPostMsg(m.MonitorWindow, WM_CLOSE, MPVOID, MPVOID);
      return MRFROMLONG(0);
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kCmdEnd:
          WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
          break;
        case kCmdUsingHelp:
          if (m.HelpInstance) WinSendMsg(m.HelpInstance, HM_DISPLAY_HELP, MPVOID, MPVOID);
          break;
        default:
          RunLogCommand(hwnd, SHORT1FROMMP(mp1));
          break;
      }
      return MRFROMLONG(0);
    case WM_INITMENU:
      InitLogMenu(hwnd, SHORT1FROMMP(mp1));
      break;
    case WM_HELP:
      if (m.HelpAvailable) break;
      ShowHelpUnavailable(hwnd);
      return MRFROMLONG(0);
    case HM_QUERY_KEYS_HELP:
      return MRFROMLONG(kLogKeysHelpPanel);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace tarnvik
