// Declarations of this module are added by its owner as the calls are built.
#ifndef OS2HOST_BSEDOS_H
#define OS2HOST_BSEDOS_H

#include "os2def.h"

#endif  // OS2HOST_BSEDOS_H
