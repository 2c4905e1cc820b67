#include "host/pmgpi/raster.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace os2host::gpi {

namespace {

// Pieces of r that lie outside cut (at most four).
void Subtract(const RECTL& r, const RECTL& cut, std::vector<RECTL>* out) {
  RECTL in;
  if (!Intersect(r, cut, &in)) {
    out->push_back(r);
    return;
  }
  if (r.yBottom < in.yBottom) out->push_back({r.xLeft, r.yBottom, r.xRight, in.yBottom});
  if (in.yTop < r.yTop) out->push_back({r.xLeft, in.yTop, r.xRight, r.yTop});
  if (r.xLeft < in.xLeft) out->push_back({r.xLeft, in.yBottom, in.xLeft, in.yTop});
  if (in.xRight < r.xRight) out->push_back({in.xRight, in.yBottom, r.xRight, in.yTop});
}

}  // namespace

namespace {

// Each rectangle holds pixels, lies inside the bounds and meets none of
// those before it: the clip as it stands.
bool InsideAndApart(const std::vector<RECTL>& rects, const RECTL& bounds) {
  constexpr size_t kMostCompared = 16;
  if (rects.size() > kMostCompared) return false;
  for (size_t i = 0; i < rects.size(); ++i) {
    const RECTL& r = rects[i];
    if (r.xLeft < bounds.xLeft || r.yBottom < bounds.yBottom || r.xRight > bounds.xRight || r.yTop > bounds.yTop ||
        r.xLeft >= r.xRight || r.yBottom >= r.yTop)
      return false;
    RECTL scratch;
    for (size_t k = 0; k < i; ++k)
      if (Intersect(rects[k], r, &scratch)) return false;
  }
  return true;
}

}  // namespace

std::vector<RECTL> DisjointClip(std::vector<RECTL> rects, int width, int height) {
  const RECTL bounds{0, 0, width, height};
  // Mostly so already: a paint's update, its changed places, a window's
  // visible part. They are kept, not copied.
  if (InsideAndApart(rects, bounds)) return rects;
  std::vector<RECTL> result;
  result.reserve(rects.size());
  // Mostly one rectangle: a paint's update, a window's visible part.
  if (rects.size() == 1) {
    RECTL r;
    if (Intersect(rects[0], bounds, &r)) result.push_back(r);
    return result;
  }
  for (const RECTL& raw : rects) {
    RECTL r;
    if (!Intersect(raw, bounds, &r)) continue;
    // Mostly the rectangles of a clip are already apart (an update's
    // changed places): nothing to cut.
    RECTL scratch;
    if (std::none_of(result.begin(), result.end(), [&](const RECTL& have) { return Intersect(have, r, &scratch); })) {
      result.push_back(r);
      continue;
    }
    std::vector<RECTL> pieces{r};
    for (const RECTL& have : result) {
      std::vector<RECTL> next;
      for (const RECTL& p : pieces) Subtract(p, have, &next);
      pieces.swap(next);
      if (pieces.empty()) break;
    }
    result.insert(result.end(), pieces.begin(), pieces.end());
  }
  return result;
}

uint32_t ApplyMix(uint32_t dst, uint32_t src, Mix mix) {
  switch (mix) {
    case Mix::Overpaint: return src & 0xFFFFFF;
    case Mix::Or: return (dst | src) & 0xFFFFFF;
    case Mix::Xor: return (dst ^ src) & 0xFFFFFF;
    case Mix::LeaveAlone: return dst;
    case Mix::And: return dst & src & 0xFFFFFF;
    case Mix::Zero: return 0;
    case Mix::One: return 0xFFFFFF;
    case Mix::Invert: return ~dst & 0xFFFFFF;
  }
  return dst;
}

void FillRect(const Target& t, const RECTL& r, uint32_t color, Mix mix) {
  if (!t.fb || mix == Mix::LeaveAlone) return;
  const size_t stride = static_cast<size_t>(t.fb->width);
  for (const RECTL& c : t.clip) {
    RECTL part;
    if (!Intersect(r, c, &part)) continue;
    // Rows in the order they lie in memory, from the top one down.
    uint32_t* row = t.fb->RowFromBottom(part.yTop - 1) + part.xLeft;
    const size_t n = static_cast<size_t>(part.xRight - part.xLeft);
    for (LONG rows = part.yTop - part.yBottom; rows > 0; --rows, row += stride) {
      if (mix == Mix::Overpaint) {
        FillPixels(row, n, color & 0xFFFFFF);
      } else {
        for (size_t x = 0; x < n; ++x) row[x] = ApplyMix(row[x], color, mix);
      }
    }
  }
}

namespace {

bool Inside(const Target& t, int x, int y) {
  for (const RECTL& c : t.clip)
    if (x >= c.xLeft && x < c.xRight && y >= c.yBottom && y < c.yTop) return true;
  return false;
}

}  // namespace

void SetPixel(const Target& t, int x, int y, uint32_t color, Mix mix) {
  if (!t.fb || !Inside(t, x, y)) return;
  uint32_t* p = t.fb->RowFromBottom(y) + x;
  *p = ApplyMix(*p, color, mix);
}

void DrawLine(const Target& t, POINTL a, POINTL b, uint32_t color, Mix mix) {
  if (!t.fb) return;
  if (a.y == b.y) {
    FillRect(t, {std::min(a.x, b.x), a.y, std::max(a.x, b.x) + 1, a.y + 1}, color, mix);
    return;
  }
  if (a.x == b.x) {
    FillRect(t, {a.x, std::min(a.y, b.y), a.x + 1, std::max(a.y, b.y) + 1}, color, mix);
    return;
  }
  // Each step along the major axis gets the minor coordinate rounded from
  // the exact line, computed directly so that only the part inside the
  // framebuffer costs time however far away the end points are. End points
  // are ordered first: a line and its reverse cover the same pixels.
  using Wide = __int128;
  auto floor_div = [](Wide a, Wide b) {  // b > 0
    Wide q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
  };
  const bool x_major = std::llabs(int64_t{b.x} - a.x) >= std::llabs(int64_t{b.y} - a.y);
  if (x_major ? a.x > b.x : a.y > b.y) std::swap(a, b);
  const int64_t major0 = x_major ? a.x : a.y, major1 = x_major ? b.x : b.y;
  const int64_t minor0 = x_major ? a.y : a.x, minor1 = x_major ? b.y : b.x;
  const int64_t d_major = major1 - major0, d_minor = minor1 - minor0;
  const int64_t limit = x_major ? t.fb->width - 1 : t.fb->height - 1;
  for (int64_t m = std::max<int64_t>(major0, 0); m <= std::min<int64_t>(major1, limit); ++m) {
    int64_t n = minor0 + static_cast<int64_t>(floor_div(Wide{2} * (m - major0) * d_minor + d_major, Wide{2} * d_major));
    int64_t x = x_major ? m : n, y = x_major ? n : m;
    if (x >= 0 && y >= 0 && x < t.fb->width && y < t.fb->height)
      SetPixel(t, static_cast<int>(x), static_cast<int>(y), color, mix);
  }
}

void BlendPixel(const Target& t, int x, int y, uint8_t coverage, uint32_t color, Mix mix) {
  if (coverage == 0 || !t.fb || !Inside(t, x, y)) return;
  Blend(t.fb->RowFromBottom(y) + x, coverage, color, mix);
}

}  // namespace os2host::gpi
