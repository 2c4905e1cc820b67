// The mouse wheel: a notch scrolls the window under the pointer as its
// scroll bar's arrows do, a few lines at a time.
//
// PM programs of this age know no wheel message; what they know is the
// scroll bar's WM_VSCROLL and WM_HSCROLL. So the wheel finds the nearest
// scroll bar of its direction, from the window under the pointer outwards
// (a list box's own bar, a frame's FID_VERTSCROLL), and has that bar speak
// as if its arrow had been clicked, ending with SB_ENDSCROLL as a click does.
#include "host/pmwin/wm_state.h"
#include "os2/pmwinctl.h"

namespace os2host {
namespace {

constexpr int kLinesPerNotch = 3;

bool IsScrollBar(HWND h, bool vertical) {
  const Window* w = WinQuiet(h);
  if (!w || !w->cls || w->cls->name != "#8") return false;
  const bool vert = (w->style & SBS_VERT) != 0;
  return vert == vertical && WinIsWindowVisible(h);
}

HWND ScrollBarNear(HWND from, bool vertical) {
  for (HWND w = from; w && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_PARENT)) {
    if (IsScrollBar(w, vertical)) return w;
    for (HWND c = WinQueryWindow(w, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT))
      if (IsScrollBar(c, vertical)) return c;
  }
  return 0;
}

}  // namespace

void DeliverWheel(Window* top, POINTL screen, int notches, bool vertical) {
  // A window that a modal dialog has disabled does not scroll either.
  if (!top || !notches || !WinIsWindowEnabled(top->hwnd)) return;
  POINTL pt = screen;
  HWND under = WinWindowFromPoint(HWND_DESKTOP, &pt, TRUE);
  if (!under) under = top->hwnd;
  HWND bar = ScrollBarNear(under, vertical);
  if (!bar || !WinIsWindowEnabled(bar)) return;
  HWND owner = WinQueryWindow(bar, QW_OWNER);
  if (!owner) return;
  const ULONG msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  const USHORT id = WinQueryWindowUShort(bar, QWS_ID);
  // Up and left are the negative notches.
  const USHORT cmd = notches < 0 ? (vertical ? SB_LINEUP : SB_LINELEFT) : (vertical ? SB_LINEDOWN : SB_LINERIGHT);
  const int lines = (notches < 0 ? -notches : notches) * kLinesPerNotch;
  for (int i = 0; i < lines; ++i) {
    if (!WinIsWindow(0, bar) || !WinIsWindow(0, owner)) return;  // the owner may close itself
    SHORT pos = SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, MPVOID, MPVOID));
    WinSendMsg(owner, msg, MPFROMSHORT(id), MPFROM2SHORT(pos, cmd));
  }
  if (!WinIsWindow(0, bar) || !WinIsWindow(0, owner)) return;
  SHORT pos = SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, MPVOID, MPVOID));
  WinSendMsg(owner, msg, MPFROMSHORT(id), MPFROM2SHORT(pos, SB_ENDSCROLL));
}

}  // namespace os2host
