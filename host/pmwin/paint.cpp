// Invalidation, WM_PAINT, presentation spaces of windows, scrolling, and
// presenting changed pixels to the driver.
#include <algorithm>
#include <utility>

#include "host/pmgpi/ps.h"
#include "host/pmwin/wm_state.h"

namespace os2host {

namespace {

RECTL WindowRectInParent(const Window* w) { return MakeRect(w->x, w->y, w->cx, w->cy); }

// The visible part of w in w's own coordinates.
Region VisibleInWindow(Window* w) {
  Region r;
  if (!IsReallyVisible(w)) return r;
  Window* top = TopOf(w);
  if (!top || (top->style & WS_MINIMIZED)) return r;
  r.Add(MakeRect(0, 0, w->cx, w->cy));
  // Clip by each ancestor below the desktop, and by siblings in front where
  // the style asks for it.
  LONG ox = 0, oy = 0;  // w's origin in the coordinates of `a`
  Window* child = w;
  for (Window* a = WinQuiet(w->parent); a && a != Desktop(); a = WinQuiet(a->parent)) {
    ox += child->x;
    oy += child->y;
    if (child->style & WS_CLIPSIBLINGS) {
      for (HWND s : a->children) {
        if (s == child->hwnd) break;
        Window* sw = WinQuiet(s);
        if (sw && (sw->style & WS_VISIBLE)) r.Subtract(RectOffset(WindowRectInParent(sw), -ox, -oy));
      }
    }
    r.Intersect(RECTL{-ox, -oy, a->cx - ox, a->cy - oy});
    child = a;
  }
  if (w->style & WS_CLIPCHILDREN) {
    for (HWND c : w->children) {
      Window* k = WinQuiet(c);
      if (k && (k->style & WS_VISIBLE)) r.Subtract(WindowRectInParent(k));
    }
  }
  return r;
}

// Whether any of w is visible: VisibleInWindow's answer, told without
// making the region when nothing in front of w reaches it (a control whose
// text is set at every tick).
bool ShowsAnything(Window* w) {
  if (!IsReallyVisible(w)) return false;
  Window* top = TopOf(w);
  if (!top || (top->style & WS_MINIMIZED)) return false;
  RECTL r = MakeRect(0, 0, w->cx, w->cy);
  bool in_front = false;  // something may cover a part of it
  LONG ox = 0, oy = 0;
  Window* child = w;
  for (Window* a = WinQuiet(w->parent); a && a != Desktop(); a = WinQuiet(a->parent)) {
    ox += child->x;
    oy += child->y;
    if ((child->style & WS_CLIPSIBLINGS) && !in_front) {
      for (HWND s : a->children) {
        if (s == child->hwnd) break;
        Window* sw = WinQuiet(s);
        if (!sw || !(sw->style & WS_VISIBLE)) continue;
        if (!RectEmpty(RectIntersect(r, RectOffset(WindowRectInParent(sw), -ox, -oy)))) in_front = true;
      }
    }
    r = RectIntersect(r, RECTL{-ox, -oy, a->cx - ox, a->cy - oy});
    if (RectEmpty(r)) return false;
    child = a;
  }
  if ((w->style & WS_CLIPCHILDREN) && !in_front) {
    for (HWND c : w->children) {
      Window* k = WinQuiet(c);
      if (k && (k->style & WS_VISIBLE) && !RectEmpty(RectIntersect(r, WindowRectInParent(k)))) in_front = true;
    }
  }
  return !in_front || !VisibleInWindow(w).Empty();
}

void MarkDirty(Window* w, const Region& in_window) {
  Window* top = TopOf(w);
  if (!top || in_window.Empty()) return;
  POINTL o = w == top ? POINTL{0, 0} : OriginInTop(w);
  RECTL b = RectOffset(in_window.Bounds(), o.x, o.y);
  FlushPresent(top, b);
}

std::vector<RECTL> ToFb(Window* w, const Region& in_window) {
  Window* top = TopOf(w);
  POINTL o = w == top ? POINTL{0, 0} : OriginInTop(w);
  std::vector<RECTL> out;
  out.reserve(in_window.Rects().size());
  for (const RECTL& r : in_window.Rects()) out.push_back(RectOffset(r, o.x, o.y));
  return out;
}

// A few rectangles that leave most of their bounds out are presented one
// by one; many, or ones that nearly fill their bounds, at once.
bool ApartEnough(const std::vector<RECTL>& rects, const RECTL& bounds) {
  constexpr size_t kMostApart = 8;
  if (rects.size() < 2 || rects.size() > kMostApart) return false;
  int64_t area = 0;
  for (const RECTL& r : rects) area += int64_t{r.xRight - r.xLeft} * (r.yTop - r.yBottom);
  return 2 * area < int64_t{bounds.xRight - bounds.xLeft} * (bounds.yTop - bounds.yBottom);
}

}  // namespace

std::vector<RECTL> WindowVisibleRegion(HWND hwnd) {
  Window* w = WinQuiet(hwnd);
  if (!w) return {};
  return ToFb(w, VisibleInWindow(w));
}

Framebuffer* WindowFramebuffer(HWND hwnd, POINTL* origin) {
  Window* w = WinQuiet(hwnd);
  Window* top = TopOf(w);
  if (!top || !top->fb) return nullptr;
  if (origin) *origin = w == top ? POINTL{0, 0} : OriginInTop(w);
  return top->fb.get();
}

// The top-level window w goes away: its presentation spaces go with it.
void ForgetFramebufferOf(Window* w) {
  auto& ps = WM().paint_ps;
  for (auto it = ps.begin(); it != ps.end();) {
    Window* pw = WinQuiet(it->hwnd);
    if (pw && TopOf(pw) != w) {
      ++it;
      continue;
    }
    gpi::DestroyPS(it->hps);
    it = ps.erase(it);
  }
  if (w->fb) gpi::ForgetFramebuffer(w->fb.get());
}

// Pixels are held only for a top-level window on the screen: hidden or
// minimized it gives them up, and it paints whole again when it comes back
// (the window manager invalidates a window that is shown or restored).
void SyncFramebuffer(Window* top) {
  if (!top || !top->fb) return;
  const bool held = (top->style & WS_VISIBLE) && !(top->style & WS_MINIMIZED);
  const int cx = held ? top->cx : 0, cy = held ? top->cy : 0;
  if (top->fb->width != cx || top->fb->height != cy) top->fb->Resize(cx, cy);
}

// Windows moved or changed size: presentation spaces obtained with WinGetPS
// follow their windows (a program may hold one across a modal dialog).
void RefreshPSClips() {
  for (PaintPS& p : WM().paint_ps) {
    if (p.from_begin_paint || p.caller_ps) continue;
    Window* w = WinQuiet(p.hwnd);
    if (!w) continue;
    POINTL origin{0, 0};
    if (!WindowFramebuffer(p.hwnd, &origin)) continue;
    Region vis = VisibleInWindow(w);
    gpi::SetPSClip(p.hps, origin, ToFb(w, vis));
    p.bounds = RectOffset(vis.Bounds(), origin.x, origin.y);
  }
}

void FlushPresent(Window* top, const RECTL& fb_rect) {
  if (!top || !top->fb || !top->surface) return;
  RECTL r = RectIntersect(fb_rect, MakeRect(0, 0, top->fb->width, top->fb->height));
  if (RectEmpty(r)) return;
  Drv().Present(top->surface, *top->fb, SurfaceRect{r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom});
}

void PresentRect(HWND hwnd, const RECTL& fb_rect) { FlushPresent(TopOf(WinQuiet(hwnd)), fb_rect); }

namespace {

// w's update region grew: it waits for WM_PAINT, and to be painted at once
// if its style asks for that.
void NoteUpdateGrew(const Window* w) {
  NotePaintDue(w);
  if (w->style & WS_SYNCPAINT) NoteSyncPaintDue(w);
}

}  // namespace

// Adds rgn (w's coordinates) to the update regions: w's own and, unless w
// clips its children, those of the children it covers.
void Invalidate(Window* w, const Region& rgn, bool include_children) {
  if (!w || w == Desktop() || rgn.Empty()) return;
  if (&rgn == &w->update) {
    const Region copy = rgn;  // added to itself below
    Invalidate(w, copy, include_children);
    return;
  }
  // A control's changed places lie inside it, and a window that clips no
  // children keeps all of them: used as they stand, not copied twice.
  const RECTL whole = MakeRect(0, 0, w->cx, w->cy);
  const RECTL b = rgn.Bounds();
  const bool inside = b.xLeft >= whole.xLeft && b.yBottom >= whole.yBottom && b.xRight <= whole.xRight &&
                      b.yTop <= whole.yTop;
  Region cut;
  if (!inside) {
    cut = rgn;
    cut.Intersect(whole);
    if (cut.Empty()) return;
  }
  const Region& r = inside ? rgn : cut;
  const bool clips_children = !include_children && (w->style & WS_CLIPCHILDREN) &&
                              std::any_of(w->children.begin(), w->children.end(), [](HWND c) {
                                const Window* k = WinQuiet(c);
                                return k && (k->style & WS_VISIBLE);
                              });
  Region kept;
  if (clips_children) {
    kept = r;
    for (HWND c : w->children) {
      Window* k = WinQuiet(c);
      if (k && (k->style & WS_VISIBLE)) kept.Subtract(WindowRectInParent(k));
    }
  }
  const Region& own = clips_children ? kept : r;
  if (!own.Empty()) {
    w->update.Add(own);
    ++w->invalid_serial;
    NoteUpdateGrew(w);
  }
  if (include_children || !(w->style & WS_CLIPCHILDREN)) {
    for (HWND c : w->children) {
      Window* k = WinQuiet(c);
      if (!k || !(k->style & WS_VISIBLE)) continue;
      Region kr = r;
      kr.Offset(-k->x, -k->y);
      Invalidate(k, kr, include_children);
    }
  }
}

void InvalidateAll(Window* w) {
  if (w) Invalidate(w, Region(MakeRect(0, 0, w->cx, w->cy)), true);
}

void NotePaintDue(const Window* w) {
  WindowManager& wm = WM();
  if (!wm.paint_due) wm.paint_marked_n = 0;
  wm.paint_due = true;
  int& n = wm.paint_marked_n;
  if (n < 0) return;
  const auto end = wm.paint_marked.begin() + n;
  if (w && std::find(wm.paint_marked.begin(), end, w->hwnd) != end) return;
  if (!w || end == wm.paint_marked.end())
    n = -1;
  else
    wm.paint_marked[n++] = w->hwnd;
}

bool MarkedPaintsDone() {
  const WindowManager& wm = WM();
  if (wm.paint_marked_n < 0) return false;
  for (int i = 0; i < wm.paint_marked_n; ++i) {
    const Window* k = WinQuiet(wm.paint_marked[i]);
    if (k && !k->update.Empty()) return false;
  }
  return true;
}

void NoteSyncPaintDue(const Window* w) {
  WindowManager& wm = WM();
  if (!w)
    wm.sync_paint_one = 0;
  else if (!wm.sync_paint_due)
    wm.sync_paint_one = w->hwnd;
  else if (wm.sync_paint_one != w->hwnd)
    wm.sync_paint_one = 0;
  wm.sync_paint_due = true;
}

namespace {

bool WaitsForSyncPaint(const Window* k) { return (k->style & WS_SYNCPAINT) && !k->update.Empty(); }

// A window that waits to be painted at once and can be now.
bool SyncPaintable(Window* k) {
  return WaitsForSyncPaint(k) && !k->in_paint && ShowsAnything(k);
}

}  // namespace

// Windows whose style asks for synchronous painting get WM_PAINT now.
void SyncPaint() {
  WindowManager& wm = WM();
  // Kept from call to call: a text set at every refresh ends here. A paint
  // dispatched below may search again, but only once this search is over.
  static std::vector<Window*> stack;
  for (int guard = 0; guard < 64; ++guard) {
    // The paint's own end looked already, and nothing was marked since.
    if (!wm.sync_paint_due) return;
    HWND target = 0;
    bool passed = false;  // over a window that waits but cannot be painted now
    if (wm.sync_paint_one && !wm.sync_paint_passed) {
      // Only this one can wait: every other was painted or never marked.
      if (Window* k = WinQuiet(wm.sync_paint_one)) {
        if (SyncPaintable(k))
          target = k->hwnd;
        else
          passed = WaitsForSyncPaint(k) && IsReallyVisible(k);
      }
    } else {
      stack.assign(1, Desktop());
      while (!stack.empty() && !target) {
        Window* w = stack.back();
        stack.pop_back();
        for (HWND c : w->children) {
          Window* k = WinQuiet(c);
          if (!k || !(k->style & WS_VISIBLE)) continue;
          if (SyncPaintable(k)) {
            target = c;
            break;
          }
          if (WaitsForSyncPaint(k)) passed = true;
          stack.push_back(k);
        }
      }
    }
    if (!target) {
      wm.sync_paint_due = false;
      wm.sync_paint_one = 0;
      wm.sync_paint_passed = passed;
      return;
    }
    // A parent that waits to be painted would paint over the child once its
    // turn comes, so the outermost such ancestor goes first.
    for (Window* a = WinQuiet(WinQuiet(target)->parent); a && a != Desktop(); a = WinQuiet(a->parent))
      if (!a->update.Empty() && !a->in_paint) target = a->hwnd;
    QMSG q{};
    q.hwnd = target;
    q.msg = WM_PAINT;
    WinDispatchMsg(WM().hab, &q);
  }
}

extern "C" BOOL APIENTRY WinInvalidateRect(HWND hwnd, PCRECTL prcl, BOOL fIncludeChildren) {
  if (hwnd == HWND_DESKTOP) {
    for (HWND h : Desktop()->children) WinInvalidateRect(h, nullptr, TRUE);
    return TRUE;
  }
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  Invalidate(w, Region(prcl ? *prcl : MakeRect(0, 0, w->cx, w->cy)), fIncludeChildren != FALSE);
  SyncPaint();
  return TRUE;
}

extern "C" BOOL APIENTRY WinInvalidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeChildren) {
  // Region handles belong to the graphics engine; a null region means the
  // whole window, which is all the program asks for.
  if (hrgn) {
    SetError(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  return WinInvalidateRect(hwnd, nullptr, fIncludeChildren);
}

extern "C" BOOL APIENTRY WinValidateRect(HWND hwnd, PCRECTL prcl, BOOL fIncludeChildren) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  RECTL r = prcl ? *prcl : MakeRect(0, 0, w->cx, w->cy);
  w->update.Subtract(r);
  if (fIncludeChildren) {
    for (HWND c : w->children) {
      Window* k = WinQuiet(c);
      if (!k) continue;
      RECTL kr = RectOffset(r, -k->x, -k->y);
      WinValidateRect(c, &kr, TRUE);
    }
  }
  return TRUE;
}

extern "C" BOOL APIENTRY WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  if (prcl) *prcl = w->update.Bounds();
  return w->update.Empty() ? FALSE : TRUE;
}

