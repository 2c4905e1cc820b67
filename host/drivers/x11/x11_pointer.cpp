// The pointer's shape over our windows.
#include "host/drivers/x11/x11_display.h"

#include <X11/cursorfont.h>

#include "os2/pmwinbase.h"

namespace os2host::x11 {

void X11Driver::SetPointerShape(int sptr) {
  if (lost_) return;
  if (sptr == pointer_shape_) return;
  pointer_shape_ = sptr;
  // System pointers by their PM numbers; a pointer of the program's own
  // shows as the arrow.
  static const struct {
    int sptr;
    unsigned int shape;
  } kShapes[] = {
      {SPTR_TEXT, XC_xterm},          {SPTR_WAIT, XC_watch},          {SPTR_SIZE, XC_sizing},
      {SPTR_MOVE, XC_fleur},          {SPTR_SIZENWSE, XC_bottom_right_corner},
      {SPTR_SIZENESW, XC_bottom_left_corner}, {SPTR_SIZEWE, XC_sb_h_double_arrow},
      {SPTR_SIZENS, XC_sb_v_double_arrow},    {SPTR_ILLEGAL, XC_X_cursor},
  };
  unsigned int shape = XC_left_ptr;
  for (const auto& k : kShapes)
    if (k.sptr == sptr) shape = k.shape;
  const Cursor old = cursor_;
  cursor_ = XCreateFontCursor(dpy_, shape);
  for (auto& [id, s] : surfaces_) XDefineCursor(dpy_, s->win, cursor_);
  if (old != None) XFreeCursor(dpy_, old);
  XFlush(dpy_);
}

}  // namespace os2host::x11
