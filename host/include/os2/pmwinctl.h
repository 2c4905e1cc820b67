// Standard controls, dialogs, menus, accelerators and message boxes.
#ifndef OS2HOST_PMWINCTL_H
#define OS2HOST_PMWINCTL_H

#include "os2def.h"
#include "bseerr.h"

#endif  // OS2HOST_PMWINCTL_H
