// The rows of the drive list that a refresh changed. The list is kept as it
// was shown before the drive scan; afterwards only the characters that
// differ in each row are invalidated, so a free space that moved by a few
// kilobytes repaints its last digits, not the monitor window.
#ifndef TARNVIK_MONITOR_DRIVE_ROWS_H
#define TARNVIK_MONITOR_DRIVE_ROWS_H

#include "monitor/refresh_state.h"
#include "os2/os2.h"

namespace tarnvik {

// What the drive list shows: the table, the column width its lines are
// aligned to, the look of their figures and the drive marked as the swap
// file's.
struct ShownDrives {
  DriveEntry Table[kMaxListedDrives] = {};
  ULONG Count = 0;
  ULONG ColumnWidth = 0;
  Formatter Look;
  char SwapLetter = 0;
};

ShownDrives ShownDriveList(const RefreshState& r);

// Notes that the list is now shown in the monitor's present look, once its
// changed rows are invalidated.
void NoteDriveListLook(RefreshState& r);

// Invalidates (without erasing) the characters of each row whose line now
// differs from the one `shown` drew, whole rows when the monitor font is
// not of fixed width, and the whole window when the number of rows changed.
void InvalidateChangedDriveRows(HWND hwnd, const ShownDrives& shown);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_DRIVE_ROWS_H
