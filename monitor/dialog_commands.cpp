#include "monitor/dialog_commands.h"

#include <cstring>

#include "monitor/help.h"
#include "monitor/layout.h"
#include "monitor/monitor_state.h"
#include "monitor/refresh.h"
#include "monitor/refresh_state.h"
#include "monitor/title_colors.h"
#include "resources/dialog_ids.h"
#include "resources/program_ids.h"
#include "settings/color_dialog.h"
#include "settings/dialog_links.h"
#include "settings/drive_dialog.h"
#include "settings/settings_dialog.h"
#include "settings/settings_state.h"

namespace tarnvik {

namespace {

// What the dialog may change before Ok, and what Cancel puts back.
struct SettingsSnapshot {
  bool BeepOnChange, ShowDrives, ShowClock, ShowDate, ShowSeconds, FixTitleBar, RoundNumbers;
  ULONG RefreshAction, RefreshInterval, DisplayMode, TitleUnit, UnitDivisor;
  char ThousandsSeparator[sizeof SettingsState::ThousandsSeparator];
};

SettingsSnapshot TakeSnapshot(const SettingsState& s) {
  SettingsSnapshot p{s.BeepOnChange, s.ShowDrives,      s.ShowClock,   s.ShowDate,  s.ShowSeconds,
                     s.FixTitleBar,  s.RoundNumbers,    s.RefreshAction, s.RefreshInterval, s.DisplayMode,
                     s.TitleUnit,    s.UnitDivisor,     {}};
  std::memcpy(p.ThousandsSeparator, s.ThousandsSeparator, sizeof p.ThousandsSeparator);
  return p;
}

void Restore(SettingsState& s, const SettingsSnapshot& p) {
  s.BeepOnChange = p.BeepOnChange;
  s.ShowDrives = p.ShowDrives;
  s.ShowClock = p.ShowClock;
  s.ShowDate = p.ShowDate;
  s.ShowSeconds = p.ShowSeconds;
  s.FixTitleBar = p.FixTitleBar;
  s.RoundNumbers = p.RoundNumbers;
  s.RefreshAction = p.RefreshAction;
  s.RefreshInterval = p.RefreshInterval;
  s.DisplayMode = p.DisplayMode;
  s.TitleUnit = p.TitleUnit;
  s.UnitDivisor = p.UnitDivisor;
  std::memcpy(s.ThousandsSeparator, p.ThousandsSeparator, sizeof p.ThousandsSeparator);
}

void LinkDialogs(HWND monitor) {
  DialogLinks& l = Links();
  l.MonitorWindow = monitor;
  l.RelayoutPending = &Refresh().RelayoutPending;
  l.HelpAvailable = Monitor().HelpAvailable;
  l.ShowHelpUnavailable = ShowHelpUnavailable;
}

}  // namespace

void SettingsCommand(HWND monitor) {
  SettingsState& s = Settings();
  RefreshState& r = Refresh();
  const SettingsSnapshot before = TakeSnapshot(s);
  LinkDialogs(monitor);
  // Anything but Ok is a Cancel: a dialog that the program's end closed
  // must not leave its previews to be saved at exit.
  if (WinDlgBox(HWND_DESKTOP, monitor, SettingsDlgProc, NULLHANDLE, IDD_SETTINGS, nullptr) == 1) {
    if (s.RefreshInterval != before.RefreshInterval) {
      WinStopTimer(Monitor().Hab, monitor, TID_REFRESH);
      WinStartTimer(Monitor().Hab, monitor, TID_REFRESH, s.RefreshInterval);
    }
    if (s.ThousandsSeparator[0] == 0) std::strcpy(s.ThousandsSeparator, " ");
  } else {
    Restore(s, before);
    r.RelayoutPending = true;
  }
  if (s.ShowDate != before.ShowDate || s.ShowClock != before.ShowClock || s.ShowSeconds != before.ShowSeconds ||
      s.DisplayMode != before.DisplayMode)
    r.MaxTitleLength = 0;
  if (s.ShowDrives != before.ShowDrives) SetDriveListShown(r, s, MonitorMeasures(), s.ShowDrives);
  PostRefresh(Links());
}

void ColorsCommand(HWND monitor) {
  LinkDialogs(monitor);
  if (WinDlgBox(HWND_DESKTOP, monitor, ColorDlgProc, NULLHANDLE, IDD_COLORS, nullptr) != 1) RestoreSavedColors();
  // After every result: the drive list paints with the colours being tried,
  // so a Cancel repaints too. The alert's red stays while it shows; its end
  // puts the user's colours back.
  if (!Refresh().AlertShown) SetTitleBarColors(Settings(), WinWindowFromID(monitor, FID_TITLEBAR));
  WinInvalidateRect(monitor, nullptr, FALSE);
}

void DrivesCommand(HWND monitor) {
  LinkDialogs(monitor);
  WinDlgBox(HWND_DESKTOP, monitor, DriveDlgProc, NULLHANDLE, IDD_DRIVES, nullptr);
}

}  // namespace tarnvik
