// Logical fonts, font enumeration, text output and measuring.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>
#include <strings.h>

#include "host/pmgpi/engine.h"
#include "host/pmgpi/text.h"

using namespace os2host::gpi;

// Both records are stored and exchanged byte for byte (the settings record
// keeps a FATTRS): their layouts are fixed.
static_assert(sizeof(FATTRS) == 56);
static_assert(offsetof(FATTRS, lMatch) == 4);
static_assert(offsetof(FATTRS, szFacename) == 8);
static_assert(offsetof(FATTRS, idRegistry) == 40);
static_assert(offsetof(FATTRS, usCodePage) == 42);
static_assert(offsetof(FATTRS, lMaxBaselineExt) == 44);
static_assert(offsetof(FATTRS, lAveCharWidth) == 48);
static_assert(offsetof(FATTRS, fsType) == 52);
static_assert(offsetof(FATTRS, fsFontUse) == 54);
static_assert(sizeof(FONTMETRICS) == 228);
static_assert(offsetof(FONTMETRICS, szFacename) == 32);
static_assert(offsetof(FONTMETRICS, lEmHeight) == 68);
static_assert(offsetof(FONTMETRICS, lMaxDescender) == 80);
static_assert(offsetof(FONTMETRICS, lAveCharWidth) == 100);
static_assert(offsetof(FONTMETRICS, lEmInc) == 108);
static_assert(offsetof(FONTMETRICS, lMaxBaselineExt) == 112);
static_assert(offsetof(FONTMETRICS, sXDeviceRes) == 126);
static_assert(offsetof(FONTMETRICS, sNominalPointSize) == 138);
static_assert(offsetof(FONTMETRICS, fsDefn) == 146);
static_assert(offsetof(FONTMETRICS, lMatch) == 204);
static_assert(offsetof(FONTMETRICS, panose) == 216);

namespace {

PresSpace* Ps(HPS hps) { return TheEngine().Ps(hps); }

// Code page 850 spells the first 128 characters as Unicode does.
inline char32_t CodeOf(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x80 ? b : Cp850ToUnicode(b);
}

// Code page 850 bytes as code points, kept in place for the short texts that
// windows draw at every refresh (a title, a row of a list), so drawing them
// allocates nothing.
class Cp850Codes {
 public:
  explicit Cp850Codes(std::string_view s) {
    char32_t* out = small_;
    if (s.size() > std::size(small_)) {
      big_.resize(s.size());
      out = big_.data();
    }
    for (size_t i = 0; i < s.size(); ++i) out[i] = CodeOf(s[i]);
    view_ = std::u32string_view(out, s.size());
  }
  Cp850Codes(const Cp850Codes&) = delete;
  Cp850Codes& operator=(const Cp850Codes&) = delete;
  operator std::u32string_view() const { return view_; }

