/*
 * Runs the settings dialog as one dialog procedure working on the process-wide Settings().
 * WM_INITDLG fills the controls from that state, and a timer started there keeps the icons moving.
 * Radio clicks write to the state at once and post a refresh, while check boxes and entry fields
 * stay in the controls until Accept reads them. Cancel therefore leaves the radio choices made so
 * far in Settings().
 */
#include "settings/settings_dialog.h"

#include <cstdio>

#include "resources/dialog_ids.h"
#include "settings/dialog_links.h"
#include "settings/entry_number.h"
#include "settings/settings_state.h"

namespace tarnvik {

SettingsDialogState& SettingsDialog() {
  static SettingsDialogState state;
  return state;
}

namespace {

void Check(HWND hwnd, ULONG id, bool on) { WinCheckButton(hwnd, id, on ? 1 : 0); }
bool Checked(HWND hwnd, ULONG id) { return WinQueryButtonCheckstate(hwnd, id) == 1; }

void SetNumber(HWND hwnd, ULONG id, const char* format, ULONG value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  WinSetDlgItemText(hwnd, id, text);
}

MRESULT InitSettings(HWND hwnd) {
  const SettingsState& s = Settings();
  Check(hwnd, IDC_SHOW_DATE, s.ShowDate);
  Check(hwnd, IDC_CLOCK, s.ShowClock);
  // Seconds depend on the clock. With ShowSeconds stored as true and the clock off, the box starts
  // disabled and unticked, and Ok then saves ShowSeconds as false.
  WinEnableControl(hwnd, IDC_SECONDS, s.ShowClock);
  Check(hwnd, IDC_SECONDS, s.ShowSeconds && s.ShowClock);
  Check(hwnd, IDC_ALL_DRIVES, s.ShowDrives);
  WinEnableControl(hwnd, IDC_LOCAL_ONLY, s.ShowDrives);
  Check(hwnd, IDC_LOCAL_ONLY, s.LocalDrivesOnly && s.ShowDrives);
  Check(hwnd, IDC_FIX_TITLEBAR, s.FixTitleBar);
  Check(hwnd, IDC_ALERT_BEEP, s.AlertBeep);
  Check(hwnd, IDC_ROUND, s.RoundNumbers);

  WinSendDlgItemMsg(hwnd, IDC_REFRESH, EM_SETTEXTLIMIT, MPFROMSHORT(2), MPVOID);
  // One character matches ThousandsSeparator, which holds that character and its zero.
  WinSendDlgItemMsg(hwnd, IDC_SEPARATOR, EM_SETTEXTLIMIT, MPFROMSHORT(1), MPVOID);

  Check(hwnd, IDC_BEEP, s.BeepOnChange);
  // RefreshAction, like DisplayMode and TitleUnit below, holds the id of its radio button. The ids
  // are thus part of the stored settings and cannot be renumbered freely.
  Check(hwnd, s.RefreshAction, true);
  // The state counts milliseconds and the field whole seconds: 5000 shows as 5, and 1500 as 1.
  SetNumber(hwnd, IDC_REFRESH, "%u", s.RefreshInterval / 1000);
  WinSetDlgItemText(hwnd, IDC_SEPARATOR, s.ThousandsSeparator);
  Check(hwnd, s.DisplayMode, true);
  Check(hwnd, s.TitleUnit, true);
  // Unsigned, so a limit of 2 GiB or more reads as it is; the conversion
  // takes the signed spelling of older versions to the same value.
  SetNumber(hwnd, IDC_LIMIT, "%u", s.FreeSpaceLimit);

  SettingsDialogState& d = SettingsDialog();
  WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, TID_ANIMATION, kAnimationPeriod);
  // The animation state outlives the dialog, so each opening resets its origin.
  d.Icons.Origin = POINTL{0, 0};
  return MRFROMLONG(FALSE);
}

// A check box whose dependent box follows its state and loses its tick.
void Dependent(HWND hwnd, ULONG parent, ULONG child) {
  // The child loses its tick on either change, so switching the parent off and on again does not
  // bring the choice back.
  WinEnableControl(hwnd, child, Checked(hwnd, parent));
  Check(hwnd, child, false);
}

void Preview(bool relayout) {
  const DialogLinks& l = Links();
  // The flag goes up before the refresh is posted, so that the refresh finds it set.
  if (relayout && l.RelayoutPending) *l.RelayoutPending = true;
  PostRefresh(l);
}

void Control(HWND hwnd, USHORT id) {
  SettingsState& s = Settings();
  switch (id) {
    case IDC_ALL_DRIVES:
      Dependent(hwnd, IDC_ALL_DRIVES, IDC_LOCAL_ONLY);
      break;
    case IDC_CLOCK:
      Dependent(hwnd, IDC_CLOCK, IDC_SECONDS);
      break;
    case IDC_MOVE_TO_TOP:
    case IDC_KEEP_VISIBLE:
    case IDC_NO_ACTION:
      s.RefreshAction = id;
      Preview(false);
      break;
    case IDC_SWAP_ONLY:
    case IDC_FREE_ONLY:
    case IDC_ALTERNATING:
    case IDC_TOGETHER:
      s.DisplayMode = id;
      Preview(true);
      break;
    case IDC_UNIT_BYTE:
    case IDC_UNIT_KB:
    case IDC_UNIT_MB:
      s.TitleUnit = id;
      // UnitDivisor is derived from TitleUnit, so both change together.
      s.UnitDivisor = id == IDC_UNIT_BYTE ? 1 : id == IDC_UNIT_KB ? 1024 : 1048576;
      Preview(true);
      break;
  }
}

// Radio buttons are not read here because Control has already stored them. A disabled dependent
// box is unticked and reads as false.
void Accept(HWND hwnd) {
  SettingsState& s = Settings();
  s.BeepOnChange = Checked(hwnd, IDC_BEEP);
  s.ShowClock = Checked(hwnd, IDC_CLOCK);
  s.ShowDate = Checked(hwnd, IDC_SHOW_DATE);
  s.ShowSeconds = Checked(hwnd, IDC_SECONDS);
  s.FixTitleBar = Checked(hwnd, IDC_FIX_TITLEBAR);
  s.ShowDrives = Checked(hwnd, IDC_ALL_DRIVES);
  s.LocalDrivesOnly = Checked(hwnd, IDC_LOCAL_ONLY);
  s.AlertBeep = Checked(hwnd, IDC_ALERT_BEEP);
  s.RoundNumbers = Checked(hwnd, IDC_ROUND);

  char text[kEntryNumberChars + 1] = {};
  WinQueryDlgItemText(hwnd, IDC_REFRESH, sizeof text, text);
  s.RefreshInterval = RefreshSecondsFromEntry(text) * 1000;
  WinQueryDlgItemText(hwnd, IDC_SEPARATOR, sizeof s.ThousandsSeparator, s.ThousandsSeparator);
  WinQueryDlgItemText(hwnd, IDC_LIMIT, sizeof text, text);
  s.FreeSpaceLimit = FreeSpaceLimitFromEntry(text);
  WinDismissDlg(hwnd, 1);
}

}  // namespace

MRESULT EXPENTRY SettingsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      return InitSettings(hwnd);
    case WM_TIMER:
      AnimateIcons(hwnd, SettingsDialog().Icons);
      return MRFROMLONG(0);
    case WM_HELP:
      return DialogHelpRequest(Links(), hwnd, msg, mp1, mp2);
    case WM_CONTROL:
      Control(hwnd, SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          Accept(hwnd);
          return MRFROMLONG(0);
        case DID_CANCEL:
          // Previews may have changed the layout, so the monitor is asked for a new one.
          if (Links().RelayoutPending) *Links().RelayoutPending = true;
          WinDismissDlg(hwnd, 0);
          return MRFROMLONG(0);
      }
      // Other commands go on to WinDefDlgProc.
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace tarnvik