extern "C" BOOL APIENTRY WinUpdateWindow(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  // The window and then its children, each once.
  std::vector<HWND> order{hwnd};
  for (size_t i = 0; i < order.size(); ++i) {
    Window* x = WinQuiet(order[i]);
    if (!x) continue;
    for (HWND c : x->children) order.push_back(c);
  }
  for (HWND h : order) {
    Window* x = WinQuiet(h);
    if (!x || x->update.Empty() || x->in_paint || !IsReallyVisible(x)) continue;
    QMSG q{};
    q.hwnd = h;
    q.msg = WM_PAINT;
    WinDispatchMsg(WM().hab, &q);
  }
  return TRUE;
}

extern "C" HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
  Window* w = Win(hwnd);
  if (!w) return 0;
  Region paint = w->update;
  Region vis = VisibleInWindow(w);
  paint.Intersect(vis);
  w->update.Clear();
  // A window that does not clip its children paints over them, so they
  // paint again afterwards, even those that already painted synchronously.
  if (!(w->style & WS_CLIPCHILDREN) && !paint.Empty()) {
    for (HWND c : w->children) {
      Window* k = WinQuiet(c);
      if (!k || !(k->style & WS_VISIBLE)) continue;
      Region kr = paint;
      kr.Offset(-k->x, -k->y);
      Invalidate(k, kr, true);
    }
  }
  if (prclPaint) *prclPaint = paint.Bounds();
  POINTL origin{0, 0};
  Framebuffer* fb = WindowFramebuffer(hwnd, &origin);
  PaintPS p;
  p.hwnd = hwnd;
  p.bounds = RectOffset(paint.Bounds(), origin.x, origin.y);
  std::vector<RECTL> clip = ToFb(w, paint);
  if (ApartEnough(clip, p.bounds)) p.parts = clip;
  if (hps) {
    gpi::SetPSClip(hps, origin, std::move(clip));
    p.hps = hps;
    p.caller_ps = true;
  } else {
    static Framebuffer empty;
    p.hps = gpi::CreatePS(fb ? fb : &empty, origin, std::move(clip), hwnd);
    p.from_begin_paint = true;
  }
  if (!p.hps) return 0;
  w->in_paint = true;
  const HPS made = p.hps;
  WM().paint_ps.push_back(std::move(p));
  return made;
}