 private:
  char32_t small_[160];
  std::u32string big_;
  std::u32string_view view_;
};

size_t Length(LONG count, PCSZ s) {
  if (!s) return 0;
  if (count < 0) return std::strlen(s);
  return static_cast<size_t>(count);
}

// Where the first line ends (the size when it is the only one), searched by
// the C library many characters a step: the extremes line's long text is
// drawn at every tick.
size_t LineEnd(std::u32string_view text) {
  static_assert(sizeof(wchar_t) == sizeof(char32_t));
  if (text.empty()) return 0;
  const auto* data = reinterpret_cast<const wchar_t*>(text.data());
  size_t end = text.size();
  if (const wchar_t* cr = std::wmemchr(data, L'\r', end)) end = static_cast<size_t>(cr - data);
  if (const wchar_t* lf = std::wmemchr(data, L'\n', end)) end = static_cast<size_t>(lf - data);
  return end;
}

int Width(FontInstance* f, std::u32string_view text) {
  int w = 0;
  for (char32_t c : text) w += f->CellOfCode(c).advance;
  return w;
}

// One glyph with its pen at `at`, cut to the rectangles of the clip.
void DrawGlyph(const Target& t, FontInstance* f, const Glyph& g, POINTL at, const RECTL& bounds, const RECTL* clip,
               size_t clips, uint32_t fg, Mix mix, bool halftone, bool bold, OverpaintBlends** blends) {
  // Bold is simulated by striking each glyph twice, a pixel apart.
  const int columns = g.width + (bold && g.width > 0 ? 1 : 0);
  // Clipped once per rectangle of the clip, not per pixel: the glyph's
  // box meets each (disjoint) rectangle in one block of its pixels.
  const int left = at.x + g.left;
  const bool across = columns > 0 && g.height > 0 && left < bounds.xRight && left + columns > bounds.xLeft;
  const RECTL box{left, at.y + g.top - g.height, left + columns, at.y + g.top};
  const bool shown = across && box.yBottom < bounds.yTop && box.yTop > bounds.yBottom;
  for (size_t k = 0; shown && k < clips; ++k) {
    RECTL part;
    if (!Intersect(clip[k], box, &part)) continue;
    if (g.solid && !halftone && !bold) {
      if (mix == Mix::Overpaint && part.xLeft == box.xLeft && part.xRight == box.xRight &&
          part.yBottom == box.yBottom && part.yTop == box.yTop) {
        // The whole glyph: each run is its span, nothing to cut. A list
        // repainted in the columns of its changed digits draws mostly these.
        uint32_t* first = t.fb->RowFromBottom(box.yTop - 1) + box.xLeft;
        const size_t stride = static_cast<size_t>(t.fb->width);
        const uint32_t c = fg & 0xFFFFFF;
        for (const Glyph::Run& run : g.runs) {
          uint32_t* pixels = first + static_cast<size_t>(run.row) * stride;
          for (int px = run.left; px < run.right; ++px) pixels[px] = c;
        }
        continue;
      }
      for (const Glyph::Run& run : g.runs) {
        const int y = at.y + g.top - 1 - run.row;
        if (y < part.yBottom || y >= part.yTop) continue;
        const int from = std::max<int>(box.xLeft + run.left, part.xLeft);
        const int to = std::min<int>(box.xLeft + run.right, part.xRight);
        uint32_t* pixels = t.fb->RowFromBottom(y);
        if (mix == Mix::Overpaint) {
          for (int px = from; px < to; ++px) pixels[px] = fg & 0xFFFFFF;
          continue;
        }
        for (int px = from; px < to; ++px) pixels[px] = ApplyMix(pixels[px], fg, mix);
      }
      continue;
    }
    if (!*blends) *blends = &f->Blends();
    if (!halftone && !bold && mix == Mix::Overpaint) {
      // Plain text, overpainted: each pixel takes its own coverage, and
      // the glyph's box is the coverage's own width.
      const uint32_t solid = fg & 0xFFFFFF;
      const int n = part.xRight - part.xLeft;
      for (int y = part.yBottom; y < part.yTop; ++y) {
        const uint8_t* row = g.coverage.data() + static_cast<size_t>(at.y + g.top - 1 - y) * g.width +
                             (part.xLeft - box.xLeft);
        uint32_t* pixels = t.fb->RowFromBottom(y) + part.xLeft;
        for (int k = 0; k < n; ++k) {
          const uint8_t cov = row[k];
          if (cov == 0) continue;
          if (cov == 255)
            pixels[k] = solid;
          else
            (*blends)->Blend(pixels + k, cov, fg);
        }
      }
      continue;
    }
    for (int y = part.yBottom; y < part.yTop; ++y) {
      const int gy = at.y + g.top - 1 - y;
      const uint8_t* row = g.coverage.data() + static_cast<size_t>(gy) * g.width;
      uint32_t* pixels = t.fb->RowFromBottom(y);
      for (int px = part.xLeft; px < part.xRight; ++px) {
        if (halftone && ((px + y) & 1)) continue;
        const int gx = px - box.xLeft;
        uint8_t cov = gx < g.width ? row[gx] : 0;
        if (bold && gx > 0) cov = std::max(cov, row[gx - 1]);
        // Most of a glyph's box is empty or fully inked.
        if (cov == 0) continue;
        if (cov == 255 && mix == Mix::Overpaint) {
          pixels[px] = fg & 0xFFFFFF;
          continue;
        }
        if (mix == Mix::Overpaint)
          (*blends)->Blend(pixels + px, cov, fg);
        else
          Blend(pixels + px, cov, fg, mix);
      }
    }
  }
}

// Where WinDrawText puts a line of `width` pixels in `rc`: its pen's start
// and its baseline, by the alignment of `flags`.
int LineHeight(const FONTMETRICS& fm, ULONG flags) {
  return fm.lMaxAscender + fm.lMaxDescender + ((flags & DT_EXTERNALLEADING) ? fm.lExternalLeading : 0);
}
LONG LineStart(const RECTL& rc, LONG width, ULONG flags) {
  if (flags & DT_CENTER) return rc.xLeft + (rc.xRight - rc.xLeft - width) / 2;
  if (flags & DT_RIGHT) return rc.xRight - width;
  return rc.xLeft;
}
LONG Baseline(const FONTMETRICS& fm, const RECTL& rc, ULONG flags) {
  const LONG height = LineHeight(fm, flags);
  if (flags & DT_VCENTER) return rc.yBottom + (rc.yTop - rc.yBottom - height) / 2 + fm.lMaxDescender;
  if (flags & DT_BOTTOM) return rc.yBottom + fm.lMaxDescender;
  return rc.yTop - height + fm.lMaxDescender;
}

// Draws text with its baseline starting at `at` (framebuffer coordinates);
// returns the advance. `underline`: index of a character to underline, or -1.
int DrawRun(const Target& t, FontInstance* f, POINTL at, std::u32string_view text, uint32_t fg, Mix mix,
            bool halftone, long underline, bool bold = false) {
  const FONTMETRICS& fm = f->Metrics();
  // A paint of changed places in many lines of a list clips each line with
  // the rectangles of all of them: only those that the line's glyphs reach
  // in height are tried, so each glyph meets one or two rectangles, not all.
  const RECTL* clip = t.clip.data();
  size_t clips = t.clip.size();
  // Rectangles of one height (a line's changed places) are all near or all
  // far: they are tried as they are, the line's height left unmeasured.
  bool one_height = true;
  for (size_t k = 1; k < clips && one_height; ++k)
    one_height = clip[k].yBottom == clip[0].yBottom && clip[k].yTop == clip[0].yTop;
  RECTL near[16];
  if (clips > 1 && !one_height) {
    LONG low = INT32_MAX, high = INT32_MIN;
    for (char32_t c : text) {
      const FontInstance::Cell& k = f->CellOfCode(c);
      if (k.ink_top <= k.ink_bottom) continue;
      low = std::min<LONG>(low, at.y + k.ink_bottom);
      high = std::max<LONG>(high, at.y + k.ink_top);
    }
    size_t kept = 0;
    for (size_t k = 0; k < clips && kept <= std::size(near); ++k)
      if (clip[k].yBottom < high && clip[k].yTop > low) {
        if (kept < std::size(near)) near[kept] = clip[k];
        ++kept;
      }
    if (kept <= std::size(near)) {
      clip = near;
      clips = kept;
    }
  }
  // A repaint of a few changed characters clips a whole line of text: the
  // glyphs outside the clip's bounds are passed over at once.
  RECTL bounds{0, 0, 0, 0};
  for (size_t k = 0; k < clips; ++k) {
    const RECTL& c = clip[k];
    if (bounds.xLeft >= bounds.xRight) {
      bounds = c;
      continue;
    }
    bounds = {std::min(bounds.xLeft, c.xLeft), std::min(bounds.yBottom, c.yBottom), std::max(bounds.xRight, c.xRight),
              std::max(bounds.yTop, c.yTop)};
  }
  // The columns of the clip, joined where they meet: two changed times of
  // one line are two narrow spans, and the glyphs between them are as far
  // from the repaint as those beyond.
  struct ColumnRun {
    LONG left, right;
  } spans[16];
  size_t span_count = 0;
  if (clips <= std::size(spans)) {
    for (size_t k = 0; k < clips; ++k) {
      size_t j = span_count++;
      for (; j > 0 && spans[j - 1].left > clip[k].xLeft; --j) spans[j] = spans[j - 1];
      spans[j] = {clip[k].xLeft, clip[k].xRight};
    }
    size_t joined = 0;
    for (size_t k = 0; k < span_count; ++k) {
      if (joined > 0 && spans[k].left <= spans[joined - 1].right)
        spans[joined - 1].right = std::max(spans[joined - 1].right, spans[k].right);
      else
        spans[joined++] = spans[k];
    }
    span_count = joined;
  } else {
    spans[span_count++] = {bounds.xLeft, bounds.xRight};
  }
  OverpaintBlends* blends = nullptr;  // asked for at the first blended glyph
  // Most glyphs of a line lie left or right of a repaint's few columns:
  // they are passed over on their cell alone, their bitmaps left unread.
  // The bold strike reaches a column further at most.
  const LONG from = t.fb ? bounds.xLeft - (bold ? 1 : 0) : 0, to = t.fb ? bounds.xRight : 0;
  int x = at.x;
  for (size_t i = 0; i < text.size(); ++i) {
    const FontInstance::Cell& cell = f->CellOfCode(text[i]);
    if (x + cell.ink_left < to && x + cell.ink_right > from && cell.ink_top > cell.ink_bottom &&
        at.y + cell.ink_bottom < bounds.yTop && at.y + cell.ink_top > bounds.yBottom) {
      // One span is the bounds themselves.
      const LONG ink_left = x + cell.ink_left, ink_right = x + (bold ? cell.bold_right : cell.ink_right);
      bool near = span_count == 1;
      for (size_t k = 0; k < span_count && !near; ++k) near = ink_left < spans[k].right && ink_right > spans[k].left;
      if (near)
        DrawGlyph(t, f, f->GlyphOf(text[i]), POINTL{x, at.y}, bounds, clip, clips, fg, mix, halftone, bold, &blends);
    }
    if (static_cast<long>(i) == underline) {
      int uy = at.y - static_cast<int>(fm.lUnderscorePosition);
      FillRect(t, {x, uy - static_cast<int>(fm.lUnderscoreSize) + 1, x + cell.advance, uy + 1}, fg, mix);
    }
    x += cell.advance;
  }
  return x - at.x;
}

// The character box behind the text, for the overpainting back mix.
void DrawBackground(PresSpace& ps, const Target& t, FontInstance* f, POINTL at, int width) {
  Mix bm = BackgroundMix(ps.back_mix);
  uint32_t back;
  if (bm == Mix::LeaveAlone || width <= 0 || !TheEngine().Resolve(ps, ps.back_color, true, &back)) return;
  const FONTMETRICS& fm = f->Metrics();
  FillRect(t, {at.x, at.y - fm.lMaxDescender, at.x + width, at.y + fm.lMaxAscender}, back, bm);
}

bool CharStringAt(PresSpace& ps, POINTL at, std::u32string_view text) {
  Engine& e = TheEngine();
  FontInstance* f = e.CurrentFont(ps);
  uint32_t fg;
  if (!f || !e.Resolve(ps, ps.color, false, &fg)) return false;
  POINTL fb = ToFb(ps, at);
  const bool bold = (ps.selection & FATTR_SEL_BOLD) != 0;
  // The text's advance, and the glyphs whose ink reaches the columns of the
  // clip: a row of a list repainted where a few digits changed draws those
  // few, not the whole row to clip the rest away.
  LONG clipLeft = 0, clipRight = 0;
  for (const RECTL& c : ps.target.clip) {
    if (clipLeft >= clipRight) {
      clipLeft = c.xLeft;
      clipRight = c.xRight;
    }
    clipLeft = std::min(clipLeft, c.xLeft);
    clipRight = std::max(clipRight, c.xRight);
  }
  int width = 0, firstPen = 0;
  size_t first = text.size(), last = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const FontInstance::Cell& cell = f->CellOfCode(text[i]);
    const int pen = fb.x + width;
    if (cell.ink_top > cell.ink_bottom && pen + cell.ink_left < clipRight &&
        pen + (bold ? cell.bold_right : cell.ink_right) > clipLeft) {
      if (first == text.size()) {
        first = i;
        firstPen = pen;
      }
      last = i + 1;
    }
    width += cell.advance;
  }
  const Mix mix = ForegroundMix(ps.mix);
  DrawBackground(ps, ps.target, f, fb, width);
  if (first < last)
    DrawRun(ps.target, f, POINTL{firstPen, fb.y}, text.substr(first, last - first), fg, mix, false, -1, bold);
  const FONTMETRICS& fm = f->Metrics();
  if (ps.selection & FATTR_SEL_UNDERSCORE) {
    int uy = fb.y - static_cast<int>(fm.lUnderscorePosition);
    FillRect(ps.target, {fb.x, uy - static_cast<int>(fm.lUnderscoreSize) + 1, fb.x + width, uy + 1}, fg, mix);
  }
  if (ps.selection & FATTR_SEL_STRIKEOUT) {
    int sy = fb.y + static_cast<int>(fm.lStrikeoutPosition);
    FillRect(ps.target, {fb.x, sy, fb.x + width, sy + static_cast<int>(fm.lStrikeoutSize)}, fg, mix);
  }
  ps.pos = {at.x + width, at.y};
  return true;
}

