#include "monitor/help.h"

#include "extension-host/extension_state.h"
#include "monitor/monitor_state.h"
#include "resources/program_texts.h"

namespace tarnvik {

void ShowHelpUnavailable(HWND owner) {
  WinMessageBox(HWND_DESKTOP, owner, kHelpUnavailable, kProgramTitle, 0, MB_OK | MB_ERROR | MB_SYSTEMMODAL);
}

void ShowUsingHelp() {
  const MonitorState& m = Monitor();
  if (m.HelpInstance) WinSendMsg(m.HelpInstance, HM_DISPLAY_HELP, MPVOID, MPVOID);
}

bool AnswerHelpCommandWithoutHelp(HWND owner, USHORT command) {
  if (command != SC_HELPKEYS && command != SC_HELPINDEX && command != SC_HELPEXTENDED) return false;
  // Without a help file these would do nothing at all; the user is told
  // instead, as for F1.
  if (Monitor().HelpAvailable) return false;
  ShowHelpUnavailable(owner);
  return true;
}

bool ConfirmEnd(HWND owner) {
  MonitorState& m = Monitor();
  m.PendingHelpId = kHelpConfirmEnd;
  bool yes;
  if (!Extension().WsRunning && m.NoConfirmOption)
    yes = true;
  else
    yes = WinMessageBox(HWND_DESKTOP, owner, kConfirmEnd, kProgramTitle, 0,
                        MB_YESNO | MB_ICONQUESTION | MB_HELP) == MBID_YES;
  m.PendingHelpId = 0;
  return yes;
}

BOOL EXPENTRY HelpHook(HAB, SHORT, USHORT, USHORT, PRECTL) {
  MonitorState& m = Monitor();
  if (m.PendingHelpId == 0) return FALSE;
  WinSendMsg(m.HelpInstance, HM_DISPLAY_HELP, MPFROMSHORT(m.PendingHelpId), MPFROMSHORT(HM_RESOURCEID));
  // Once per box: a second press goes the usual way.
  m.PendingHelpId = 0;
  return TRUE;
}

}  // namespace tarnvik
