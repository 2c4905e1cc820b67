/*
 * Handles the log window's closing, commands, menu states and help requests, and hands the rest to
 * the default window procedure. Ending runs one way: the End command posts WM_CLOSE to this
 * window, which asks and then posts WM_CLOSE to the monitor. Other commands go to RunLogCommand,
 * which posts the analysis ones back here as WM_LOGCOMMAND for the dispatcher.
 */
#include "monitor/log_close.h"

#include "extension-host/analysis_menu.h"
#include "extension-host/dispatcher.h"
#include "log/private_messages.h"
#include "monitor/help.h"
#include "monitor/log_commands.h"
#include "monitor/monitor_state.h"
#include "monitor/refresh_state.h"
#include "resources/help_table.h"
#include "resources/program_ids.h"
#include "resources/program_texts.h"
#include "settings/product_dialog.h"
#include "settings/settings_state.h"

namespace tarnvik {
namespace {
constexpr USHORT kCmdEnd = 120;
constexpr USHORT kCmdUsingHelp = 1103;
// Gathered anew for each command, so a changed unit or separator counts from the next analysis
// command on.
AnalysisContext AnalysisContextNow() {
  const MonitorState& m = Monitor();
  const SettingsState& s = Settings();
  AnalysisContext c;
  c.Hab = m.Hab;
  c.Monitor = m.MonitorWindow;
  c.Unit = s.LogUnit;
  c.Separator = s.ThousandsSeparator[0];
  c.SwapFileSize = Refresh().LastSwapSize;
  return c;
}
}  // namespace

MRESULT EXPENTRY LogCloseProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MonitorState& m = Monitor();
  switch (msg) {
    case WM_CLOSE:
      // The log window never closes by itself: closing it ends the
      // program, after the same question the monitor asks, so unsaved log
      // lines are not lost by a stray Alt+F4.
      if (ConfirmEnd(hwnd)) WinPostMsg(m.MonitorWindow, WM_CLOSE, MPVOID, MPVOID);
      // Returned after a no as well, since the default processing of WM_CLOSE would post WM_QUIT.
      return MRFROMLONG(0);
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kCmdEnd:
          WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
          break;
        case kCmdUsingHelp:
          ShowUsingHelp();
          break;
        case IDM_PRODUCT_INFO:
          ShowProductInformation(hwnd);
          break;
        default:
          RunLogCommand(hwnd, SHORT1FROMMP(mp1));
          break;
      }
      return MRFROMLONG(0);
    case WM_LOGCOMMAND:
      DispatchAnalysisCommand(Extension(), hwnd, SHORT1FROMMP(mp1), AnalysisContextNow());
      return MRFROMLONG(0);
    case WM_INITMENU:
      if (InitAnalysisMenu(Extension(), hwnd, SHORT1FROMMP(mp1), HWNDFROMMP(mp2), kProgramTitle))
        return MRFROMLONG(0);
      // Reached only for submenus that InitAnalysisMenu did not answer.
      InitLogMenu(hwnd, SHORT1FROMMP(mp1));
      break;
    case WM_SYSCOMMAND:
      if (AnswerHelpCommandWithoutHelp(hwnd, SHORT1FROMMP(mp1))) return MRFROMLONG(0);
      break;
    case WM_HELP:
      // With help available the request is left to the default processing.
      if (m.HelpAvailable) break;
      ShowHelpUnavailable(hwnd);
      return MRFROMLONG(0);
    case HM_QUERY_KEYS_HELP:
      return MRFROMLONG(kLogKeysHelp);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace tarnvik
