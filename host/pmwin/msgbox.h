// Message boxes: a modal dialog built from a style word.
#ifndef OS2HOST_PMWIN_MSGBOX_H
#define OS2HOST_PMWIN_MSGBOX_H

#include "os2/pmwin.h"

namespace os2host {

void ResetMessageBoxes();
// The message box open now, the innermost when several are; 0 if none.
HWND TopMessageBoxWindow();
bool IsMessageBox(HWND hwnd);
// The class that paints a message box's icon.
MRESULT EXPENTRY MsgBoxIconWndProc(HWND, ULONG, MPARAM, MPARAM);
constexpr const char* kMsgBoxIconClass = "Os2hostMsgBoxIcon";

}  // namespace os2host

#endif  // OS2HOST_PMWIN_MSGBOX_H
