// Regions as lists of disjoint rectangles: what invalidation, clipping and
// scrolling need, and nothing more. Rectangles are PM style, right and top
// exclusive.
#ifndef OS2HOST_PMWIN_REGION_H
#define OS2HOST_PMWIN_REGION_H

#include <cstdint>
#include <vector>

#include "os2/os2def.h"

namespace os2host {

bool RectEmpty(const RECTL& r);
RECTL RectIntersect(const RECTL& a, const RECTL& b);
RECTL RectOffset(const RECTL& r, LONG dx, LONG dy);
// A sum of two coordinates, held at the ends of LONG rather than wrapping.
inline LONG CoordinateSum(LONG a, LONG b) {
  const int64_t s = int64_t{a} + b;
  return static_cast<LONG>(s < INT32_MIN ? INT32_MIN : s > INT32_MAX ? INT32_MAX : s);
}
// Made by most calls of the window manager: inlined where it is asked for.
inline RECTL MakeRect(LONG x, LONG y, LONG cx, LONG cy) { return RECTL{x, y, CoordinateSum(x, cx), CoordinateSum(y, cy)}; }

class Region {
 public:
  Region() = default;
  explicit Region(const RECTL& r) { Add(r); }
  bool Empty() const { return rects_.empty(); }
  const std::vector<RECTL>& Rects() const { return rects_; }
  RECTL Bounds() const;
  void Clear() { rects_.clear(); }
  void Add(const RECTL& r);        // union
  void Add(const Region& r);
  void Subtract(const RECTL& r);
  void Subtract(const Region& r);
  void Intersect(const RECTL& r);
  void Intersect(const Region& r);
  void Offset(LONG dx, LONG dy);
  bool Contains(LONG x, LONG y) const;

 private:
  std::vector<RECTL> rects_;
};

}  // namespace os2host

#endif  // OS2HOST_PMWIN_REGION_H
