/*
 * Builds dialogs out of frame windows, runs their modal loops and gives them keyboard handling.
 * WinDlgBox goes through the whole path: WinLoadDlg makes the hidden frame and its controls and
 * sends WM_INITDLG, WinProcessDlg pumps messages until the dialog is dismissed, and then the
 * window is destroyed. The two halves meet in a per-window DialogState: WinDismissDlg writes the
 * result and a flag there, and the loop reads them. Almost any message can run code that destroys
 * the dialog, so the state is looked up again after such calls instead of keeping the old pointer.
 */
#include "host/pmwin/dialog.h"

#include <cctype>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "host/pmwin/button.h"
#include "host/pmwin/control_common.h"
#include "host/pmwin/control_text.h"
#include "host/pmwin/resource_registry.h"
#include "host/pmwin/wm.h"

namespace os2host {

namespace {

// Kept per dialog window from CreateDialogFrame until WinDefDlgProc sees WM_DESTROY. Having such a
// record is what makes a window a dialog here: without one, WinProcessDlg and WinDismissDlg refuse
// the window.
struct DialogState {
  PFNWP frameProc = nullptr;  // what WinDefDlgProc falls back to
  bool dismissed = false;
  ULONG result = DID_ERROR;
  int loops = 0;             // modal loops running for it
  // 0 also means that the dialog procedure placed the focus itself, so showing the dialog must
  // leave it alone.
  HWND initialFocus = 0;
  bool wasActive = false;    // it was the active window when dismissed
  HWND templateDefault = 0;  // the default button as made; 0 until looked for
  bool defaultKnown = false;
};

ControlStates<DialogState>& States() {
  static ControlStates<DialogState> s;
  return s;
}

std::vector<HWND>& Modal() {
  static std::vector<HWND> v;
  return v;
}

// Goes by the id alone, so a template control numbered within this range would be left out of
// DialogItems and so of all keyboard movement.
bool IsFrameControl(HWND hwnd) {
  USHORT id = WindowId(hwnd);
  return id >= FID_SYSMENU && id <= FID_CLIENT;
}

// By the control's own style: while a dialog is being built it is hidden
// itself, yet its first tab stop is already known.
bool CanFocus(HWND hwnd) {
  ULONG style = WindowStyle(hwnd);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The control describes itself by its answer. A window that leaves this message to
// WinDefWindowProc answers 0 and so counts as neither button nor static.
USHORT DlgCode(HWND hwnd) { return SHORT1FROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, MPVOID, MPVOID)); }

// The control of the dialog that holds hwnd (hwnd itself, or its ancestor).
HWND ItemOf(HWND dlg, HWND hwnd) {
  // The focus may sit in a window nested inside a control, so this climbs until the parent is the
  // dialog. It gives 0 when the climb runs out, which includes being passed the dialog itself.
  while (hwnd && hwnd != HWND_DESKTOP) {
    HWND parent = WinQueryWindow(hwnd, QW_PARENT);
    if (parent == dlg) return hwnd;
    hwnd = parent;
  }
  return 0;
}

// A group starts at the nearest WS_GROUP control at or before the given index, or at the first
// item, and ends before the next WS_GROUP. With the flag on items 4 and 7, index 6 gives items 4
// to 6. The index must be valid, and its own item is part of the result.
std::vector<HWND> GroupOf(const std::vector<HWND>& items, size_t at) {
  size_t first = at;
  while (first > 0 && !(WindowStyle(items[first]) & WS_GROUP)) --first;
  std::vector<HWND> g;
  for (size_t i = first; i < items.size(); ++i) {
    if (i > first && (WindowStyle(items[i]) & WS_GROUP)) break;
    g.push_back(items[i]);
  }
  return g;
}

HWND CheckedRadioOf(const std::vector<HWND>& group) {
  for (HWND h : group)
    if ((DlgCode(h) & DLGC_RADIOBUTTON) && CanFocus(h) && SHORT1FROMMR(WinSendMsg(h, BM_QUERYCHECK, MPVOID, MPVOID)))
      return h;
  return 0;
}

// Finds the next tab stop in template order, wrapping at the ends. A starting window that is not
// an item, such as 0, means starting from outside: the first tab stop going forward, the last
// going back.
HWND NextTab(HWND dlg, HWND from, bool back) {
  std::vector<HWND> items = DialogItems(dlg);
  if (items.empty()) return 0;
  size_t n = items.size();
  size_t at = n;
  for (size_t i = 0; i < n; ++i)
    if (items[i] == from) at = i;
  // Running k up to n tests the starting control last, so a lone tab stop gets itself back and not
  // 0.
  for (size_t k = 1; k <= n; ++k) {
    // With 12 items, going forward from index 11 gives (11 + 1) % 12 = 0, and going back from 0
    // gives (0 + 12 - 1) % 12 = 11. Adding n before subtracting keeps the unsigned value from
    // going below zero.
    size_t i = at == n ? (back ? n - k : k - 1) : (back ? (at + n - k) % n : (at + k) % n);
    HWND h = items[i];
    if (!(WindowStyle(h) & WS_TABSTOP) || !CanFocus(h)) continue;
    // Tab into a radio group lands on its checked button.
    if (DlgCode(h) & DLGC_RADIOBUTTON)
      if (HWND c = CheckedRadioOf(GroupOf(items, i))) return c;
    return h;
  }
  return 0;
}

// Moves within the group with wrapping but, unlike NextTab, stops short of the starting control: 0
// means there is nowhere else to go. WS_TABSTOP plays no part, so radio buttons without it are
// still reached by the arrows.
HWND NextInGroup(HWND dlg, HWND from, bool back) {
  std::vector<HWND> items = DialogItems(dlg);
  size_t at = items.size();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == from) at = i;
  if (at == items.size()) return 0;
  std::vector<HWND> g = GroupOf(items, at);
  // The group was built around this item, so the search below is sure to find it and needs no
  // bound.
  size_t me = 0;
  while (g[me] != from) ++me;
  size_t n = g.size();
  for (size_t k = 1; k < n; ++k) {
    HWND h = g[back ? (me + n - k) % n : (me + k) % n];
    if (CanFocus(h) && !(DlgCode(h) & DLGC_STATIC)) return h;
  }
  return 0;
}

