/*
 * Keeps the items of each menu window, paints and hit-tests them, and runs the menu session that
 * leads from a title or pop-up to a chosen command. A session is one shared record: its chain
 * holds the root menu and the submenus open below it, and the root holds the mouse capture. Mouse
 * messages reach it through the window procedure and keys through MenuSessionKey; both end in
 * OpenSub, which extends the chain, or Choose, which closes it and posts the command to the owner.
 * Begin must run before WM_INITMENU is sent, and a menu is measured after the owner has answered,
 * since the owner may change the items.
 */
#include "host/pmwin/menu.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "host/pmgpi/look.h"
#include "host/pmwin/control_common.h"
#include "host/pmwin/control_text.h"
#include "host/pmwin/menu_place.h"
#include "host/pmwin/resource_registry.h"
#include "host/pmwin/screens.h"
#include "host/pmwin/wm.h"

namespace os2host {

namespace {

// One row of a menu. A nonzero sub is what makes a row open a submenu in this code; the
// MIS_SUBMENU bit is set to match it on loading and inserting.
struct MenuItemRec {
  USHORT id = 0;
  USHORT style = MIS_TEXT;
  USHORT attr = 0;
  std::string text;
  HWND sub = 0;
  ULONG hItem = 0;
};

// hot is an index into items, with -1 for no highlight, so code that shortens items must keep it
// in range.
struct MenuState {
  std::vector<MenuItemRec> items;
  int hot = -1;  // highlighted item
};

// Records are made in WM_CREATE and erased in WM_DESTROY. A pointer from Get can go stale across a
// call that sends messages or creates or destroys windows, which is why callers fetch it again
// afterwards.
ControlStates<MenuState>& States() {
  static ControlStates<MenuState> s;
  return s;
}

// State of the menu interaction in progress. While active, chain is not empty, chain[0] is the
// root, and the menu at level n + 1 is the submenu opened from level n.
struct Session {
  bool active = false;
  HWND owner = 0;           // receives WM_INITMENU, the commands, WM_MENUEND
  std::vector<HWND> chain;  // root first, then the open submenus
  bool rootIsBar = false;
  bool byMouse = false;
  bool armed = false;       // a release may choose (the pointer moved or pressed inside)
  int suspended = 0;        // the owner is handling WM_INITMENU (it may open a message box)
  unsigned buttons = 1;     // mouse buttons that choose (bit 0: button 1)
};

// Begin assigns a fresh Session into this same object, so a reference taken earlier stays valid
// but then shows the new session's values.
Session& TheSession() {
  static Session s;
  return s;
}

// Tests the window style. Session::rootIsBar is a separate fact: it is also true for a system menu
// root, whatever its style.
bool IsBar(HWND hwnd) { return WindowStyle(hwnd) & MS_ACTIONBAR; }
bool IsSeparator(const MenuItemRec& it) { return it.style & (MIS_SEPARATOR | MIS_BREAKSEPARATOR); }
// A disabled item still counts as selectable: the highlight may rest on it, and Choose is what
// refuses it.
bool Selectable(const MenuItemRec& it) { return !IsSeparator(it) && !(it.style & MIS_STATIC); }

// The first match wins when ids repeat, and separators take part too, so a search for id 0 can
// return one.
int IndexOf(const MenuState& s, USHORT id) {
  for (size_t i = 0; i < s.items.size(); ++i)
    if (s.items[i].id == id) return static_cast<int>(i);
  return -1;
}

// The menu and index of item id, searching submenus when asked.
bool Find(HWND menu, USHORT id, bool deep, HWND* where, int* index) {
  // A menu's own items are searched before its submenus, which are then taken depth first. where
  // and index are written only when the result is true.
  MenuState* s = States().Get(menu);
  if (!s) return false;
  int i = IndexOf(*s, id);
  if (i >= 0) {
    *where = menu;
    *index = i;
    return true;
  }
  if (!deep) return false;
  for (const MenuItemRec& it : s->items)
    if (it.sub && Find(it.sub, id, true, where, index)) return true;
  return false;
}

// --- Geometry. Painting and hit-testing both use ItemRects. -----------------

constexpr LONG kPadX = 8;
// Strip left of the labels in a pop-up, where the check mark is drawn. PopupSize and PaintMenu
// must both count it, or labels and keys drift apart.
constexpr LONG kCheckRoom = 16;
// Strip at the right edge of a pop-up for the submenu arrow; key texts end before it.
constexpr LONG kArrowRoom = 14;
constexpr LONG kSeparatorHeight = 6;

// Four pixels more than the font height, so a 16-pixel font gives rows of 20.
LONG ItemHeight(const FontBox& f) { return f.height + 4; }

struct Measures {
  LONG labelWidth = 0, keyWidth = 0;
};

// Takes the widest label and the widest key text separately, so that the keys line up in a column
// of their own. Labels are measured without their mnemonic mark, as they are drawn.
Measures Measure(HPS hps, const MenuState& s) {
  Measures m;
  for (const MenuItemRec& it : s.items) {
    auto [label, key] = SplitKeyText(it.text);
    m.labelWidth = std::max(m.labelWidth, TextWidth(hps, ParseMnemonic(label).shown));
    m.keyWidth = std::max(m.keyWidth, TextWidth(hps, key));
  }
  return m;
}

SIZEL PopupSize(HWND menu) {
  SIZEL sz{60, 10};
  MenuState* s = States().Get(menu);
  HPS hps = WinGetPS(menu);
  if (!s || !hps) return sz;
  FontBox f = QueryFont(hps);
  Measures m = Measure(hps, *s);
  WinReleasePS(hps);
  LONG h = 4;
  // Must add up the same row heights that ItemRects hands out, or the last rows would fall outside
  // the window.
  for (const MenuItemRec& it : s->items) h += IsSeparator(it) ? kSeparatorHeight : ItemHeight(f);
  // With a label width of 80 and a key width of 40 this gives 4 + 16 + 80 + (16 + 40) + 14 = 170.
  // Without any key text the middle part is just 8, giving 122.
  sz.cx = 4 + kCheckRoom + m.labelWidth + (m.keyWidth ? 2 * kPadX + m.keyWidth : kPadX) + kArrowRoom;
  // Keeps an empty menu, whose rows add up to nothing, at a height of 10 instead of 4.
  sz.cy = std::max<LONG>(h, 10);
  return sz;
}

// Computes the item rectangles in window coordinates, in item order. They are worked out afresh on
// each call, so a change of text or size needs no cache to be cleared.
std::vector<RECTL> ItemRects(HWND menu, const MenuState& s) {
  std::vector<RECTL> rects;
  RECTL r = ClientRect(menu);
  USHORT id = WindowId(menu);
  // The same ids on a window whose parent is the desktop are laid out as ordinary menus.
  if ((id == FID_SYSMENU || id == FID_MINMAX) && WinQueryWindow(menu, QW_PARENT) != HWND_DESKTOP) {
    // Frame controls: the items share the window as square buttons.
    LONG n = std::max<LONG>(1, static_cast<LONG>(s.items.size()));
    // Integer division leaves spare pixels unused at the right: two items in a width of 41 get 20
    // each. The lower bound of 1 on n avoids dividing by zero when there are no items.
    LONG w = (r.xRight - r.xLeft) / n;
    for (LONG i = 0; i < n; ++i) rects.push_back(RECTL{r.xLeft + i * w, r.yBottom, r.xLeft + (i + 1) * w, r.yTop});
    return rects;
  }
  HPS hps = WinGetPS(menu);
  // Without a presentation space the layout goes on with a default FontBox, and bar titles count
  // as 40 wide.
  FontBox f = hps ? QueryFont(hps) : FontBox{};
  if (IsBar(menu)) {
    LONG x = r.xLeft + 2;
    for (const MenuItemRec& it : s.items) {
      LONG w = IsSeparator(it) ? kPadX : (hps ? TextWidth(hps, ParseMnemonic(SplitKeyText(it.text).first).shown) : 40) +
                                             2 * kPadX;
      rects.push_back(RECTL{x, r.yBottom + 1, x + w, r.yTop - 1});
      x += w;
    }
  } else {
    // Window coordinates grow upwards, so rows are laid from the top by subtracting. In a client
    // area 50 high with rows of 20, the first row spans 28 to 48 and the second 8 to 28.
    LONG y = r.yTop - 2;
    for (const MenuItemRec& it : s.items) {
      LONG h = IsSeparator(it) ? kSeparatorHeight : ItemHeight(f);
      rects.push_back(RECTL{r.xLeft + 2, y - h, r.xRight - 2, y});
      y -= h;
    }
  }
  if (hps) WinReleasePS(hps);
  return rects;
}

// Right and top edges are excluded, so a point on the border between two neighbours belongs to one
// of them. The result is -1 for a point on no item, such as the menu's frame.
int ItemAt(HWND menu, LONG x, LONG y) {
  MenuState* s = States().Get(menu);
  if (!s) return -1;
  std::vector<RECTL> rects = ItemRects(menu, *s);
  for (size_t i = 0; i < rects.size(); ++i) {
    const RECTL& r = rects[i];
    if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) return static_cast<int>(i);
  }
  return -1;
}

// The system menu and the minimize and maximize buttons of a frame.
void PaintFrameButtons(HWND menu, HPS hps, const MenuState& s) {
  namespace gl = gpi::look;
  const gl::Palette pal;
  std::vector<RECTL> rects = ItemRects(menu, s);
  // The style is read from the parent frame at each paint, so the maximize button changes its
  // picture with the frame's state.
  bool maximized = WinQueryWindowULong(WinQueryWindow(menu, QW_PARENT), QWL_STYLE) & WS_MAXIMIZED;
  // Checks both sizes because ItemRects yields one rectangle even for a menu without items.
  for (size_t i = 0; i < rects.size() && i < s.items.size(); ++i) {
    RECTL r = rects[i];
    bool pressed = static_cast<int>(i) == s.hot;
    gl::Button(hps, r, pal, pressed ? unsigned{gl::kPressed} : 0u);
    LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
    // A pressed button shifts its symbol one pixel right and one down; down is minus, as y grows
    // upwards.
    LONG cx = r.xLeft + w / 2 + (pressed ? 1 : 0), cy = r.yBottom + h / 2 - (pressed ? 1 : 0);
    switch (s.items[i].id) {
      case SC_SYSMENU:  // a bar across the middle, as on the original
        Fill(hps, RECTL{r.xLeft + w / 4, cy - 1, r.xRight - w / 4, cy + 2}, look::kDark);
        Line(hps, r.xLeft + w / 4, cy + 2, r.xRight - w / 4, cy + 2, look::kLight);
        break;
      case SC_MINIMIZE:
        FrameRect(hps, RECTL{cx - 2, cy - 2, cx + 3, cy + 3}, look::kDark);
        break;
      case SC_MAXIMIZE:
        // On a maximized frame the button shows two overlapping squares, and a click on it then
        // posts SC_RESTORE.
        if (maximized) {
          FrameRect(hps, RECTL{cx - 4, cy - 4, cx + 3, cy + 3}, look::kDark);
          FrameRect(hps, RECTL{cx - 2, cy - 2, cx + 5, cy + 5}, look::kDark);
        } else {
          FrameRect(hps, RECTL{cx - w / 3, cy - h / 3, cx + w / 3, cy + h / 3}, look::kDark);
          Line(hps, cx - w / 3, cy + h / 3 - 2, cx + w / 3 - 1, cy + h / 3 - 2, look::kDark);
        }
        break;
      default:
        break;
    }
  }
}

// Paints straight from the item records and ItemRects, so what is drawn and what ItemAt reports
// agree.
void PaintMenu(HWND menu, const MenuState& s) {
  ControlPaint paint(menu);
  const HPS hps = paint.hps();
  if (!hps) return;
  RECTL all = ClientRect(menu);
  USHORT ownId = WindowId(menu);
  // Must be the same test as in ItemRects, since that decides whether the rectangles are button
  // squares or rows.
  if ((ownId == FID_SYSMENU || ownId == FID_MINMAX) && WinQueryWindow(menu, QW_PARENT) != HWND_DESKTOP) {
    Fill(hps, all, look::kFace);
    PaintFrameButtons(menu, hps, s);
    return;
  }
  Fill(hps, all, look::kFace);
  bool bar = IsBar(menu);
  if (!bar) {
    FrameRect(hps, all, look::kDark);
    Bevel(hps, Inset(all, 1, 1), 1, false);
  } else {
    Line(hps, all.xLeft, all.yBottom, all.xRight - 1, all.yBottom, look::kShadow);
  }
  std::vector<RECTL> rects = ItemRects(menu, s);
  LONG keyX = 0;
  if (!bar) {
    Measures m = Measure(hps, s);
    // Matches the sum in PopupSize. For its width of 170, keys start at 2 + 16 + 80 + 16 = 114 and
    // end at 168 - 14 = 154, just the 40 pixels of the widest key.
    keyX = all.xLeft + 2 + kCheckRoom + m.labelWidth + 2 * kPadX;
  }
  for (size_t i = 0; i < s.items.size() && i < rects.size(); ++i) {
    const MenuItemRec& it = s.items[i];
    RECTL r = rects[i];
    if (IsSeparator(it)) {
      LONG y = (r.yBottom + r.yTop) / 2;
      // On a bar a separator is only a gap: ItemRects gives it width and nothing is drawn.
      if (bar) continue;
      // A shadow line with a light line one pixel below it gives an etched groove.
      Line(hps, r.xLeft + 2, y, r.xRight - 3, y, look::kShadow);
      Line(hps, r.xLeft + 2, y - 1, r.xRight - 3, y - 1, look::kLight);
      continue;
    }
    bool hot = static_cast<int>(i) == s.hot;
    bool disabled = it.attr & MIA_DISABLED;
    if (hot) Fill(hps, r, look::kHilite);
    // Disabled wins over highlighted, so a highlighted disabled row has the highlight background
    // but keeps the disabled text colour.
    LONG fore = disabled ? look::kDisabled : hot ? look::kHiliteText : look::kDark;
    auto [label, key] = SplitKeyText(it.text);
    RECTL lr = r;
    lr.xLeft += bar ? kPadX : kCheckRoom;
    DrawText(hps, label, lr, fore, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
    if (!key.empty()) DrawText(hps, key, RECTL{keyX, r.yBottom, r.xRight - kArrowRoom, r.yTop}, fore, DT_RIGHT | DT_VCENTER);
    if (!bar && (it.attr & MIA_CHECKED)) {
      LONG cx = r.xLeft + 4, cy = (r.yBottom + r.yTop) / 2;
      // Draws the check mark twice, one pixel apart in height, to make its strokes thicker.
      for (int d = 0; d < 2; ++d) {
        Line(hps, cx, cy + d, cx + 3, cy - 3 + d, fore);
        Line(hps, cx + 3, cy - 3 + d, cx + 9, cy + 3 + d, fore);
      }
    }
    if (!bar && it.sub) {
      LONG ax = r.xRight - kArrowRoom / 2 - 2, ay = (r.yBottom + r.yTop) / 2;
      // Four vertical strokes with half-heights 3, 2, 1 and 0 form a triangle pointing right.
      for (LONG k = 0; k < 4; ++k) Line(hps, ax - 2 + k, ay - (3 - k), ax - 2 + k, ay + (3 - k), fore);
    }
  }
}

void Repaint(HWND menu) { WinInvalidateRect(menu, nullptr, FALSE); }

// An unchanged index returns early, so moving the pointer within one item causes no repaint. The
// index is stored as given, so callers pass a valid one or -1.
void SetHot(HWND menu, int index) {
  MenuState* s = States().Get(menu);
  if (!s || s->hot == index) return;
  s->hot = index;
  Repaint(menu);
}

// --- Sessions -----------------------------------------------------------------

HWND OwnerOf(HWND menu) {
  HWND o = WinQueryWindow(menu, QW_OWNER);
  return o;
}

// Closes the menus of the chain from `level` on. An action bar, the root of
// its session, stays on the frame; everything else is hidden.
void HideFrom(size_t level) {
  Session& ss = TheSession();
  // Works from the deepest menu upwards and removes each one from the chain before touching its
  // window. With three menus open, level 1 closes two and leaves the root.
  while (ss.chain.size() > level) {
    HWND m = ss.chain.back();
    ss.chain.pop_back();
    SetHot(m, -1);
    // Can be true only when the root itself has just been removed, that is, for level 0.
    bool barRoot = ss.chain.empty() && ss.rootIsBar;
    if (!barRoot) WinShowWindow(m, FALSE);
  }
}

// Ends the session; calling it without one does nothing. sendEnd is false when a menu of the chain
// is being destroyed, so that WM_MENUEND does not go out for it.
void Finish(bool sendEnd) {
  Session& ss = TheSession();
  if (!ss.active) return;
  HWND owner = ss.owner;
  HWND root = ss.chain.empty() ? 0 : ss.chain.front();
  // Cleared before any window is touched, so that messages caused by hiding menus or releasing the
  // capture find no active session and a nested Finish returns at once.
  ss.active = false;
  for (size_t i = ss.chain.size(); i-- > 0;) {
    HWND m = ss.chain[i];
    SetHot(m, -1);
    if (i > 0 || !ss.rootIsBar) WinShowWindow(m, FALSE);
  }
  ss.chain.clear();
  // Releases the capture only if the root still has it; another window may have taken it
  // meanwhile.
  if (WinQueryCapture(HWND_DESKTOP) == root && root) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  // Hiding the menus can run other window procedures, so both windows are checked again before the
  // message that names them is sent.
  if (sendEnd && owner && WinIsWindow(NULLHANDLE, owner) && root && WinIsWindow(NULLHANDLE, root)) {
    WinSendMsg(owner, WM_MENUEND, MPFROMSHORT(WindowId(root)), MPFROMHWND(root));
  }
}

// Screen position of a window's lower-left corner.
POINTL ScreenOf(HWND hwnd) {
  POINTL p{0, 0};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  return p;
}

// Moves, sizes, raises and shows the menu in one call. SWP_ACTIVATE is left out, so no activation
// is asked for.
void Show(HWND menu, const RECTL& r) {
  WinSetWindowPos(menu, HWND_TOP, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                  SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
}

// The owner prepares a menu. It may run a modal message box meanwhile (the
// log window apologises for an empty submenu): the session lets go of the
// mouse and the keys until the owner returns.
void SendInitMenu(USHORT id, HWND menu) {
  Session& ss = TheSession();
  if (!ss.owner) return;
  // While this count is above zero, MenuWndProc handles no session mouse input and MenuSessionKey
  // passes keys on, so a message box opened by the owner can be used.
  ++ss.suspended;
  // Taken before the send, because the owner may end the session and empty the chain.
  HWND root = ss.chain.empty() ? 0 : ss.chain.front();
  if (root && WinQueryCapture(HWND_DESKTOP) == root) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  WinSendMsg(ss.owner, WM_INITMENU, MPFROMSHORT(id), MPFROMHWND(menu));
  --ss.suspended;
  // The root gets the capture back only if the session outlived the owner's handling; otherwise an
  // idle menu would keep the mouse.
  if (ss.active && root && WinIsWindow(NULLHANDLE, root)) WinSetCapture(HWND_DESKTOP, root);
}

// The system menu offers what its frame can do in the state it is in; the
// owner's WM_INITMENU comes after and may change it further.
void PrepareSystemMenu(HWND root, HWND sub) {
  // Does nothing for other menus, so callers can pass any root.
  if (WindowId(root) != FID_SYSMENU) return;
  HWND frame = OwnerOf(root);
  MenuState* s = States().Get(sub);
  if (!s || !frame) return;
  const ULONG style = WindowStyle(frame);
  const ULONG fcf = FrameCreateFlags(frame);
  // A minimized frame can be restored and moved but not sized. A maximized one can be restored but
  // neither moved nor sized. One in its normal state has Restore disabled.
  const bool min = style & WS_MINIMIZED, max = style & WS_MAXIMIZED;
  bool changed = false;
  for (MenuItemRec& it : s->items) {
    bool off;
    switch (it.id) {
      case SC_RESTORE: off = !min && !max; break;
      case SC_MOVE: off = max; break;
      case SC_SIZE: off = min || max || !(fcf & FCF_SIZEBORDER); break;
      case SC_MINIMIZE: off = min || !(fcf & FCF_MINBUTTON); break;
      case SC_MAXIMIZE: off = max || !(fcf & FCF_MAXBUTTON); break;
      // Items not named here, such as Close and the separator, keep the attributes they have.
      default: continue;
    }
    // Changes the MIA_DISABLED bit alone, so a check mark or other attribute survives.
    USHORT attr = off ? (it.attr | MIA_DISABLED) : (it.attr & ~MIA_DISABLED);
    changed |= attr != it.attr;
    it.attr = attr;
  }
  if (changed) Repaint(sub);
}

// Opens item index of chain level `level`'s menu. Returns the submenu.
HWND OpenSub(size_t level, int index) {
  Session& ss = TheSession();
  if (level >= ss.chain.size()) return 0;
  HWND menu = ss.chain[level];
  MenuState* s = States().Get(menu);
  if (!s || index < 0 || index >= static_cast<int>(s->items.size())) return 0;
  // A copy, because the owner may insert or delete items during WM_INITMENU and so move or free
  // the record.
  MenuItemRec it = s->items[static_cast<size_t>(index)];
  if (!it.sub || (it.attr & MIA_DISABLED)) return 0;
  // Closes whatever was open below this level first, so the new submenu can take the place at
  // level + 1.
  HideFrom(level + 1);
  SetHot(menu, index);
  if (level == 0) PrepareSystemMenu(menu, it.sub);
  SendInitMenu(it.id, it.sub);
  // The owner may have ended the session or destroyed either window; then nothing is shown.
  if (!ss.active || !WinIsWindow(NULLHANDLE, it.sub) || !WinIsWindow(NULLHANDLE, menu)) return 0;
  // The earlier pointer may be stale after the message, so the state is looked up again.
  s = States().Get(menu);
  std::vector<RECTL> rects = ItemRects(menu, *s);
  RECTL r = rects[static_cast<size_t>(index)];
  POINTL o = ScreenOf(menu);
  const RECTL c = ClientRect(menu);
  const RECTL item{o.x + r.xLeft, o.y + r.yBottom, o.x + r.xRight, o.y + r.yTop};
  const RECTL whole{o.x + c.xLeft, o.y + c.yBottom, o.x + c.xRight, o.y + c.yTop};
  // PopupSize is called only now, so that items added during WM_INITMENU count towards the size.
  Show(it.sub, PlaceSubmenu(DesktopScreens(), whole, item, PopupSize(it.sub),
                            IsBar(menu) || WindowId(menu) == FID_SYSMENU));
  // Clears a highlight that may have been set on the submenu while it was closed.
  SetHot(it.sub, -1);
  ss.chain.push_back(it.sub);
  return it.sub;
}

// Posts instead of sending, so the menu code has returned before the owner acts on the command.
// MIS_SYSCOMMAND is tested first and wins if an item also has MIS_HELP.
void PostChoice(HWND owner, const MenuItemRec& it, bool byMouse) {
  if (!owner) return;
  ULONG msg = (it.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : (it.style & MIS_HELP) ? WM_HELP : WM_COMMAND;
  WinPostMsg(owner, msg, MPFROMSHORT(it.id), MPFROM2SHORT(CMDSRC_MENU, byMouse));
}

// Chooses item index of the menu at chain level `level`.
void Choose(size_t level, int index, bool byMouse) {
  // An item with a submenu opens it and the session goes on; a plain item ends the session.
  // Separators, static items and disabled items change nothing, and the menu stays open.
  Session& ss = TheSession();
  if (level >= ss.chain.size()) return;
  MenuState* s = States().Get(ss.chain[level]);
  if (!s || index < 0 || index >= static_cast<int>(s->items.size())) return;
  // Copied because Finish sends WM_MENUEND, during which the owner may change or destroy the menu.
  MenuItemRec it = s->items[static_cast<size_t>(index)];
  if (!Selectable(it) || (it.attr & MIA_DISABLED)) return;
  if (it.sub) {
    HWND sub = OpenSub(level, index);
    if (sub && !byMouse) {
      // The keyboard lands on the first item that can be chosen.
      MenuState* ssub = States().Get(sub);
      // Lands on the first item that is not a separator or static, even a disabled one.
      for (size_t i = 0; ssub && i < ssub->items.size(); ++i)
        if (Selectable(ssub->items[i])) {
          SetHot(sub, static_cast<int>(i));
          break;
        }
    }
    return;
  }
  HWND owner = ss.owner;
  // The order matters to the owner: it gets WM_MENUEND while this call runs, and the command later
  // from its queue.
  Finish(true);
  PostChoice(owner, it, byMouse);
}

// Starts a session with root as its single open menu. A session still running is finished first,
// so its owner gets WM_MENUEND.
void Begin(HWND root, HWND owner, bool bar, bool byMouse) {
  Session& ss = TheSession();
  if (ss.active) Finish(true);
  // Resets armed, suspended and buttons to their defaults, so callers that need other values must
  // set them after Begin.
  ss = Session();
  ss.active = true;
  ss.owner = owner;
  ss.chain = {root};
  ss.rootIsBar = bar;
  ss.byMouse = byMouse;
  // With the capture on the root, mouse messages arrive there even when the pointer is over a
  // submenu or outside; HitChain then finds the menu concerned.
  WinSetCapture(HWND_DESKTOP, root);
}

// Which chain level and item lie under a screen point; level -1 for none.
std::pair<int, int> HitChain(POINTL screen) {
  Session& ss = TheSession();
  // Goes from the deepest menu back to the root, because a submenu may overlap the menu it came
  // from.
  for (size_t i = ss.chain.size(); i-- > 0;) {
    HWND m = ss.chain[i];
    POINTL o = ScreenOf(m);
    RECTL r = ClientRect(m);
    LONG x = screen.x - o.x, y = screen.y - o.y;
    // The item can be -1 here while the level is valid: the point is on the menu but on none of
    // its items.
    if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) return {static_cast<int>(i), ItemAt(m, x, y)};
  }
  return {-1, -1};
}

// Walks from `from` in direction step, wrapping at the ends, and tries `from` itself last. Returns
// -1 if nothing is selectable.
int NextSelectable(const MenuState& s, int from, int step) {
  int n = static_cast<int>(s.items.size());
  if (n == 0) return -1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    // The second % n is needed because % keeps the sign in C++. With n = 5, from 0 and step -1
    // give (-1 + 5) % 5 = 4, the last item; from -1 and step 1 give 0, the first.
    i = ((i + step) % n + n) % n;
    if (Selectable(s.items[static_cast<size_t>(i)])) return i;
  }
  return -1;
}

void SessionMouse(HWND hwnd, ULONG msg, MPARAM mp1) {
  Session& ss = TheSession();
  // The casts to SHORT keep negative coordinates, which occur when the pointer is left of or below
  // the capturing window.
  POINTL p{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  auto [level, index] = HitChain(p);
  bool down = msg == WM_BUTTON1DOWN || msg == WM_BUTTON2DOWN || msg == WM_BUTTON1DBLCLK || msg == WM_BUTTON2DBLCLK;
  // Only the buttons the menu was opened for choose; any press outside ends it.
  bool up = (msg == WM_BUTTON1UP && (ss.buttons & 1)) || (msg == WM_BUTTON2UP && (ss.buttons & 2));
  // Outside all open menus a press ends the session, while moves and releases are ignored and
  // leave the menus open.
  if (level < 0) {
    if (down) Finish(true);
    return;
  }
  size_t lv = static_cast<size_t>(level);
  HWND m = ss.chain[lv];
  MenuState* s = States().Get(m);
  if (!s) return;
  if (msg == WM_MOUSEMOVE) {
    if (index < 0) return;
    // Moving onto an item other than the highlighted one arms the release, so the release of the
    // button that opened a pop-up does not choose by itself.
    if (s->hot != index) ss.armed = true;
    const MenuItemRec& it = s->items[static_cast<size_t>(index)];
    if (!Selectable(it)) return;
    // Submenus in a pull-down open as the pointer passes. On an action bar that happens only once
    // a pull-down is open; before that, moving merely highlights the title.
    if (it.sub && (!IsBar(m) || ss.chain.size() > lv + 1)) {
      // Leaves a submenu that is already open for this item alone; reopening would send
      // WM_INITMENU on every small move.
      if (!(ss.chain.size() > lv + 1 && s->hot == index)) OpenSub(lv, index);
    } else {
      HideFrom(lv + 1);
      SetHot(m, index);
    }
    return;
  }
  if (down) {
    ss.armed = true;
    if (index < 0) return;
    const MenuItemRec& it = s->items[static_cast<size_t>(index)];
    if (it.sub) {
      if (ss.chain.size() > lv + 1 && s->hot == index) {
        // A second click on the open title closes it; in a pull-down the
        // pointer has already opened the submenu, and the press keeps it.
        if (IsBar(m)) HideFrom(lv + 1);
        return;
      }
      OpenSub(lv, index);
    } else {
      // A press on a plain item only highlights it; the release makes the choice.
      HideFrom(lv + 1);
      SetHot(m, index);
    }
    return;
  }
  // Items with a submenu are skipped, so releasing the button on a title leaves its pull-down
  // open.
  if (up && ss.armed && index >= 0) {
    const MenuItemRec& it = s->items[static_cast<size_t>(index)];
    if (!it.sub) Choose(lv, index, true);
  }
}

// Declared ahead because CreateSubmenu and LoadItems call each other, once for each level of a
// nested menu.
void LoadItems(HWND menu, const MENUITEM_DATA* items, ULONG count);

HWND CreateSubmenu(HWND parentMenu, USHORT id, const MENUITEM_DATA* items, ULONG count) {
  // Created without WS_VISIBLE on the desktop, so it is not clipped to the frame. The parent menu
  // is its owner, and by that link WM_DESTROY finds the submenus it must destroy.
  HWND sub = WinCreateWindow(HWND_DESKTOP, WC_MENU, nullptr, WS_CLIPSIBLINGS | WS_SAVEBITS, 0, 0, 0, 0, parentMenu,
                             HWND_BOTTOM, id, nullptr, nullptr);
  if (sub) LoadItems(sub, items, count);
  return sub;
}

void LoadItems(HWND menu, const MENUITEM_DATA* items, ULONG count) {
  MenuState* s = States().Get(menu);
  if (!s) return;
  for (ULONG i = 0; i < count; ++i) {
    const MENUITEM_DATA& d = items[i];
    MenuItemRec it;
    it.id = static_cast<USHORT>(d.id);
    it.style = d.style;
    // An item whose style names no kind of content becomes text: MIS_SYSCOMMAND alone turns into
    // MIS_SYSCOMMAND | MIS_TEXT.
    if (!(it.style & (MIS_TEXT | MIS_BITMAP | MIS_SEPARATOR | MIS_OWNERDRAW | MIS_BREAKSEPARATOR))) it.style |= MIS_TEXT;
    it.attr = d.attr;
    it.text = d.text ? d.text : "";
    // The style bit alone is enough to get a submenu window, so an item may start with an empty
    // submenu that the owner fills later.
    if (d.sub || (d.style & MIS_SUBMENU)) {
      it.style |= MIS_SUBMENU;
      it.sub = CreateSubmenu(menu, it.id, d.sub, d.subCount);
    }
    // Creating the submenu adds a record to the same store and runs window procedures, so the
    // pointer is fetched again before the item is appended.
    s = States().Get(menu);
    if (!s) return;
    s->items.push_back(std::move(it));
  }
}

// The system menu of a frame: one pull-down of the standard commands.
void BuildSystemMenu(HWND menu) {
  // The command ids are cast to SHORT here and back to USHORT in LoadItems, which keeps all 16
  // bits.
  static const MENUITEM_DATA kSysItems[] = {
      {static_cast<SHORT>(SC_RESTORE), MIS_SYSCOMMAND, 0, "~Restore"},
      {static_cast<SHORT>(SC_MOVE), MIS_SYSCOMMAND, 0, "~Move"},
      {static_cast<SHORT>(SC_SIZE), MIS_SYSCOMMAND, 0, "~Size"},
      {static_cast<SHORT>(SC_MINIMIZE), MIS_SYSCOMMAND, 0, "Mi~nimize"},
      {static_cast<SHORT>(SC_MAXIMIZE), MIS_SYSCOMMAND, 0, "Ma~ximize"},
      {0, MIS_SEPARATOR, 0, nullptr},
      {static_cast<SHORT>(SC_CLOSE), MIS_SYSCOMMAND, 0, "~Close\tAlt+F4"},
  };
  // The single root item is the button on the frame. Its text is empty because PaintFrameButtons
  // draws by id.
  static const MENUITEM_DATA kRoot[] = {
      {static_cast<SHORT>(SC_SYSMENU), MIS_SUBMENU | MIS_SYSCOMMAND, 0, "", kSysItems,
       sizeof kSysItems / sizeof kSysItems[0]},
  };
  LoadItems(menu, kRoot, 1);
}

// The order counts: ItemRects puts the first item at the left, so minimize stands before maximize.
// The texts are not drawn on the frame.
void BuildMinMax(HWND menu) {
  static const MENUITEM_DATA kItems[] = {
      {static_cast<SHORT>(SC_MINIMIZE), MIS_SYSCOMMAND, 0, "_"},
      {static_cast<SHORT>(SC_MAXIMIZE), MIS_SYSCOMMAND, 0, "^"},
  };
  LoadItems(menu, kItems, 2);
}

bool InsertItem(HWND menu, MenuState* s, const MENUITEM& mi, const char* text, SHORT* position) {
  MenuItemRec it;
  it.id = mi.id;
  it.style = mi.afStyle;
  it.attr = mi.afAttribute;
  it.sub = mi.hwndSubMenu;
  it.hItem = mi.hItem;
  it.text = text ? text : "";
  if (it.sub) {
    it.style |= MIS_SUBMENU;
    // Makes this menu the owner, so the submenu is destroyed along with it.
    WinSetOwner(it.sub, menu);
  }
  SHORT at = mi.iPosition;
  SHORT n = static_cast<SHORT>(s->items.size());
  // MIT_END and positions out of range append. In a menu of three items, 1 inserts before the
  // second, while 3 and 7 both give 3.
  if (at == MIT_END || at < 0 || at > n) at = n;
  s->items.insert(s->items.begin() + at, std::move(it));
  *position = at;
  return true;
}

MRESULT MenuMessage(HWND hwnd, MenuState* s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // These readings of mp1 suit the messages that pass an id with a search flag. Where mp1 holds a
  // pointer or a buffer size, the case below reads it in its own way.
  USHORT id = SHORT1FROMMP(mp1);
  bool deep = SHORT2FROMMP(mp1) != 0;
  switch (msg) {
    case MM_INSERTITEM: {
      auto* mi = static_cast<const MENUITEM*>(PVOIDFROMMP(mp1));
      if (!mi) return MRFROMSHORT(MIT_ERROR);
      SHORT at = 0;
      InsertItem(hwnd, s, *mi, static_cast<const char*>(PVOIDFROMMP(mp2)), &at);
      Repaint(hwnd);
      // A new title can change the layout of the bar, so the frame is told to update its menu.
      if (IsBar(hwnd)) WinSendMsg(WinQueryWindow(hwnd, QW_PARENT), WM_UPDATEFRAME, MPFROMLONG(FCF_MENU), MPVOID);
      return MRFROMSHORT(at);
    }
    case MM_REMOVEITEM:
    case MM_DELETEITEM: {
      HWND where;
      int i;
      // When the id is not found, the answer is the unchanged item count.
      if (!Find(hwnd, id, deep, &where, &i)) return MRFROMSHORT(s->items.size());
      MenuState* ws = States().Get(where);
      HWND sub = ws->items[static_cast<size_t>(i)].sub;
      ws->items.erase(ws->items.begin() + i);
      // Removing an item can leave the highlight past the end, where later reads of items[hot]
      // would go out of bounds.
      if (ws->hot >= static_cast<int>(ws->items.size())) ws->hot = -1;
      Repaint(where);
      // MM_REMOVEITEM differs from MM_DELETEITEM only here: it leaves the submenu window alive.
      if (msg == MM_DELETEITEM && sub) WinDestroyWindow(sub);
      // Destroying the submenu runs window procedures, so the state is looked up again before the
      // count is read.
      s = States().Get(hwnd);
      return MRFROMSHORT(s ? s->items.size() : 0);
    }
    case MM_QUERYITEMCOUNT:
      return MRFROMSHORT(s->items.size());
    case MM_SETITEMATTR: {
      HWND where;
      int i;
      if (!Find(hwnd, id, deep, &where, &i)) return MRFROMLONG(FALSE);
      MenuItemRec& it = States().Get(where)->items[static_cast<size_t>(i)];
      USHORT mask = SHORT1FROMMP(mp2), data = SHORT2FROMMP(mp2);
      // Only bits in mask change. In binary, attributes 0101 with mask 0011 and data 0010 become
      // 0110.
      USHORT next = static_cast<USHORT>((it.attr & ~mask) | (data & mask));
      if (next != it.attr) {
        it.attr = next;
        Repaint(where);
      }
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMATTR: {
      HWND where;
      int i;
      if (!Find(hwnd, id, deep, &where, &i)) return MRFROMSHORT(0);
      return MRFROMSHORT(States().Get(where)->items[static_cast<size_t>(i)].attr & SHORT1FROMMP(mp2));
    }
    case MM_ISITEMVALID: {
      HWND where;
      int i;
      if (!Find(hwnd, id, deep, &where, &i)) return MRFROMLONG(FALSE);
      return MRFROMLONG(!(States().Get(where)->items[static_cast<size_t>(i)].attr & MIA_DISABLED));
    }
    case MM_SETITEMTEXT: {
      HWND where;
      int i;
      // The text messages search submenus whatever the flag says; for a text query the high half
      // of mp1 is the buffer size.
      if (!Find(hwnd, id, true, &where, &i)) return MRFROMLONG(FALSE);
      const char* t = static_cast<const char*>(PVOIDFROMMP(mp2));
      States().Get(where)->items[static_cast<size_t>(i)].text = t ? t : "";
      Repaint(where);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMTEXT:
    case MM_QUERYITEMTEXTLENGTH: {
      HWND where;
      int i;
      if (!Find(hwnd, id, true, &where, &i)) return MRFROMSHORT(0);
      const std::string& t = States().Get(where)->items[static_cast<size_t>(i)].text;
      if (msg == MM_QUERYITEMTEXTLENGTH) return MRFROMSHORT(t.size());
      LONG cch = SHORT2FROMMP(mp1);
      char* buf = static_cast<char*>(PVOIDFROMMP(mp2));
      if (!buf || cch <= 0) return MRFROMSHORT(0);
      // One byte is kept for the closing zero: a buffer of 5 receives "Rest" from "Restore", and
      // the result is 4.
      size_t n = std::min<size_t>(t.size(), static_cast<size_t>(cch - 1));
      std::memcpy(buf, t.data(), n);
      buf[n] = 0;
      return MRFROMSHORT(n);
    }
    case MM_QUERYITEM: {
      HWND where;
      int i;
      auto* out = static_cast<PMENUITEM>(PVOIDFROMMP(mp2));
      if (!out || !Find(hwnd, id, deep, &where, &i)) return MRFROMLONG(FALSE);
      const MenuItemRec& it = States().Get(where)->items[static_cast<size_t>(i)];
      // The position within the menu that holds the item, which may be a submenu of hwnd.
      out->iPosition = static_cast<SHORT>(i);
      out->afStyle = it.style;
      out->afAttribute = it.attr;
      out->id = it.id;
      out->hwndSubMenu = it.sub;
      out->hItem = it.hItem;
      return MRFROMLONG(TRUE);
    }
    case MM_SETITEM: {
      auto* in = static_cast<const MENUITEM*>(PVOIDFROMMP(mp2));
      HWND where;
      int i;
      // The id comes from the structure, not from mp1. The item's text, id and position stay as
      // they are.
      if (!in || !Find(hwnd, in->id, deep, &where, &i)) return MRFROMLONG(FALSE);
      MenuItemRec& it = States().Get(where)->items[static_cast<size_t>(i)];
      it.style = in->afStyle;
      it.attr = in->afAttribute;
      it.sub = in->hwndSubMenu;
      it.hItem = in->hItem;
      if (it.sub) WinSetOwner(it.sub, where);
      Repaint(where);
      return MRFROMLONG(TRUE);
    }
    case MM_SETITEMHANDLE: {
      HWND where;
      int i;
      if (!Find(hwnd, id, false, &where, &i)) return MRFROMLONG(FALSE);
      States().Get(where)->items[static_cast<size_t>(i)].hItem = LONGFROMMP(mp2);
      return MRFROMLONG(TRUE);
    }
    case MM_ITEMPOSITIONFROMID: {
      HWND where;
      int i;
      if (!Find(hwnd, id, deep, &where, &i)) return MRFROMSHORT(MIT_NONE);
      return MRFROMSHORT(i);
    }
    case MM_ITEMIDFROMPOSITION: {
      SHORT pos = static_cast<SHORT>(SHORT1FROMMP(mp1));
      if (pos < 0 || pos >= static_cast<SHORT>(s->items.size())) return MRFROMSHORT(MIT_ERROR);
      return MRFROMSHORT(s->items[static_cast<size_t>(pos)].id);
    }
    case MM_QUERYITEMRECT: {
      HWND where;
      int i;
      auto* out = static_cast<PRECTL>(PVOIDFROMMP(mp2));
      if (!out || !Find(hwnd, id, deep, &where, &i)) return MRFROMLONG(FALSE);
      *out = ItemRects(where, *States().Get(where))[static_cast<size_t>(i)];
      return MRFROMLONG(TRUE);
    }
    case MM_SELECTITEM: {
      int i = IndexOf(*s, id);
      // Searches this menu only. An unknown id gives -1, which clears the highlight and returns
      // FALSE.
      SetHot(hwnd, i);
      return MRFROMLONG(i >= 0);
    }
    case MM_QUERYSELITEMID:
      return MRFROMSHORT(s->hot >= 0 ? s->items[static_cast<size_t>(s->hot)].id : MIT_NONE);
    case MM_STARTMENUMODE:
      if (IsBar(hwnd)) {
        Begin(hwnd, OwnerOf(hwnd), true, false);
        int first = NextSelectable(*s, -1, 1);
        // Set after Begin, because finishing an earlier session on this same bar clears its
        // highlight.
        SetHot(hwnd, first);
        // With a zero first parameter the bar is highlighted but no pull-down opens; F10 and a
        // lone Alt use that form.
        if (SHORT1FROMMP(mp1) && first >= 0) OpenSub(0, first);
      }
      return MRFROMLONG(TRUE);
    case MM_ENDMENUMODE:
      Finish(true);
      return MRFROMLONG(TRUE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

// Drops all records and the session without hiding windows or sending WM_MENUEND.
void ResetMenus() {
  States().Clear();
  TheSession() = Session();
}

bool MenuSessionActive() { return TheSession().active; }
void EndMenuSession() { Finish(true); }

// Returns copies, so the caller may keep them while the menu changes. A window without menu state
// gives an empty list.
std::vector<MenuItemView> MenuItems(HWND menu) {
  std::vector<MenuItemView> out;
  if (MenuState* s = States().Get(menu))
    for (const MenuItemRec& it : s->items) out.push_back({it.id, it.style, it.attr, it.text, it.sub});
  return out;
}

HWND MenuHoldingItem(HWND menu, USHORT id) {
  HWND where;
  int i;
  return Find(menu, id, true, &where, &i) ? where : 0;
}

// Prepares a submenu as opening it would, with the system menu rules first and WM_INITMENU second,
// but shows nothing and starts no session.
HWND OpenSubmenuAsUser(HWND menu, USHORT id, HWND owner) {
  HWND where;
  int i;
  if (!Find(menu, id, true, &where, &i)) return 0;
  MenuItemRec it = States().Get(where)->items[static_cast<size_t>(i)];
  if (!it.sub) return 0;
  HWND o = owner ? owner : OwnerOf(menu);
  PrepareSystemMenu(where, it.sub);
  WinSendMsg(o, WM_INITMENU, MPFROMSHORT(it.id), MPFROMHWND(it.sub));
  // The owner may destroy the submenu while handling the message; the result is then 0.
  return WinIsWindow(NULLHANDLE, it.sub) ? it.sub : 0;
}

bool ChooseMenuItemAsUser(HWND menu, USHORT id, HWND owner) {
  HWND where;
  int i;
  if (!Find(menu, id, true, &where, &i)) return false;
  MenuItemRec it = States().Get(where)->items[static_cast<size_t>(i)];
  if (!Selectable(it) || it.sub || (it.attr & MIA_DISABLED)) return false;
  // An explicit owner comes first, then that of the running session, then the menu's own. It is
  // read before Finish closes the session.
  HWND o = owner ? owner : (TheSession().active ? TheSession().owner : OwnerOf(menu));
  if (TheSession().active) Finish(true);
  PostChoice(o, it, false);
  return true;
}

// F1 on a highlighted item asks for the item's help: the deepest open menu
// with a highlight names it, the owner's frame is the window whose help
// table row holds it. The menus close first, as the help window takes the
// keyboard.
void MenuItemHelp() {
  Session& ss = TheSession();
  USHORT item = 0;
  // Starts at the deepest menu, since the titles above it stay highlighted too.
  for (auto it = ss.chain.rbegin(); it != ss.chain.rend() && !item; ++it) {
    MenuState* s = States().Get(*it);
    if (s && s->hot >= 0) item = static_cast<USHORT>(s->items[static_cast<size_t>(s->hot)].id);
  }
  HWND owner = ss.owner;
  Finish(true);
  if (!item || !WinIsWindow(NULLHANDLE, owner)) return;
  HWND top = TopLevelOf(owner);
  RequestHelp(owner, HLPM_MENU, top ? WinQueryWindowUShort(top, QWS_ID) : 0, item);
}

// Returns true when the key has been used up. Without a session only the keys that open a menu are
// taken; with one every key is, unless the owner is busy with WM_INITMENU.
bool MenuSessionKey(const QMSG& q) {
  CHARMSG m = CHARMSG_FROM(q.mp1, q.mp2);
  Session& ss = TheSession();
  bool keyUp = m.fs & KC_KEYUP;
  if (!ss.active) {
    // F10, or Alt pressed and released alone, opens the frame's action bar;
    // Alt with a letter opens the pull-down with that mnemonic.
    HWND top = TopLevelOf(q.hwnd);
    if (!top || !WinIsWindowEnabled(top)) return false;
    HWND sys = WinWindowFromID(top, FID_SYSMENU);
    // Accepts the space either as a character or as a virtual key, since the message may carry
    // just one of them.
    bool altSpace = !keyUp && (m.fs & KC_ALT) && !(m.fs & KC_CTRL) && (m.chr == ' ' || ((m.fs & KC_VIRTUALKEY) && m.vkey == VK_SPACE));
    if (altSpace && sys && States().Get(sys) && !States().Get(sys)->items.empty()) {
      // Passes true for bar so that closing the session leaves the system menu button visible on
      // the frame.
      Begin(sys, OwnerOf(sys), true, false);
      Choose(0, 0, false);
      return true;
    }
    HWND bar = WinWindowFromID(top, FID_MENU);
    if (!bar || !States().Get(bar)) return false;
    bool f10 = !keyUp && (m.fs & KC_VIRTUALKEY) && m.vkey == VK_F10 && !(m.fs & (KC_SHIFT | KC_CTRL | KC_ALT));
    bool lonealt = keyUp && (m.fs & KC_LONEKEY) && (m.fs & KC_VIRTUALKEY) && m.vkey == VK_ALT;
    if (f10 || lonealt) {
      WinSendMsg(bar, MM_STARTMENUMODE, MPFROMSHORT(FALSE), MPVOID);
      return true;
    }
    if (!keyUp && (m.fs & KC_ALT) && !(m.fs & KC_CTRL) && m.chr) {
      MenuState* s = States().Get(bar);
      char want = static_cast<char>(std::toupper(static_cast<unsigned char>(m.chr)));
      for (size_t i = 0; i < s->items.size(); ++i) {
        if (MnemonicChar(s->items[i].text) == want && !(s->items[i].attr & MIA_DISABLED)) {
          Begin(bar, OwnerOf(bar), true, false);
          Choose(0, static_cast<int>(i), false);
          return true;
        }
      }
    }
    return false;
  }
  if (ss.suspended) return false;
  // Releases are swallowed without effect. Otherwise letting go of Alt after Alt with a letter
  // would reach the VK_ALT case and close the menu just opened.
  if (keyUp) return true;
  // No call empties the chain while the session is active, so this cannot wrap below zero.
  size_t level = ss.chain.size() - 1;
  HWND menu = ss.chain[level];
  MenuState* s = States().Get(menu);
  if (!s) {
    Finish(true);
    return true;
  }
  bool bar = IsBar(menu);
  USHORT vk = (m.fs & KC_VIRTUALKEY) ? m.vkey : 0;
  auto barStep = [&](int step) {
    // Left and right on a pull-down of an action bar move to the next title.
    MenuState* root = States().Get(ss.chain[0]);
    if (!ss.rootIsBar || !root) return false;
    int next = NextSelectable(*root, root->hot, step);
    if (next < 0) return false;
    // Noted before HideFrom closes the pull-down: the next title opens only if the last one was
    // open.
    bool wasOpen = ss.chain.size() > 1;
    HideFrom(1);
    SetHot(ss.chain[0], next);
    if (wasOpen) Choose(0, next, false);
    return true;
  };
  switch (vk) {
    case VK_ESC:
      // With three menus open, Esc closes the deepest. With two, it returns to the first, unless
      // that is a bar opened by mouse. With one, it ends the session.
      if (ss.chain.size() > 2 || (ss.chain.size() == 2 && !(ss.rootIsBar && ss.byMouse))) {
        HideFrom(ss.chain.size() - 1);
      } else {
        // A bar opened with the mouse is not left in keyboard menu mode:
        // nothing would show it, and the next click would only end it.
        Finish(true);
      }
      return true;
    case VK_F10:
    case VK_ALT:
      Finish(true);
      return true;
    case VK_F1:
      if (!(m.fs & (KC_SHIFT | KC_CTRL | KC_ALT))) MenuItemHelp();
      return true;
    case VK_UP:
    case VK_DOWN:
      if (bar) {
        // On a bar, up and down open the highlighted title's pull-down.
        if (s->hot >= 0) Choose(level, s->hot, false);
      } else {
        // With no highlight, down starts from -1 and reaches the first item. Up has to start from
        // 0 to wrap to the last, since -1 would lead to the last but one.
        SetHot(menu, NextSelectable(*s, s->hot < 0 && vk == VK_UP ? 0 : s->hot, vk == VK_UP ? -1 : 1));
      }
      return true;
    case VK_LEFT:
    case VK_RIGHT: {
      int step = vk == VK_LEFT ? -1 : 1;
      if (bar) {
        SetHot(menu, NextSelectable(*s, s->hot, step));
        return true;
      }
      if (vk == VK_RIGHT && s->hot >= 0 && s->items[static_cast<size_t>(s->hot)].sub) {
        Choose(level, s->hot, false);
        return true;
      }
      // At level 2 or deeper, left goes back one menu. At level 1 it falls through to barStep and
      // moves to the previous title.
      if (vk == VK_LEFT && level >= 2) {
        HideFrom(level);
        return true;
      }
      barStep(step);
      return true;
    }
    case VK_HOME:
    case VK_END:
      // Home steps forward from -1 and End steps back from 0, so separators at either end are
      // passed over.
      SetHot(menu, NextSelectable(*s, vk == VK_HOME ? -1 : 0, vk == VK_HOME ? 1 : -1));
      return true;
    case VK_ENTER:
    case VK_NEWLINE:
      if (s->hot >= 0) Choose(level, s->hot, false);
      return true;
    default:
      break;
  }
  if (m.chr && !(m.fs & KC_CTRL)) {
    // Two items may share a letter while only one of them can be chosen
    // (Hide and Show Window): the letter goes to that one.
    char want = static_cast<char>(std::toupper(static_cast<unsigned char>(m.chr)));
    for (size_t i = 0; i < s->items.size(); ++i) {
      if (Selectable(s->items[i]) && !(s->items[i].attr & MIA_DISABLED) && MnemonicChar(s->items[i].text) == want) {
        Choose(level, static_cast<int>(i), false);
        return true;
      }
    }
  }
  return true;  // a session takes every key
}

MRESULT EXPENTRY MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    // The record must exist before the system menu or buttons are built, because LoadItems returns
    // at once without it.
    States().Create(hwnd);
    auto* cs = static_cast<PCREATESTRUCT>(PVOIDFROMMP(mp2));
    if (cs && cs->id == FID_SYSMENU) BuildSystemMenu(hwnd);
    if (cs && cs->id == FID_MINMAX) BuildMinMax(hwnd);
    return MRFROMLONG(FALSE);
  }
  if (msg == WM_DESTROY) {
    Session& ss = TheSession();
    // Done while the state still exists, so that no chain entry is left pointing to a destroyed
    // window.
    if (ss.active && std::find(ss.chain.begin(), ss.chain.end(), hwnd) != ss.chain.end()) Finish(false);
    // The handles are gathered first, because erasing the record frees the list they come from.
    std::vector<HWND> subs;
    if (MenuState* s = States().Get(hwnd))
      for (const MenuItemRec& it : s->items)
        if (it.sub) subs.push_back(it.sub);
    States().Erase(hwnd);
    for (HWND sub : subs)
      if (WinIsWindow(NULLHANDLE, sub) && WinQueryWindow(sub, QW_OWNER) == hwnd) WinDestroyWindow(sub);
    return MRFROMLONG(0);
  }
  MenuState* s = States().Get(hwnd);
  // Messages that come before WM_CREATE or after the record is erased get the default handling.
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (msg >= MM_INSERTITEM && msg <= MM_QUERYITEMRECT) return MenuMessage(hwnd, s, msg, mp1, mp2);
  if (msg == MM_QUERYDEFAULTITEMID || msg == MM_SETDEFAULTITEMID) return MRFROMLONG(0);
  Session& ss = TheSession();
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK:
      if (ss.active && !ss.suspended) {
        SessionMouse(hwnd, msg, mp1);
        return MRFROMLONG(TRUE);
      }
      if (IsBar(hwnd) || WindowId(hwnd) == FID_SYSMENU || WindowId(hwnd) == FID_MINMAX) {
        // A click on an action bar (or a frame's system menu) starts a session.
        int index = ItemAt(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
        if (index < 0) return MRFROMLONG(TRUE);
        HWND owner = OwnerOf(hwnd);
        if (WindowId(hwnd) == FID_MINMAX) {
          MenuItemRec it = s->items[static_cast<size_t>(index)];
          // Changes the copy, so the stored item keeps the id SC_MAXIMIZE by which it is painted
          // and found.
          if (it.id == SC_MAXIMIZE && (WinQueryWindowULong(owner, QWL_STYLE) & WS_MAXIMIZED)) it.id = SC_RESTORE;
          PostChoice(owner, it, true);
          return MRFROMLONG(TRUE);
        }
        Begin(hwnd, owner, true, true);
        ss.armed = false;
        // Hands the same press to the new session, so one click both starts it and opens the title
        // under the pointer.
        SessionMouse(hwnd, msg, mp1);
        return MRFROMLONG(TRUE);
      }
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
    case WM_BUTTON2UP:
    case WM_MOUSEMOVE:
      if (ss.active && !ss.suspended) {
        SessionMouse(hwnd, msg, mp1);
        return MRFROMLONG(TRUE);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_QUERYDLGCODE:
      return MRFROMSHORT(DLGC_MENU);
    case WM_PAINT:
      PaintMenu(hwnd, *s);
      return MRFROMLONG(0);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace os2host

using os2host::States;

extern "C" {

HWND APIENTRY WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
  const MENU_DATA* data = os2host::Resources().Menu(hmod, idMenu);
  if (!data) return NULLHANDLE;
  // A frame gets an action bar; any other owner, a pop-up menu.
  bool frame = hwndFrame != NULLHANDLE && hwndFrame != HWND_DESKTOP && hwndFrame != HWND_OBJECT &&
               os2host::ClassIs(hwndFrame, "#1");
  HWND menu;
  if (frame) {
    // A frame has one action bar, found by FID_MENU, so loading another destroys the old one
    // first.
    if (HWND old = WinWindowFromID(hwndFrame, FID_MENU)) WinDestroyWindow(old);
    menu = WinCreateWindow(hwndFrame, WC_MENU, nullptr, MS_ACTIONBAR | WS_VISIBLE, 0, 0, 0, 0, hwndFrame, HWND_TOP,
                           FID_MENU, nullptr, nullptr);
  } else {
    // A pop-up menu: a hidden top-level window until WinPopupMenu shows it.
    menu = WinCreateWindow(HWND_DESKTOP, WC_MENU, nullptr, WS_CLIPSIBLINGS | WS_SAVEBITS, 0, 0, 0, 0,
                           hwndFrame ? hwndFrame : HWND_OBJECT, HWND_BOTTOM, idMenu, nullptr, nullptr);
  }
  if (!menu) return NULLHANDLE;
  os2host::LoadItems(menu, data->items, data->count);
  // Sent after the items are loaded, so the frame lays itself out around the finished bar.
  if (frame && WinIsWindow(NULLHANDLE, hwndFrame))
    WinSendMsg(hwndFrame, WM_UPDATEFRAME, MPFROMLONG(FCF_MENU), MPVOID);
  return menu;
}

// Returns while the pop-up is still open. The choice reaches the owner later as a posted message.
BOOL APIENTRY WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem, ULONG fs) {
  using namespace os2host;
  if (!States().Get(hwndMenu) || !WinIsWindow(NULLHANDLE, hwndParent)) return FALSE;
  if (TheSession().active) Finish(true);
  WinSetOwner(hwndMenu, hwndOwner);
  // Comes before SendInitMenu, which takes the owner and the root from the session.
  Begin(hwndMenu, hwndOwner, false, (fs & PU_KEYBOARD) == 0);
  TheSession().armed = false;
  // Both button flags give 3, so either button chooses; with neither, the next line falls back to
  // button 1.
  unsigned buttons = ((fs & PU_MOUSEBUTTON1) ? 1u : 0u) | ((fs & PU_MOUSEBUTTON2) ? 2u : 0u);
  TheSession().buttons = buttons ? buttons : 1u;
  SendInitMenu(WindowId(hwndMenu), hwndMenu);
  // The owner may have closed the session or destroyed the menu while preparing it.
  if (!TheSession().active || !WinIsWindow(NULLHANDLE, hwndMenu)) return FALSE;
  POINTL p{x, y};
  WinMapWindowPoints(hwndParent, HWND_DESKTOP, &p, 1);
  SIZEL sz = PopupSize(hwndMenu);
  LONG px = p.x, py = p.y;  // the point is the menu's lower-left corner: it opens upwards
  MenuState* s = States().Get(hwndMenu);
  int index = s ? IndexOf(*s, static_cast<USHORT>(idItem)) : -1;
  // Separators carry id 0 too; "no item" must not land on one.
  if (index >= 0 && !Selectable(s->items[static_cast<size_t>(index)])) index = -1;
  if ((fs & PU_POSITIONONITEM) && index >= 0) {
    // ItemRects works from the window's current size, so the menu gets its final size, still
    // hidden, before the item is located.
    WinSetWindowPos(hwndMenu, HWND_TOP, 0, 0, sz.cx, sz.cy, SWP_SIZE);
    RECTL r = ItemRects(hwndMenu, *s)[static_cast<size_t>(index)];
    // Shifts the menu so that the middle of the item's left edge lies on the point. For the point
    // 200, 300 and an item with left 2, bottom 28 and top 48, the corner becomes 198, 262.
    px = p.x - r.xLeft;
    py = p.y - (r.yBottom + r.yTop) / 2;
  }
  Show(hwndMenu, PlacePopupMenu(DesktopScreens(), p, POINTL{px, py}, sz, (fs & PU_HCONSTRAIN) != 0,
                                (fs & PU_VCONSTRAIN) != 0));
  // A menu the mouse opened shows nothing highlighted until the pointer is
  // on an item; one the keyboard opened starts with its first item.
  const bool by_mouse = MouseButtonHeld();
  // The item is highlighted when the caller asks for it by flag, or when the keyboard opened the
  // menu and no mouse button is held.
  if (index >= 0 && ((fs & PU_SELECTITEM) || (fs & PU_POSITIONONITEM) || ((fs & PU_KEYBOARD) && !by_mouse)))
    SetHot(hwndMenu, index);
  else if ((fs & PU_KEYBOARD) && !by_mouse)
    SetHot(hwndMenu, s ? NextSelectable(*s, -1, 1) : -1);
  return TRUE;
}

}  // extern "C"
