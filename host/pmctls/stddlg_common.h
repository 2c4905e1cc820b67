// What the standard dialogs do alike: their run from template to answer,
// their place on the screen, their lists and their Help button.
#pragma once

#include <string>
#include <vector>

#include "os2/os2.h"

namespace os2host::stddlg {

// The host's own resources are registered under a module handle no loaded
// module gets.
inline constexpr HMODULE kHostResources = 0xFFFFFFF0u;

// Registers `tmpl`, loads it with `proc` (WM_INITDLG gets `state`), runs it
// modally and destroys it. NULLHANDLE when it could not be loaded.
HWND RunDialog(const DLGTEMPLATE_DATA& tmpl, HWND parent, HWND owner, PFNWP proc, PVOID state);

// `center`: over the owner's window when it is shown, else the screen.
// Otherwise at (x, y). Either way on the screen.
void PlaceDialog(HWND dlg, LONG x, LONG y, bool center);

// Empties list `id` and fills it with `rows` in order.
void FillList(HWND dlg, ULONG id, const std::vector<std::string>& rows);

// The first selected row of list `id`; -1 when none is.
int SelectedRow(HWND dlg, ULONG id);

// Help in dialog `dialogId`: the program's help hook first; without one that
// takes the request, the owner answers it as its own. The dialog stays open.
void ForwardHelp(HWND dlg, ULONG dialogId, MPARAM mp1, MPARAM mp2);

}  // namespace os2host::stddlg
