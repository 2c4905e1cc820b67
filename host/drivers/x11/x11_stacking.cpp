// Raising a surface, and what the driver knows of whether a raise would
// change anything (see x11_stacking.h).
#include "host/drivers/x11/x11_stacking.h"

#include "host/drivers/x11/x11_display.h"

#include <X11/extensions/Xfixes.h>

#include <cstdio>

namespace os2host::x11 {

void StackingKnowledge::Raised(SurfaceId id) {
  surfaces_[id].raised = ++epoch_;
}

void StackingKnowledge::MayCover(SurfaceId id) {
  ++epoch_;
  auto it = surfaces_.find(id);
  // On top of all of ours before, on top of all of ours still.
  if (it != surfaces_.end() && it->second.raised == epoch_ - 1) it->second.raised = epoch_;
}

void StackingKnowledge::Seen(SurfaceId id, bool uncovered) {
  surfaces_[id].uncovered = uncovered;
}

bool StackingKnowledge::OnTop(SurfaceId id) const {
  if (compositing_) return false;
  auto it = surfaces_.find(id);
  return it != surfaces_.end() && it->second.uncovered && it->second.raised == epoch_;
}

void X11Driver::RaiseSurface(SurfaceId id, bool activate) {
  Surface* s = Find(id);
  if (!s) return;
  // Nothing to gain, and a window manager woken for nothing (it answers
  // every restack request, and its answer wakes us).
  if (!activate && stacking_.OnTop(id)) return;
  if (!activate && !s->desc.popup) SetUserTimeZero(*s);
  XRaiseWindow(dpy_, s->win);
  stacking_.Raised(id);
  // Activating flushes; a raise alone goes with the next flush, when the
  // program has nothing more to do, so a refresh's raise and its pixels
  // reach the server in one write.
  if (activate) ActivateSurface(id);
}

void X11Driver::OnVisibility(XEvent& e) {
  if (Surface* s = FindWindow(e.xvisibility.window))
    stacking_.Seen(s->id, e.xvisibility.state == VisibilityUnobscured);
}

void X11Driver::WatchCompositor() {
  // A compositing manager owns the selection _NET_WM_CM_S<screen> while it
  // runs; XFixes tells when any program takes or drops it. A server
  // without XFixes could not tell us that one started: every raise goes.
  int error = 0;
  if (!XFixesQueryExtension(dpy_, &compositor_event_, &error)) {
    compositor_event_ = -1;
    stacking_.SetCompositing(true);
    return;
  }
  compositor_event_ += XFixesSelectionNotify;
  char name[32];
  std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", screen_);
  compositor_selection_ = XInternAtom(dpy_, name, False);
  XFixesSelectSelectionInput(dpy_, root_, compositor_selection_,
                             XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
  stacking_.SetCompositing(XGetSelectionOwner(dpy_, compositor_selection_) != None);
}

void X11Driver::OnCompositor(XEvent& e) {
  const auto& n = reinterpret_cast<const XFixesSelectionNotifyEvent&>(e);
  if (n.selection != compositor_selection_) return;
  stacking_.SetCompositing(n.subtype == XFixesSetSelectionOwnerNotify && n.owner != None);
}

}  // namespace os2host::x11