// WinDrawText over code points; returns how many of them were consumed.
LONG DrawTextImpl(PresSpace& ps, std::u32string_view text, RECTL* prcl, LONG clr_fore, LONG clr_back, ULONG fl) {
  Engine& e = TheEngine();
  FontInstance* f = e.CurrentFont(ps);
  if (!f || !prcl) return 0;
  if (fl & DT_TEXTATTRS) {
    clr_fore = ps.color;
    clr_back = ps.back_color;
  }
  uint32_t fg = 0, bg = 0;
  if (!(fl & DT_QUERYEXTENT) &&
      (!e.Resolve(ps, clr_fore, false, &fg) || !e.Resolve(ps, clr_back, true, &bg)))
    return 0;
  const RECTL rc = *prcl;
  const FONTMETRICS& fm = f->Metrics();
  const bool mnemonic = (fl & DT_MNEMONIC) != 0;

  // The line: up to a line end; with word breaking, as many words as fit.
  size_t end = LineEnd(text);
  size_t consumed = end;
  auto visible_width = [&](size_t from, size_t to) {
    int w = 0;
    for (size_t i = from; i < to; ++i) {
      if (mnemonic && text[i] == U'~' && i + 1 < to) continue;
      w += f->Advance(text[i]);
    }
    return w;
  };
  if ((fl & DT_WORDBREAK) && visible_width(0, end) > rc.xRight - rc.xLeft) {
    const int room = rc.xRight - rc.xLeft;
    size_t fit = 0, last_break = 0;
    int w = 0;
    for (size_t i = 0; i < end; ++i) {
      if (!(mnemonic && text[i] == U'~' && i + 1 < end)) w += f->Advance(text[i]);
      if (w > room) break;
      fit = i + 1;
      if (text[i] == U' ') last_break = i + 1;
    }
    if (last_break > 0) {
      end = last_break;
      consumed = last_break;
      while (end > 0 && text[end - 1] == U' ') --end;
    } else {
      end = std::max<size_t>(fit, 1);
      consumed = end;
    }
  } else if (consumed < text.size()) {
    // The line end itself counts as drawn, CR LF as one.
    ++consumed;
    if (text[consumed - 1] == U'\r' && consumed < text.size() && text[consumed] == U'\n') ++consumed;
  }

  // The characters shown: the line itself, unless a mnemonic's tilde goes.
  std::u32string without_tildes;
  std::u32string_view line = text.substr(0, end);
  long underline = -1;
  if (mnemonic && line.find(U'~') != std::u32string_view::npos) {
    without_tildes.reserve(end);
    for (size_t i = 0; i < end; ++i) {
      if (text[i] == U'~' && i + 1 < end) {
        underline = static_cast<long>(without_tildes.size());
        without_tildes.push_back(text[++i]);
        continue;
      }
      without_tildes.push_back(text[i]);
    }
    line = without_tildes;
  }
  const int width = Width(f, line);
  const int height = LineHeight(fm, fl);
  const LONG x = LineStart(rc, width, fl);
  const LONG base = Baseline(fm, rc, fl);

  if (fl & DT_QUERYEXTENT) {
    *prcl = {x, base - fm.lMaxDescender, x + width, base - fm.lMaxDescender + height};
    return static_cast<LONG>(consumed);
  }

  // Output stays inside the rectangle. The target is kept from call to
  // call, so that drawing a title allocates nothing.
  thread_local Target t;
  t.fb = ps.target.fb;
  t.clip.clear();
  const RECTL frc = ToFb(ps, rc);
  for (const RECTL& c : ps.target.clip) {
    RECTL part;
    if (Intersect(c, frc, &part)) t.clip.push_back(part);
  }
  if (fl & DT_ERASERECT) FillRect(t, frc, bg, Mix::Overpaint);
  POINTL at = ToFb(ps, POINTL{x, base});
  if (!(fl & DT_ERASERECT) && BackgroundMix(ps.back_mix) != Mix::LeaveAlone)
    FillRect(t, {at.x, at.y - fm.lMaxDescender, at.x + width, at.y + fm.lMaxAscender}, bg, BackgroundMix(ps.back_mix));
  DrawRun(t, f, at, line, fg, Mix::Overpaint, (fl & DT_HALFTONE) != 0, underline,
          (ps.selection & FATTR_SEL_BOLD) != 0);
  if (fl & DT_UNDERSCORE) {
    int uy = at.y - static_cast<int>(fm.lUnderscorePosition);
    FillRect(t, {at.x, uy - static_cast<int>(fm.lUnderscoreSize) + 1, at.x + width, uy + 1}, fg, Mix::Overpaint);
  }
  if (fl & DT_STRIKEOUT) {
    int sy = at.y + static_cast<int>(fm.lStrikeoutPosition);
    FillRect(t, {at.x, sy, at.x + width, sy + static_cast<int>(fm.lStrikeoutSize)}, fg, Mix::Overpaint);
  }
  return static_cast<LONG>(consumed);
}

}  // namespace

