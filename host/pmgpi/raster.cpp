#include "host/pmgpi/raster.h"

#include <algorithm>
#include <cstdlib>

namespace os2host::gpi {

bool Intersect(const RECTL& a, const RECTL& b, RECTL* out) {
  RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
          std::min(a.yTop, b.yTop)};
  if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) return false;
  *out = r;
  return true;
}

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

std::vector<RECTL> DisjointClip(const std::vector<RECTL>& rects, int width, int height) {
  const RECTL bounds{0, 0, width, height};
  std::vector<RECTL> result;
  for (const RECTL& raw : rects) {
    RECTL r;
    if (!Intersect(raw, bounds, &r)) continue;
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
  for (const RECTL& c : t.clip) {
    RECTL part;
    if (!Intersect(r, c, &part)) continue;
    for (LONG y = part.yBottom; y < part.yTop; ++y) {
      uint32_t* row = t.fb->RowFromBottom(y);
      if (mix == Mix::Overpaint) {
        std::fill(row + part.xLeft, row + part.xRight, color & 0xFFFFFF);
      } else {
        for (LONG x = part.xLeft; x < part.xRight; ++x) row[x] = ApplyMix(row[x], color, mix);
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
  // Bresenham; 64-bit so that far-away end points cannot overflow.
  int64_t x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
  int64_t dx = std::llabs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int64_t dy = -std::llabs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int64_t err = dx + dy;
  const int64_t limit = int64_t{4} * (t.fb->width + t.fb->height) + dx - dy;
  for (int64_t n = 0; n <= limit; ++n) {
    if (x0 >= 0 && y0 >= 0 && x0 < t.fb->width && y0 < t.fb->height)
      SetPixel(t, static_cast<int>(x0), static_cast<int>(y0), color, mix);
    if (x0 == x1 && y0 == y1) break;
    int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void BlendPixel(const Target& t, int x, int y, uint8_t coverage, uint32_t color, Mix mix) {
  if (coverage == 0 || !t.fb || !Inside(t, x, y)) return;
  uint32_t* p = t.fb->RowFromBottom(y) + x;
  if (mix != Mix::Overpaint && mix != Mix::Or) {
    if (coverage >= 128) *p = ApplyMix(*p, color, mix);
    return;
  }
  if (coverage == 255) {
    *p = ApplyMix(*p, color, mix);
    return;
  }
  uint32_t src = mix == Mix::Or ? (*p | color) : color;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t d = (*p >> shift) & 0xFF, s = (src >> shift) & 0xFF;
    uint32_t v = (s * coverage + d * (255u - coverage) + 127u) / 255u;
    out |= v << shift;
  }
  *p = out;
}

}  // namespace os2host::gpi
