// Single-line entry fields (WC_ENTRYFIELD, "#6").
#ifndef OS2HOST_PMWIN_ENTRYFIELD_H
#define OS2HOST_PMWIN_ENTRYFIELD_H

#include <string_view>

#include "os2/pmwin.h"

namespace os2host {

MRESULT EXPENTRY EntryFieldWndProc(HWND, ULONG, MPARAM, MPARAM);
void ResetEntryFields();

// Replaces the whole text as a user would: select all, type. The owner gets
// the notifications typing gives. False if hwnd is no entry field or is
// read-only.
bool TypeIntoEntryField(HWND hwnd, std::string_view text);

}  // namespace os2host

#endif  // OS2HOST_PMWIN_ENTRYFIELD_H
