// What the monitor window remembers from one refresh to the next: the swap
// figures and their extremes, the drive list, and the layout and input flags
// of the title bar and the list under it. One instance for the process; a
// test may assign a fresh one.
//
// Sizes are 64-bit: a swap file or a disk of 4 GiB or more shows its real
// figure, and the drive column widens for the longer numbers.
#ifndef TARNVIK_MONITOR_REFRESH_STATE_H
#define TARNVIK_MONITOR_REFRESH_STATE_H

#include <cstdint>

#include "format/formatter.h"
#include "os2/os2.h"

namespace tarnvik {

// C: to Z:.
inline constexpr ULONG kMaxListedDrives = 24;
inline constexpr uint64_t kNoMinimum = UINT64_MAX;

struct DriveEntry {
  char Letter = 0;         // 'C'..'Z'
  uint64_t FreeBytes = 0;
};

struct RefreshState {
  // Measurements.
  uint64_t LastSwapSize = 0;
  bool SizeChanged = false;      // a change record is due
  bool AlternateToggle = false;  // display mode 112: set shows the swap size
  uint64_t MaxSwapSize = 0;
  LONGLONG MaxSwapTime = 0;
  uint64_t MinSwapSize = kNoMinimum;
  LONGLONG MinSwapTime = 0;
  bool AlertShown = false;
  bool FirstRefreshDone = false;

  // The last successful answers; a failed query leaves them as they were.
  uint64_t SwapFileSize = 0;  // of the last directory search that found it
  uint64_t SwapDriveFree = 0;

  // The drive list.
  DriveEntry DriveTable[kMaxListedDrives] = {};
  ULONG DriveCount = 0;  // keeps its value while the list is off
  uint64_t PrevDriveFree[kMaxListedDrives] = {};
  bool DriveSkip[26] = {};  // 0 = A:
  // Skipped because not ready (not for a removable medium): asked again once
  // the host's drives changed, so a file system mounted again comes back.
  bool DriveNotReady[26] = {};
  ULONG DriveChanges = 0;  // HostQueryDriveChanges at the last scan
  // The look the list was last brought up to date in: a settings change of
  // unit, rounding or separator, or a swap file on another drive, changes
  // rows whose figures stayed the same.
  Formatter DriveLook;
  char DriveSwapLetter = 0;

  // Layout of the title bar and the list.
  ULONG MaxTitleLength = 0;
  bool RelayoutPending = false;
  ULONG DriveColumnWidth = 0;  // characters: (MaxGroupCount + 1) * 4, set by the scan
  ULONG LastLayoutDriveCount = 0;
  ULONG LastLayoutWidth = 0;
  LONG LastShiftDriveCount = 0;

  // The texts last given to the title and the extremes line, and to which
  // window, so that a refresh that would give the same window the same text
  // again does not. Cleared when the text changes elsewhere (the log's
  // Clear empties the line).
  struct ShownText {
    HWND Window = NULLHANDLE;
    char Text[150] = {};
  };
  ShownText ShownTitle;
  ShownText ShownExtremes;

  // Input.
  bool FocusByClick = false;
  bool PopupAtOrigin = false;
  bool LogWindowCreated = false;
};

RefreshState& Refresh();

// What the log window's Clear does to the extremes.
void ResetExtremes(RefreshState& r);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_REFRESH_STATE_H