// ---------------------------------------------------------------- decoding

namespace os2host::gpi {

namespace {

// Code points with the byte offset where each starts.
std::u32string DecodeUtf8Offsets(std::string_view s, std::vector<size_t>* offsets) {
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) {
    if (offsets) offsets->push_back(i);
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (n == 0) {
      out.push_back(c);
      ++i;
      continue;
    }
    bool ok = n > 0 && i + static_cast<size_t>(n) < s.size();
    char32_t cp = n > 0 ? (c & (0x3F >> n)) : 0;
    for (int k = 1; ok && k <= n; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok && (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(n) + 1;
  }
  return out;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) { return DecodeUtf8Offsets(utf8, nullptr); }

LONG DrawTextUtf8(HPS hps, std::string_view utf8, RECTL* rect, LONG clr_fore, LONG clr_back, ULONG flags) {
  PresSpace* ps = Ps(hps);
  if (!ps) return 0;
  std::vector<size_t> offsets;
  std::u32string text = DecodeUtf8Offsets(utf8, &offsets);
  LONG n = DrawTextImpl(*ps, text, rect, clr_fore, clr_back, flags);
  return static_cast<size_t>(n) < offsets.size() ? static_cast<LONG>(offsets[n]) : static_cast<LONG>(utf8.size());
}

bool CharStringAtUtf8(HPS hps, POINTL at, std::string_view utf8) {
  PresSpace* ps = Ps(hps);
  return ps && CharStringAt(*ps, at, DecodeUtf8(utf8));
}

namespace {

// A text measured for ChangedTextColumns: its bytes, the font's cells, and
// where WinDrawText starts it.
struct PlacedText {
  std::string_view bytes;
  FontInstance* font;
  bool bold;
  LONG start = 0;
  LONG end = 0;
  LONG base = 0;

  PlacedText(std::string_view b, LONG width, FontInstance* f, bool bo, const RECTL& rect, ULONG flags)
      : bytes(b), font(f), bold(bo) {
    start = LineStart(rect, width, flags);
    end = start + width;
    base = Baseline(f->Metrics(), rect, flags);
  }
  const FontInstance::Cell& Cell(char c) const { return font->CellOf(static_cast<unsigned char>(c)); }
  // The character's cell and its ink, drawn with its pen at `pen`.
  [[gnu::always_inline]] void Cover(char c, LONG pen, ColumnSpan* span) const {
    const FontInstance::Cell& k = Cell(c);
    span->left = std::min(span->left, pen + k.ink_left);
    span->right = std::max(span->right, pen + (bold ? k.bold_right : k.ink_right));
    if (k.ink_top > k.ink_bottom) {
      span->bottom = std::min(span->bottom, base + k.ink_bottom);
      span->top = std::max(span->top, base + k.ink_top);
    }
  }
};

bool Columns(FontInstance* f, bool bold, std::string_view before, std::string_view after, const RECTL& rect,
             ULONG flags, std::vector<ColumnSpan>* spans) {
  spans->clear();
  if (before == after) return true;
  // Both widths in one pass: where the texts hold the same character, its
  // cell is looked up once. On the way, where the two pens part (from their
  // starts) and the characters that differ before it, each with its pen.
  struct Differing {
    size_t index;
    LONG pen;
  } differing[32];
  size_t differ_count = 0;
  bool differ_overflow = false;
  const size_t common = std::min(before.size(), after.size());
  size_t parting = common;
  LONG wa = 0, wb = 0, part_a = 0, part_b = 0;
  for (size_t i = 0; i < common; ++i) {
    if (wa != wb && parting == common) {
      parting = i;
      part_a = wa;
      part_b = wb;
    }
    const LONG advance = f->CellOf(static_cast<unsigned char>(before[i])).advance;
    if (before[i] != after[i] && parting == common) {
      if (differ_count < std::size(differing))
        differing[differ_count++] = {i, wa};
      else
        differ_overflow = true;
    }
    wa += advance;
    wb += before[i] == after[i] ? advance : f->CellOf(static_cast<unsigned char>(after[i])).advance;
  }
  if (parting == common) {
    part_a = wa;
    part_b = wb;
  }
  for (size_t i = common; i < before.size(); ++i) wa += f->CellOf(static_cast<unsigned char>(before[i])).advance;
  for (size_t i = common; i < after.size(); ++i) wb += f->CellOf(static_cast<unsigned char>(after[i])).advance;
  const PlacedText a(before, wa, f, bold, rect, flags), b(after, wb, f, bold, rect, flags);
  // The rows of the line's box (where a text background is filled) and
  // those of any ink that reaches beyond it.
  const FONTMETRICS& fm = f->Metrics();
  const ColumnSpan none{1 << 30, -(1 << 30), a.base - fm.lMaxDescender, a.base + fm.lMaxAscender};
  ColumnSpan run = none;
  auto close = [&] {
    if (run.left >= run.right) return;
    if (!spans->empty() && spans->back().right >= run.left) {
      ColumnSpan& last = spans->back();
      last.right = std::max(last.right, run.right);
      last.bottom = std::min(last.bottom, run.bottom);
      last.top = std::max(last.top, run.top);
    } else {
      spans->push_back(run);
    }
    run = none;
  };
  // From the left, as long as both texts have their characters at the same
  // places: a character that stayed keeps its pixels.
  size_t head = 0;
  LONG pa = a.start, pb = b.start;
  if (a.start == b.start && !differ_overflow) {
    // The pass above found them: a run ends where a character stayed.
    for (size_t k = 0; k < differ_count; ++k) {
      const Differing& d = differing[k];
      if (k > 0 && d.index != differing[k - 1].index + 1) close();
      a.Cover(before[d.index], a.start + d.pen, &run);
      b.Cover(after[d.index], b.start + d.pen, &run);
    }
    if (differ_count > 0 && differing[differ_count - 1].index + 1 < parting) close();
    head = parting;
    pa = a.start + part_a;
    pb = b.start + part_b;
  }
  while (head < common && pa == pb) {
    if (before[head] == after[head]) {
      if (run.left < run.right) close();
      const LONG advance = a.Cell(before[head]).advance;
      pa += advance;
      pb += advance;
      ++head;
      continue;
    }
    a.Cover(before[head], pa, &run);
    b.Cover(after[head], pb, &run);
    pa += a.Cell(before[head]).advance;
    pb += b.Cell(after[head]).advance;
    ++head;
  }
  // From the right, the characters that stayed and ended where they were.
  size_t tail = 0;
  LONG ra = a.end, rb = b.end;
  while (tail < before.size() - head && tail < after.size() - head && ra == rb &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    ra -= a.Cell(before[before.size() - 1 - tail]).advance;
    rb -= b.Cell(after[after.size() - 1 - tail]).advance;
    ++tail;
  }
  // Between the two, everything.
  for (size_t i = head; i < before.size() - tail; ++i) {
    a.Cover(before[i], pa, &run);
    pa += a.Cell(before[i]).advance;
  }
  for (size_t i = head; i < after.size() - tail; ++i) {
    b.Cover(after[i], pb, &run);
    pb += b.Cell(after[i]).advance;
  }
  close();
  return true;
}

}  // namespace

bool ChangedTextColumns(HPS hps, std::string_view before, std::string_view after, const RECTL& rect, ULONG flags,
                        std::vector<ColumnSpan>* spans) {
  spans->clear();
  PresSpace* ps = Ps(hps);
  if (!ps) return false;
  FontInstance* f = TheEngine().CurrentFont(*ps);
  if (!f) return false;
  return Columns(f, (ps->selection & FATTR_SEL_BOLD) != 0, before, after, rect, flags, spans);
}

bool ChangedTextColumns(const char* pres_font, std::string_view before, std::string_view after, const RECTL& rect,
                        ULONG flags, std::vector<ColumnSpan>* spans) {
  spans->clear();
  Engine& e = TheEngine();
  FontInstance* f = nullptr;
  bool bold = false;
  if (pres_font) {
    if (const Engine::PresFont* p = FindPresFont(pres_font)) {
      f = p->font;
      bold = (p->selection & FATTR_SEL_BOLD) != 0;
    }
  }
  if (!f) f = e.fonts.Default();
  if (!f) return false;
  return Columns(f, bold, before, after, rect, flags, spans);
}

LONG TextWidthUtf8(HPS hps, std::string_view utf8, bool mnemonic) {
  PresSpace* ps = Ps(hps);
  if (!ps) return 0;
  FontInstance* f = TheEngine().CurrentFont(*ps);
  if (!f) return 0;
  std::u32string text = DecodeUtf8(utf8);
  if (mnemonic) {
    std::u32string shown;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == U'~' && i + 1 < text.size()) ++i;
      shown.push_back(text[i]);
    }
    text.swap(shown);
  }
  return Width(f, text);
}

}  // namespace os2host::gpi

