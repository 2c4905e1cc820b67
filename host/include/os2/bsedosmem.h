// Memory: reservation, page-wise commit, shared memory.
#ifndef OS2HOST_BSEDOSMEM_H
#define OS2HOST_BSEDOSMEM_H

#include "os2def.h"
#include "bseerr.h"

#endif  // OS2HOST_BSEDOSMEM_H
