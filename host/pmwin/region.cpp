#include "host/pmwin/region.h"

#include <algorithm>
#include <cstdint>

namespace os2host {

bool RectEmpty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

RECTL RectIntersect(const RECTL& a, const RECTL& b) {
  RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
          std::min(a.yTop, b.yTop)};
  if (RectEmpty(r)) r = RECTL{0, 0, 0, 0};
  return r;
}

RECTL RectOffset(const RECTL& r, LONG dx, LONG dy) {
  return RECTL{CoordinateSum(r.xLeft, dx), CoordinateSum(r.yBottom, dy), CoordinateSum(r.xRight, dx),
               CoordinateSum(r.yTop, dy)};
}


RECTL Region::Bounds() const {
  if (rects_.empty()) return RECTL{0, 0, 0, 0};
  RECTL b = rects_[0];
  for (const RECTL& r : rects_) {
    b.xLeft = std::min(b.xLeft, r.xLeft);
    b.yBottom = std::min(b.yBottom, r.yBottom);
    b.xRight = std::max(b.xRight, r.xRight);
    b.yTop = std::max(b.yTop, r.yTop);
  }
  return b;
}

// The parts of a that lie outside b, as up to four rectangles.
static void SubtractOne(const RECTL& a, const RECTL& b, std::vector<RECTL>* out) {
  RECTL i = RectIntersect(a, b);
  if (RectEmpty(i)) {
    out->push_back(a);
    return;
  }
  if (a.yTop > i.yTop) out->push_back(RECTL{a.xLeft, i.yTop, a.xRight, a.yTop});
  if (i.yBottom > a.yBottom) out->push_back(RECTL{a.xLeft, a.yBottom, a.xRight, i.yBottom});
  if (i.xLeft > a.xLeft) out->push_back(RECTL{a.xLeft, i.yBottom, i.xLeft, i.yTop});
  if (a.xRight > i.xRight) out->push_back(RECTL{i.xRight, i.yBottom, a.xRight, i.yTop});
}

void Region::Add(const RECTL& r) {
  if (RectEmpty(r)) return;
  // Mostly the rectangle meets none of those there (or lies in one), and
  // needs no pieces cut.
  bool meets = false;
  for (const RECTL& have : rects_) {
    if (r.xLeft >= have.xRight || r.xRight <= have.xLeft || r.yBottom >= have.yTop || r.yTop <= have.yBottom)
      continue;
    if (r.xLeft >= have.xLeft && r.xRight <= have.xRight && r.yBottom >= have.yBottom && r.yTop <= have.yTop)
      return;
    meets = true;
    break;
  }
  if (!meets) {
    // Room for a few at once: a changed text's strips come two or three
    // together, and growing one by one would allocate for each.
    if (rects_.capacity() == 0) rects_.reserve(4);
    rects_.push_back(r);
    if (rects_.size() > 64) rects_.assign(1, Bounds());
    return;
  }
  // Keep the rectangles disjoint: add only what is not yet covered.
  std::vector<RECTL> pieces{r};
  for (const RECTL& have : rects_) {
    std::vector<RECTL> next;
    for (const RECTL& p : pieces) SubtractOne(p, have, &next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
  // A rectangle that swallows its neighbours keeps the list short.
  if (rects_.size() > 64) {
    RECTL b = Bounds();
    rects_.assign(1, b);
  }
}

void Region::Add(const Region& r) {
  for (const RECTL& x : r.rects_) Add(x);
}

void Region::Subtract(const RECTL& r) {
  if (RectEmpty(r)) return;
  // A rectangle that misses the region leaves it as it is.
  if (std::none_of(rects_.begin(), rects_.end(), [&](const RECTL& a) { return !RectEmpty(RectIntersect(a, r)); }))
    return;
  std::vector<RECTL> out;
  for (const RECTL& a : rects_) SubtractOne(a, r, &out);
  rects_.swap(out);
}

void Region::Subtract(const Region& r) {
  for (const RECTL& x : r.rects_) Subtract(x);
}

// In place: each rectangle only shrinks or goes, in the same order.
void Region::Intersect(const RECTL& r) {
  size_t kept = 0;
  for (const RECTL& a : rects_) {
    RECTL i = RectIntersect(a, r);
    if (!RectEmpty(i)) rects_[kept++] = i;
  }
  rects_.resize(kept);
}

void Region::Intersect(const Region& r) {
  if (r.rects_.size() == 1) {
    Intersect(r.rects_[0]);
    return;
  }
  std::vector<RECTL> out;
  for (const RECTL& a : rects_)
    for (const RECTL& b : r.rects_) {
      RECTL i = RectIntersect(a, b);
      if (!RectEmpty(i)) out.push_back(i);
    }
  rects_.swap(out);
}

void Region::Offset(LONG dx, LONG dy) {
  for (RECTL& r : rects_) r = RectOffset(r, dx, dy);
}

bool Region::Contains(LONG x, LONG y) const {
  for (const RECTL& r : rects_)
    if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) return true;
  return false;
}

}  // namespace os2host