void FocusItem(HWND h) {
  if (!h) return;
  WinSetFocus(HWND_DESKTOP, h);
}

// Asks the buttons for their present state instead of using templateDefault, because the emphasis
// moves with the focus. A hidden or disabled default button is passed over.
HWND DefaultButton(HWND dlg) {
  for (HWND h : DialogItems(dlg))
    if ((DlgCode(h) & DLGC_DEFAULT) && CanFocus(h)) return h;
  return 0;
}

// Acts on the first visible control, in template order, whose mnemonic matches. The result tells
// whether the key was used up, which can be true even if nothing happened.
bool Mnemonic(HWND dlg, char c) {
  // toupper is undefined for negative values, which a plain char above 127 may be, hence the cast
  // through unsigned char.
  char want = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::vector<HWND> items = DialogItems(dlg);
  for (size_t i = 0; i < items.size(); ++i) {
    HWND h = items[i];
    if (!(WindowStyle(h) & WS_VISIBLE) || MnemonicChar(WindowText(h)) != want) continue;
    USHORT code = DlgCode(h);
    if (code & DLGC_STATIC) {
      // A label's mnemonic goes to the control after it.
      for (size_t j = i + 1; j < items.size(); ++j)
        if (CanFocus(items[j]) && !(DlgCode(items[j]) & DLGC_STATIC)) {
          FocusItem(items[j]);
          return true;
        }
      // No control after the label can take the focus, but the key still counts as used.
      return true;
    }
    // A disabled match swallows the key, so the search does not go on to a later control with the
    // same letter.
    if (!WinIsWindowEnabled(h)) return true;
    if (code & DLGC_BUTTON) {
      // A push button is pressed without taking the focus, while check boxes and radio buttons get
      // the focus before the click.
      if (!(code & DLGC_PUSHBUTTON)) FocusItem(h);
      WinSendMsg(h, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
    } else {
      FocusItem(h);
    }
    return true;
  }
  return false;
}

// Returns true when the dialog has used the key. On false, WinDefDlgProc hands the message on to
// the frame procedure.
bool DialogKey(HWND dlg, MPARAM mp1, MPARAM mp2) {
  CHARMSG m = CHARMSG_FROM(mp1, mp2);
  // Releases are left to the frame, or each keystroke would act twice.
  if (m.fs & KC_KEYUP) return false;
  HWND focus = ItemOf(dlg, WinQueryFocus(HWND_DESKTOP));
  bool shift = m.fs & KC_SHIFT;
  if (m.fs & KC_VIRTUALKEY) {
    switch (m.vkey) {
      case VK_ESC:
        // Posted, not sent, so the dialog procedure gets the command from the message loop after
        // this key has been dealt with.
        WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return true;
      case VK_ENTER:
      case VK_NEWLINE: {
        // A focused push button wins over the default one. With neither available, Enter turns
        // into a DID_OK command.
        HWND b = focus && (DlgCode(focus) & DLGC_PUSHBUTTON) ? focus : DefaultButton(dlg);
        if (b) {
          WinSendMsg(b, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
        } else {
          WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        }
        return true;
      }
      case VK_TAB:
      case VK_BACKTAB:
        FocusItem(NextTab(dlg, focus, m.vkey == VK_BACKTAB || shift));
        return true;
      case VK_UP:
      case VK_LEFT:
      case VK_DOWN:
      case VK_RIGHT: {
        if (!focus) return false;
        HWND next = NextInGroup(dlg, focus, m.vkey == VK_UP || m.vkey == VK_LEFT);
        if (!next) return true;
        FocusItem(next);
        ULONG style = WindowStyle(next);
        // Moving through a group of automatic radio buttons chooses as it goes.
        if (ClassIs(next, "#3") && ButtonKindOf(style) == ButtonKind::Radio && IsAutoButton(style) &&
            !(style & BS_NOCURSORSELECT)) {
          WinSendMsg(next, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
        }
        return true;
      }
      default:
        break;
    }
  }
  // Space and control characters lie at or below 0x20 and are no mnemonics. Alt is not tested, so
  // a letter works with or without it once the key gets here.
  if (m.chr > 0x20 && !(m.fs & KC_CTRL)) return Mnemonic(dlg, static_cast<char>(m.chr));
  return false;
}

// FrameWndProc stands in while no replaced procedure is on record: during the subclassing itself,
// and for messages that arrive after the state was erased.
MRESULT CallFrame(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  DialogState* s = States().Get(dlg);
  PFNWP proc = s && s->frameProc ? s->frameProc : FrameWndProc;
  return proc(dlg, msg, mp1, mp2);
}

// Packs the list into one block: a 4-byte length, then for each entry its id, its size and its
// bytes, with no padding. One entry with a 4-byte value takes 4 + 8 + 4 = 16 bytes and stores the
// length 12, which leaves out the length field. The returned pointer points into store, so store
// must outlive its use. An id of 0 ends the input.
PRESPARAMS* BuildPresParams(const PRESPARAM_DATA* pp, std::vector<uint8_t>* store) {
  if (!pp) return nullptr;
  store->assign(4, 0);
  for (; pp->id; ++pp) {
    ULONG rec[2] = {pp->id, pp->cb};
    const uint8_t* r = reinterpret_cast<const uint8_t*>(rec);
    store->insert(store->end(), r, r + 8);
    const uint8_t* v = static_cast<const uint8_t*>(pp->value);
    store->insert(store->end(), v, v + pp->cb);
  }
  ULONG total = static_cast<ULONG>(store->size() - 4);
  std::memcpy(store->data(), &total, 4);
  return reinterpret_cast<PRESPARAMS*>(store->data());
}

// Duplicate control ids in a template are a programmer's error. Templates
// are constant data, so each is checked the first time it loads.
void CheckTemplate(const DLGTEMPLATE_DATA& t) {
  // Templates are told apart by address, so one already seen there is not checked again.
  static std::set<const DLGTEMPLATE_DATA*> checked;
  if (!checked.insert(&t).second) return;
  std::set<ULONG> seen;
  for (ULONG i = 0; i < t.count; ++i) {
    ULONG id = t.items[i].id;
    // Id 0 and the "any" id (0xFFFF) mark controls nobody addresses.
    if (id == 0 || id == 0xFFFF) continue;
    if (!seen.insert(id).second) {
      std::fprintf(stderr, "dialog template %lu: control id %lu appears twice\n", static_cast<unsigned long>(t.id),
                   static_cast<unsigned long>(id));
      std::abort();
    }
  }
}

}  // namespace

// Only forgets the bookkeeping; the windows themselves are not destroyed here.
void ResetDialogs() {
  States().Clear();
  Modal().clear();
}

bool IsDialogWindow(HWND hwnd) { return States().Get(hwnd) != nullptr; }

// Does nothing unless the control's direct parent is a dialog. With OK as the template's default,
// focusing Cancel moves the emphasis to Cancel, and focusing an entry field then moves it back to
// OK.
void DialogFocusMoved(HWND control) {
  HWND dlg = WinQueryWindow(control, QW_PARENT);
  DialogState* s = States().Get(dlg);
  if (!s) return;
  std::vector<HWND> pushes;
  for (HWND h : DialogItems(dlg))
    if (ClassIs(h, "#3") && ButtonKindOf(WindowStyle(h)) == ButtonKind::Push) pushes.push_back(h);
  // Must come before the BM_SETDEFAULT loop below, because BS_DEFAULT follows the emphasis and
  // would no longer show what the template asked for.
  if (!s->defaultKnown) {
    s->defaultKnown = true;
    for (HWND h : pushes)
      if (WindowStyle(h) & BS_DEFAULT) {
        s->templateDefault = h;
        break;
      }
  }
  bool isPush = std::find(pushes.begin(), pushes.end(), control) != pushes.end();
  HWND wanted = isPush ? control : s->templateDefault;
  if (!wanted) return;  // a dialog without a default button keeps none
  for (HWND h : pushes) WinSendMsg(h, BM_SETDEFAULT, MPFROMSHORT(h == wanted), MPVOID);
}

// Call this after WM_INITDLG has returned, since InitDialog then overwrites the value. It matters
// for a dialog still hidden when WinProcessDlg starts.
void SetDialogInitialFocus(HWND dlg, HWND focus) {
  if (DialogState* s = States().Get(dlg)) s->initialFocus = focus;
}
const std::vector<HWND>& ModalStack() { return Modal(); }

// The list is a copy, so callers can send messages while walking it even if a control is created
// or destroyed meanwhile.
std::vector<HWND> DialogItems(HWND dlg) {
  std::vector<HWND> items;
  for (HWND c : ChildrenInOrder(dlg))
    if (!IsFrameControl(c)) items.push_back(c);
  return items;
}

HWND CreateDialogFrame(HWND parent, HWND owner, PFNWP dlgProc, ULONG id, ULONG fcf, ULONG style, PCSZ title,
                       LONG x, LONG y, LONG cx, LONG cy) {
  FRAMECDATA fcd{};
  fcd.cb = sizeof fcd;
  fcd.flCreateFlags = fcf;
  fcd.idResources = static_cast<USHORT>(id);
  // The frame paints its face around its controls, never over them.
  HWND dlg = WinCreateWindow(parent ? parent : HWND_DESKTOP, WC_FRAME, title, (style & ~WS_VISIBLE) | WS_CLIPCHILDREN,
                             x, y, cx, cy,
                             owner, HWND_TOP, id, &fcd, nullptr);
  if (!dlg) return 0;
  DialogState* s = States().Create(dlg);
  // Subclassing comes after creation, so the messages sent while the frame is created do not reach
  // the dialog procedure. The state exists first because the replaced procedure is stored in it. A
  // null procedure makes WinDefDlgProc the dialog's own.
  s->frameProc = WinSubclassWindow(dlg, dlgProc ? dlgProc : WinDefDlgProc);
  SetWindowIsDialog(dlg, true);
  return dlg;
}

void InitDialog(HWND dlg, PVOID createParams, bool show) {
  // Works on the hidden dialog because CanFocus looks at each control's own style. It is 0 if
  // there is no tab stop, and the focus then falls to the dialog itself.
  HWND first = NextTab(dlg, 0, false);
  MRESULT keep = WinSendMsg(dlg, WM_INITDLG, MPFROMHWND(first), MPFROMP(createParams));
  // The dialog procedure may have destroyed the window during WM_INITDLG, and the state is then
  // gone.
  DialogState* s = States().Get(dlg);
  if (!s) return;
  // TRUE from WM_INITDLG: the procedure set the focus itself.
  s->initialFocus = keep ? 0 : (first ? first : dlg);
  if (show && WinIsWindow(NULLHANDLE, dlg)) {
    WinShowWindow(dlg, TRUE);
    if (s->initialFocus) FocusItem(s->initialFocus);
  }
}

}  // namespace os2host

using os2host::States;

extern "C" {

HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                         PVOID pCreateParams) {
  using namespace os2host;
  const DLGTEMPLATE_DATA* t = Resources().Dialog(hmod, idDlg);
  if (!t) return NULLHANDLE;
  CheckTemplate(*t);
  DialogUnits du = SystemDialogUnits();
  HWND dlg = CreateDialogFrame(hwndParent, hwndOwner, pfnDlgProc, t->id, t->frameFlags, t->style, t->title,
                               du.X(t->x), du.Y(t->y), du.X(t->cx), du.Y(t->cy));
  if (!dlg) return NULLHANDLE;
  if (t->pp) {
    for (const PRESPARAM_DATA* pp = t->pp; pp->id; ++pp) WinSetPresParam(dlg, pp->id, pp->cb, const_cast<void*>(pp->value));
  }
  // The dialog procedure is already installed and may destroy the dialog while controls are being
  // made, so this is tested before each one.
  for (ULONG i = 0; i < t->count && WinIsWindow(NULLHANDLE, dlg); ++i) {
    const DLGITEM_DATA& it = t->items[i];
    std::vector<uint8_t> store;
    PRESPARAMS* pp = BuildPresParams(it.pp, &store);
    // The dialog is both parent and owner of its controls. The presentation parameters point into
    // store, which lives until the end of this pass.
    HWND c = WinCreateWindow(dlg, it.cls, it.text, it.style, du.X(it.x), du.Y(it.y), du.X(it.cx), du.Y(it.cy), dlg,
                             kNewControlPlace, it.id, const_cast<void*>(it.ctlData), pp);
    // A control that fails is reported and skipped; the rest of the dialog still loads.
    if (!c) std::fprintf(stderr, "dialog %lu: control %lu could not be created\n", static_cast<unsigned long>(t->id),
                         static_cast<unsigned long>(it.id));
  }
  if (!WinIsWindow(NULLHANDLE, dlg)) return NULLHANDLE;
  InitDialog(dlg, pCreateParams, (t->style & WS_VISIBLE) != 0);
  return WinIsWindow(NULLHANDLE, dlg) ? dlg : NULLHANDLE;
}

// Runs the dialog until it is dismissed, destroyed or ended by WM_QUIT, and returns its result.
// The window is only hidden afterwards, and destroying it is up to the caller.
ULONG APIENTRY WinProcessDlg(HWND hwndDlg) {
  using namespace os2host;
  DialogState* s = States().Get(hwndDlg);
  if (!s) return DID_ERROR;
  HAB hab = WinQueryAnchorBlock(hwndDlg);
  // A dialog dismissed during WM_INITDLG is not shown again, and the loop below ends before
  // fetching a message.
  if (!s->dismissed && !WinIsWindowVisible(hwndDlg)) {
    WinShowWindow(hwndDlg, TRUE);
    if (s->initialFocus && WinIsWindow(NULLHANDLE, s->initialFocus)) FocusItem(s->initialFocus);
  }
  // The owner's frame takes no input while the dialog runs.
  HWND owner = WinQueryWindow(hwndDlg, QW_OWNER);
  HWND ownerTop = owner ? TopLevelOf(owner) : 0;
  // Remembers whether this call did the disabling. A second dialog over the same owner finds it
  // already disabled and leaves it so on its way out; the outer call enables it.
  bool disabled = ownerTop && ownerTop != hwndDlg && WinIsWindowEnabled(ownerTop);
  if (disabled) WinEnableWindow(ownerTop, FALSE);
  os2host::SetModalOwnerOnDisplay(hwndDlg, ownerTop);
  ++s->loops;
  Modal().push_back(hwndDlg);
  bool quit = false;
  QMSG q;
  // The filter is empty, so messages and timers of the program's other windows are served here
  // too. The state is looked up on every pass because a dispatched message may destroy the dialog.
  while ((s = States().Get(hwndDlg)) && !s->dismissed) {
    if (!WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) {
      quit = true;
      break;
    }
    WinDispatchMsg(hab, &q);
  }
  auto& m = Modal();
  for (auto it = m.rbegin(); it != m.rend(); ++it)
    if (*it == hwndDlg) {
      // A reverse iterator's base is one element further on, so next(it).base() is the forward
      // iterator for the same entry: in a stack of A and B, finding B erases B.
      m.erase(std::next(it).base());
      break;
    }
  // WM_QUIT ends every loop: an outer modal loop sees it again.
  if (quit && !m.empty()) WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
  if (disabled && WinIsWindow(NULLHANDLE, ownerTop)) WinEnableWindow(ownerTop, TRUE);
  os2host::SetModalOwnerOnDisplay(hwndDlg, 0);
  s = States().Get(hwndDlg);
  if (!s) return DID_ERROR;  // the dialog destroyed itself
  --s->loops;
  // The loop was ended from outside, so the dialog is closed here as if dismissed with DID_ERROR.
  if (quit && !s->dismissed) {
    s->dismissed = true;
    s->result = DID_ERROR;
    WinShowWindow(hwndDlg, FALSE);
  }
  // The owner takes the activation back from a dialog that had it.
  if (!quit && s->wasActive && ownerTop && WinIsWindow(NULLHANDLE, ownerTop) && WinIsWindowVisible(ownerTop) &&
      WinQueryActiveWindow(HWND_DESKTOP) != ownerTop)
    WinSetActiveWindow(HWND_DESKTOP, ownerTop);
  // Activating the owner sends messages that may have destroyed the dialog.
  s = States().Get(hwndDlg);
  return s ? s->result : DID_ERROR;
}

// Destroys nothing: it records the result and hides the window, and a loop in WinProcessDlg ends
// at its next test. A second call replaces the result.
BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  using namespace os2host;
  DialogState* s = States().Get(hwndDlg);
  if (!s) return FALSE;
  // Has to be read before the window is hidden, which may move the activation. Only the first
  // dismissal counts, since the dialog is already hidden by the next one.
  if (!s->dismissed) s->wasActive = WinQueryActiveWindow(HWND_DESKTOP) == hwndDlg;
  s->dismissed = true;
  s->result = usResult;
  WinShowWindow(hwndDlg, FALSE);
  return TRUE;
}

