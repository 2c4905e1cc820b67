// The focus, activation and the mouse capture.
//
// A focus change runs in this order: WM_FOCUSCHANGE (FALSE) to the window
// losing the focus, which the default procedures pass up to its top-level
// window; there, WM_SETFOCUS (FALSE) goes to the losing window and, when the
// active frame changes, WM_ACTIVATE (FALSE) to the old frame. Then
// WM_FOCUSCHANGE (TRUE) to the window gaining the focus, passed up the same
// way, whose top-level window sends WM_ACTIVATE (TRUE) to the new frame and
// WM_SETFOCUS (TRUE) to the new focus window. The focus and the active
// window are already the new ones while these messages run.
#include <algorithm>

#include "host/pmwin/wm_state.h"

namespace os2host {

namespace {

HWND FocusTargetOf(Window* top) {
  if (top->focus_save && WinQuiet(top->focus_save) && IsAncestorOf(top->hwnd, top->focus_save))
    return top->focus_save;
  HWND client = WinWindowFromID(top->hwnd, FID_CLIENT);
  return client ? client : top->hwnd;
}

bool Activatable(Window* t) {
  return t && IsTop(t) && t->is_frame && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) &&
         !(t->style & WS_MINIMIZED);
}

}  // namespace

extern "C" BOOL APIENTRY WinFocusChange(HWND, HWND hwndSetFocus, ULONG flFocusChange) {
  WindowManager& wm = WM();
  if (hwndSetFocus == HWND_DESKTOP) hwndSetFocus = 0;
  if (hwndSetFocus && !Win(hwndSetFocus)) return FALSE;
  HWND old = wm.focus;
  if (old && !WinQuiet(old)) old = 0;
  if (old == hwndSetFocus) return TRUE;
  Window* new_top = TopOf(WinQuiet(hwndSetFocus));
  if (hwndSetFocus && !new_top) return FALSE;  // under HWND_OBJECT
  HWND old_top = wm.active;
  HWND nt = new_top ? new_top->hwnd : 0;
  if (Window* ot = WinQuiet(old_top); ot && old && old_top != nt) ot->focus_save = old;

  wm.focus = hwndSetFocus;
  wm.active = nt;
  uint64_t serial = ++wm.focus_serial;
  ULONG same_frame = old_top == nt ? (FC_NOLOSEACTIVE | FC_NOSETACTIVE) : 0;
  wm.focus_changes.push_back({old, hwndSetFocus, serial});

  if (old) {
    WinSendMsg(old, WM_FOCUSCHANGE, MPFROMHWND(hwndSetFocus),
               MPFROM2SHORT(FALSE, flFocusChange | same_frame));
  } else if (WinQuiet(old_top) && old_top != nt) {
    // The old frame had no focus window; it is deactivated all the same.
    WinSendMsg(old_top, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(old_top));
  }
  if (wm.focus_serial == serial && hwndSetFocus && WinQuiet(hwndSetFocus)) {
    WinSendMsg(hwndSetFocus, WM_FOCUSCHANGE, MPFROMHWND(old), MPFROM2SHORT(TRUE, flFocusChange | same_frame));
  }
  auto& fc = WM().focus_changes;
  fc.erase(std::remove_if(fc.begin(), fc.end(), [&](const auto& c) { return c.serial == serial; }), fc.end());
  if (new_top && old_top != nt && !(flFocusChange & FC_NOBRINGTOTOP) && WinQuiet(nt)) {
    if (FrontmostOrdinary() != nt) WinSetWindowPos(nt, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    RaiseTopSurface(WinQuiet(nt), true);
  } else if (Window* t = WinQuiet(nt); t && old_top != nt && t->surface && nt != wm.display_focus) {
    Drv().ActivateSurface(t->surface);
  } else if (!nt && old_top && !wm.focus_lost_to_display) {
    // None of our windows is active any more (SWP_DEACTIVATE with nothing
    // to pass the activation to): the display's focus goes back where it
    // came from, or the user's typing would still reach our window.
    Drv().ActivateSurface(0);
  }
  return TRUE;
}

// The default answer of a top-level window to WM_FOCUSCHANGE.
void TopLevelFocusChange(HWND top, MPARAM mp1, MPARAM mp2) {
  WindowManager& wm = WM();
  bool gaining = SHORT1FROMMP(mp2) != 0;
  USHORT fl = SHORT2FROMMP(mp2);
  HWND other = HWNDFROMMP(mp1);
  // Which focus change this is: the innermost one that involves `other`.
  HWND focus_window = 0;
  for (auto it = wm.focus_changes.rbegin(); it != wm.focus_changes.rend(); ++it) {
    if (gaining && it->from == other && IsAncestorOf(top, it->to)) {
      focus_window = it->to;
      break;
    }
    if (!gaining && it->to == other && IsAncestorOf(top, it->from)) {
      focus_window = it->from;
      break;
    }
  }
  if (!focus_window) focus_window = top;
  if (!gaining) {
    if (WinQuiet(focus_window)) WinSendMsg(focus_window, WM_SETFOCUS, MPFROMHWND(other), MPFROMLONG(FALSE));
    if (!(fl & FC_NOLOSEACTIVE) && WinQuiet(top)) WinSendMsg(top, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(top));
  } else {
    if (!(fl & FC_NOSETACTIVE) && WinQuiet(top)) WinSendMsg(top, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(top));
    if (WinQuiet(focus_window)) WinSendMsg(focus_window, WM_SETFOCUS, MPFROMHWND(other), MPFROMLONG(TRUE));
  }
}

extern "C" BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus) {
  return WinFocusChange(hwndDesktop, hwndSetFocus, 0);
}

