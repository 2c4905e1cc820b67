// A library that is named BRENLOCK but has no MvInit: the program keeps it
// loaded and its "~Miravel2" menu empty.
#include "os2/os2.h"

extern "C" ULONG APIENTRY MvAnalyse(HWND, ULONG, ULONGLONG, ULONG) { return 0; }
