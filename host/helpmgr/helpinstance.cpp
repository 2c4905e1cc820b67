// Help instances. The help file reader and the help window come later; until
// then no help library can be opened, so creation fails with the code of a
// library that cannot be opened, and there is never an instance to associate
// or destroy. Programs already go on without help in that case.
#include "pmhelp.h"

extern "C" HWND APIENTRY WinCreateHelpInstance(HAB, PHELPINIT init) {
  if (init) init->ulReturnCode = HMERR_OPEN_LIB_FILE;
  return NULLHANDLE;
}

// Associating no instance (0) is how a program detaches its windows; any
// other handle names an instance that cannot exist yet.
extern "C" BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND) {
  return hwndHelpInstance == NULLHANDLE ? TRUE : FALSE;
}

extern "C" BOOL APIENTRY WinDestroyHelpInstance(HWND) { return FALSE; }
