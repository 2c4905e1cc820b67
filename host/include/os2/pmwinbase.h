// Windows, classes, messages, the queue, timers, painting, focus, frames, presentation parameters, clipboard, switch list, hooks, system values.
#ifndef OS2HOST_PMWINBASE_H
#define OS2HOST_PMWINBASE_H

#include "os2def.h"
#include "bseerr.h"

#endif  // OS2HOST_PMWINBASE_H
