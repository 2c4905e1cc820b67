// Devices, colours, mixes, lines and areas.
#include <algorithm>

#include "host/pmgpi/engine.h"
#include "pmgpi.h"

using namespace os2host::gpi;

namespace {

// The handle is looked up anew on each call, and null means it names no space, so callers test the
// result before touching it.
PresSpace* Ps(HPS hps) { return TheEngine().Ps(hps); }

// Resolves the space's current colour in its foreground reading. A false return means there is no
// RGB to draw with, and the drawing calls then fail before changing a pixel.
bool Fore(const PresSpace& ps, uint32_t* rgb) { return TheEngine().Resolve(ps, ps.color, false, rgb); }

// Takes two corners in either order, both part of the figure, and gives a rectangle whose right
// and top edges lie one past it. Corners (10,20) and (4,5) give {4,5,11,21}, which is 7 by 16
// pixels.
RECTL Ordered(POINTL a, POINTL b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

}  // namespace

// ---------------------------------------------------------------- devices

HDC APIENTRY GpiQueryDevice(HPS hps) { return Ps(hps) ? DeviceOfPS(hps) : HDC(0); }

ULONG APIENTRY GpiQueryPS(HPS hps, PSIZEL psizlSize) {
  PresSpace* ps = Ps(hps);
  if (!ps) return GPI_ERROR;
  if (psizlSize) {
    psizlSize->cx = ps->fb ? ps->fb->width : 0;
    psizlSize->cy = ps->fb ? ps->fb->height : 0;
  }
  // The units and the type are fixed; the association bit alone depends on the space, set by
  // whether it has a window.
  return PU_PELS | GPIT_MICRO | (ps->hwnd ? GPIA_ASSOC : GPIA_NOASSOC);
}

BOOL APIENTRY DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray) {
  PresSpace* ps = Ps(PSOfDevice(hdc));
  // A null array is accepted when the count is zero, since nothing is then written.
  if (!ps || lStart < 0 || lCount < 0 || (lCount > 0 && !alArray)) return FALSE;
  const LONG w = ps->fb ? ps->fb->width : 0, h = ps->fb ? ps->fb->height : 0;
  const LONG pels_per_metre = 3780;  // 96 per inch
  for (LONG i = 0; i < lCount; ++i) {
    LONG v = 0;
    switch (lStart + i) {
      case CAPS_FAMILY: v = 5; break;  // a display
      case CAPS_TECHNOLOGY: v = 2; break;  // raster display
      case CAPS_HEIGHT: v = h; break;
      case CAPS_WIDTH: v = w; break;
      case CAPS_VERTICAL_RESOLUTION:
      case CAPS_HORIZONTAL_RESOLUTION: v = pels_per_metre; break;
      case CAPS_CHAR_HEIGHT: v = 16; break;
      case CAPS_CHAR_WIDTH: v = 8; break;
      case CAPS_COLORS: v = 1 << 24; break;
      case CAPS_COLOR_PLANES: v = 1; break;
      case CAPS_COLOR_BITCOUNT: v = 24; break;
      case CAPS_COLOR_TABLE_SUPPORT: v = 1; break;
      case CAPS_MOUSE_BUTTONS: v = 3; break;
      case CAPS_HORIZONTAL_FONT_RES:
      case CAPS_VERTICAL_FONT_RES: v = kDisplayDpi; break;
      // An index not listed here reads as zero and does not fail the call, so a caller may ask for
      // a whole range at once.
      default: v = 0; break;
    }
    alArray[i] = v;
  }
  return TRUE;
}

// ---------------------------------------------------------------- colours

namespace {

bool ValidColor(const PresSpace& ps, LONG c, bool background) {
  uint32_t rgb;
  return TheEngine().Resolve(ps, c, background, &rgb);
}

// The foreground or the background colour, in `slot`. Only a colour the
// space can show is kept.
BOOL SetColorOf(HPS hps, LONG PresSpace::*slot, LONG color) {
  // The slot's address tells which of the two colours is being set, and so which reading Resolve
  // is asked to check.
  const bool background = slot == &PresSpace::back_color;
  PresSpace* ps = Ps(hps);
  if (!ps || !ValidColor(*ps, color, background)) return FALSE;
  ps->*slot = color;
  return TRUE;
}

// CLR_DEFAULT reads back as the colour it stands for.
LONG QueryColorOf(HPS hps, LONG PresSpace::*slot, LONG byDefault) {
  PresSpace* ps = Ps(hps);
  if (!ps) return CLR_ERROR;
  return ps->*slot == CLR_DEFAULT ? byDefault : ps->*slot;
}

}  // namespace

