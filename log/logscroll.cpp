// Scrolling the log: by lines vertically, by pixels horizontally, from the
// scroll bars, the keys and the jump commands. Scrolling moves the pixels
// that stay and paints only the strip that comes into view.
#include "log/logwindow_parts.h"

namespace tarnvik {

namespace {

struct ScrollCommand {
  USHORT command;
  SHORT slider;  // the thumb's position, for the slider commands
};

ScrollCommand Unpack(MPARAM mp2) {
  return {SHORT2FROMMP(mp2), static_cast<SHORT>(SHORT1FROMMP(mp2))};
}

// d limited so that pos + d stays within 0 and max.
LONG Clamp(LONG d, LONG pos, LONG max) {
  if (d > max - pos) d = max - pos;
  if (d < -pos) d = -pos;
  return d;
}

// The vertical step in lines. The view follows the thumb while it is
// dragged.
LONG VerticalStep(const LogView& v, ScrollCommand c) {
  const LONG rows = v.LineHeight > 0 ? v.ClientHeight / v.LineHeight : 0;
  const LONG page = rows > 0 ? rows : 1;  // a client lower than a row still pages by a line
  switch (c.command) {
    case SB_LINEUP: return -1;
    case SB_LINEDOWN: return 1;
    case SB_PAGEUP: return -page;
    case SB_PAGEDOWN: return page;
    case SB_SLIDERTRACK: return c.slider - v.TopLine;
    default: return 0;
  }
}

// The horizontal step in pixels. The view moves only when the thumb is
// released.
LONG HorizontalStep(const LogView& v, ScrollCommand c) {
  switch (c.command) {
    case SB_LINELEFT: return -v.EmIncrement;
    case SB_LINERIGHT: return v.EmIncrement;
    case SB_PAGELEFT: return -8 * v.EmIncrement;
    case SB_PAGERIGHT: return 8 * v.EmIncrement;
    case SB_SLIDERPOSITION: return c.slider - v.HorzPos;
    default: return 0;
  }
}

}  // namespace

MRESULT ScrollLogVertically(LogWindow& w, MPARAM mp2) {
  LogView& v = w.View;
  const LONG d = Clamp(VerticalStep(v, Unpack(mp2)), v.TopLine, v.MaxTopLine);
  if (d != 0) {
    v.TopLine += d;
    WinScrollWindow(v.Client, 0, d * v.LineHeight, nullptr, nullptr, NULLHANDLE, nullptr, SW_INVALIDATERGN);
    WinSendMsg(v.VertScroll, SBM_SETPOS, MPFROMSHORT(v.TopLine), MPVOID);
    WinUpdateWindow(v.Client);
  }
  return MRFROMLONG(0);
}

MRESULT ScrollLogHorizontally(LogWindow& w, MPARAM mp2) {
  LogView& v = w.View;
  const LONG d = Clamp(HorizontalStep(v, Unpack(mp2)), v.HorzPos, v.MaxHorzPos);
  if (d != 0) {
    v.HorzPos += d;
    WinScrollWindow(v.Client, -d, 0, nullptr, nullptr, NULLHANDLE, nullptr, SW_INVALIDATERGN);
    WinSendMsg(v.HorzScroll, SBM_SETPOS, MPFROMSHORT(v.HorzPos), MPVOID);
    WinUpdateWindow(v.Client);
  }
  return MRFROMLONG(0);
}

bool ScrollLogByKey(LogWindow& w, MPARAM mp1, MPARAM mp2, MRESULT* result) {
  if (!(SHORT1FROMMP(mp1) & KC_VIRTUALKEY)) return false;
  HWND bar = NULLHANDLE;
  switch (SHORT2FROMMP(mp2)) {
    case VK_LEFT:
    case VK_RIGHT:
      bar = w.View.HorzScroll;
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_PAGEUP:
    case VK_PAGEDOWN:
      bar = w.View.VertScroll;
      break;
    default:
      return false;  // Home and End scroll only with Ctrl, as accelerators
  }
  // The scroll bar turns the key into a scroll command for the client.
  *result = WinSendMsg(bar, WM_CHAR, mp1, mp2);
  return true;
}

void JumpLog(LogWindow& w, bool toEnd) {
  LogView& v = w.View;
  v.TopLine = toEnd ? v.MaxTopLine : 0;
  WinSendMsg(v.VertScroll, SBM_SETPOS, MPFROMSHORT(v.TopLine), MPVOID);
  WinInvalidateRect(v.Client, nullptr, FALSE);
}

}  // namespace tarnvik
