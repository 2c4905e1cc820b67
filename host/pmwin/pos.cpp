// Position, size, visibility, minimize and maximize, z-order, and the
// geometry queries.
#include <algorithm>

#include "host/pmwin/dialog.h"
#include "host/pmwin/screens.h"
#include "host/pmwin/wm_state.h"

namespace os2host {

namespace {

void SurfaceFollow(Window* w) {
  if (!IsTop(w) || !w->surface) return;
  Drv().SetSurfaceRect(w->surface, SurfaceRect{w->x, w->y, w->cx, w->cy});
}

}  // namespace

void KeepMenusInFront() {
  auto& c = Desktop()->children;
  const WindowManager& wm = WM();
  auto open = [&wm](HWND h) { return IsOpenMenu(WinIn(wm, h)); };
  // Mostly no menu is open, or the open ones are in front already: then
  // nothing moves, and no partition takes a buffer for it.
  const auto rest = std::find_if_not(c.begin(), c.end(), open);
  if (std::find_if(rest, c.end(), open) == c.end()) return;
  std::stable_partition(rest, c.end(), open);
}

HWND FrontmostOrdinary() {
  for (HWND h : Desktop()->children)
    if (!IsOpenMenu(WinQuiet(h))) return h;
  return 0;
}

namespace {

HWND OwnerTopOf(HWND dlg) {
  const HWND owner = WinQueryWindow(dlg, QW_OWNER);
  const HWND top = owner ? TopLevelOf(owner) : 0;
  return top == dlg ? 0 : top;
}

// A running modal dialog owned by top, directly or through another dialog.
bool WaitsOn(HWND dlg, HWND top) {
  const auto& modal = ModalStack();
  if (std::find(modal.begin(), modal.end(), dlg) == modal.end()) return false;
  for (size_t depth = 0; depth <= modal.size() && dlg; ++depth) {
    const HWND owner = OwnerTopOf(dlg);
    if (owner == top) return true;
    dlg = owner;
  }
  return false;
}

// Nothing but open menus and the dialogs that wait on it lie in front of w.
bool InFront(const Window* w) {
  if (IsMenuWindow(w)) return Desktop()->children.front() == w->hwnd;
  for (HWND h : Desktop()->children) {
    if (h == w->hwnd) return true;
    if (!IsOpenMenu(WinQuiet(h)) && !WaitsOn(h, w->hwnd)) return false;
  }
  return false;
}

}  // namespace

HWND ModalDialogWaitingOn(HWND top) {
  const auto& modal = ModalStack();
  for (auto it = modal.rbegin(); it != modal.rend(); ++it)
    if (WinIsWindowVisible(*it) && WaitsOn(*it, top)) return *it;
  return 0;
}

void KeepModalDialogsInFront() {
  auto& c = Desktop()->children;
  // Outer dialogs first, so a dialog's own message box ends up in front of it.
  for (HWND dlg : ModalStack()) {
    const HWND owner = OwnerTopOf(dlg);
    auto d = std::find(c.begin(), c.end(), dlg);
    auto o = std::find(c.begin(), c.end(), owner);
    if (!owner || d == c.end() || o == c.end() || d < o) continue;
    c.erase(d);
    c.insert(std::find(c.begin(), c.end(), owner), dlg);
  }
}

namespace {

// The display's raise of one window; the window that has the display's focus
// is up there already.
bool RaiseOnDisplay(Window* t, bool activate) {
  if (!t || !t->surface || t->hwnd == WM().display_focus) return false;
  Drv().RaiseSurface(t->surface, activate);
  return true;
}

// A window asked to the top at every refresh is mostly there already, first
// among the desktop's children, with no menu open and no dialog running:
// then our order stays as it is and only the display is asked again (a
// window manager restacks on clicks we never hear of). Anything else takes
// the whole way.
bool RaisedInPlace(Window* w) {
  const Window* desktop = Desktop();
  if (w->parent != HWND_DESKTOP || desktop->children.empty() || desktop->children.front() != w->hwnd ||
      !ModalStack().empty() || IsMenuWindow(w))
    return false;
  // Every top-level window is looked at: the slot table is read once for
  // the loop, and a hidden window (most are) is passed over at its style.
  const std::unique_ptr<Window>* slots = WM().slots.data();
  const size_t count = WM().slots.size();
  for (HWND h : desktop->children) {
    const size_t index = h & 0xFFFF;
    const Window* m = index < count ? slots[index].get() : nullptr;
    if (m && (m->style & WS_VISIBLE) && m->hwnd == h && IsOpenMenu(m)) return false;
  }
  SyncFramebuffer(w);
  if (w->style & WS_VISIBLE) RaiseOnDisplay(w, false);
  SyncPaint();
  return true;
}

}  // namespace

void RaiseTopSurface(Window* t, bool activate) {
  if (!RaiseOnDisplay(t, activate) || IsMenuWindow(t)) return;
  for (HWND dlg : ModalStack()) {
    Window* d = WinQuiet(dlg);
    if (d && d->surface && (d->style & WS_VISIBLE) && WaitsOn(dlg, t->hwnd)) Drv().RaiseSurface(d->surface, false);
  }
  const auto& c = Desktop()->children;
  const WindowManager& wm = WM();
  for (auto it = c.rbegin(); it != c.rend(); ++it) {
    Window* m = WinIn(wm, *it);
    if (IsOpenMenu(m) && m->surface) Drv().RaiseSurface(m->surface, false);
  }
}

// A window put behind another of ours goes there on the display too: the
// display knows only "raise", so it is raised and then every window of ours
// that stands in front of it is raised again, back to front. A program that
// brings its second window forward just behind its first thus never buries
// the first, whatever the window manager made of the raise.
void RestackBehind(Window* w) {
  if (!w || !w->surface) return;
  Drv().RaiseSurface(w->surface, false);
  const auto& c = Desktop()->children;
  auto at = std::find(c.begin(), c.end(), w->hwnd);
  for (auto it = std::make_reverse_iterator(at); it != c.rend(); ++it) {
    Window* f = WinQuiet(*it);
    if (f && f->surface && (f->style & WS_VISIBLE) && !(f->style & WS_MINIMIZED)) Drv().RaiseSurface(f->surface, false);
  }
}

extern "C" BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy,
                                         ULONG fl) {
  Window* w = Win(hwnd);
  if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return FALSE;
  if (fl == SWP_ZORDER && hwndInsertBehind == HWND_TOP && RaisedInPlace(w)) return TRUE;
  WindowManager& wm = WM();
  // Positions and sizes far beyond any screen are brought within a range in
  // which every sum of coordinates the window manager forms stays a LONG.
  x = std::clamp<LONG>(x, -kMaxCoordinate, kMaxCoordinate);
  y = std::clamp<LONG>(y, -kMaxCoordinate, kMaxCoordinate);
  cx = std::clamp<LONG>(cx, -kMaxCoordinate, kMaxCoordinate);
  cy = std::clamp<LONG>(cy, -kMaxCoordinate, kMaxCoordinate);
  SWP swp{fl, cy, cx, y, x, hwndInsertBehind, hwnd, 0, 0};
  const ULONG asked = fl;

  // Minimize, maximize and restore become a size and a position.
  bool was_min = (w->style & WS_MINIMIZED) != 0;
  bool was_max = (w->style & WS_MAXIMIZED) != 0;
  if (fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE)) {
    if ((fl & SWP_MINIMIZE) && !was_min) {
      swp.x = w->x;
      swp.y = w->y;
      swp.cx = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
      swp.cy = WinQuerySysValue(HWND_DESKTOP, SV_CYICON);
      swp.fl |= SWP_SIZE | SWP_MOVE;
    } else if ((fl & SWP_MAXIMIZE) && !was_max) {
      Window* parent = WinQuiet(w->parent);
      LONG pcx = parent == Desktop() ? Drv().ScreenWidth() : parent->cx;
      LONG pcy = parent == Desktop() ? Drv().ScreenHeight() : parent->cy;
      swp.x = 0;
      swp.y = 0;
      swp.cx = pcx;
      swp.cy = pcy;
      swp.fl |= SWP_SIZE | SWP_MOVE;
    } else if ((fl & SWP_RESTORE) && (was_min || was_max)) {
      swp.x = w->restore_x;
      swp.y = w->restore_y;
      swp.cx = w->restore_cx;
      swp.cy = w->restore_cy;
      swp.fl |= SWP_SIZE | SWP_MOVE;
    }
  }

  if (!(fl & SWP_NOADJUST) && (swp.fl & (SWP_SIZE | SWP_MOVE | SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE))) {
    WinSendMsg(hwnd, WM_ADJUSTWINDOWPOS, MPFROMP(&swp), MPVOID);
    w = WinQuiet(hwnd);
    if (!w) return FALSE;
  }
  fl = swp.fl;

  SWP old{};
  old.x = w->x;
  old.y = w->y;
  old.cx = w->cx;
  old.cy = w->cy;
  old.hwnd = hwnd;
  bool was_visible = (w->style & WS_VISIBLE) != 0;
  bool top = IsTop(w);
  Window* parent = WinQuiet(w->parent);

  // Minimized state.
  const char* state_note = nullptr;
  if ((fl & SWP_MINIMIZE) && !was_min) {
    if (!was_max) {
      // A position or size given with the minimize is where the window
      // comes back to, as a window first shown minimized must.
      w->restore_x = (asked & SWP_MOVE) ? x : w->x;
      w->restore_y = (asked & SWP_MOVE) ? y : w->y;
      w->restore_cx = (asked & SWP_SIZE) ? std::max<LONG>(cx, 0) : w->cx;
      w->restore_cy = (asked & SWP_SIZE) ? std::max<LONG>(cy, 0) : w->cy;
    }
    w->style = (w->style | WS_MINIMIZED) & ~WS_MAXIMIZED;
    state_note = "minimized";
  } else if ((fl & SWP_MAXIMIZE) && !was_max) {
    if (!was_min) {
      w->restore_x = w->x;
      w->restore_y = w->y;
      w->restore_cx = w->cx;
      w->restore_cy = w->cy;
    }
    w->style = (w->style | WS_MAXIMIZED) & ~WS_MINIMIZED;
  } else if ((fl & SWP_RESTORE) && (was_min || was_max)) {
    w->style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
    if (was_min) state_note = "restored";
  }

  if (fl & SWP_SIZE) {
    w->cx = std::max<LONG>(swp.cx, 0);
    w->cy = std::max<LONG>(swp.cy, 0);
  }
  if (fl & SWP_MOVE) {
    w->x = swp.x;
    w->y = swp.y;
  }
  // A window placed where no monitor shows it (a stored place on a monitor
  // since unplugged) could never be reached again: it comes onto the
  // nearest one as it is shown or moved there.
  if (top && !IsMenuWindow(w) && !(w->style & WS_MINIMIZED) && (fl & (SWP_MOVE | SWP_SIZE)) &&
      (was_visible || (fl & SWP_SHOW))) {
    RECTL r{w->x, w->y, w->x + w->cx, w->y + w->cy};
    if (w->cx > 0 && w->cy > 0 && BringOntoScreen(DesktopScreens(), &r)) {
      w->x = r.xLeft;
      w->y = r.yBottom;
    }
  }
  bool sized = w->cx != old.cx || w->cy != old.cy;
  bool moved = w->x != old.x || w->y != old.y;
  bool zorder = false;
  if ((fl & SWP_ZORDER) && parent && swp.hwndInsertBehind != hwnd) {
    auto before = parent->children;
    ZOrderInsert(parent, hwnd, swp.hwndInsertBehind);
    zorder = before != parent->children;
  }
  bool show = (fl & SWP_SHOW) && !was_visible;
  bool hide = (fl & SWP_HIDE) && was_visible;
  if (show) w->style |= WS_VISIBLE;
  if (hide) w->style &= ~WS_VISIBLE;
  if (top && show && IsMenuWindow(w)) {
    auto before = parent->children;
    KeepMenusInFront();
    zorder = zorder || before != parent->children;
  }
  bool visible = (w->style & WS_VISIBLE) != 0;
  // Shown or restored, windows that waited unseen may be painted now.
  if (show || state_note) NotePaintDue(nullptr);

  // Pixels: the parent repaints what was uncovered, the window what is new.
  if (top) {
    SyncFramebuffer(w);
    // A minimized surface keeps its size on the display; the window's icon
    // size is its own business.
    if ((sized || moved) && !(w->style & WS_MINIMIZED)) SurfaceFollow(w);
    if (show && w->surface) Drv().ShowSurface(w->surface, true);
    if (hide && w->surface) Drv().ShowSurface(w->surface, false);
    if (state_note && w->surface) Drv().MinimizeSurface(w->surface, (w->style & WS_MINIMIZED) != 0);
    if (((w->style & WS_MAXIMIZED) != 0) != was_max && w->surface)
      Drv().SetSurfaceMaximized(w->surface, (w->style & WS_MAXIMIZED) != 0);
    bool in_front = InFront(w);
    // A window manager restacks on clicks we never hear of, so a window
    // asked to the top goes there on the display even when our order says
    // it is there already.
    bool raise_asked = (fl & SWP_ZORDER) && swp.hwndInsertBehind == HWND_TOP && visible;
    if ((zorder || raise_asked) && in_front) {
      RaiseTopSurface(w, false);
    } else if (zorder && visible && swp.hwndInsertBehind != HWND_BOTTOM && !IsMenuWindow(w)) {
      RestackBehind(w);
    }
    if (visible && (sized || show || (state_note && !(w->style & WS_MINIMIZED)))) InvalidateAll(w);
  } else if (parent && !(fl & SWP_NOREDRAW)) {
    RECTL old_rect = MakeRect(old.x, old.y, old.cx, old.cy);
    RECTL new_rect = MakeRect(w->x, w->y, w->cx, w->cy);
    if (was_visible && (hide || sized || moved || zorder)) {
      Region r(old_rect);
      if (visible) r.Subtract(new_rect);
      Invalidate(parent, r, true);
    }
    if (visible && zorder) {
      // Siblings that now lie above or below it repaint where they overlap.
      Invalidate(parent, Region(new_rect), true);
    } else if (visible && (show || moved || (sized && (w->cls && (w->cls->style & CS_SIZEREDRAW))))) {
      InvalidateAll(w);
    } else if (visible && sized) {
      Region r(MakeRect(0, 0, w->cx, w->cy));
      r.Subtract(MakeRect(0, 0, old.cx, old.cy));
      Invalidate(w, r, true);
    }
  }

  if (show || hide) {
    WinSendMsg(hwnd, WM_SHOW, MPFROMLONG(show ? TRUE : FALSE), MPVOID);
    w = WinQuiet(hwnd);
    if (!w) return TRUE;
    if (top && !state_note) NoteState(w, show ? "shown" : "hidden");
  }
  if (state_note && top) NoteState(w, state_note);

  if (sized || moved) {
    SWP pair[2] = {swp, old};
    pair[0].x = w->x;
    pair[0].y = w->y;
    pair[0].cx = w->cx;
    pair[0].cy = w->cy;
    pair[0].fl = fl;
    WinSendMsg(hwnd, WM_WINDOWPOSCHANGED, MPFROMP(pair), MPFROMLONG(0));
    w = WinQuiet(hwnd);
    if (!w) return TRUE;
  }

  if (sized || moved || show || hide || zorder || state_note) RefreshPSClips();

  // Activation last, once the window is where it is going.
  if (top) {
    if (hide && wm.active == hwnd) ActivateNextAfter(hwnd);
    w = WinQuiet(hwnd);
    if (w && (fl & SWP_ACTIVATE) && (w->style & WS_VISIBLE)) WinSetActiveWindow(HWND_DESKTOP, hwnd);
    if (WinQuiet(hwnd) && (fl & SWP_DEACTIVATE) && wm.active == hwnd) ActivateNextAfter(hwnd);
  }
  SyncPaint();
  return TRUE;
}