BOOL APIENTRY GpiSetColor(HPS hps, LONG lColor) { return SetColorOf(hps, &PresSpace::color, lColor); }
LONG APIENTRY GpiQueryColor(HPS hps) { return QueryColorOf(hps, &PresSpace::color, CLR_NEUTRAL); }
BOOL APIENTRY GpiSetBackColor(HPS hps, LONG lColor) { return SetColorOf(hps, &PresSpace::back_color, lColor); }
LONG APIENTRY GpiQueryBackColor(HPS hps) { return QueryColorOf(hps, &PresSpace::back_color, CLR_BACKGROUND); }

BOOL APIENTRY GpiSetMix(HPS hps, LONG lMixMode) {
  PresSpace* ps = Ps(hps);
  // This relies on the foreground mixes being consecutive numbers, unlike the background mixes,
  // which are listed one by one below.
  if (!ps || lMixMode < FM_DEFAULT || lMixMode > FM_ONE) return FALSE;
  ps->mix = lMixMode;
  return TRUE;
}

LONG APIENTRY GpiQueryMix(HPS hps) {
  PresSpace* ps = Ps(hps);
  return ps ? (ps->mix == FM_DEFAULT ? FM_OVERPAINT : ps->mix) : FM_ERROR;
}

BOOL APIENTRY GpiSetBackMix(HPS hps, LONG lMixMode) {
  PresSpace* ps = Ps(hps);
  if (!ps) return FALSE;
  switch (lMixMode) {
    case BM_DEFAULT:
    case BM_OR:
    case BM_OVERPAINT:
    case BM_XOR:
    case BM_LEAVEALONE:
      ps->back_mix = lMixMode;
      return TRUE;
    default:
      return FALSE;
  }
}

LONG APIENTRY GpiQueryBackMix(HPS hps) {
  PresSpace* ps = Ps(hps);
  // An unset background mix reads back as leave-alone, while an unset foreground mix reads back as
  // overpaint.
  return ps ? (ps->back_mix == BM_DEFAULT ? BM_LEAVEALONE : ps->back_mix) : BM_ERROR;
}

BOOL APIENTRY GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                                     PLONG alTable) {
  PresSpace* ps = Ps(hps);
  if (!ps) return FALSE;
  // The reset comes before the format is looked at, so it takes effect even when the call then
  // returns FALSE.
  if (flOptions & LCOL_RESET) {
    ps->rgb_mode = false;
    ps->custom_colors.clear();
  }
  switch (lFormat) {
    case LCOLF_DEFAULT:
      ps->rgb_mode = false;
      ps->custom_colors.clear();
      return TRUE;
    case LCOLF_RGB:
      ps->rgb_mode = true;
      ps->custom_colors.clear();
      return TRUE;
    case LCOLF_CONSECRGB:
      // Checked before the mode or an entry changes, so a bad count or array leaves both as they
      // stand at this point.
      if (lCount < 0 || (lCount > 0 && !alTable)) return FALSE;
      // Entries from earlier calls stay: without LCOL_RESET the new ones are merged in, replacing
      // those with the same index.
      ps->rgb_mode = false;
      // The array holds colours alone, numbered from lStart: a start of 16 and a count of 3 set
      // entries 16, 17 and 18. The top byte is dropped, so that stored colours are plain 24-bit
      // values.
      for (LONG i = 0; i < lCount; ++i) ps->custom_colors[lStart + i] = static_cast<uint32_t>(alTable[i]) & 0xFFFFFF;
      return TRUE;
    case LCOLF_INDRGB:
      // The count is of array elements, not pairs, so it must be even. {20, 0xFF0000, 21,
      // 0x00FF00} has a count of 4 and sets entries 20 and 21; lStart plays no part.
      if (lCount < 0 || (lCount % 2) != 0 || (lCount > 0 && !alTable)) return FALSE;
      ps->rgb_mode = false;
      for (LONG i = 0; i + 1 < lCount; i += 2)
        ps->custom_colors[alTable[i]] = static_cast<uint32_t>(alTable[i + 1]) & 0xFFFFFF;
      return TRUE;
    default:
      return FALSE;
  }
}