extern "C" HWND APIENTRY WinQueryFocus(HWND) {
  HWND f = WM().focus;
  return WinQuiet(f) ? f : 0;
}

extern "C" BOOL APIENTRY WinSetActiveWindow(HWND, HWND hwnd) {
  if (hwnd == HWND_DESKTOP || hwnd == 0) return WinFocusChange(HWND_DESKTOP, 0, 0);
  Window* w = Win(hwnd);
  Window* top = TopOf(w);
  if (!top) return FALSE;
  // A window that waits for its modal dialog passes the activation on to
  // it: the keys go where they are answered (the dialog's message box
  // closing gives the activation back to the box's owner, which may be the
  // window under the dialog).
  if (Window* dlg = WinQuiet(ModalDialogWaitingOn(top->hwnd))) top = dlg;
  if (WM().active == top->hwnd && WM().focus && IsAncestorOf(top->hwnd, WM().focus)) {
    if (FrontmostOrdinary() != top->hwnd) WinSetWindowPos(top->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    return TRUE;
  }
  return WinFocusChange(HWND_DESKTOP, FocusTargetOf(top), 0);
}

extern "C" HWND APIENTRY WinQueryActiveWindow(HWND) {
  HWND a = WM().active;
  return WinQuiet(a) ? a : 0;
}

// The next frame in z-order takes the activation, without coming to the top.
void ActivateNextAfter(HWND deactivated) {
  Window* d = WinQuiet(deactivated);
  HWND owner = d ? d->owner : 0;
  Window* ow = TopOf(WinQuiet(owner));
  Window* next = nullptr;
  if (Activatable(ow) && ow->hwnd != deactivated) next = ow;
  if (!next) {
    for (HWND h : Desktop()->children) {
      Window* t = WinQuiet(h);
      if (h != deactivated && Activatable(t)) {
        next = t;
        break;
      }
    }
  }
  if (!next) {
    WinFocusChange(HWND_DESKTOP, 0, FC_NOBRINGTOTOP);
    return;
  }
  WinFocusChange(HWND_DESKTOP, FocusTargetOf(next), FC_NOBRINGTOTOP);
}

extern "C" BOOL APIENTRY WinSetCapture(HWND, HWND hwnd) {
  if (hwnd == HWND_DESKTOP) hwnd = 0;
  if (hwnd && !Win(hwnd)) return FALSE;
  WM().capture = hwnd;
  return TRUE;
}

extern "C" HWND APIENTRY WinQueryCapture(HWND) {
  HWND c = WM().capture;
  return WinQuiet(c) ? c : 0;
}

}  // namespace os2host
