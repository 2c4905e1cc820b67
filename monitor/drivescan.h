// The drive scan of a refresh: which drives are listed under the title and
// how much each has free.
#ifndef TARNVIK_MONITOR_DRIVESCAN_H
#define TARNVIK_MONITOR_DRIVESCAN_H

#include <cstdint>

#include "monitor/refresh_state.h"
#include "os2/os2.h"

namespace tarnvik {

struct DriveScanOptions {
  bool LocalDrivesOnly = true;
  const bool* ExcludedDrives = nullptr;  // 26 flags, 0 = A:; null: none
};

// Rebuilds r.DriveTable from C: to Z: and returns how many entries it wrote.
// Drives found empty, changed or removable are marked in r.DriveSkip and
// not examined again; empty and changed ones are, once the host's drives
// have changed (a disk mounted again), removable media never.
ULONG ScanDrives(RefreshState& r, const DriveScanOptions& o);

// Free bytes of a drive (1 = A:) from its allocation figures.
inline APIRET QueryDriveFree(ULONG drive, uint64_t* free) {
  FSALLOCATEL a;
  const APIRET rc = DosQueryFSInfo(drive, FSIL_ALLOCL, &a, sizeof a);
  if (rc == NO_ERROR) *free = a.cUnitAvail * a.cSectorUnit * a.cbSector;
  return rc;
}

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_DRIVESCAN_H
