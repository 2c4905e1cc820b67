// Bitmaps: registered resources, loading, drawing and deleting.
#include <algorithm>
#include <cstring>

#include "host/pmgpi/engine.h"

using namespace os2host::gpi;

namespace {

// Gives -1 for anything that is not a hex digit. Valid relies on that to reject a row;
// GpiLoadBitmap uses the result directly as a palette index.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Accepts 1 to 4096 pixels a side and 1 to 16 colours. Each row must be exactly cx characters,
// each a digit below cColors, which lets loading index rows and palette without further checks.
bool Valid(const BITMAPDATA& d) {
  if (d.cx == 0 || d.cy == 0 || d.cx > 4096 || d.cy > 4096 || !d.apszRows || !d.aulPalette || d.cColors == 0 ||
      d.cColors > 16)
    return false;
  for (ULONG y = 0; y < d.cy; ++y) {
    const char* row = d.apszRows[y];
    if (!row || std::strlen(row) != d.cx) return false;
    for (ULONG x = 0; x < d.cx; ++x) {
      int v = HexDigit(row[x]);
      if (v < 0 || static_cast<ULONG>(v) >= d.cColors) return false;
    }
  }
  return true;
}

}  // namespace

// Stores the pointer, not a copy, so the data must outlive every later load. Registering the same
// module and id again replaces the entry.
BOOL APIENTRY Os2hostRegisterBitmap(HMODULE hmod, ULONG id, const BITMAPDATA* pbmd) {
  if (!pbmd || !Valid(*pbmd)) return FALSE;
  TheEngine().bitmap_resources[{hmod, id}] = pbmd;
  return TRUE;
}

// Scales by picking the nearest earlier source pixel: 32 rows loaded as 16 make row 3 read source
// row 6. The result has its own pixels, top row first, and belongs to the engine until
// GpiDeleteBitmap.
HBITMAP APIENTRY GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG id, LONG lWidth, LONG lHeight) {
  Engine& e = TheEngine();
  if (!e.Ps(hps) || lWidth < 0 || lHeight < 0) return 0;
  auto it = e.bitmap_resources.find({hmod, id});
  if (it == e.bitmap_resources.end()) return 0;
  const BITMAPDATA& d = *it->second;
  auto bm = std::make_unique<Bitmap>();
  // Zero for both keeps the natural size; otherwise the bitmap is scaled.
  bm->cx = lWidth > 0 ? lWidth : static_cast<int>(d.cx);
  bm->cy = lHeight > 0 ? lHeight : static_cast<int>(d.cy);
  bm->pixels.resize(static_cast<size_t>(bm->cx) * bm->cy);
  for (int y = 0; y < bm->cy; ++y) {
    const char* row = d.apszRows[static_cast<size_t>(y) * d.cy / bm->cy];
    for (int x = 0; x < bm->cx; ++x)
      bm->pixels[static_cast<size_t>(y) * bm->cx + x] =
          d.aulPalette[HexDigit(row[static_cast<size_t>(x) * d.cx / bm->cx])] & 0xFFFFFF;
  }
  return e.bitmaps.Add(std::move(bm));
}

BOOL APIENTRY GpiDeleteBitmap(HBITMAP hbm) { return TheEngine().bitmaps.Remove(hbm) ? TRUE : FALSE; }

BOOL APIENTRY WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PCRECTL pwrcSrc, const void* pptlDst, LONG /*clrFore*/,
                            LONG /*clrBack*/, ULONG fl) {
  Engine& e = TheEngine();
  PresSpace* ps = e.Ps(hpsDst);
  Bitmap* bm = e.bitmaps.Get(hbm);
  if (!ps || !bm || !pptlDst) return FALSE;
  // The source part, in the bitmap's own coordinates (origin lower left).
  RECTL src{0, 0, bm->cx, bm->cy};
  // A source part wholly outside the bitmap is a success with nothing drawn.
  if (pwrcSrc && !Intersect(*pwrcSrc, src, &src)) return TRUE;
  RECTL dst;
  // The flag decides what pptlDst points to: a whole rectangle when stretching, otherwise only the
  // lower-left point, with the size taken from the clipped source.
  if (fl & DBM_STRETCH) {
    dst = *static_cast<const RECTL*>(pptlDst);
  } else {
    const POINTL& p = *static_cast<const POINTL*>(pptlDst);
    dst = {p.x, p.y, p.x + (src.xRight - src.xLeft), p.y + (src.yTop - src.yBottom)};
  }
  const LONG dw = dst.xRight - dst.xLeft, dh = dst.yTop - dst.yBottom;
  if (dw <= 0 || dh <= 0) return TRUE;
  const LONG sw = src.xRight - src.xLeft, sh = src.yTop - src.yBottom;
  // The colours of a colour bitmap are its own; clrFore and clrBack only
  // colour monochrome bitmaps, which this host does not load.
  for (LONG y = 0; y < dh; ++y) {
    // With 16 source rows stretched to 32, y = 5 reads row 2 from the bottom, which in a bitmap 16
    // high is stored row 13.
    LONG sy = src.yBottom + y * sh / dh;                    // from the bottom
    const uint32_t* srow = &bm->pixels[static_cast<size_t>(bm->cy - 1 - sy) * bm->cx];
    for (LONG x = 0; x < dw; ++x) {
      POINTL p = ToFb(*ps, POINTL{dst.xLeft + x, dst.yBottom + y});
      // The checkerboard follows framebuffer coordinates, so the pattern continues unbroken across
      // bitmaps drawn side by side.
      if ((fl & DBM_HALFTONE) && ((p.x + p.y) & 1)) continue;
      uint32_t c = srow[src.xLeft + x * sw / dw];
      if (fl & DBM_INVERT) c = ~c & 0xFFFFFF;
      SetPixel(ps->target, p.x, p.y, c, Mix::Overpaint);
    }
  }
  return TRUE;
}