static bool EndPS(HPS hps, bool end_paint) {
  auto& list = WM().paint_ps;
  auto it = std::find_if(list.begin(), list.end(), [&](const PaintPS& p) { return p.hps == hps; });
  if (it == list.end()) {
    // Not one of ours, or its window died meanwhile: free it all the same.
    gpi::DestroyPS(hps);
    return false;
  }
  PaintPS p = std::move(*it);
  list.erase(it);
  Window* w = WinQuiet(p.hwnd);
  if (w) {
    if (end_paint) w->in_paint = false;
    // Invalidated while it painted: its turn comes now.
    if (end_paint && !w->update.Empty()) NoteUpdateGrew(w);
    Window* top = TopOf(w);
    if (p.parts.empty() || (top && top->fb && Drv().PresentsAnyArea(*top->fb))) {
      FlushPresent(top, p.bounds);
    } else {
      for (const RECTL& r : p.parts) FlushPresent(top, r);
    }
  }
  if (p.caller_ps) {
    // The caller's PS goes back to drawing on the whole visible window.
    if (w) {
      POINTL origin{0, 0};
      WindowFramebuffer(p.hwnd, &origin);
      gpi::SetPSClip(hps, origin, ToFb(w, VisibleInWindow(w)));
    }
    return true;
  }
  return gpi::DestroyPS(hps);
}

