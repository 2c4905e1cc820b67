/*
 * Paints the parts of controls as solid strips and single pixels, with y running upwards. The
 * drawing functions turn the handle into a Canvas and stop on a null space or an empty rectangle;
 * ArrowButton leaves both checks to Button and ArrowGlyph. Where shapes overlap, later paint
 * covers earlier, so faces go down before edges and marks.
 */
#include "host/pmgpi/look.h"

#include <algorithm>
#include <cstdlib>

#include "host/pmgpi/engine.h"

namespace os2host::gpi::look {

namespace {

using gpi::Mix;

// Fill and Pixel use ps unchecked, so test the canvas before the first draw.
struct Canvas {
  gpi::PresSpace* ps;
  explicit Canvas(HPS hps) : ps(gpi::TheEngine().Ps(hps)) {}
  explicit operator bool() const { return ps != nullptr; }
  void Fill(LONG x0, LONG y0, LONG x1, LONG y1, uint32_t c) const {
    if (x0 < x1 && y0 < y1) gpi::FillRect(ps->target, gpi::ToFb(*ps, RECTL{x0, y0, x1, y1}), c, Mix::Overpaint);
  }
  void Pixel(LONG x, LONG y, uint32_t c) const {
    POINTL p = gpi::ToFb(*ps, POINTL{x, y});
    gpi::SetPixel(ps->target, p.x, p.y, c, Mix::Overpaint);
  }
};

bool Empty(const RECTL& r) { return r.xLeft >= r.xRight || r.yBottom >= r.yTop; }

// Draws t nested one-pixel rings inwards from r, stopping early once they meet in the middle. The
// strips of a 6 by 5 ring hold 6, 4, 5 and 3 pixels, the whole rim of 18 with no overlap. The
// top-right and bottom-left corners take the top_left colour.
void Edges(const Canvas& c, const RECTL& r, uint32_t top_left, uint32_t bottom_right, int t) {
  for (int i = 0; i < t; ++i) {
    const LONG l = r.xLeft + i, b = r.yBottom + i, rt = r.xRight - i, tp = r.yTop - i;
    if (l >= rt || b >= tp) break;
    c.Fill(l, tp - 1, rt, tp, top_left);           // top
    c.Fill(l, b, l + 1, tp - 1, top_left);         // left
    c.Fill(l + 1, b, rt, b + 1, bottom_right);     // bottom
    c.Fill(rt - 1, b + 1, rt, tp - 1, bottom_right);  // right
  }
}

}  // namespace

void Bevel(HPS hps, const RECTL& r, const Palette& p, bool sunken, int thickness) {
  Canvas c(hps);
  if (!c || Empty(r)) return;
  Edges(c, r, sunken ? p.dark : p.light, sunken ? p.light : p.dark, std::max(1, thickness));
}

void Button(HPS hps, const RECTL& r, const Palette& p, unsigned state) {
  Canvas c(hps);
  if (!c || Empty(r)) return;
  RECTL in = r;
  if (state & kDefault) {
    // The frame takes a pixel off each side: a 10 by 8 default button keeps an 8 by 6 body, whose
    // bevel leaves 4 by 2 of plain face.
    Edges(c, in, p.frame, p.frame, 1);
    in = {in.xLeft + 1, in.yBottom + 1, in.xRight - 1, in.yTop - 1};
    if (Empty(in)) return;
  }
  c.Fill(in.xLeft, in.yBottom, in.xRight, in.yTop, p.face);
  Edges(c, in, (state & kPressed) ? p.dark : p.light, (state & kPressed) ? p.light : p.dark, 2);
}

void CheckBox(HPS hps, const RECTL& box, const Palette& p, unsigned state) {
  Canvas c(hps);
  if (!c || Empty(box)) return;
  c.Fill(box.xLeft, box.yBottom, box.xRight, box.yTop, (state & kPressed) ? p.face : p.field);
  Edges(c, box, p.dark, p.light, 1);
  if (!(state & kChecked)) return;
  // A tick: down from the left third to the bottom centre, up to the top right.
  const uint32_t ink = (state & kDisabled) ? p.disabled_text : p.text;
  const LONG w = box.xRight - box.xLeft, h = box.yTop - box.yBottom;
  const LONG x0 = box.xLeft + w / 5, x1 = box.xLeft + w * 2 / 5, x2 = box.xRight - w / 5 - 1;
  const LONG ymid = box.yBottom + h / 2, ylow = box.yBottom + h / 5 + 1, ytop = box.yTop - h / 5 - 1;
  // In an 11 by 11 box at (2,2), x runs from 4 to 10 and turns at 6, while y goes 7, 6, 5, then 6,
  // 7, 8, 10. The max prevents a division by zero when x1 equals x0, as in a box two pixels wide.
  for (LONG x = x0; x <= x2; ++x) {
    LONG y = x <= x1 ? ymid - (x - x0) * (ymid - ylow) / std::max<LONG>(1, x1 - x0)
                     : ylow + (x - x1) * (ytop - ylow) / std::max<LONG>(1, x2 - x1);
    c.Fill(x, y, x + 1, y + 2, ink);
  }
}

void RadioButton(HPS hps, const RECTL& box, const Palette& p, unsigned state) {
  Canvas c(hps);
  if (!c || Empty(box)) return;
  const LONG w = box.xRight - box.xLeft, h = box.yTop - box.yBottom;
  const double cx = box.xLeft + w / 2.0, cy = box.yBottom + h / 2.0, rad = std::min(w, h) / 2.0;
  for (LONG y = box.yBottom; y < box.yTop; ++y) {
    for (LONG x = box.xLeft; x < box.xRight; ++x) {
      // Distance is taken from the pixel's centre, hence the 0.5. At 11 by 11 the radius is 5.5,
      // the rim lies beyond 4.5 and the dot within 2.475; pixels outside the circle keep their
      // colour.
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d2 = dx * dx + dy * dy;
      if (d2 > rad * rad) continue;
      uint32_t col = (state & kPressed) ? p.face : p.field;
      // A sunken ring: shadow on the upper left, light on the lower right.
      if (d2 > (rad - 1) * (rad - 1)) col = (dy - dx > 0) ? p.dark : p.light;
      if ((state & kChecked) && d2 <= (rad * 0.45) * (rad * 0.45))
        col = (state & kDisabled) ? p.disabled_text : p.text;
      c.Pixel(x, y, col);
    }
  }
}

void ArrowGlyph(HPS hps, const RECTL& r, Arrow dir, uint32_t color) {
  Canvas c(hps);
  if (!c || Empty(r)) return;
  const LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
  const bool vertical = dir == Arrow::Up || dir == Arrow::Down;
  // Base across the short way, half as tall as wide.
  LONG base = std::max<LONG>(1, (vertical ? w : h) / 2) | 1;
  // The odd base gives a one-pixel tip and rows growing by two: a width of 9 makes base 5 and
  // depth 3, so rows of 1, 3 and 5.
  LONG depth = (base + 1) / 2;
  const LONG cx = r.xLeft + w / 2, cy = r.yBottom + h / 2;
  for (LONG i = 0; i < depth; ++i) {
    const LONG half = i;  // row i from the tip is 2i+1 wide
    switch (dir) {
      case Arrow::Up: c.Fill(cx - half, cy + depth / 2 - i, cx + half + 1, cy + depth / 2 - i + 1, color); break;
      case Arrow::Down: c.Fill(cx - half, cy - depth / 2 + i, cx + half + 1, cy - depth / 2 + i + 1, color); break;
      case Arrow::Left: c.Fill(cx - depth / 2 + i, cy - half, cx - depth / 2 + i + 1, cy + half + 1, color); break;
      case Arrow::Right: c.Fill(cx + depth / 2 - i, cy - half, cx + depth / 2 - i + 1, cy + half + 1, color); break;
    }
  }
}

void ArrowButton(HPS hps, const RECTL& r, Arrow dir, const Palette& p, unsigned state) {
  // Without kDefault the body fills r exactly, so the two-pixel inset below matches the bevel.
  Button(hps, r, p, state & ~kDefault);
  RECTL in{r.xLeft + 2, r.yBottom + 2, r.xRight - 2, r.yTop - 2};
  if (state & kPressed) in = {in.xLeft + 1, in.yBottom - 1, in.xRight + 1, in.yTop - 1};
  ArrowGlyph(hps, in, dir, (state & kDisabled) ? p.disabled_text : p.text);
}

void Frame(HPS hps, const RECTL& r, const Palette& p, int width, bool sizing) {
  Canvas c(hps);
  if (!c || Empty(r) || width <= 0) return;
  // Outline, then the face of the border, then bevels on its outer and inner edge.
  Edges(c, r, p.frame, p.frame, 1);
  RECTL in{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
  if (width > 1) {
    for (int i = 0; i < width - 1; ++i) {
      RECTL ring{in.xLeft + i, in.yBottom + i, in.xRight - i, in.yTop - i};
      if (Empty(ring)) break;
      Edges(c, ring, p.face, p.face, 1);
    }
    Edges(c, in, p.light, p.dark, 1);
    // At width 4 the pixels from the outside in are outline, bevel, face and inner bevel; at 3 the
    // two bevels would touch.
    if (sizing && width > 3) {
      RECTL inner{in.xLeft + width - 2, in.yBottom + width - 2, in.xRight - width + 2, in.yTop - width + 2};
      if (!Empty(inner)) Edges(c, inner, p.dark, p.light, 1);
    }
  }
}

void TitleBarBackground(HPS hps, const RECTL& r, const Palette& p, bool active) {
  Canvas c(hps);
  if (!c || Empty(r)) return;
  c.Fill(r.xLeft, r.yBottom, r.xRight, r.yTop, active ? p.active_title : p.inactive_title);
  Edges(c, r, p.light, p.dark, 1);
}

void FocusRect(HPS hps, const RECTL& r, uint32_t color) {
  Canvas c(hps);
  if (!c || Empty(r)) return;
  // Dots are counted from the left and bottom edges, so the pattern moves with r. Corners can be
  // painted twice, in the same colour.
  for (LONG x = r.xLeft; x < r.xRight; ++x) {
    if (((x - r.xLeft) & 1) == 0) {
      c.Pixel(x, r.yTop - 1, color);
      c.Pixel(x, r.yBottom, color);
    }
  }
  for (LONG y = r.yBottom; y < r.yTop; ++y) {
    if (((y - r.yBottom) & 1) == 0) {
      c.Pixel(r.xLeft, y, color);
      c.Pixel(r.xRight - 1, y, color);
    }
  }
}

void GroupFrame(HPS hps, const RECTL& r, const Palette& p) {
  Canvas c(hps);
  if (!c || Empty(r)) return;
  Edges(c, {r.xLeft, r.yBottom + 1, r.xRight - 1, r.yTop}, p.dark, p.dark, 1);
  // The dark ring sits up and left, this one a pixel down and right. They cross at two pixels,
  // where the light ring wins by being drawn last.
  Edges(c, {r.xLeft + 1, r.yBottom, r.xRight, r.yTop - 1}, p.light, p.light, 1);
}

}  // namespace os2host::gpi::look
