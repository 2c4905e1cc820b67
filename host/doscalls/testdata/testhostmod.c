/* A module that needs libos2host.so, as the extension does: its calls must
   reach the host of the program that loaded it, not a second copy. */
#include "bsedossys.h"

ULONG TestHostBeep(void) { return DosBeep(1234, 5); }
