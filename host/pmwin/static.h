// Static controls (WC_STATIC, "#5"): text, group boxes, rectangles and
// frames, icons and bitmaps.
#ifndef OS2HOST_PMWIN_STATIC_H
#define OS2HOST_PMWIN_STATIC_H

#include "os2/pmwin.h"

namespace os2host {

MRESULT EXPENTRY StaticWndProc(HWND, ULONG, MPARAM, MPARAM);
void ResetStatics();

}  // namespace os2host

#endif  // OS2HOST_PMWIN_STATIC_H
