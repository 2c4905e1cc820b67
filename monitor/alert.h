// The low-space alert: while the swap drive's free space is at or below the
// limit the monitor stays on top, beeps, and its title bar turns red.
#ifndef TARNVIK_MONITOR_ALERT_H
#define TARNVIK_MONITOR_ALERT_H

#include <cstdint>

#include "monitor/refresh_state.h"
#include "os2/os2.h"
#include "settings/settings_state.h"

namespace tarnvik {

// The end of every refresh: the alert on or off for the monitor window hwnd.
void UpdateLowSpaceAlert(HWND hwnd, RefreshState& r, const SettingsState& s, uint64_t freeSpace);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_ALERT_H
