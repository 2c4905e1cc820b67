// The monitor's pop-up commands that open the settings dialogs: Settings
// (1001), Colors (145), Drives (153) and Product information (1104).
#ifndef TARNVIK_MONITOR_DIALOG_COMMANDS_H
#define TARNVIK_MONITOR_DIALOG_COMMANDS_H

#include "os2/os2.h"
#include "settings/product_dialog.h"

namespace tarnvik {

// The settings dialog over the monitor window; afterwards the accepted
// settings apply, or the old ones come back.
void SettingsCommand(HWND monitor);

// The colour dialog; the title bar takes the colours it leaves.
void ColorsCommand(HWND monitor);

// The drive filtering dialog; the list follows at the next refresh.
void DrivesCommand(HWND monitor);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_DIALOG_COMMANDS_H
