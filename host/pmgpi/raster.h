// Clipped pixel operations on a framebuffer, in framebuffer coordinates
// (origin lower left, right and top edges of rectangles exclusive).
#ifndef OS2HOST_PMGPI_RASTER_H
#define OS2HOST_PMGPI_RASTER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "os2def.h"
#include "host/pmgpi/framebuffer.h"

namespace os2host::gpi {

enum class Mix { Overpaint, Or, Xor, LeaveAlone, And, Zero, One, Invert };

// The clip of a drawing: disjoint rectangles inside the framebuffer, so that
// mixes such as XOR touch every pixel once.
struct Target {
  Framebuffer* fb = nullptr;
  std::vector<RECTL> clip;
};

// Rectangles as disjoint pieces, cut to the framebuffer's bounds.
std::vector<RECTL> DisjointClip(std::vector<RECTL> rects, int width, int height);
// Inline: glyphs and fills meet each rectangle of a clip through it.
inline bool Intersect(const RECTL& a, const RECTL& b, RECTL* out) {
  const RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
                std::min(a.yTop, b.yTop)};
  if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) return false;
  *out = r;
  return true;
}

uint32_t ApplyMix(uint32_t dst, uint32_t src, Mix mix);

// n pixels of one colour from p on. A row of a fill is a few dozen pixels:
// the C library's wide fill stores many at once where a loop stores one.
inline void FillPixels(uint32_t* p, size_t n, uint32_t color) {
  static_assert(sizeof(wchar_t) == sizeof(uint32_t));
  if (n < 8) {
    for (size_t i = 0; i < n; ++i) p[i] = color;
    return;
  }
  std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(color), n);
}

void FillRect(const Target& t, const RECTL& r, uint32_t color, Mix mix);
void SetPixel(const Target& t, int x, int y, uint32_t color, Mix mix);
// Both end points are drawn.
void DrawLine(const Target& t, POINTL a, POINTL b, uint32_t color, Mix mix);
// Coverage 0..255 of color over the pixel; mixes other than overpaint and or
// take the pixel as set at half coverage or more.
void BlendPixel(const Target& t, int x, int y, uint8_t coverage, uint32_t color, Mix mix);
// The same on a pixel the caller has clipped already; inline, since an
// anti-aliased glyph's edge pixels each come through it.
inline void Blend(uint32_t* p, uint8_t coverage, uint32_t color, Mix mix) {
  if (coverage == 0) return;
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

// Overpainting blends remembered by coverage: a line of text is drawn over
// one background in one colour, so each coverage of its glyphs' edges meets
// the same two pixels again and again. The same result as Blend, exactly.
class OverpaintBlends {
 public:
  void Blend(uint32_t* p, uint8_t coverage, uint32_t color) {
    Entry& e = entries_[coverage];
    if (!e.known || e.under != *p || e.color != color) {
      e.under = *p;
      e.color = color;
      e.known = true;
      gpi::Blend(p, coverage, color, Mix::Overpaint);
      e.out = *p;
      return;
    }
    *p = e.out;
  }

 private:
  struct Entry {
    uint32_t under = 0, color = 0, out = 0;
    bool known = false;
  };
  Entry entries_[256];
};

}  // namespace os2host::gpi

#endif  // OS2HOST_PMGPI_RASTER_H