// ---------------------------------------------------------------- fonts

LONG APIENTRY GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts, LONG lMetricsLength,
                            PFONTMETRICS afmMetrics) {
  PresSpace* ps = Ps(hps);
  if (!ps || !plReqFonts || *plReqFonts < 0 || lMetricsLength < 0 || (*plReqFonts > 0 && !afmMetrics))
    return GPI_ALTERROR;
  LONG total = 0, copied = 0;
  if (flOptions & QF_PUBLIC) {
    const size_t len = std::min<size_t>(static_cast<size_t>(lMetricsLength), sizeof(FONTMETRICS));
    FontCatalog& fonts = TheEngine().fonts;
    // Only the records handed out are measured: counting them opens no file.
    for (size_t i = 0; i < fonts.Records().size(); ++i) {
      if (pszFacename && strcasecmp(fonts.Records()[i].metrics.szFacename, pszFacename) != 0) continue;
      if (copied < *plReqFonts && len > 0) {
        std::memcpy(reinterpret_cast<char*>(afmMetrics) + static_cast<size_t>(copied) * lMetricsLength,
                    &fonts.Exact(i).metrics, len);
        ++copied;
      } else if (copied < *plReqFonts) {
        ++copied;
      }
      ++total;
    }
  }
  *plReqFonts = copied;
  return total - copied;
}

