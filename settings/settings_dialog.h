// The settings dialog (template 101): the options of the monitor window.
// Its radio buttons take effect at once, so the monitor's title previews
// them; its check boxes and fields take effect on Ok. Restoring after
// Cancel is the caller's.
#ifndef TARNVIK_SETTINGS_SETTINGS_DIALOG_H
#define TARNVIK_SETTINGS_SETTINGS_DIALOG_H

#include "os2/os2.h"
#include "settings/animate_icons.h"

namespace tarnvik {

struct SettingsDialogState {
  IconAnimation Icons;
};

// The one instance of the process. A test may assign a fresh one.
SettingsDialogState& SettingsDialog();

MRESULT EXPENTRY SettingsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace tarnvik

#endif  // TARNVIK_SETTINGS_SETTINGS_DIALOG_H
