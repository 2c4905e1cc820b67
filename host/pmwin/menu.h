// Menus (WC_MENU, "#4"): action bars, pull-downs, pop-up menus and the items
// they hold. A submenu is a menu window of its own, a hidden top-level
// surface that shows while it is open; its owner is the menu above it.
//
// One menu session at a time: from the moment a pop-up or an action bar
// opens until an item is chosen or the user leaves. During a session the
// mouse is captured by the session's root menu and every key goes to the
// session (the queue hands WM_CHAR to MenuSessionKey before anyone else), so
// the focus never moves and the owner's activation is not disturbed.
#ifndef OS2HOST_PMWIN_MENU_H
#define OS2HOST_PMWIN_MENU_H

#include <string>
#include <vector>

#include "os2/pmwin.h"

namespace os2host {

MRESULT EXPENTRY MenuWndProc(HWND, ULONG, MPARAM, MPARAM);
void ResetMenus();

// Keys while a session runs, and the keys that start one on a frame with an
// action bar (F10, Alt released alone, Alt+mnemonic). True: the key was used.
bool MenuSessionKey(const QMSG& q);
bool MenuSessionActive();
void EndMenuSession();

// One item as scripts and tests see it.
struct MenuItemView {
  USHORT id;
  USHORT style;
  USHORT attr;
  std::string text;
  HWND sub;
};
std::vector<MenuItemView> MenuItems(HWND menu);

// Opens the submenu of item `id` (searched in submenus too) as a user would:
// the owner gets WM_INITMENU first. Returns the submenu, or 0.
HWND OpenSubmenuAsUser(HWND menu, USHORT id, HWND owner);
// Chooses item `id` as a user would. False if it is missing, disabled, a
// separator or a submenu.
bool ChooseMenuItemAsUser(HWND menu, USHORT id, HWND owner);

// The menu window holding item id (menu itself or one of its submenus).
HWND MenuHoldingItem(HWND menu, USHORT id);

}  // namespace os2host

#endif  // OS2HOST_PMWIN_MENU_H
