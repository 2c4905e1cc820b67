// Whether a raise of a surface would change anything on the screen.
//
// The monitor raises itself at every refresh. Under a window manager each
// raise is a restack request that the window manager answers, waking it,
// the server and us; when nothing covers the window the answer changes
// nothing. The server tells us what covers a window (VisibilityNotify), but
// only after the fact, and our own requests change it behind that report:
// raising, showing, moving or focusing another of our windows may put that
// window over this one, and the window manager carries such a request out
// later still. So a surface counts as on top only when
//   - the server last said nothing covers it,
//   - its own raise went out after every request of ours that could put one
//     of our other windows over it (the server and the window manager carry
//     our requests out in the order we sent them, so nothing of ours sent
//     before that raise ends up above it), and
//   - no compositing manager runs: it keeps every window's pixels apart and
//     the server then calls every window uncovered.
// Anything else (a window of another program brought over ours) the server
// reports as it happens, and the next raise goes out.
//
// Plain data, no Xlib: the driver tells it what it sent and what it heard.
#ifndef OS2HOST_DRIVERS_X11_X11_STACKING_H
#define OS2HOST_DRIVERS_X11_X11_STACKING_H

#include <cstdint>
#include <map>

#include "host/drivers/driver.h"

namespace os2host::x11 {

class StackingKnowledge {
 public:
  // A raise of the surface went out.
  void Raised(SurfaceId id);
  // A request went out that may put `id` over other windows but never under
  // one: shown, moved, sized, focused, kept above. Only the others'
  // knowledge is spoilt.
  void MayCover(SurfaceId id);
  // A request went out that may put any window of ours under another: one
  // kept above no longer, an owner given, the focus handed elsewhere.
  void MayRestack() { ++epoch_; }
  // The server's last word on whether anything covers the surface.
  void Seen(SurfaceId id, bool uncovered);
  // Unmapped, hidden or gone: nothing is known until it is seen again.
  void Forget(SurfaceId id) { surfaces_.erase(id); }
  void SetCompositing(bool on) { compositing_ = on; }
  bool Compositing() const { return compositing_; }

  // A raise of the surface would leave the screen as it is.
  bool OnTop(SurfaceId id) const;

 private:
  struct Known {
    bool uncovered = false;
    uint64_t raised = 0;  // the epoch its last raise began; 0: none since it was forgotten
  };
  // Counts requests of ours that may restack; a raise that is still the
  // latest of them holds the current value.
  uint64_t epoch_ = 1;
  bool compositing_ = false;
  std::map<SurfaceId, Known> surfaces_;
};

}  // namespace os2host::x11

#endif  // OS2HOST_DRIVERS_X11_X11_STACKING_H