// DID_ERROR stands both for a dialog that could not be loaded and for one ended by WM_QUIT. The
// procedure may have destroyed the dialog itself, hence the test before destroying it.
ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                         PVOID pCreateParams) {
  HWND dlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
  if (!dlg) return DID_ERROR;
  ULONG r = WinProcessDlg(dlg);
  if (WinIsWindow(NULLHANDLE, dlg)) WinDestroyWindow(dlg);
  return r;
}

MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  using namespace os2host;
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      // Any command that gets here closes the dialog, with the command id as its result. A dialog
      // procedure must handle the ones that should leave it open.
      WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case WM_CLOSE:
      // Closing becomes a Cancel command, so the dialog procedure can handle both in one place.
      WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return MRFROMLONG(0);
    case WM_CHAR:
      if (DialogKey(hwndDlg, mp1, mp2)) return MRFROMLONG(TRUE);
      return CallFrame(hwndDlg, msg, mp1, mp2);
    case WM_CONTROL:
    case WM_INITMENU:
      return MRFROMLONG(0);
    case WM_DESTROY: {
      // The frame procedure runs first because CallFrame needs the state to find it. A dialog
      // procedure has to pass WM_DESTROY on, or the state stays behind.
      MRESULT r = CallFrame(hwndDlg, msg, mp1, mp2);
      States().Erase(hwndDlg);
      return r;
    }
    default:
      return CallFrame(hwndDlg, msg, mp1, mp2);
  }
}