extern "C" BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  Window* w = Win(hwnd);
  if (!w || !pswp) return FALSE;
  *pswp = SWP{};
  pswp->x = w->x;
  pswp->y = w->y;
  pswp->cx = w->cx;
  pswp->cy = w->cy;
  pswp->hwnd = hwnd;
  pswp->fl = (w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE;
  if (w->style & WS_MINIMIZED) pswp->fl |= SWP_MINIMIZE;
  if (w->style & WS_MAXIMIZED) pswp->fl |= SWP_MAXIMIZE;
  HWND prev = WinQueryWindow(hwnd, QW_PREV);
  pswp->hwndInsertBehind = prev ? prev : HWND_TOP;
  return TRUE;
}

extern "C" BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow) {
  return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

extern "C" BOOL APIENTRY WinIsWindowVisible(HWND hwnd) {
  Window* w = Win(hwnd);
  return w && IsReallyVisible(w) ? TRUE : FALSE;
}

extern "C" BOOL APIENTRY WinIsWindowShowing(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w || !IsReallyVisible(w)) return FALSE;
  Window* top = TopOf(w);
  if (!top || (top->style & WS_MINIMIZED)) return FALSE;
  // The window clipped by its ancestors and the screen, in screen
  // coordinates, less what top-level windows in front of it cover.
  POINTL o = ScreenOrigin(w);
  Region r(MakeRect(o.x, o.y, w->cx, w->cy));
  for (Window* a = WinQuiet(w->parent); a && a != Desktop(); a = WinQuiet(a->parent)) {
    POINTL ao = ScreenOrigin(a);
    r.Intersect(MakeRect(ao.x, ao.y, a->cx, a->cy));
  }
  r.Intersect(MakeRect(0, 0, Drv().ScreenWidth(), Drv().ScreenHeight()));
  for (HWND h : Desktop()->children) {
    if (h == top->hwnd) break;
    Window* t = WinQuiet(h);
    if (!t || !(t->style & WS_VISIBLE) || (t->style & WS_MINIMIZED)) continue;
    r.Subtract(MakeRect(t->x, t->y, t->cx, t->cy));
  }
  return r.Empty() ? FALSE : TRUE;
}

