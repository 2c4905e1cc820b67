// Dialog windows: frames made from templates, their modal loop, and the
// default dialog procedure's keyboard interface (Esc, Enter, Tab, arrows,
// mnemonics).
//
// A dialog is a frame window subclassed with the dialog procedure; the frame
// procedure it replaced is where WinDefDlgProc sends what it does not handle
// itself. Template coordinates are dialog units: the dialog's position from
// its parent's lower left, its size as the frame's size, the controls'
// positions from the frame's lower left.
#ifndef OS2HOST_PMWIN_DIALOG_H
#define OS2HOST_PMWIN_DIALOG_H

#include <vector>

#include "os2/pmwin.h"

namespace os2host {

void ResetDialogs();

// Creates a dialog frame (hidden) with the given frame flags, style and
// pixel rectangle; the dialog procedure is installed and the state is made.
HWND CreateDialogFrame(HWND parent, HWND owner, PFNWP dlgProc, ULONG id, ULONG fcf, ULONG style, PCSZ title,
                       LONG x, LONG y, LONG cx, LONG cy);
// Sends WM_INITDLG and shows the dialog if its style asks for it.
void InitDialog(HWND dlg, PVOID createParams, bool show);

// A control of a dialog took the focus: a push button takes the default
// emphasis (Enter presses it), any other control gives it back to the
// template's default button. Controls call this from WM_SETFOCUS.
void DialogFocusMoved(HWND control);

// The control that gets the focus when the dialog first shows.
void SetDialogInitialFocus(HWND dlg, HWND focus);

bool IsDialogWindow(HWND hwnd);
// Modal loops running now, innermost last.
const std::vector<HWND>& ModalStack();

// The dialog's controls in template order (frame controls left out).
std::vector<HWND> DialogItems(HWND dlg);

}  // namespace os2host

#endif  // OS2HOST_PMWIN_DIALOG_H
