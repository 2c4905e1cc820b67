// The user's title colours on the monitor's title bar. The inactive ones are
// those that show, since the monitor keeps itself inactive.
#ifndef TARNVIK_MONITOR_TITLE_COLORS_H
#define TARNVIK_MONITOR_TITLE_COLORS_H

#include "os2/os2.h"
#include "settings/settings_state.h"

namespace tarnvik {

// Start-up's and the Colors command's: background, text background, text.
void SetTitleBarColors(const SettingsState& s, HWND titleBar);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_TITLE_COLORS_H
