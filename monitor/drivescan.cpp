#include "monitor/drivescan.h"

namespace tarnvik {

namespace {

// 0 for a removable medium, 1 for a fixed disk; 0 also when the drive cannot
// be opened, which leaves it examinable next time.
BYTE FixedDiskAnswer(const char* name, bool* opened) {
  HFILE h = NULLHANDLE;
  ULONG action = 0;
  *opened = false;
  if (DosOpen(name, &h, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
              OPEN_FLAGS_DASD | OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY,
              nullptr) != NO_ERROR)
    return 0;
  *opened = true;
  BYTE param = 0, answer = 0;
  ULONG cbParam = sizeof param, cbAnswer = sizeof answer;
  DosDevIOCtl(h, IOCTL_DISK, DSK_BLOCKREMOVABLE, &param, sizeof param, &cbParam, &answer, sizeof answer,
              &cbAnswer);
  DosClose(h);
  return answer;
}

}  // namespace

ULONG ScanDrives(RefreshState& r, const DriveScanOptions& o) {
  ULONG count = 0;
  if (ULONG changes = HostQueryDriveChanges(); changes != r.DriveChanges) {
    r.DriveChanges = changes;
    for (int i = 0; i < 26; ++i)
      if (r.DriveNotReady[i]) r.DriveSkip[i] = r.DriveNotReady[i] = false;
  }
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const int index = letter - 'A';
    if (r.DriveSkip[index] || (o.ExcludedDrives && o.ExcludedDrives[index])) continue;

    char name[3] = {letter, ':', 0};
    alignas(8) BYTE buffer[1024];
    ULONG cb = sizeof buffer;
    auto* attach = reinterpret_cast<PFSQBUFFER2>(buffer);
    // An empty floppy or CD drive must not stop the user with a pop-up every
    // few seconds.
    DosError(FERR_DISABLEHARDERR);
    APIRET rc = DosQueryFSAttach(name, 0, FSAIL_QUERYNAME, attach, &cb);
    DosError(FERR_ENABLEHARDERR);
    r.DriveSkip[index] = r.DriveNotReady[index] = rc == ERROR_NOT_READY || rc == ERROR_DISK_CHANGE;
    if (rc != NO_ERROR) continue;

    BYTE fixed = 0;
    if (attach->iType == FSAT_LOCALDRV) {
      bool opened = false;
      fixed = FixedDiskAnswer(name, &opened);
      // Removable media are never listed; asking again would spin them up.
      if (opened) r.DriveSkip[index] = fixed == 0;
    }
    const bool listed = fixed != 0 || (!o.LocalDrivesOnly && attach->iType == FSAT_REMOTEDRV);
    if (!listed || count >= kMaxListedDrives) continue;

    uint64_t free = 0;
    if (QueryDriveFree(static_cast<ULONG>(index + 1), &free) != NO_ERROR) continue;
    r.DriveTable[count].Letter = letter;
    r.DriveTable[count].FreeBytes = free;
    ++count;
  }
  return count;
}

}  // namespace tarnvik
