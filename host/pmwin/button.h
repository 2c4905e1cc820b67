// Push buttons, check boxes and radio buttons (WC_BUTTON, "#3").
#ifndef OS2HOST_PMWIN_BUTTON_H
#define OS2HOST_PMWIN_BUTTON_H

#include "os2/pmwin.h"

namespace os2host {

MRESULT EXPENTRY ButtonWndProc(HWND, ULONG, MPARAM, MPARAM);
void ResetButtons();

// The kind of button a style word makes.
enum class ButtonKind { Push, Check, Radio, ThreeState, User };
ButtonKind ButtonKindOf(ULONG style);
bool IsAutoButton(ULONG style);

}  // namespace os2host

#endif  // OS2HOST_PMWIN_BUTTON_H
