/*
 * Makes the surface of a top-level dialog owned by its owner window's surface, or by 0 without a
 * usable top-level owner.
 */
#include "host/pmwin/wm_state.h"

namespace os2host {

void SetModalOwnerOnDisplay(HWND dlg, HWND ownerTop) {
  Window* d = WinQuiet(dlg);
  Window* o = ownerTop && ownerTop != dlg ? WinQuiet(ownerTop) : nullptr;
  if (!d || !IsTop(d) || !d->surface) return;
  Drv().SetSurfaceOwner(d->surface, o && IsTop(o) ? o->surface : 0);
}

}  // namespace os2host
