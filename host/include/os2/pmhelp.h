// Declarations of this module are added as the calls are built.
#ifndef OS2HOST_PMHELP_H
#define OS2HOST_PMHELP_H

#include "os2def.h"

#endif  // OS2HOST_PMHELP_H
