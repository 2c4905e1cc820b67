#include "host/pmwin/menu_place.h"

#include <algorithm>

#include "host/pmwin/screens.h"

namespace os2host {
namespace {

// Moved the least way onto the screen; where too wide, the left edge on it.
LONG FitX(const RECTL& s, LONG x, LONG cx) { return std::max(s.xLeft, std::min(x, s.xRight - cx)); }
// Where too tall, the top on it: the first items are the ones to see.
LONG FitY(const RECTL& s, LONG y, LONG cy) { return std::min(s.yTop - cy, std::max(y, s.yBottom)); }

RECTL At(LONG x, LONG y, SIZEL sz) { return RECTL{x, y, x + sz.cx, y + sz.cy}; }

}  // namespace

RECTL PlacePopupMenu(const std::vector<RECTL>& screens, POINTL at, POINTL corner, SIZEL sz, bool h, bool v) {
  const RECTL s = ScreenOfPoint(screens, at);
  LONG x = corner.x, y = corner.y;
  if (h) x = FitX(s, x, sz.cx);
  if (v) {
    if (y + sz.cy > s.yTop && at.y - sz.cy >= s.yBottom) y = at.y - sz.cy;
    y = FitY(s, y, sz.cy);
  }
  return At(x, y, sz);
}

RECTL PlaceSubmenu(const std::vector<RECTL>& screens, const RECTL& menu, const RECTL& item, SIZEL sz, bool below) {
  const RECTL s = ScreenOfRect(screens, menu);
  LONG x, y;
  if (below) {
    x = item.xLeft;
    y = item.yBottom - sz.cy;
    if (y < s.yBottom && item.yTop + sz.cy <= s.yTop) y = item.yTop;
  } else {
    // Its first item level with the one it opened from.
    x = item.xRight;
    y = item.yTop - sz.cy + 2;
    if (x + sz.cx > s.xRight && menu.xLeft - sz.cx >= s.xLeft) x = menu.xLeft - sz.cx;
  }
  return At(FitX(s, x, sz.cx), FitY(s, y, sz.cy), sz);
}

}  // namespace os2host
