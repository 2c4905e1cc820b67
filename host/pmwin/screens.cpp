/*
 * Picks the monitor a rectangle, point or dialog belongs to, by largest overlap first and smallest
 * gap second, and moves rectangles that no monitor shows. DesktopScreens asks the driver afresh at
 * each call and never returns an empty list, which Nearest needs because it reads the first entry.
 */
#include "host/pmwin/screens.h"

#include <algorithm>
#include <climits>

#include "host/pmwin/wm.h"

namespace os2host {
namespace {

// The common area, 0 when they only touch: {700,100,1000,200} on the screen {0,0,800,600} gives
// 100 * 100 = 10000.
LONG Overlap(const RECTL& a, const RECTL& b) {
  const LONG w = std::min(a.xRight, b.xRight) - std::max(a.xLeft, b.xLeft);
  const LONG h = std::min(a.yTop, b.yTop) - std::max(a.yBottom, b.yBottom);
  return w > 0 && h > 0 ? w * h : 0;
}

// How far apart two rectangles are (0 when they touch or overlap), squared.
long long Gap(const RECTL& a, const RECTL& b) {
  const long long dx = std::max<long long>({0, b.xLeft - a.xRight, a.xLeft - b.xRight});
  const long long dy = std::max<long long>({0, b.yBottom - a.yTop, a.yBottom - b.yTop});
  return dx * dx + dy * dy;
}

// On equal gaps the earlier screen wins, since only a smaller gap replaces the best.
RECTL Nearest(const std::vector<RECTL>& screens, const RECTL& r) {
  RECTL best = screens.front();
  long long best_gap = LLONG_MAX;
  for (const RECTL& s : screens)
    if (const long long g = Gap(s, r); g < best_gap) best = s, best_gap = g;
  return best;
}

}  // namespace

RECTL ScreenOfRect(const std::vector<RECTL>& screens, const RECTL& r) {
  RECTL best{};
  LONG most = 0;
  for (const RECTL& s : screens)
    if (const LONG o = Overlap(s, r); o > most) best = s, most = o;
  return most > 0 ? best : Nearest(screens, r);
}

// A point counts as a 1 by 1 rectangle, so a shared edge belongs to one screen only: x 800 is on
// the screen that starts there, not the one that ends there.
RECTL ScreenOfPoint(const std::vector<RECTL>& screens, POINTL p) {
  return ScreenOfRect(screens, RECTL{p.x, p.y, p.x + 1, p.y + 1});
}

bool BringOntoScreen(const std::vector<RECTL>& screens, RECTL* r) {
  for (const RECTL& s : screens)
    if (Overlap(s, *r) > 0) return false;
  const RECTL s = Nearest(screens, *r);
  const LONG cx = r->xRight - r->xLeft, cy = r->yTop - r->yBottom;
  // Where it does not fit, the top left stays on the screen: the title bar.
  const LONG x = std::max(s.xLeft, std::min(r->xLeft, s.xRight - cx));
  // The top limit is applied last so that it wins when the window is too tall: height 900 on a
  // screen from 0 to 600 gives y -300, top 600.
  const LONG y = std::min(s.yTop - cy, std::max(r->yBottom, s.yBottom));
  *r = RECTL{x, y, x + cx, y + cy};
  return true;
}

std::vector<RECTL> DesktopScreens() {
  std::vector<RECTL> out;
  for (const SurfaceRect& s : Drv().Screens())
    if (s.cx > 0 && s.cy > 0) out.push_back(RECTL{s.x, s.y, s.x + s.cx, s.y + s.cy});
  if (out.empty()) out.push_back(RECTL{0, 0, Drv().ScreenWidth(), Drv().ScreenHeight()});
  return out;
}

RECTL ScreenForOwner(HWND owner) {
  const std::vector<RECTL> screens = DesktopScreens();
  const HWND top = owner && owner != HWND_DESKTOP ? TopLevelOf(owner) : NULLHANDLE;
  // A hidden owner does not count; the pointer then decides.
  if (top && top != HWND_DESKTOP && WinIsWindowVisible(top)) {
    SWP swp{};
    WinQueryWindowPos(top, &swp);
    return ScreenOfRect(screens, RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy});
  }
  POINTL p{};
  WinQueryPointerPos(HWND_DESKTOP, &p);
  return ScreenOfPoint(screens, p);
}

}  // namespace os2host

extern "C" BOOL APIENTRY HostQueryScreenRect(HWND hwnd, PRECTL prcl) {
  if (!prcl) return FALSE;
  *prcl = os2host::ScreenForOwner(hwnd);
  return TRUE;
}
