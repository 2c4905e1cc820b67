#include "host/pmwin/control_automation.h"

#include <cstdio>

#include "host/pmwin/button.h"
#include "host/pmwin/control_common.h"
#include "host/pmwin/control_text.h"
#include "host/pmwin/dialog.h"
#include "host/pmwin/entryfield.h"
#include "host/pmwin/listbox.h"
#include "host/pmwin/menu.h"
#include "host/pmwin/msgbox.h"

namespace os2host {

HWND TopMessageBox() { return TopMessageBoxWindow(); }

HWND TopDialog() {
  const std::vector<HWND>& modal = ModalStack();
  for (auto it = modal.rbegin(); it != modal.rend(); ++it)
    if (WinIsWindow(NULLHANDLE, *it) && !IsMessageBox(*it) && WinIsWindowVisible(*it)) return *it;
  // A dialog without a modal loop of its own (WinLoadDlg): the topmost shown.
  for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    if (IsDialogWindow(h) && !IsMessageBox(h) && WinIsWindowVisible(h)) return h;
  return 0;
}

bool PressButtonByText(HWND box, std::string_view text) {
  for (HWND h : DialogItems(box)) {
    if (!ClassIs(h, "#3") || ButtonKindOf(WindowStyle(h)) != ButtonKind::Push) continue;
    if (!SameShownText(WindowText(h), text)) continue;
    ULONG style = WindowStyle(h);
    if ((style & WS_DISABLED) || !(style & WS_VISIBLE)) return false;
    WinSendMsg(h, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
    return true;
  }
  return false;
}

bool PressControl(HWND control) {
  if (!ClassIs(control, "#3") || !WinIsWindowEnabled(control)) return false;
  WinSendMsg(control, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
  return true;
}

bool SetCheckAsUser(HWND control, bool on) {
  if (!ClassIs(control, "#3")) return false;
  ButtonKind kind = ButtonKindOf(WindowStyle(control));
  if (kind == ButtonKind::Push || kind == ButtonKind::User) return false;
  auto state = [&] { return SHORT1FROMMR(WinSendMsg(control, BM_QUERYCHECK, MPVOID, MPVOID)) == 1; };
  // A three-state box may need two clicks; a radio button cannot be turned
  // off; a box that does not toggle itself is clicked once, and the program
  // decides.
  int clicks = kind == ButtonKind::ThreeState && IsAutoButton(WindowStyle(control)) ? 2 : 1;
  for (int i = 0; i < clicks && state() != on; ++i) {
    if (kind == ButtonKind::Radio && !on) return false;
    if (!PressControl(control)) return false;
  }
  return state() == on;
}

bool SetTextAsUser(HWND control, std::string_view text) {
  if (ClassIs(control, "#6")) return TypeIntoEntryField(control, text);
  std::string t(text);
  return WinSetWindowText(control, t.c_str()) != FALSE;
}

bool SelectRowAsUser(HWND listbox, long row) {
  return ClassIs(listbox, "#7") && SelectListRowAsUser(listbox, static_cast<LONG>(row));
}

HWND MenuOf(HWND hwnd) {
  if (ClassIs(hwnd, "#4")) return hwnd;
  if (HWND m = WinWindowFromID(hwnd, FID_MENU)) return m;
  HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  if (parent && parent != HWND_DESKTOP)
    if (HWND m = WinWindowFromID(parent, FID_MENU)) return m;
  // A pop-up menu the window has shown (WinPopupMenu made it the owner).
  for (HWND top = WinQueryWindow(HWND_DESKTOP, QW_TOP); top; top = WinQueryWindow(top, QW_NEXT))
    if (ClassIs(top, "#4") && WinQueryWindow(top, QW_OWNER) == hwnd) return top;
  return 0;
}

namespace {

// A pop-up menu of the program that holds item id (a submenu's owner is its
// parent menu; a root's is not).
HWND PopupWithItem(USHORT id) {
  for (HWND top = WinQueryWindow(HWND_DESKTOP, QW_TOP); top; top = WinQueryWindow(top, QW_NEXT)) {
    if (!ClassIs(top, "#4")) continue;
    HWND owner = WinQueryWindow(top, QW_OWNER);
    if (owner && ClassIs(owner, "#4")) continue;
    if (MenuHoldingItem(top, id)) return top;
  }
  return 0;
}

// The menu of `win` that holds item id: its own menu first, then any pop-up
// menu of the program.
HWND MenuWithItem(HWND win, USHORT id) {
  if (HWND m = MenuOf(win); m && MenuHoldingItem(m, id)) return m;
  return PopupWithItem(id);
}

// Commands of a pop-up reach the window the script named, as WinPopupMenu
// with that window as owner would send them.
HWND OwnerFor(HWND win, HWND menu, HWND owner) {
  if (owner) return owner;
  if (!ClassIs(win, "#4") && WinQueryWindow(menu, QW_PARENT) == HWND_DESKTOP) return win;
  return 0;
}

}  // namespace

HWND PopupMenuFor(HWND win, USHORT id, HWND* owner) {
  HWND menu = PopupWithItem(id);
  if (owner) *owner = menu ? OwnerFor(win, menu, 0) : 0;
  return menu;
}

std::string DescribeMenu(HWND win, USHORT submenuId, HWND owner) {
  HWND menu = MenuWithItem(win, submenuId);
  if (!menu) return {};
  HWND sub = OpenSubmenuAsUser(menu, submenuId, OwnerFor(win, menu, owner));
  if (!sub) return {};
  std::string out;
  for (const MenuItemView& it : MenuItems(sub)) {
    char line[64];
    if (it.style & (MIS_SEPARATOR | MIS_BREAKSEPARATOR)) {
      out += "  separator\n";
      continue;
    }
    std::snprintf(line, sizeof line, "  %u ", static_cast<unsigned>(it.id));
    out += line;
    out += '"';
    for (char c : it.text) {
      if (c == '\t') out += "\\t";
      else out += c;
    }
    out += '"';
    if (it.attr & MIA_DISABLED) out += " disabled";
    if (it.attr & MIA_CHECKED) out += " checked";
    if (it.sub) out += " submenu";
    out += '\n';
  }
  return out;
}

bool ChooseMenuItem(HWND win, USHORT id, HWND owner) {
  HWND menu = MenuWithItem(win, id);
  return menu && ChooseMenuItemAsUser(menu, id, OwnerFor(win, menu, owner));
}

}  // namespace os2host