extern "C" BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  bool was = !(w->style & WS_DISABLED);
  if (was == (fEnable != FALSE)) return TRUE;
  if (fEnable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  WinSendMsg(hwnd, WM_ENABLE, MPFROMLONG(fEnable ? TRUE : FALSE), MPVOID);
  w = WinQuiet(hwnd);
  if (!w) return TRUE;
  if (!fEnable && WM().focus && IsAncestorOf(hwnd, WM().focus) && !IsTop(w)) WinSetFocus(HWND_DESKTOP, w->parent);
  if (w->style & WS_VISIBLE) InvalidateAll(w);
  SyncPaint();
  return TRUE;
}

extern "C" BOOL APIENTRY WinIsWindowEnabled(HWND hwnd) {
  Window* w = Win(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

extern "C" BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prcl) {
  Window* w = Win(hwnd);
  if (!w || !prcl) return FALSE;
  if (hwnd == HWND_DESKTOP) {
    *prcl = MakeRect(0, 0, Drv().ScreenWidth(), Drv().ScreenHeight());
    return TRUE;
  }
  *prcl = MakeRect(0, 0, w->cx, w->cy);
  return TRUE;
}

extern "C" BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
  Window* from = Win(hwndFrom ? hwndFrom : HWND_DESKTOP);
  Window* to = Win(hwndTo ? hwndTo : HWND_DESKTOP);
  if (!from || !to || (!prgptl && cwpt > 0)) return FALSE;
  POINTL a = ScreenOrigin(from);
  POINTL b = ScreenOrigin(to);
  for (LONG i = 0; i < cwpt; ++i) {
    prgptl[i].x += a.x - b.x;
    prgptl[i].y += a.y - b.y;
  }
  return TRUE;
}

