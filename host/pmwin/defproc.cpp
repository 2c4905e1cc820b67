// The default window procedure.
#include "host/pmwin/wm_state.h"

namespace os2host {

void TopLevelFocusChange(HWND top, MPARAM mp1, MPARAM mp2);

extern "C" MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Win(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_FOCUSCHANGE: {
      // Passed up to the top-level window, which sends the activation and
      // focus messages.
      Window* parent = WinQuiet(w->parent);
      if (parent && parent != Desktop() && parent->hwnd != HWND_OBJECT)
        return WinSendMsg(w->parent, WM_FOCUSCHANGE, mp1, mp2);
      if (IsTop(w)) TopLevelFocusChange(hwnd, mp1, mp2);
      return 0;
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK:
    case WM_BUTTON3DBLCLK: {
      if (TrackingMouse(hwnd, msg, mp1)) return MRFROMLONG(TRUE);
      // A click activates the window's frame.
      Window* top = TopOf(w);
      if (top && top->is_frame && WM().active != top->hwnd && !(top->style & WS_DISABLED))
        WinSetActiveWindow(HWND_DESKTOP, top->hwnd);
      return 0;
    }
    case WM_BUTTON1UP:
    case WM_BUTTON2UP:
    case WM_BUTTON3UP:
    case WM_MOUSEMOVE:
      if (TrackingMouse(hwnd, msg, mp1)) return MRFROMLONG(TRUE);
      if (msg == WM_MOUSEMOVE) {
        WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
        return MRFROMLONG(TRUE);
      }
      return 0;
    case WM_PAINT: {
      HPS hps = WinBeginPaint(hwnd, 0, nullptr);
      if (hps) WinEndPaint(hps);
      return 0;
    }
    case WM_CLOSE:
      WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const SWP* pair = static_cast<const SWP*>(PVOIDFROMMP(mp1));
      if (!pair) return 0;
      if (pair[0].cx != pair[1].cx || pair[0].cy != pair[1].cy)
        WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(pair[1].cx, pair[1].cy), MPFROM2SHORT(pair[0].cx, pair[0].cy));
      w = WinQuiet(hwnd);
      if (w && (pair[0].x != pair[1].x || pair[0].y != pair[1].y) && w->cls && (w->cls->style & CS_MOVENOTIFY))
        WinSendMsg(hwnd, WM_MOVE, MPVOID, MPVOID);
      return 0;
    }
    case WM_SETWINDOWPARAMS:
    case WM_QUERYWINDOWPARAMS:
      return DefWindowParams(w, msg, static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1)));
    case WM_SYSCOMMAND: {
      // System commands belong to the frame. A client is where the frame
      // sent it, so the frame's own processing follows without a round trip.
      Window* parent = WinQuiet(w->parent);
      if (!parent || parent == Desktop() || parent->hwnd == HWND_OBJECT) return 0;
      if (parent->is_frame && w->id == FID_CLIENT) return FrameSysCommand(parent->hwnd, mp1);
      return WinSendMsg(w->parent, msg, mp1, mp2);
    }
    case WM_HELP: {
      // One request per press: a client asks for its frame; a control hands
      // the press to its owner, which is a dialog, a client or a control
      // nearer to one.
      Window* parent = WinQuiet(w->parent);
      if (!parent || parent == Desktop() || parent->hwnd == HWND_OBJECT) return 0;
      if (parent->is_frame && w->id == FID_CLIENT) {
        DefaultFrameHelp(parent->hwnd);
        return 0;
      }
      HWND owner = w->owner ? w->owner : w->parent;
      if (owner != hwnd) WinSendMsg(owner, WM_HELP, mp1, mp2);
      return 0;
    }
    case WM_CONTROLPOINTER:
      return MRFROMLONG(LONGFROMMP(mp2));
    case WM_ERASEBACKGROUND:
    case WM_ADJUSTWINDOWPOS:
    case WM_QUERYDLGCODE:
    case WM_TRANSLATEACCEL:
    case WM_CHAR:
    default:
      return 0;
  }
}

}  // namespace os2host
