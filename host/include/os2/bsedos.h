// The control-program interface of the host.
#ifndef OS2HOST_BSEDOS_H
#define OS2HOST_BSEDOS_H

#include "bsedosfile.h"
#include "bsedosmem.h"
#include "bsedossys.h"

#endif  // OS2HOST_BSEDOS_H