extern "C" BOOL APIENTRY WinEndPaint(HPS hps) {
  BOOL ok = EndPS(hps, true) ? TRUE : FALSE;
  SyncPaint();
  return ok;
}

extern "C" HPS APIENTRY WinGetPS(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w) return 0;
  POINTL origin{0, 0};
  Framebuffer* fb = WindowFramebuffer(hwnd, &origin);
  static Framebuffer empty;
  Region vis = VisibleInWindow(w);
  HPS hps = gpi::CreatePS(fb ? fb : &empty, origin, ToFb(w, vis), hwnd);
  if (!hps) return 0;
  PaintPS p;
  p.hps = hps;
  p.hwnd = hwnd;
  p.bounds = RectOffset(vis.Bounds(), origin.x, origin.y);
  WM().paint_ps.push_back(p);
  return hps;
}

extern "C" BOOL APIENTRY WinReleasePS(HPS hps) { return EndPS(hps, false) ? TRUE : FALSE; }

extern "C" LONG APIENTRY WinScrollWindow(HWND hwnd, LONG dx, LONG dy, PCRECTL prclScroll, PCRECTL prclClip,
                                         HRGN hrgnUpdate, PRECTL prclUpdate, ULONG rgfsw) {
  Window* w = Win(hwnd);
  if (!w) return 0;  // RGN_ERROR
  (void)hrgnUpdate;  // region handles belong to the graphics engine
  RECTL area = prclScroll ? *prclScroll : MakeRect(0, 0, w->cx, w->cy);
  area = RectIntersect(area, MakeRect(0, 0, w->cx, w->cy));
  if (prclClip) area = RectIntersect(area, *prclClip);
  Region vis = VisibleInWindow(w);
  Region movable(area);
  movable.Intersect(vis);

  // The pixels that land inside the area come from inside it; what is left
  // over is the uncovered strip.
  Region landed(area);
  landed.Offset(dx, dy);
  landed.Intersect(area);
  Region strip(area);
  strip.Subtract(landed);
  // Pixels that would come from a covered part are not there to move.
  Region hidden_src(area);
  hidden_src.Subtract(vis);
  hidden_src.Offset(dx, dy);
  hidden_src.Intersect(area);
  strip.Add(hidden_src);

  if (dx || dy) {
    POINTL origin{0, 0};
    Framebuffer* fb = WindowFramebuffer(hwnd, &origin);
    if (fb && !movable.Empty()) {
      RECTL src = RectOffset(area, origin.x, origin.y);
      Region dst_clip = landed;
      dst_clip.Intersect(vis);
      gpi::BlitWithin(fb, src, dx, dy, ToFb(w, dst_clip));
      MarkDirty(w, dst_clip);
    }
    // What was already waiting to be painted moves with the pixels.
    Region moved_update = w->update;
    moved_update.Intersect(area);
    w->update.Subtract(area);
    moved_update.Offset(dx, dy);
    moved_update.Intersect(area);
    w->update.Add(moved_update);
    if (!moved_update.Empty()) NoteUpdateGrew(w);
    if (rgfsw & SW_SCROLLCHILDREN) {
      for (HWND c : w->children) {
        Window* k = WinQuiet(c);
        if (!k) continue;
        RECTL kr = WindowRectInParent(k);
        if (!RectEmpty(RectIntersect(kr, area))) {
          k->x += dx;
          k->y += dy;
        }
      }
    }
  }
  if (prclUpdate) *prclUpdate = strip.Bounds();
  if ((rgfsw & SW_INVALIDATERGN) && !strip.Empty()) {
    Invalidate(w, strip, (rgfsw & SW_SCROLLCHILDREN) != 0);
    SyncPaint();
  }
  if (strip.Empty()) return 1;                 // RGN_NULL
  return strip.Rects().size() == 1 ? 2 : 3;    // RGN_RECT, RGN_COMPLEX
}

}  // namespace os2host
