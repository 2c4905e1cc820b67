/*
 * Runs the scroll bar control, with one ScrollBarState per window from WM_CREATE to WM_DESTROY.
 * Mouse and keyboard input does not set the position: it sends the owner WM_VSCROLL or WM_HSCROLL,
 * and the owner answers with SBM_ messages that change the range. Layout and hit tests are
 * computed from the current range each time they are needed. A press takes the capture and, except
 * on the thumb, starts a repeat timer; the release ends both and sends SB_ENDSCROLL. Since the
 * owner's handler may destroy the bar, state must be checked again after a command before it is
 * used.
 */
#include "host/pmwin/scrollbar.h"

#include <algorithm>

#include "host/pmgpi/look.h"
#include "host/pmwin/control_common.h"
#include "host/pmwin/dialog.h"
#include "host/pmwin/scrollbar_geometry.h"

namespace os2host {

namespace {

constexpr ULONG kRepeatTimer = 0x7FF1;
// The first wait is longer so that a short click sends one command. Held for a second, an arrow
// repeats at about 400, 460 and so on up to 1000 ms, some eleven times.
constexpr ULONG kFirstRepeatMs = 400;
constexpr ULONG kRepeatMs = 60;

// A press is in progress exactly while pressed is not None. During a thumb drag, dragThumb rather
// than range.pos says where the thumb is drawn.
struct ScrollBarState {
  ScrollRange range;
  ScrollPart pressed = ScrollPart::None;  // part held down by the mouse
  bool pressedInside = false;
  int dragOffset = 0;      // pointer minus thumb start, while dragging
  int dragThumb = -1;      // thumb start while dragging, -1 otherwise
  USHORT keyDown = 0;      // virtual key that sent the last command
  int pointer = 0;         // where the pointer is along the bar, while pressed
};

ControlStates<ScrollBarState>& States() {
  static ControlStates<ScrollBarState> s;
  return s;
}

bool Vertical(HWND hwnd) { return WindowStyle(hwnd) & SBS_VERT; }

// The bar's length and thickness; "along" runs from the up/left arrow.
ScrollGeometry Geometry(HWND hwnd, const ScrollBarState& s) {
  RECTL r = ClientRect(hwnd);
  LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
  return Vertical(hwnd) ? LayoutScrollBar(h, w, s.range) : LayoutScrollBar(w, h, s.range);
}

// Window y grows upward, so a vertical bar is flipped: with yTop 100, y 99 gives 0 and y 0 gives
// 99. The casts to SHORT keep the sign of coordinates outside the window, which arrive while the
// mouse is captured.
int Along(HWND hwnd, MPARAM mp1) {
  SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  if (!Vertical(hwnd)) return x;
  RECTL r = ClientRect(hwnd);
  return static_cast<int>(r.yTop - 1 - y);
}

// WinSendMsg returns only after the owner has handled the command, so the range may have changed,
// or the bar be gone, by then. Without an owner nothing is sent.
void Command(HWND hwnd, USHORT cmd, SHORT pos) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return;
  WinSendMsg(owner, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MPFROMSHORT(WindowId(hwnd)), MPFROM2SHORT(pos, cmd));
}

// 0 for the thumb and None, which RepeatPressed takes as nothing to repeat.
USHORT CommandFor(ScrollPart p) {
  switch (p) {
    case ScrollPart::LineUp: return SB_LINEUP;
    case ScrollPart::LineDown: return SB_LINEDOWN;
    case ScrollPart::PageUp: return SB_PAGEUP;
    case ScrollPart::PageDown: return SB_PAGEDOWN;
    default: return 0;
  }
}

// The part still under the pointer decides whether a held button repeats.
void RepeatPressed(HWND hwnd, ScrollBarState* s) {
  USHORT cmd = CommandFor(s->pressed);
  // Off the part the repeat only pauses: the timer keeps running, so coming back resumes it.
  if (!cmd || !s->pressedInside) return;
  if (s->pressed == ScrollPart::PageUp || s->pressed == ScrollPart::PageDown) {
    // Paging stops when the thumb reaches the pointer.
    ScrollGeometry g = Geometry(hwnd, *s);
    if (HitScrollBar(g, s->range, s->pointer) != s->pressed) return;
  }
  Command(hwnd, cmd, static_cast<SHORT>(s->range.pos));
}

void Paint(HWND hwnd, const ScrollBarState& s) {
  ControlPaint paint(hwnd);
  const HPS hps = paint.hps();
  if (!hps) return;
  RECTL r = ClientRect(hwnd);
  bool vert = Vertical(hwnd);
  // A bar with nothing to scroll, last equal to first, is drawn disabled and without a thumb even
  // when its window is enabled.
  bool enabled = WinIsWindowEnabled(hwnd) && s.range.last > s.range.first;
  ScrollGeometry g = Geometry(hwnd, s);
  if (s.dragThumb >= 0) g.thumbStart = s.dragThumb;
  // A span along the bar as a rectangle of the window.
  auto span = [&](int from, int len) {
    // Measured down from the top: with yTop 100, from 0 and length 16 cover y 84 to 100.
    if (vert) return RECTL{r.xLeft, r.yTop - from - len, r.xRight, r.yTop - from};
    return RECTL{r.xLeft + from, r.yBottom, r.xLeft + from + len, r.yTop};
  };
  Fill(hps, r, look::kTrough);
  namespace gl = gpi::look;
  const gl::Palette pal;
  unsigned dis = enabled ? 0u : unsigned{gl::kDisabled};
  bool upPressed = s.pressed == ScrollPart::LineUp && s.pressedInside;
  bool downPressed = s.pressed == ScrollPart::LineDown && s.pressedInside;
  gl::ArrowButton(hps, span(0, g.arrow), vert ? gl::Arrow::Up : gl::Arrow::Left, pal,
                  dis | (upPressed ? unsigned{gl::kPressed} : 0u));
  gl::ArrowButton(hps, span(g.length - g.arrow, g.arrow), vert ? gl::Arrow::Down : gl::Arrow::Right, pal,
                  dis | (downPressed ? unsigned{gl::kPressed} : 0u));
  if (enabled && g.thumbLength > 0) gl::Button(hps, span(g.thumbStart, g.thumbLength), pal, 0);
}

}  // namespace