LONG APIENTRY GpiQueryRGBColor(HPS hps, ULONG /*flOptions*/, LONG lColorIndex) {
  PresSpace* ps = Ps(hps);
  uint32_t rgb;
  if (!ps || !TheEngine().Resolve(*ps, lColorIndex, false, &rgb)) return GPI_ALTERROR;
  return static_cast<LONG>(rgb);
}

// ---------------------------------------------------------------- lines and areas

BOOL APIENTRY GpiErase(HPS hps) {
  PresSpace* ps = Ps(hps);
  uint32_t rgb;
  // Erasing uses the default background, not the colour set by GpiSetBackColor.
  if (!ps || !TheEngine().Resolve(*ps, CLR_DEFAULT, true, &rgb)) return FALSE;
  for (const RECTL& c : ps->target.clip) FillRect(ps->target, c, rgb, Mix::Overpaint);
  return TRUE;
}

BOOL APIENTRY GpiMove(HPS hps, PPOINTL pptlPoint) {
  PresSpace* ps = Ps(hps);
  if (!ps || !pptlPoint) return FALSE;
  // The position is kept in the space's own coordinates and goes through ToFb when something is
  // drawn from it.
  ps->pos = *pptlPoint;
  return TRUE;
}

BOOL APIENTRY GpiSetCurrentPosition(HPS hps, PPOINTL pptlPoint) { return GpiMove(hps, pptlPoint); }

BOOL APIENTRY GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint) {
  PresSpace* ps = Ps(hps);
  if (!ps || !pptlPoint) return FALSE;
  *pptlPoint = ps->pos;
  return TRUE;
}

LONG APIENTRY GpiLine(HPS hps, PPOINTL pptlEndPoint) {
  PresSpace* ps = Ps(hps);
  uint32_t rgb;
  if (!ps || !pptlEndPoint || !Fore(*ps, &rgb)) return GPI_ERROR;
  DrawLine(ps->target, ToFb(*ps, ps->pos), ToFb(*ps, *pptlEndPoint), rgb, ForegroundMix(ps->mix));
  // Moving to the end lets the next call continue the line. A failed call returns earlier and
  // leaves the position alone.
  ps->pos = *pptlEndPoint;
  return GPI_OK;
}

// Corner rounding is not drawn: the boxes the program draws are square.
LONG APIENTRY GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG /*lHRound*/, LONG /*lVRound*/) {
  PresSpace* ps = Ps(hps);
  uint32_t rgb;
  if (!ps || !pptlPoint || !Fore(*ps, &rgb)) return GPI_ERROR;
  if (lControl != DRO_FILL && lControl != DRO_OUTLINE && lControl != DRO_OUTLINEFILL) return GPI_ERROR;
  const RECTL r = ToFb(*ps, Ordered(ps->pos, *pptlPoint));
  const Mix mix = ForegroundMix(ps->mix);
  // The four sides share no pixel, because a mix such as Xor would undo a pixel struck twice. The
  // top and bottom rows own the corners: for {0,0,5,4} they take 5 pixels each and the sides 2
  // each, 14 in all.
  if (lControl == DRO_OUTLINE) {
    FillRect(ps->target, {r.xLeft, r.yTop - 1, r.xRight, r.yTop}, rgb, mix);
    // In a box one row high the bottom row is the top row, already drawn.
    if (r.yTop - 1 > r.yBottom) FillRect(ps->target, {r.xLeft, r.yBottom, r.xRight, r.yBottom + 1}, rgb, mix);
    if (r.yTop - r.yBottom > 2) {
      FillRect(ps->target, {r.xLeft, r.yBottom + 1, r.xLeft + 1, r.yTop - 1}, rgb, mix);
      // Likewise, in a box one column wide the right side is the left one.
      if (r.xRight - 1 > r.xLeft)
        FillRect(ps->target, {r.xRight - 1, r.yBottom + 1, r.xRight, r.yTop - 1}, rgb, mix);
    }
  } else {
    // Fill and outline share one colour here, so DRO_OUTLINEFILL comes out the same as DRO_FILL.
    FillRect(ps->target, r, rgb, mix);
  }
  return GPI_OK;
}

LONG APIENTRY GpiSetPel(HPS hps, PPOINTL pptlPoint) {
  PresSpace* ps = Ps(hps);
  uint32_t rgb;
  if (!ps || !pptlPoint || !Fore(*ps, &rgb)) return GPI_ERROR;
  POINTL p = ToFb(*ps, *pptlPoint);
  SetPixel(ps->target, p.x, p.y, rgb, ForegroundMix(ps->mix));
  return GPI_OK;
}