extern "C" HWND APIENTRY WinWindowFromPoint(HWND hwndParent, PPOINTL pptl, BOOL fChildren) {
  Window* p = Win(hwndParent ? hwndParent : HWND_DESKTOP);
  if (!p || !pptl) return 0;
  LONG pcx = p == Desktop() ? Drv().ScreenWidth() : p->cx;
  LONG pcy = p == Desktop() ? Drv().ScreenHeight() : p->cy;
  POINTL pt = *pptl;
  if (pt.x < 0 || pt.y < 0 || pt.x >= pcx || pt.y >= pcy) return 0;
  Window* w = p;
  do {
    Window* hit = nullptr;
    for (HWND c : w->children) {
      Window* k = WinQuiet(c);
      if (!k || !(k->style & WS_VISIBLE)) continue;
      if (IsTop(k) && (k->style & WS_MINIMIZED)) continue;
      if (pt.x >= k->x && pt.x < k->x + k->cx && pt.y >= k->y && pt.y < k->y + k->cy) {
        hit = k;
        break;
      }
    }
    if (!hit) break;
    pt.x -= hit->x;
    pt.y -= hit->y;
    w = hit;
  } while (fChildren);
  return w->hwnd;
}

extern "C" BOOL APIENTRY WinQueryTaskSizePos(HAB, ULONG, PSWP pswp) {
  if (!pswp) return FALSE;
  WindowManager& wm = WM();
  // New main windows cascade from the upper left, three fifths of the
  // screen in each direction, as a shell places them: of the monitor the
  // user works on, where the desktop spans several.
  const RECTL s = ScreenForOwner(NULLHANDLE);
  LONG sw = s.xRight - s.xLeft, sh = s.yTop - s.yBottom;
  LONG step = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) + 4;
  int n = wm.task_stagger++ % 8;
  *pswp = SWP{};
  pswp->cx = sw * 3 / 5;
  pswp->cy = sh * 3 / 5;
  pswp->x = s.xLeft + sw / 20 + n * step;
  pswp->y = std::max<LONG>(s.yBottom + sh - sh / 20 - pswp->cy - n * step, s.yBottom);
  pswp->fl = SWP_SIZE | SWP_MOVE;
  return TRUE;
}

}  // namespace os2host

extern "C" BOOL APIENTRY HostSetWindowKeepOnTop(HWND hwnd, BOOL fOnTop) {
  using namespace os2host;
  // Asked at every refresh: the window is looked up once, and its top-level
  // window found from there.
  Window* w = hwnd ? TopOf(WinQuiet(hwnd)) : nullptr;
  if (!w || !IsTop(w) || IsMenuWindow(w)) return FALSE;
  if (w->surface) Drv().SetSurfaceKeepAbove(w->surface, fOnTop != FALSE);
  return TRUE;
}
