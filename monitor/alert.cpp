/*
 * Compares free space with the user's limit and switches the monitor's title bar between alert and
 * normal colours. RefreshState's AlertShown carries the present look from one call to the next, so
 * colours change only on a crossing, while raising the window and beeping repeat on each call that
 * finds space low.
 */
#include "monitor/alert.h"

namespace tarnvik {

namespace {

void SetColor(HWND titleBar, ULONG id, LONG index) { WinSetPresParam(titleBar, id, sizeof index, &index); }

void ShowAlertColors(HWND titleBar) {
  SetColor(titleBar, PP_ACTIVETEXTBGNDCOLORINDEX, CLR_RED);
  SetColor(titleBar, PP_ACTIVECOLORINDEX, CLR_RED);
  SetColor(titleBar, PP_INACTIVECOLORINDEX, CLR_DARKRED);
  SetColor(titleBar, PP_INACTIVETEXTBGNDCOLORINDEX, CLR_DARKRED);
  SetColor(titleBar, PP_INACTIVETEXTFGNDCOLORINDEX, CLR_WHITE);
  SetColor(titleBar, PP_ACTIVETEXTFGNDCOLORINDEX, CLR_WHITE);
}

// Back to the user's inactive colours; the active ones return to the
// system's, which the user never set.
void RemoveAlertColors(HWND titleBar, const SettingsState& s) {
  SetColor(titleBar, PP_INACTIVETEXTBGNDCOLORINDEX, s.TitleBackColor);
  SetColor(titleBar, PP_INACTIVETEXTFGNDCOLORINDEX, s.TitleForeColor);
  SetColor(titleBar, PP_INACTIVECOLORINDEX, s.TitleBackColor);
  WinRemovePresParam(titleBar, PP_ACTIVETEXTBGNDCOLORINDEX);
  WinRemovePresParam(titleBar, PP_ACTIVETEXTFGNDCOLORINDEX);
  WinRemovePresParam(titleBar, PP_ACTIVECOLORINDEX);
}

}  // namespace

void UpdateLowSpaceAlert(HWND hwnd, RefreshState& r, const SettingsState& s, uint64_t freeSpace) {
  HWND titleBar = WinWindowFromID(hwnd, FID_TITLEBAR);
  // Free space equal to the limit already counts as low; the alert ends only when it is above.
  if (freeSpace <= s.FreeSpaceLimit) {
    WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    if (s.AlertBeep) {
      DosBeep(1760, 100);
      DosBeep(3520, 100);
      DosBeep(1760, 100);
      DosBeep(3520, 100);
    }
    // Without this test the six colours would be set again at each refresh during an alert.
    if (!r.AlertShown) {
      ShowAlertColors(titleBar);
      r.AlertShown = true;
    }
  } else if (r.AlertShown) {
    RemoveAlertColors(titleBar, s);
    r.AlertShown = false;
  }
}

}  // namespace tarnvik
