/*
 * Edits a working copy of the drive exclusions, where a checked box means an excluded drive.
 * InitDrives fills the copy from the settings and sets the boxes to match, clicks update the copy,
 * and Ok writes it back. Cancel only closes, since the next WM_INITDLG overwrites what it leaves
 * behind.
 */
#include "settings/drive_dialog.h"

#include "resources/dialog_ids.h"
#include "settings/dialog_links.h"

namespace tarnvik {

DriveDialogState& DriveDialog() {
  static DriveDialogState state;
  return state;
}

namespace {

// Box 301 is drive 2, C:.
constexpr ULONG kBoxToDrive = IDC_DRIVE_FIRST - 2;
// Drives 0 and 1 have no box, so both loops start here and Ok leaves their settings as they were.
constexpr ULONG kFirstDrive = 2;
constexpr ULONG kLastDrive = IDC_DRIVE_LAST - kBoxToDrive;
// Ties the boxes to the array: the last one, 324, gives 324 - 299 = 25. With more boxes the index
// would run past WorkingDrives.
static_assert(kLastDrive == kDriveCount - 1);

MRESULT InitDrives(HWND hwnd) {
  DriveDialogState& d = DriveDialog();
  const SettingsState& s = Settings();
  for (ULONG n = kFirstDrive; n <= kLastDrive; ++n) {
    d.WorkingDrives[n] = s.ExcludedDrives[n];
    WinCheckButton(hwnd, kBoxToDrive + n, d.WorkingDrives[n] ? 1 : 0);
  }
  return MRFROMLONG(FALSE);
}

}  // namespace

MRESULT EXPENTRY DriveDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  DriveDialogState& d = DriveDialog();
  switch (msg) {
    case WM_INITDLG:
      return InitDrives(hwnd);
    case WM_HELP:
      return DialogHelpRequest(Links(), hwnd, msg, mp1, mp2);
    case WM_CONTROL: {
      // The flag follows what the box shows rather than flipping on every
      // notice, so no sequence of clicks can set them apart.
      const USHORT id = SHORT1FROMMP(mp1);
      if (id >= IDC_DRIVE_FIRST && id <= IDC_DRIVE_LAST)
        d.WorkingDrives[id - kBoxToDrive] = WinQueryButtonCheckstate(hwnd, id) == 1;
      return MRFROMLONG(0);
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK: {
          SettingsState& s = Settings();
          for (ULONG n = kFirstDrive; n <= kLastDrive; ++n) s.ExcludedDrives[n] = d.WorkingDrives[n];
          WinDismissDlg(hwnd, 1);
          return MRFROMLONG(0);
        }
        case DID_CANCEL:
          WinDismissDlg(hwnd, 0);
          return MRFROMLONG(0);
      }
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace tarnvik
