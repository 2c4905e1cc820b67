// DosDevIOCtl on drives opened for direct access.
#include "bsedosfile.h"
#include "host/doscalls/file.h"
#include "host/doscalls/hostview.h"

using namespace os2host;

APIRET APIENTRY DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams,
                            ULONG cbParmLenMax, PULONG pcbParmLen, PVOID pData,
                            ULONG cbDataLenMax, PULONG pcbDataLen) {
  OpenDrive drive;
  const bool is_drive = Drives().Find(hDevice, &drive);
  if (!is_drive && !Files().Get(hDevice)) return ERROR_INVALID_HANDLE;
  if (category != IOCTL_DISK) return ERROR_INVALID_CATEGORY;
  if (!is_drive) return ERROR_INVALID_FUNCTION;  // a file, not a drive
  if (function != DSK_BLOCKREMOVABLE) return ERROR_INVALID_FUNCTION;
  // One command byte in (0), one answer byte out.
  if (!pParams || cbParmLenMax < 1 || !pData || cbDataLenMax < 1) return ERROR_INVALID_PARAMETER;
  if (drive.removable_rc) return drive.removable_rc;
  *static_cast<BYTE*>(pData) = drive.removable ? 0 : 1;
  if (pcbParmLen) *pcbParmLen = 1;
  if (pcbDataLen) *pcbDataLen = 1;
  return NO_ERROR;
}
