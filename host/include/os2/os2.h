// The whole programming interface of the host, as the program includes it.
// The INCL_* selectors of the original platform are accepted and ignored:
// everything is always declared.
#ifndef OS2HOST_OS2_H
#define OS2HOST_OS2_H

#include "os2def.h"
#include "bseerr.h"
#include "bsedos.h"
#include "pmgpi.h"
#include "pmwin.h"
#include "pmshl.h"
#include "pmhelp.h"
#include "pmstddlg.h"

#endif  // OS2HOST_OS2_H
