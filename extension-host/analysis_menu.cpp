/*
 * Keeps the analysis menu in step with the extension's state: entries are removed when it is off
 * or not ready, and the working-set commands are enabled or disabled whenever InitAnalysisMenu is
 * called for their submenu.
 */
#include "extension-host/analysis_menu.h"

#include <initializer_list>

#include "extension-host/extension_texts.h"

namespace tarnvik {

namespace {

void Enable(HWND menu, USHORT id, bool enabled) {
  // MIA_DISABLED is the mask and the second value its new state, so enabling means writing 0.
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_DISABLED, enabled ? 0 : MIA_DISABLED));
}

}  // namespace

bool IsAnalysisCommand(USHORT id) {
  return (id >= kCmdSwapperAnalysis && id <= kCmdProcessAnalysis) || (id >= kCmdWsParameters && id <= kCmdWsStop);
}

void TrimAnalysisMenu(const ExtensionState& x, HWND menu) {
  if (!menu) return;
  if (x.ExtensionOff) {
    WinSendMsg(menu, MM_REMOVEITEM, MPFROM2SHORT(kCmdAnalysis, TRUE), MPVOID);
  } else if (!x.ExtensionReady) {
    for (USHORT id : {kCmdSwapperAnalysis, kCmdMemoryAnalysis, kCmdProcessAnalysis, kCmdWorkingSet})
      WinSendMsg(menu, MM_REMOVEITEM, MPFROM2SHORT(id, TRUE), MPVOID);
  }
}

// True means the id was one of the two menus handled here, not that the extension is active.
bool InitAnalysisMenu(ExtensionState& x, HWND owner, USHORT id, HWND submenu, const char* programTitle) {
  if (id == kCmdAnalysis) {
    if (x.ExtensionReady || x.ExtensionOff) return true;
    // Set before the box and cleared after it: WinMessageBox returns only once the box is closed,
    // and the Help button can be pressed until then.
    if (x.PendingHelpId) *x.PendingHelpId = kHelpExtensionInactive;
    WinMessageBox(HWND_DESKTOP, owner, kExtensionNotActive, programTitle, kNotActiveBoxId,
                  MB_OK | MB_WARNING | MB_HELP);
    if (x.PendingHelpId) *x.PendingHelpId = 0;
    return true;
  }
  if (id != kCmdWorkingSet) return false;
  // MvCheck is asked only when the parameters could start a collection.
  const bool canStart = x.WsParamsSet && !x.WsRunning && x.Entries.Check && x.Entries.Check(x.WsProcessId) != 0;
  Enable(submenu, kCmdWsStart, canStart);
  Enable(submenu, kCmdWsParameters, !x.WsRunning);
  Enable(submenu, kCmdWsStop, x.WsRunning);
  return true;
}

}  // namespace tarnvik
