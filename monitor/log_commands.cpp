/*
 * Carries out the log window's commands and sets the check marks and disabled items of its menus.
 * RunLogCommand changes the shared settings or the log, and InitLogMenu reads those settings back
 * when a submenu opens, so the two must agree on ids and meanings. Clearing the log also resets
 * the extremes and asks for a refresh, while analysis commands are posted back to the client as
 * WM_LOGCOMMAND.
 */
#include "monitor/log_commands.h"

#include "log/logcommands.h"
#include "log/private_messages.h"
#include "extension-host/dispatcher.h"
#include "extension-host/extension_state.h"
#include "monitor/logging.h"
#include "monitor/monitor_state.h"
#include "monitor/refresh.h"
#include "monitor/refresh_state.h"
#include "resources/log_texts.h"
#include "resources/program_ids.h"
#include "resources/program_texts.h"
#include "settings/settings_state.h"

namespace tarnvik {

namespace {

enum : USHORT {
  kMenuFile = 134,
  kMenuEdit = 142,
  kMenuOptions = 135,
  kMenuDisplayFormat = 325,
  kCmdHide = 139,
  kCmdSave = 138,
  kCmdClear = 137,
  kCmdCopy = 143,
  kCmdAutoScroll = 140,
  kCmdByte = 116,
  kCmdKB = 114,
  kCmdMB = 115,
  kCmdRounded = 155,
};

// MM_SETITEMATTR takes a mask and a value: attr is the one bit to change, and the value holds
// either that bit or 0. TRUE makes the search include items inside submenus.
void SetAttr(HWND menu, USHORT id, USHORT attr, bool on) {
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(attr, on ? attr : 0));
}
void Check(HWND menu, USHORT id, bool on) { SetAttr(menu, id, MIA_CHECKED, on); }
void Disable(HWND menu, USHORT id, bool on) { SetAttr(menu, id, MIA_DISABLED, on); }

void Clear(LogWindow& w) {
  // An empty log is left alone without a question.
  if (w.Store.LogLineCount == 0) return;
  MonitorState& m = Monitor();
  // HelpHook shows this panel for the box's Help button, so the id is set before the box opens and
  // cleared once it closes, whatever the answer.
  m.PendingHelpId = kHelpConfirmClear;
  const bool yes = WinMessageBox(HWND_DESKTOP, w.View.Client, kConfirmClear, kProgramTitle, 0,
                                 MB_YESNO | MB_ICONQUESTION | MB_HELP) == MBID_YES;
  m.PendingHelpId = 0;
  if (!yes) return;
  // The next refresh takes the size it measures as both extremes, whatever
  // its width, and writes a new extremes line.
  ResetExtremes(Refresh());
  ClearLogLines(w);
  ResetHeadingsIfCollecting(Extension());
  // As in StartLogging, this makes the refresh write a change record at once; with logging off
  // none is asked for.
  if (Settings().LoggingOn) Refresh().SizeChanged = true;
  // Asks for the refresh now instead of waiting for the next timer tick.
  WinPostMsg(m.MonitorWindow, WM_TIMER, MPFROMSHORT(TID_REFRESH), MPVOID);
}

}  // namespace

void RunLogCommand(HWND client, USHORT id) {
  LogWindow& w = MonitorLog();
  SettingsState& s = Settings();
  switch (id) {
    case kCmdHide:
      // The monitor's Logging submenu reads this setting to decide whether Show or Hide is
      // enabled, so it must change together with the window.
      s.LogVisible = false;
      WinShowWindow(w.Frame, FALSE);
      break;
    case IDM_LOG_START:
      StartLogging();
      break;
    case IDM_LOG_STOP:
      StopLogging();
      break;
    case kCmdSave:
      SaveLog(w);
      break;
    case kCmdClear:
      Clear(w);
      break;
    case kCmdCopy:
      CopyLog(w, WinQueryAnchorBlock(client));
      break;
    case kCmdAutoScroll:
      s.AutoScroll = !s.AutoScroll;
      if (w.Menu) Check(w.Menu, kCmdAutoScroll, s.AutoScroll);
      break;
    case kCmdByte:
    case kCmdKB:
    case kCmdMB:
      // Lines written from now on are in the new unit; those in the log
      // keep their text.
      s.LogUnit = id;
      break;
    case kCmdRounded:
      s.RoundNumbers = !s.RoundNumbers;
      break;
    case IDM_ANALYSIS_SWAPPER:
    case IDM_ANALYSIS_MEMORY:
    case IDM_ANALYSIS_PROCESS:
    case IDM_WS_PARAMETERS:
    case IDM_WS_START:
    case IDM_WS_STOP:
      // Posted, so the menu or key has finished before a long analysis.
      WinPostMsg(client, WM_LOGCOMMAND, MPFROMSHORT(id), MPVOID);
      break;
    default:
      break;
  }
}

void InitLogMenu(HWND, USHORT submenu) {
  LogWindow& w = MonitorLog();
  const SettingsState& s = Settings();
  const HWND menu = w.Menu;
  if (!menu) return;
  switch (submenu) {
    case kMenuFile:
      Disable(menu, IDM_LOG_START, s.LoggingOn);
      Disable(menu, IDM_LOG_STOP, !s.LoggingOn);
      break;
    case kMenuEdit:
      Disable(menu, kCmdClear, w.Store.LogLineCount < 1);
      Disable(menu, kCmdCopy, w.Store.LogLineCount < 1);
      break;
    case kMenuOptions:
      Check(menu, kCmdAutoScroll, s.AutoScroll);
      Check(menu, kCmdShowExtrema, s.ShowExtrema);
      break;
    case kMenuDisplayFormat:
      // LogUnit holds the command id itself, as RunLogCommand stored it, so comparing ids marks
      // the current unit and unmarks the others.
      for (USHORT unit : {kCmdByte, kCmdKB, kCmdMB}) Check(menu, unit, s.LogUnit == unit);
      Check(menu, kCmdRounded, s.RoundNumbers);
      break;
    default:
      break;
  }
}

}  // namespace tarnvik
