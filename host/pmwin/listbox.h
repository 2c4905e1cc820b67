// List boxes (WC_LISTBOX, "#7"): rows of text with single or multiple
// selection and their own vertical scroll bar.
#ifndef OS2HOST_PMWIN_LISTBOX_H
#define OS2HOST_PMWIN_LISTBOX_H

#include "os2/pmwin.h"

namespace os2host {

MRESULT EXPENTRY ListBoxWndProc(HWND, ULONG, MPARAM, MPARAM);
void ResetListBoxes();

// Selects a row as a click would (the owner hears LN_SELECT). False when the
// row does not exist.
bool SelectListRowAsUser(HWND hwnd, LONG row);

}  // namespace os2host

#endif  // OS2HOST_PMWIN_LISTBOX_H
