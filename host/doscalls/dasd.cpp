// DosDevIOCtl on drives opened for direct access.
#include "bsedosfile.h"
#include "host/doscalls/file.h"
#include "host/doscalls/hostview.h"

using namespace os2host;

APIRET APIENTRY DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams,
                            ULONG cbParmLenMax, PULONG pcbParmLen, PVOID pData,
                            ULONG cbDataLenMax, PULONG pcbDataLen) {
  auto f = Files().Get(hDevice);
  if (!f) return ERROR_INVALID_HANDLE;
  if (category != IOCTL_DISK) return ERROR_INVALID_CATEGORY;
  if (f->fd >= 0 || f->drive == 0) return ERROR_INVALID_FUNCTION;  // a file, not a drive
  if (function != DSK_BLOCKREMOVABLE) return ERROR_INVALID_FUNCTION;
  // One command byte in (0), one answer byte out.
  if (!pParams || cbParmLenMax < 1 || !pData || cbDataLenMax < 1) return ERROR_INVALID_PARAMETER;
  bool removable = false;
  if (APIRET rc = HostViewRemovable(f->drive, &removable)) return rc;
  *static_cast<BYTE*>(pData) = removable ? 0 : 1;
  if (pcbParmLen) *pcbParmLen = 1;
  if (pcbDataLen) *pcbDataLen = 1;
  return NO_ERROR;
}