// Bars that still exist afterwards have no state, and their messages go to the default procedure.
void ResetScrollBars() { States().Clear(); }

MRESULT EXPENTRY ScrollBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    ScrollBarState* s = States().Create(hwnd);
    // Control data is read only when its cb covers the whole structure; otherwise the range keeps
    // its defaults.
    if (auto* cd = static_cast<const SBCDATA*>(PVOIDFROMMP(mp1)); cd && cd->cb >= sizeof(SBCDATA)) {
      s->range = ScrollRange{cd->posFirst, cd->posLast, cd->posThumb, cd->cVisible, cd->cTotal};
      s->range.Clamp();
    }
    return MRFROMLONG(FALSE);
  }
  if (msg == WM_DESTROY) {
    States().Erase(hwnd);
    return MRFROMLONG(0);
  }
  ScrollBarState* s = States().Get(hwnd);
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case SBM_SETSCROLLBAR: {
      ScrollRange next = s->range;
      next.pos = static_cast<SHORT>(SHORT1FROMMP(mp1));
      next.first = static_cast<SHORT>(SHORT1FROMMP(mp2));
      next.last = static_cast<SHORT>(SHORT2FROMMP(mp2));
      next.Clamp();
      // Compared after clamping, so setting the same out-of-range position again does not repaint.
      if (next.pos != s->range.pos || next.first != s->range.first || next.last != s->range.last) {
        s->range = next;
        WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return MRFROMLONG(TRUE);
    }
    case SBM_SETPOS: {
      ScrollRange next = s->range;
      next.pos = static_cast<SHORT>(SHORT1FROMMP(mp1));
      next.Clamp();
      if (next.pos != s->range.pos) {
        s->range = next;
        // During a drag the thumb is drawn at dragThumb, so a new position changes nothing
        // visible; WM_BUTTON1UP repaints.
        if (s->dragThumb < 0) WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return MRFROMLONG(TRUE);
    }
    case SBM_QUERYPOS:
      return MRFROMSHORT(s->range.pos);
    case SBM_QUERYRANGE:
      return MRFROM2SHORT(s->range.first, s->range.last);
    case SBM_SETTHUMBSIZE: {
      int vis = static_cast<SHORT>(SHORT1FROMMP(mp1)), tot = static_cast<SHORT>(SHORT2FROMMP(mp1));
      if (vis != s->range.visible || tot != s->range.total) {
        s->range.visible = vis;
        s->range.total = tot;
        WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_QUERYDLGCODE:
      return MRFROMSHORT(DLGC_SCROLLBAR);
    case WM_SETFOCUS:
      if (SHORT1FROMMP(mp2)) DialogFocusMoved(hwnd);
      return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
      WinDefWindowProc(hwnd, msg, mp1, mp2);
      // The state is looked up again because s was fetched before the default procedure ran.
      if (!WinIsWindowEnabled(hwnd) || !States().Get(hwnd)) return MRFROMLONG(TRUE);
      ScrollGeometry g = Geometry(hwnd, *s);
      int along = Along(hwnd, mp1);
      ScrollPart part = HitScrollBar(g, s->range, along);
      if (part == ScrollPart::None) return MRFROMLONG(TRUE);
      s->pressed = part;
      s->pressedInside = true;
      s->pointer = along;
      // With the capture, moves and the release arrive even when the pointer has left the bar.
      WinSetCapture(HWND_DESKTOP, hwnd);
      if (part == ScrollPart::Thumb) {
        // Keeps the grip on the thumb: pressed at 50 with the thumb at 40, the offset is 10, and
        // moving to 75 asks for a start of 65.
        s->dragOffset = along - g.thumbStart;
        s->dragThumb = g.thumbStart;
      } else {
        WinInvalidateRect(hwnd, nullptr, FALSE);
        Command(hwnd, CommandFor(part), static_cast<SHORT>(s->range.pos));
        // The command just sent may have destroyed the bar, so the timer starts only if the window
        // is still there.
        if (WinIsWindow(NULLHANDLE, hwnd)) WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer, kFirstRepeatMs);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE: {
      if (s->pressed == ScrollPart::None) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      ScrollGeometry g = Geometry(hwnd, *s);
      int along = Along(hwnd, mp1);
      s->pointer = along;
      if (s->pressed == ScrollPart::Thumb) {
        int start = std::clamp(along - s->dragOffset, g.troughStart(),
                               g.troughStart() + g.troughLength() - g.thumbLength);
        // The owner hears of a move only when the thumb's start changes, not while the pointer
        // runs on past an end of the trough.
        if (start != s->dragThumb) {
          s->dragThumb = start;
          WinInvalidateRect(hwnd, nullptr, FALSE);
          Command(hwnd, SB_SLIDERTRACK, static_cast<SHORT>(PositionForThumb(g, s->range, start)));
        }
      } else {
        // While paging, the whole length counts as inside, because the thumb moves under a still
        // pointer; RepeatPressed makes the finer test. An arrow must still be under the pointer.
        bool inside = along >= 0 && along < g.length &&
                      (s->pressed == ScrollPart::PageUp || s->pressed == ScrollPart::PageDown ||
                       HitScrollBar(g, s->range, along) == s->pressed);
        if (inside != s->pressedInside) {
          s->pressedInside = inside;
          WinInvalidateRect(hwnd, nullptr, FALSE);
        }
      }
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1UP: {
      if (s->pressed == ScrollPart::None) return MRFROMLONG(TRUE);
      ScrollPart part = s->pressed;
      // Cleared before the capture is released and the owner called, so messages arriving
      // meanwhile find no press in progress.
      s->pressed = ScrollPart::None;
      WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer);
      WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      if (part == ScrollPart::Thumb) {
        ScrollGeometry g = Geometry(hwnd, *s);
        SHORT pos = static_cast<SHORT>(PositionForThumb(g, s->range, s->dragThumb));
        // Reset after the position is computed from it, but before the command, so that an
        // SBM_SETPOS sent in reply repaints.
        s->dragThumb = -1;
        Command(hwnd, SB_SLIDERPOSITION, pos);
      }
      if (!States().Get(hwnd)) return MRFROMLONG(TRUE);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      // Reads range.pos only now, so the closing command carries the position the owner has just
      // set.
      Command(hwnd, SB_ENDSCROLL, static_cast<SHORT>(s->range.pos));
      return MRFROMLONG(TRUE);
    }
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != kRepeatTimer) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      // A tick that arrives after the release only stops the timer.
      if (s->pressed == ScrollPart::None) {
        WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer);
      } else {
        // Replaces the long first wait with the short one. It comes before RepeatPressed, whose
        // command may destroy the bar.
        WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer, kRepeatMs);
        RepeatPressed(hwnd, s);
      }
      return MRFROMLONG(0);
    case WM_CHAR: {
      CHARMSG m = CHARMSG_FROM(mp1, mp2);
      if (!(m.fs & KC_VIRTUALKEY) || (m.fs & (KC_CTRL | KC_ALT))) return ForwardToOwner(hwnd, msg, mp1, mp2);
      USHORT cmd = 0;
      bool vert = Vertical(hwnd);
      // Arrow keys across the bar's direction leave cmd at 0 and go on to the owner; the page keys
      // work for both directions.
      switch (m.vkey) {
        case VK_UP: cmd = vert ? SB_LINEUP : 0; break;
        case VK_DOWN: cmd = vert ? SB_LINEDOWN : 0; break;
        case VK_LEFT: cmd = vert ? 0 : SB_LINELEFT; break;
        case VK_RIGHT: cmd = vert ? 0 : SB_LINERIGHT; break;
        case VK_PAGEUP: cmd = SB_PAGEUP; break;
        case VK_PAGEDOWN: cmd = SB_PAGEDOWN; break;
        default: break;
      }
      if (!cmd) return ForwardToOwner(hwnd, msg, mp1, mp2);
      if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
      if (m.fs & KC_KEYUP) {
        // Only the release of the key that sent the last command ends the scroll, so a key held
        // through many repeats gives one SB_ENDSCROLL.
        if (s->keyDown == m.vkey) {
          s->keyDown = 0;
          Command(hwnd, SB_ENDSCROLL, static_cast<SHORT>(s->range.pos));
        }
      } else {
        // Stored before the command, since s may no longer be valid after it.
        s->keyDown = m.vkey;
        Command(hwnd, cmd, static_cast<SHORT>(s->range.pos));
      }
      return MRFROMLONG(TRUE);
    }
    case WM_ENABLE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(0);
    case WM_PAINT:
      Paint(hwnd, *s);
      return MRFROMLONG(0);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace os2host