LONG APIENTRY GpiCreateLogFont(HPS hps, const STR8* /*pName*/, LONG lLcid, const FATTRS* pfatAttrs) {
  PresSpace* ps = Ps(hps);
  if (!ps || !pfatAttrs || lLcid < 1 || lLcid > 254) return GPI_ERROR;
  bool exact = false;
  FontInstance* f = TheEngine().fonts.Match(*pfatAttrs, &exact);
  if (!f) return GPI_ERROR;
  // Creating an id again replaces it: the program recreates its font under
  // the same id whenever it paints.
  LogicalFont& lf = ps->lcids[lLcid];
  lf.attrs = *pfatAttrs;
  lf.font = f;
  if (ps->charset == lLcid) {
    ps->font = f;
    ps->selection = pfatAttrs->fsSelection;
  }
  return exact ? FONT_MATCH : FONT_DEFAULT;
}

BOOL APIENTRY GpiDeleteSetId(HPS hps, LONG lLcid) {
  PresSpace* ps = Ps(hps);
  if (!ps) return FALSE;
  if (lLcid == -1) {  // LCID_ALL
    ps->lcids.clear();
  } else if (ps->lcids.erase(lLcid) == 0) {
    return FALSE;
  }
  if (ps->charset != LCID_DEFAULT && !ps->lcids.count(ps->charset)) {
    ps->charset = LCID_DEFAULT;
    ps->font = nullptr;
    ps->selection = 0;
  }
  return TRUE;
}

