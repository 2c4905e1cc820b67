// What scripts and tests do with dialogs, message boxes and menus, in the
// terms a user would use: press the button labelled "Yes", type into a
// field, tick a box, pick a row, open a submenu and read its items.
//
// Every function acts as the user's action would, so the program sees the
// same messages (BN_CLICKED, EN_CHANGE, LN_SELECT, WM_INITMENU, WM_COMMAND)
// it gets from the mouse and the keyboard.
#ifndef OS2HOST_PMWIN_CONTROL_AUTOMATION_H
#define OS2HOST_PMWIN_CONTROL_AUTOMATION_H

#include <string>
#include <string_view>

#include "os2/pmwin.h"

namespace os2host {

// The message box open now (innermost), or 0.
HWND TopMessageBox();
// The most recently opened dialog that is still shown and is no message
// box, or 0.
HWND TopDialog();

// Presses the enabled push button of box whose text reads `text` ("Yes",
// "~Ok" and "OK" match alike). False when there is none.
bool PressButtonByText(HWND box, std::string_view text);
// Presses a button (push, check or radio) as a click would. False for a
// disabled window or one that is no button.
bool PressControl(HWND control);
// Sets a check box or radio button to on or off by clicking it when its
// state differs. False when it cannot reach that state.
bool SetCheckAsUser(HWND control, bool on);
// Replaces an entry field's text as typing would; other controls get their
// window text set. False for a read-only field.
bool SetTextAsUser(HWND control, std::string_view text);
// Selects row `row` of a list box as a click would.
bool SelectRowAsUser(HWND listbox, long row);

// The menu of a window: the menu window itself, a frame's action bar, or a
// pop-up menu the window has shown.
HWND MenuOf(HWND hwnd);
// Opens submenu `submenuId` of win's menu as a user would (the owner gets
// WM_INITMENU) and lists its items, one line each. win may be a menu, a
// frame or its client, or a window with a pop-up menu: when win's own menu
// lacks the item, the program's pop-up menus are searched, and win is the
// owner that hears WM_INITMENU and the commands. Lines:
//   `  131 "~Start" disabled` / `  154 "S~how Extrema" checked` /
//   `  separator` / `  1006 "~Working Set" submenu`
// Empty when there is no such submenu.
std::string DescribeMenu(HWND win, USHORT submenuId, HWND owner = 0);
// A pop-up menu of the program that holds item `id`, for a window without a
// menu of its own that shows it; *owner becomes the window that hears its
// WM_INITMENU and commands (win, unless win is a menu). 0 when none holds it.
HWND PopupMenuFor(HWND win, USHORT id, HWND* owner);
// Chooses item `id` of win's menu (submenus searched) as a user would.
bool ChooseMenuItem(HWND win, USHORT id, HWND owner = 0);

}  // namespace os2host

#endif  // OS2HOST_PMWIN_CONTROL_AUTOMATION_H
