// Files, directory search, drives, file-system information and attachment, device IOCtl, DosQuerySysInfo.
#ifndef OS2HOST_BSEDOSFILE_H
#define OS2HOST_BSEDOSFILE_H

#include "os2def.h"
#include "bseerr.h"

#endif  // OS2HOST_BSEDOSFILE_H
