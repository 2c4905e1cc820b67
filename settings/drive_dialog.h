// The drive filtering dialog (template 300): which of the drives C: to Z:
// the monitor's drive list leaves out. Nothing changes before Ok.
#ifndef TARNVIK_SETTINGS_DRIVE_DIALOG_H
#define TARNVIK_SETTINGS_DRIVE_DIALOG_H

#include "os2/os2.h"
#include "settings/settings_state.h"

namespace tarnvik {

struct DriveDialogState {
  bool WorkingDrives[kDriveCount] = {};  // 0 = A:; 2 to 25 are used
};

// The one instance of the process. A test may assign a fresh one.
DriveDialogState& DriveDialog();

MRESULT EXPENTRY DriveDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace tarnvik

#endif  // TARNVIK_SETTINGS_DRIVE_DIALOG_H