LONG APIENTRY GpiQueryPel(HPS hps, PPOINTL pptlPoint) {
  PresSpace* ps = Ps(hps);
  if (!ps || !pptlPoint || !ps->fb) return CLR_ERROR;
  POINTL p = ToFb(*ps, *pptlPoint);
  // The pixel is read straight from the framebuffer, so the point must be inside it; the clip is
  // not consulted.
  if (p.x < 0 || p.y < 0 || p.x >= ps->fb->width || p.y >= ps->fb->height) return CLR_ERROR;
  uint32_t rgb = ps->fb->RowFromBottom(p.y)[p.x];
  if (ps->rgb_mode) return static_cast<LONG>(rgb);
  // The search covers the default colours, not custom_colors, and the lowest matching index wins.
  for (LONG i = CLR_BACKGROUND; i <= CLR_PALEGRAY; ++i)
    if (DefaultColorRgb(i) == rgb && i != CLR_NEUTRAL) return i;
  return rgb == 0 ? CLR_BLACK : CLR_NOINDEX;
}

BOOL APIENTRY WinFillRect(HPS hps, PCRECTL prcl, LONG lColor) {
  PresSpace* ps = Ps(hps);
  uint32_t rgb;
  if (!ps || !prcl || !TheEngine().Resolve(*ps, lColor, true, &rgb)) return FALSE;
  // Unlike GpiBox, the right and top edges are taken as given, with no pixel added, and the
  // space's mix is ignored.
  FillRect(ps->target, ToFb(*ps, *prcl), rgb, Mix::Overpaint);
  return TRUE;
}

BOOL APIENTRY WinDrawBorder(HPS hps, PCRECTL prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack, ULONG flCmd) {
  PresSpace* ps = Ps(hps);
  if (!ps || !prcl || cx < 0 || cy < 0) return FALSE;
  // Replaced before resolving, so the colours passed in are then not checked at all.
  if (flCmd & DB_AREAATTRS) {
    clrFore = ps->color;
    clrBack = ps->back_color;
  }
  uint32_t fore, back;
  if (!TheEngine().Resolve(*ps, clrFore, false, &fore) || !TheEngine().Resolve(*ps, clrBack, true, &back))
    return FALSE;
  // DB_STANDARD counts the widths in system border widths, one pixel here.
  if (flCmd & DB_DLGBORDER) {
    cx = std::max<LONG>(cx, 2);
    cy = std::max<LONG>(cy, 2);
  }
  Mix mix = Mix::Overpaint;
  switch (flCmd & DB_ROP) {
    case DB_PATINVERT: mix = Mix::Xor; break;
    case DB_DESTINVERT: mix = Mix::Invert; break;
    case DB_AREAMIXMODE: mix = ForegroundMix(ps->mix); break;
    default: break;
  }
  RECTL r = ToFb(*ps, *prcl);
  // An empty rectangle counts as success. Past this point both sizes are at least 1, which the
  // halving below needs.
  if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) return TRUE;
  // Half the size, rounded up, is enough for two opposite sides to cover everything: a width of 5
  // cuts a cx of 10 to 3.
  cx = std::min(cx, (r.xRight - r.xLeft + 1) / 2);
  cy = std::min(cy, (r.yTop - r.yBottom + 1) / 2);
  const Target& t = ps->target;
  FillRect(t, {r.xLeft, r.yTop - cy, r.xRight, r.yTop}, fore, mix);
  // The bottom band stops where the top one begins, so Xor and Invert strike no pixel twice. With
  // a height of 5 and a cy of 3, the top takes rows 2 to 4 and the bottom rows 0 and 1.
  FillRect(t, {r.xLeft, r.yBottom, r.xRight, std::min(r.yBottom + cy, r.yTop - cy)}, fore, mix);
  FillRect(t, {r.xLeft, r.yBottom + cy, r.xLeft + cx, r.yTop - cy}, fore, mix);
  // The right side starts no earlier than the left one ends: with a width of 5 and a cx of 3, the
  // left takes columns 0 to 2 and the right 3 and 4.
  FillRect(t, {std::max(r.xRight - cx, r.xLeft + cx), r.yBottom + cy, r.xRight, r.yTop - cy}, fore, mix);
  // The interior is what the four sides leave, painted in the back colour but with the border's
  // mix.
  if (flCmd & DB_INTERIOR) FillRect(t, {r.xLeft + cx, r.yBottom + cy, r.xRight - cx, r.yTop - cy}, back, mix);
  return TRUE;
}