BOOL APIENTRY GpiSetCharSet(HPS hps, LONG llcid) {
  PresSpace* ps = Ps(hps);
  if (!ps) return FALSE;
  if (llcid == LCID_DEFAULT) {
    ps->charset = LCID_DEFAULT;
    ps->font = nullptr;
    ps->selection = 0;
    return TRUE;
  }
  auto it = ps->lcids.find(llcid);
  if (it == ps->lcids.end()) return FALSE;
  ps->charset = llcid;
  ps->font = it->second.font;
  ps->selection = it->second.attrs.fsSelection;
  return TRUE;
}

LONG APIENTRY GpiQueryCharSet(HPS hps) {
  PresSpace* ps = Ps(hps);
  return ps ? ps->charset : LCID_ERROR;
}

BOOL APIENTRY GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
  PresSpace* ps = Ps(hps);
  if (!ps || lMetricsLength < 0 || (lMetricsLength > 0 && !pfmMetrics)) return FALSE;
  FontInstance* f = TheEngine().CurrentFont(*ps);
  if (!f) return FALSE;
  std::memcpy(pfmMetrics, &f->Metrics(), std::min<size_t>(static_cast<size_t>(lMetricsLength), sizeof(FONTMETRICS)));
  return TRUE;
}

// ---------------------------------------------------------------- text

