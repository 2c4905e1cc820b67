// Scroll bars (WC_SCROLLBAR, "#8"). They never move themselves: every click,
// drag or key becomes WM_VSCROLL / WM_HSCROLL for the owner, who answers with
// SBM_SETPOS.
#ifndef OS2HOST_PMWIN_SCROLLBAR_H
#define OS2HOST_PMWIN_SCROLLBAR_H

#include "os2/pmwin.h"

namespace os2host {

MRESULT EXPENTRY ScrollBarWndProc(HWND, ULONG, MPARAM, MPARAM);
void ResetScrollBars();

}  // namespace os2host

#endif  // OS2HOST_PMWIN_SCROLLBAR_H