// The given window may be nested inside a control, and ItemOf finds the control to start from. The
// first and last tab item ignore it.
HWND APIENTRY WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code) {
  using namespace os2host;
  std::vector<HWND> items = DialogItems(hwndDlg);
  HWND item = ItemOf(hwndDlg, hwnd);
  switch (code) {
    case EDI_FIRSTTABITEM: return NextTab(hwndDlg, 0, false);
    case EDI_LASTTABITEM: return NextTab(hwndDlg, 0, true);
    case EDI_NEXTTABITEM: return NextTab(hwndDlg, item, false);
    case EDI_PREVTABITEM: return NextTab(hwndDlg, item, true);
    case EDI_NEXTGROUPITEM: return NextInGroup(hwndDlg, item, false);
    case EDI_PREVGROUPITEM: return NextInGroup(hwndDlg, item, true);
    case EDI_FIRSTGROUPITEM:
    case EDI_LASTGROUPITEM: {
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == item) {
          std::vector<HWND> g = GroupOf(items, i);
          // These are the plain ends of the group, even if hidden or disabled, whereas the next
          // and previous group items skip such controls.
          return code == EDI_FIRSTGROUPITEM ? g.front() : g.back();
        }
      return 0;
    }
    default:
      return 0;
  }
}

BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
  HWND h = WinWindowFromID(hwndDlg, idItem);
  return h ? WinSetWindowText(h, pszText ? pszText : "") : FALSE;
}