LONG APIENTRY GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCSZ pchString) {
  PresSpace* ps = Ps(hps);
  if (!ps || !pptlPoint || lCount < 0 || (lCount > 0 && !pchString)) return GPI_ERROR;
  const Cp850Codes text(std::string_view(pchString ? pchString : "", lCount));
  return CharStringAt(*ps, *pptlPoint, text) ? GPI_OK : GPI_ERROR;
}

LONG APIENTRY GpiCharString(HPS hps, LONG lCount, PCSZ pchString) {
  PresSpace* ps = Ps(hps);
  if (!ps) return GPI_ERROR;
  POINTL at = ps->pos;
  return GpiCharStringAt(hps, &at, lCount, pchString);
}

BOOL APIENTRY GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, PPOINTL aptlPoints) {
  PresSpace* ps = Ps(hps);
  if (!ps || lCount1 < 0 || (lCount1 > 0 && !pchString) || lCount2 < 0 || (lCount2 > 0 && !aptlPoints))
    return FALSE;
  FontInstance* f = TheEngine().CurrentFont(*ps);
  if (!f) return FALSE;
  const FONTMETRICS& fm = f->Metrics();
  const Cp850Codes text(std::string_view(pchString ? pchString : "", lCount1));
  LONG w = Width(f, text);
  const POINTL box[TXTBOX_COUNT] = {
      {0, fm.lMaxAscender}, {0, -fm.lMaxDescender}, {w, fm.lMaxAscender}, {w, -fm.lMaxDescender}, {w, 0}};
  for (LONG i = 0; i < std::min<LONG>(lCount2, TXTBOX_COUNT); ++i) aptlPoints[i] = box[i];
  return TRUE;
}

LONG APIENTRY WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                          ULONG flCmd) {
  PresSpace* ps = Ps(hps);
  if (!ps || !prcl) return 0;
  const Cp850Codes text(std::string_view(lpchText ? lpchText : "", Length(cchText, lpchText)));
  return DrawTextImpl(*ps, text, prcl, clrFore, clrBack, flCmd);
}
