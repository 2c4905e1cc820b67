// Semaphores, modules, DosBeep, DosError, country information, date and time, the environment and DosSearchPath.
#ifndef OS2HOST_BSEDOSSYS_H
#define OS2HOST_BSEDOSSYS_H

#include "os2def.h"
#include "bseerr.h"

#endif  // OS2HOST_BSEDOSSYS_H
