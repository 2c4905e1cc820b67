// A button's state lives in one ButtonState; every way of pressing it (mouse
// release inside, space bar, BM_CLICK, Enter through the dialog) ends in
// Click(), and the per-kind behaviour comes from one small table.
#include "host/pmwin/button.h"

#include <vector>

#include "host/pmgpi/look.h"
#include "host/pmwin/control_common.h"
#include "host/pmwin/control_text.h"
#include "host/pmwin/dialog.h"

namespace os2host {

namespace {

// One of these exists per button from WM_CREATE to WM_DESTROY; a window without one gets only
// default processing.
struct ButtonState {
  USHORT check = 0;     // 0 unchecked, 1 checked, 2 indeterminate
  bool hilite = false;  // drawn pressed
  // Set from the press of button 1 until its release; pointer moves change the highlight only
  // while it is set.
  bool tracking = false;
  bool focus = false;
};

ControlStates<ButtonState>& States() {
  static ControlStates<ButtonState> s;
  return s;
}

struct KindInfo {
  ButtonKind kind;
  bool autoToggle;
  USHORT dlgCode;
};

// Indexed by the primary style (BS_PUSHBUTTON ... BS_USERBUTTON).
const KindInfo kKinds[] = {
    {ButtonKind::Push, false, DLGC_BUTTON | DLGC_PUSHBUTTON},
    {ButtonKind::Check, false, DLGC_BUTTON | DLGC_CHECKBOX},
    {ButtonKind::Check, true, DLGC_BUTTON | DLGC_CHECKBOX},
    {ButtonKind::Radio, false, DLGC_BUTTON | DLGC_RADIOBUTTON},
    {ButtonKind::Radio, true, DLGC_BUTTON | DLGC_RADIOBUTTON},
    {ButtonKind::ThreeState, false, DLGC_BUTTON | DLGC_CHECKBOX},
    {ButtonKind::ThreeState, true, DLGC_BUTTON | DLGC_CHECKBOX},
    {ButtonKind::User, false, DLGC_BUTTON},
};

// The primary style is the index into kKinds: 4 gives a Radio that toggles itself, while a value
// past the end, such as 9, falls back to entry 0, the push button.
const KindInfo& InfoOf(ULONG style) {
  ULONG k = style & BS_PRIMARYSTYLES;
  return kKinds[k < sizeof(kKinds) / sizeof(kKinds[0]) ? k : 0];
}

// Siblings in creation order from the group start (WS_GROUP) to the next.
std::vector<HWND> RadioGroupOf(HWND hwnd) {
  HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  std::vector<HWND> all = ChildrenInOrder(parent);
  size_t me = 0;
  while (me < all.size() && all[me] != hwnd) ++me;
  // A window not found among its parent's children forms a group of its own.
  if (me == all.size()) return {hwnd};
  // Walks back to the nearest sibling with WS_GROUP, or to the first child. With A (WS_GROUP), B,
  // C, D (WS_GROUP), a call for C starts at index 2, stops at 0 and yields A, B, C.
  size_t first = me;
  while (first > 0 && !(WindowStyle(all[first]) & WS_GROUP)) --first;
  std::vector<HWND> group;
  for (size_t i = first; i < all.size(); ++i) {
    // The first member may carry WS_GROUP itself, so only a later one ends the group.
    if (i > first && (WindowStyle(all[i]) & WS_GROUP)) break;
    group.push_back(all[i]);
  }
  return group;
}

void Repaint(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

// The setters return at once when nothing changes.
void SetHilite(HWND hwnd, ButtonState* s, bool on) {
  if (s->hilite == on) return;
  s->hilite = on;
  Repaint(hwnd);
}

// Returns the state before the change, which BM_SETCHECK hands back to its sender.
USHORT SetCheck(HWND hwnd, ButtonState* s, USHORT state) {
  USHORT old = s->check;
  if (old == state) return old;
  s->check = state;
  Repaint(hwnd);
  return old;
}

// A push button posts its command, so the owner acts on it after Click has returned. The other
// kinds update their check state first and then send BN_CLICKED, so an owner that queries the
// button sees the new state.
void Click(HWND hwnd, bool byPointer) {
  ButtonState* s = States().Get(hwnd);
  if (!s || !WinIsWindowEnabled(hwnd)) return;
  ULONG style = WindowStyle(hwnd);
  const KindInfo& info = InfoOf(style);
  USHORT id = WindowId(hwnd);
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  switch (info.kind) {
    case ButtonKind::Push:
      if (!owner) return;
      // BS_HELP is tested first and so wins over BS_SYSCOMMAND.
      if (style & BS_HELP) {
        WinPostMsg(owner, WM_HELP, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, byPointer));
      } else {
        WinPostMsg(owner, (style & BS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND, MPFROMSHORT(id),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, byPointer));
      }
      return;
    case ButtonKind::Check:
      if (info.autoToggle) SetCheck(hwnd, s, s->check ? 0 : 1);
      break;
    case ButtonKind::ThreeState:
      // Cycles 0, 1, 2 and back to 0.
      if (info.autoToggle) SetCheck(hwnd, s, static_cast<USHORT>((s->check + 1) % 3));
      break;
    case ButtonKind::Radio:
      if (info.autoToggle) {
        // The other radio buttons of the group are cleared before this one is set. Clicking a
        // checked button leaves it checked, as SetCheck then finds nothing to change.
        for (HWND other : RadioGroupOf(hwnd)) {
          if (other == hwnd || !ClassIs(other, "#3")) continue;
          if (ButtonKindOf(WindowStyle(other)) != ButtonKind::Radio) continue;
          WinSendMsg(other, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
        }
        SetCheck(hwnd, s, 1);
      }
      break;
    case ButtonKind::User:
      break;
  }
  // The messages sent above can run program code that destroys the button, and NotifyOwner still
  // has to read its id and owner.
  if (WinIsWindow(NULLHANDLE, hwnd)) NotifyOwner(hwnd, BN_CLICKED);
}

void PaintButton(HWND hwnd, const ButtonState& s) {
  ControlPaint paint(hwnd);
  const HPS hps = paint.hps();
  if (!hps) return;
  RECTL r = ClientRect(hwnd);
  ULONG style = WindowStyle(hwnd);
  bool enabled = WinIsWindowEnabled(hwnd);
  LONG textColor = enabled ? look::kDark : look::kDisabled;
  std::string text = WindowText(hwnd);
  const KindInfo& info = InfoOf(style);
  namespace gl = gpi::look;
  const gl::Palette pal;
  // These bits are common to all kinds; the default and checked bits are added at the drawing
  // calls that use them.
  unsigned state = (s.hilite ? unsigned{gl::kPressed} : 0u) | (enabled ? 0u : unsigned{gl::kDisabled}) | (s.focus ? unsigned{gl::kFocused} : 0u);
  if (info.kind == ButtonKind::Push || info.kind == ButtonKind::User) {
    Fill(hps, r, look::kFace);
    if (!(style & BS_NOBORDER)) gl::Button(hps, r, pal, state | ((style & BS_DEFAULT) ? unsigned{gl::kDefault} : 0u));
    RECTL tr = Inset(r, 3, 3);
    // Pressed text moves one pixel right and down; y grows upwards, so down means subtracting.
    if (s.hilite) { tr.xLeft += 1; tr.xRight += 1; tr.yBottom -= 1; tr.yTop -= 1; }
    DrawText(hps, text, tr, textColor, DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    if (s.focus) FocusFrame(hps, Inset(r, (style & BS_DEFAULT) ? 4 : 3, (style & BS_DEFAULT) ? 4 : 3));
  } else {
    Fill(hps, r, look::kFace);
    FontBox f = QueryFont(hps);
    // The box follows the font but fits the window, with a minimum of 6. With font height 16 and a
    // window 20 high, box is 13 and starts (20 - 13) / 2 = 3 above the bottom.
    LONG box = std::min<LONG>(f.height - 3, r.yTop - r.yBottom);
    if (box < 6) box = 6;
    LONG by = r.yBottom + (r.yTop - r.yBottom - box) / 2;
    RECTL b{r.xLeft + 1, by, r.xLeft + 1 + box, by + box};
    if (info.kind == ButtonKind::Radio) {
      gl::RadioButton(hps, b, pal, state | (s.check ? unsigned{gl::kChecked} : 0u));
    } else {
      // State 2 is drawn as an unchecked box with a filled centre, so only 1 sets the checked bit.
      gl::CheckBox(hps, b, pal, state | (s.check == 1 ? unsigned{gl::kChecked} : 0u));
      if (s.check == 2) Fill(hps, Inset(b, 3, 3), look::kShadow);  // indeterminate
    }
    RECTL tr{b.xRight + 4, r.yBottom, r.xRight, r.yTop};
    DrawText(hps, text, tr, textColor, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
    if (s.focus) {
      // The frame surrounds the label as shown, measured without its mnemonic mark, and is cut off
      // at the window's right edge.
      LONG w = TextWidth(hps, ParseMnemonic(text).shown);
      RECTL fr{tr.xLeft - 2, r.yBottom + 1, std::min(tr.xLeft + w + 2, r.xRight), r.yTop - 1};
      FocusFrame(hps, fr);
    }
  }
}

// The casts keep the coordinates signed: with the mouse captured, a pointer two pixels left of the
// window arrives as 0xFFFE and must read as -2. The right and top edges count as outside.
bool Inside(HWND hwnd, MPARAM mp1) {
  RECTL r = ClientRect(hwnd);
  SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

}  // namespace

ButtonKind ButtonKindOf(ULONG style) { return InfoOf(style).kind; }
bool IsAutoButton(ULONG style) { return InfoOf(style).autoToggle; }

// Drops the state of every button; the class table runs it at startup before the class is
// registered.
void ResetButtons() { States().Clear(); }

MRESULT EXPENTRY ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ButtonState* s = States().Get(hwnd);
  switch (msg) {
    case WM_CREATE:
      States().Create(hwnd);
      return MRFROMLONG(FALSE);
    case WM_DESTROY:
      States().Erase(hwnd);
      return MRFROMLONG(0);
    default:
      break;
  }
  // Reached without state before WM_CREATE or after WM_DESTROY; everything below may use s.
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case BM_CLICK:
      Click(hwnd, false);
      return MRFROMLONG(0);
    case BM_QUERYCHECK:
      return MRFROMSHORT(s->check);
    case BM_SETCHECK:
      return MRFROMSHORT(SetCheck(hwnd, s, SHORT1FROMMP(mp1)));
    case BM_QUERYHILITE:
      return MRFROMSHORT(s->hilite);
    case BM_SETHILITE: {
      bool old = s->hilite;
      SetHilite(hwnd, s, SHORT1FROMMP(mp1) != 0);
      return MRFROMSHORT(old);
    }
    // Gives the position of the first checked button in the group, counting only "#3" windows:
    // unchecked, static text, checked gives 1. The result is -1 when none is checked.
    case BM_QUERYCHECKINDEX: {
      SHORT index = 0;
      for (HWND other : RadioGroupOf(hwnd)) {
        if (!ClassIs(other, "#3")) continue;
        if (SHORT1FROMMR(WinSendMsg(other, BM_QUERYCHECK, MPVOID, MPVOID))) return MRFROMSHORT(index);
        ++index;
      }
      return MRFROMSHORT(-1);
    }
    case BM_SETDEFAULT: {
      ULONG style = WindowStyle(hwnd);
      // The default mark is kept in the window style itself, where painting and WM_QUERYDLGCODE
      // read it.
      ULONG next = SHORT1FROMMP(mp1) ? (style | BS_DEFAULT) : (style & ~BS_DEFAULT);
      if (next != style) {
        WinSetWindowULong(hwnd, QWL_STYLE, next);
        Repaint(hwnd);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_QUERYDLGCODE: {
      USHORT code = InfoOf(WindowStyle(hwnd)).dlgCode;
      if (WindowStyle(hwnd) & BS_DEFAULT) code |= DLGC_DEFAULT;
      return MRFROMSHORT(code);
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      WinDefWindowProc(hwnd, msg, mp1, mp2);  // a click activates the frame
      // Activation can run other window procedures, which may destroy or disable this button, so
      // both are checked again.
      if (!States().Get(hwnd) || !WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
      if (!(WindowStyle(hwnd) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
      // The focus change can destroy the button too; s must not be touched after that.
      if (!WinIsWindow(NULLHANDLE, hwnd)) return MRFROMLONG(TRUE);
      s->tracking = true;
      // Capture brings the release here even when the pointer has left the button; without it
      // tracking would stay set.
      WinSetCapture(HWND_DESKTOP, hwnd);
      SetHilite(hwnd, s, true);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      // Dragging out lifts the button and dragging back in presses it again.
      if (s->tracking) SetHilite(hwnd, s, Inside(hwnd, mp1));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
      if (!s->tracking) return MRFROMLONG(TRUE);
      s->tracking = false;
      WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      SetHilite(hwnd, s, false);
      // A release outside cancels the press. Click comes last because the owner may destroy the
      // button during it, and s is not used afterwards.
      if (Inside(hwnd, mp1)) Click(hwnd, true);
      return MRFROMLONG(TRUE);
    case WM_CHAR: {
      CHARMSG m = CHARMSG_FROM(mp1, mp2);
      bool space = ((m.fs & KC_VIRTUALKEY) && m.vkey == VK_SPACE) || ((m.fs & KC_CHAR) && m.chr == ' ');
      if (space && !(m.fs & (KC_CTRL | KC_ALT))) {
        // Pressed on the key going down: a script or display that sends no
        // release still presses the button once; repeats do not.
        if (!(m.fs & (KC_KEYUP | KC_PREVDOWN))) Click(hwnd, false);
        // Releases and repeats of the space bar are consumed as well, so the owner does not see
        // them.
        return MRFROMLONG(TRUE);
      }
      // Other keys, including space with Ctrl or Alt, are left to the owner.
      return ForwardToOwner(hwnd, msg, mp1, mp2);
    }
    case WM_SETFOCUS:
      s->focus = SHORT1FROMMP(mp2) != 0;
      if (s->focus) DialogFocusMoved(hwnd);
      // The dialog's reaction to the focus change may have destroyed the button, so its state is
      // fetched again.
      s = States().Get(hwnd);
      if (!s) return MRFROMLONG(0);
      if (!s->focus) SetHilite(hwnd, s, false);
      Repaint(hwnd);
      return MRFROMLONG(0);
    case WM_ENABLE:
      Repaint(hwnd);
      return MRFROMLONG(0);
    case WM_SETWINDOWPARAMS: {
      // The default processing stores the new text first, so that the repaint draws it.
      MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
      Repaint(hwnd);
      return r;
    }
    case WM_PAINT:
      PaintButton(hwnd, *s);
      return MRFROMLONG(0);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace os2host