ULONG APIENTRY WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
  // Leaves an empty string in the buffer when the control does not exist.
  if (pchBuffer && cchBufferMax > 0) pchBuffer[0] = 0;
  HWND h = WinWindowFromID(hwndDlg, idItem);
  if (!h) return 0;
  return static_cast<ULONG>(WinQueryWindowText(h, cchBufferMax, pchBuffer));
}

LONG APIENTRY WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem) {
  HWND h = WinWindowFromID(hwndDlg, idItem);
  return h ? WinQueryWindowTextLength(h) : 0;
}

BOOL APIENTRY WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned) {
  char buf[16];
  // The same 16 bits read two ways: 65524 is written as "-12" when signed and as "65524" when not.
  if (fSigned) std::snprintf(buf, sizeof buf, "%d", static_cast<int>(static_cast<SHORT>(usValue)));
  else std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(usValue));
  return WinSetDlgItemText(hwndDlg, idItem, buf);
}

// The whole text must be one decimal number, with spaces allowed around it: " 12 " is accepted,
// while "12x" and an empty text fail. On failure the caller's value is left as it was.
BOOL APIENTRY WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned) {
  if (!pResult) return FALSE;
  char buf[64];
  if (!WinWindowFromID(hwndDlg, idItem)) return FALSE;
  WinQueryDlgItemText(hwndDlg, idItem, sizeof buf, buf);
  const char* p = buf;
  while (*p == ' ') ++p;
  char* end = nullptr;
  long v = std::strtol(p, &end, 10);
  if (end == p) return FALSE;
  while (*end == ' ') ++end;
  if (*end) return FALSE;
  // strtol stops at the limits of long on overflow, so on a long wider than 16 bits huge numbers
  // fail this test as well. An unsigned 65535 passes and is stored in the SHORT as -1, the same
  // bits.
  if (fSigned ? (v < -32768 || v > 32767) : (v < 0 || v > 65535)) return FALSE;
  *pResult = static_cast<SHORT>(v);
  return TRUE;
}

MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND h = WinWindowFromID(hwndDlg, idItem);
  // A missing control gives 0, which cannot be told from a control that answers 0.
  return h ? WinSendMsg(h, msg, mp1, mp2) : MRFROMLONG(0);
}

BOOL APIENTRY WinEnableControl(HWND hwndDlg, ULONG idItem, BOOL fEnable) {
  HWND h = WinWindowFromID(hwndDlg, idItem);
  return h ? WinEnableWindow(h, fEnable) : FALSE;
}

// Converts the points in place. The window is not used: the units are the system's, the same for
// every dialog.
BOOL APIENTRY WinMapDlgPoints(HWND, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords) {
  if (!prgwptl) return FALSE;
  os2host::DialogUnits du = os2host::SystemDialogUnits();
  for (ULONG i = 0; i < cwpt; ++i) {
    if (fCalcWindowCoords) {
      prgwptl[i].x = du.X(prgwptl[i].x);
      prgwptl[i].y = du.Y(prgwptl[i].y);
    } else {
      // Multiplies before dividing to lose less, and the division drops the remainder: with a
      // character width of 6, 10 pixels give 40 / 6 = 6 units.
      prgwptl[i].x = prgwptl[i].x * 4 / du.charWidth;
      prgwptl[i].y = prgwptl[i].y * 8 / du.charHeight;
    }
  }
  return TRUE;
}

}  // extern "C"
