// DosDevIOCtl on drives opened for direct access.
#include "bsedosfile.h"
#include "host/doscalls/file.h"
#include "host/doscalls/hostview.h"

using namespace os2host;

namespace {

// A handle that is no drive's: a file's, to which no IOCtl of this host
// applies, or none. Apart from the drive's path, which every drive takes at
// every refresh and which so makes no call.
[[gnu::noinline]] APIRET NotADrive(HFILE hDevice, ULONG category) {
  if (!Files().Get(hDevice)) return ERROR_INVALID_HANDLE;
  if (category != IOCTL_DISK) return ERROR_INVALID_CATEGORY;
  return ERROR_INVALID_FUNCTION;  // a file, not a drive
}

}  // namespace

APIRET APIENTRY DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams,
                            ULONG cbParmLenMax, PULONG pcbParmLen, PVOID pData,
                            ULONG cbDataLenMax, PULONG pcbDataLen) {
  OpenDrive drive;
  if (!Drives().Find(hDevice, &drive)) return NotADrive(hDevice, category);
  if (category != IOCTL_DISK) return ERROR_INVALID_CATEGORY;
  if (function != DSK_BLOCKREMOVABLE) return ERROR_INVALID_FUNCTION;
  // One command byte in (0), one answer byte out.
  if (!pParams || cbParmLenMax < 1 || !pData || cbDataLenMax < 1) return ERROR_INVALID_PARAMETER;
  if (drive.removable_rc) return drive.removable_rc;
  *static_cast<BYTE*>(pData) = drive.removable ? 0 : 1;
  if (pcbParmLen) *pcbParmLen = 1;
  if (pcbDataLen) *pcbDataLen = 1;
  return NO_ERROR;
}
