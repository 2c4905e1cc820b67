// The window-manager interface of the host.
#ifndef OS2HOST_PMWIN_H
#define OS2HOST_PMWIN_H

#include "pmwinbase.h"
#include "pmwinctl.h"

#endif  // OS2HOST_PMWIN_H
