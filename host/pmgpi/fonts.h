// Fonts: the OS/2 face names mapped to the machine's font files.
//
// One table maps each OS/2 face to a host family; the fixed-width system
// faces are real bitmap fonts offered in their real pixel sizes, the
// proportional faces are outline fonts. The public font list is made once
// from what fontconfig already knows of each file (family, style, pixel
// sizes, spacing, repertoire), so that listing the fonts opens none of them;
// a record's exact metrics are measured through FreeType the first time they
// are asked for (and kept between runs). A FontInstance is a face at one
// pixel size, realised with FreeType, with its metrics in the 96 dpi
// display's pixels and a glyph cache.
#ifndef OS2HOST_PMGPI_FONTS_H
#define OS2HOST_PMGPI_FONTS_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "host/doscalls/cp850.h"
#include "host/pmgpi/raster.h"
#include "os2def.h"
#include "pmgpi.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct _FcConfig;

namespace os2host::gpi {

inline constexpr int kDisplayDpi = 96;

struct Glyph {
  int left = 0;    // from the pen position to the bitmap's first column
  int top = 0;     // from the baseline up to the bitmap's top row
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;  // width * height, top row first, 0..255
  // A glyph with only full and empty pixels (a bitmap face's) is also kept
  // as its runs of set pixels, each drawn as one span.
  struct Run {
    int row;  // from the top, as in coverage
    int left, right;
  };
  bool solid = false;
  std::vector<Run> runs;
};

class FontInstance {
 public:
  FontInstance(FT_FaceRec_* face, bool outline, const FONTMETRICS& metrics, size_t record);
  ~FontInstance();
  FontInstance(const FontInstance&) = delete;
  FontInstance& operator=(const FontInstance&) = delete;

  const FONTMETRICS& Metrics() const { return metrics_; }
  bool Outline() const { return outline_; }
  size_t Record() const { return record_; }
  const Glyph& GlyphOf(uint32_t codepoint) {
    if (codepoint < latin_.size() && latin_[codepoint]) return *latin_[codepoint];
    return LoadGlyph(codepoint);
  }
  int Advance(uint32_t codepoint) { return CellOfCode(codepoint).advance; }
  // The blends of this face's anti-aliased edges, kept from one drawing to
  // the next: a text redrawn at every tick meets the same ones again. Made
  // when first needed: a bitmap face never blends.
  OverpaintBlends& Blends() {
    if (!blends_) blends_ = std::make_unique<OverpaintBlends>();
    return *blends_;
  }

  // What placing a character needs of its glyph, kept once the glyph was
  // first looked at: a title that changes at every tick is measured from
  // this table alone, and a line repainted in a few columns passes over the
  // glyphs outside them without reading their bitmaps.
  struct Cell {
    int16_t advance = 0;
    int16_t ink_left = 0;    // the cell's and the ink's leftmost column, from the pen
    int16_t ink_right = 0;   // their rightmost column (exclusive), from the pen
    int16_t bold_right = 0;  // the same with the bold strike's extra column
    int16_t ink_bottom = 0;  // the rows of the ink's box, from the baseline
    int16_t ink_top = 0;     // up (exclusive); both 0 for a glyph without ink
    int16_t known = 0;       // 1 once filled in from the glyph: read with the figures
    int16_t unused = 0;      // sixteen bytes a cell, found by a shift
  };
  static_assert(sizeof(Cell) == 16);
  // By code page 850 byte. Its first half spells what Unicode does: those
  // share the code points' cells, so measuring a text and drawing it read
  // one table.
  const Cell& CellOf(unsigned char byte) {
    if (byte < 0x80) return CellOfCode(byte);
    const Cell& c = cells_[byte - 0x80];
    if (!c.known) [[unlikely]]
      return FillCell(byte);
    return c;
  }
  // By code point; past the table's first 256, good until the next call.
  const Cell& CellOfCode(uint32_t codepoint) {
    if (codepoint < code_cells_.size()) {
      const Cell& c = code_cells_[codepoint];
      if (c.known) [[likely]]
        return c;
    }
    return FillCodeCell(codepoint);
  }

 private:
  FT_FaceRec_* face_;
  bool outline_;
  FONTMETRICS metrics_;
  size_t record_;
  const Glyph& LoadGlyph(uint32_t codepoint);
  std::unordered_map<uint32_t, Glyph> glyphs_;
  // The first code points, which nearly every text is made of, found
  // without hashing (the map's nodes stay where they are).
  std::array<const Glyph*, 256> latin_{};
  std::unique_ptr<OverpaintBlends> blends_;
  // Out of line: the tables are filled once, read at every character.
  [[gnu::noinline]] const Cell& FillCell(unsigned char byte);
  [[gnu::noinline]] const Cell& FillCodeCell(uint32_t codepoint);
  static Cell MakeCell(const Glyph& g) {
    Cell c;
    c.known = 1;
    c.advance = static_cast<int16_t>(g.advance);
    c.ink_left = static_cast<int16_t>(std::min(0, g.left));
    c.ink_right = static_cast<int16_t>(std::max(g.advance, g.left + g.width));
    c.bold_right = static_cast<int16_t>(std::max(g.advance, g.left + g.width + (g.width > 0 ? 1 : 0)));
    if (g.width > 0 && g.height > 0) {
      c.ink_bottom = static_cast<int16_t>(g.top - g.height);
      c.ink_top = static_cast<int16_t>(g.top);
    }
    return c;
  }
  std::array<Cell, 128> cells_{};  // the bytes from 0x80 on
  std::array<Cell, 256> code_cells_{};
  Cell other_cell_;  // the last code point beyond the table
};

// Where a record's face may come from: one strike of one face of a file.
struct FontSource {
  std::string file;
  int face_index = 0;
  int strike = -1;  // -1: outline
};

// One entry of the public font list: a bitmap face at one pixel size, or an
// outline face (metrics given at its nominal size). Until it is measured only
// the face name, the match number and, for a strike, the nominal point size
// of its metrics are filled in; Exact() completes them.
struct FontRecord {
  FONTMETRICS metrics{};
  std::string file;
  int face_index = 0;
  int strike = -1;  // -1: outline
  bool measured = false;
  // The files that can give this pixel size, best first; when several are
  // alike to fontconfig, measuring decides (the widest wins).
  std::vector<FontSource> rivals;
};

class FontCatalog {
 public:
  FontCatalog();
  ~FontCatalog();
  FontCatalog(const FontCatalog&) = delete;
  FontCatalog& operator=(const FontCatalog&) = delete;

  // The public fonts, listed at the first call, not yet measured.
  const std::vector<FontRecord>& Records();
  // Record i with its exact metrics, measured at the first call.
  const FontRecord& Exact(size_t i);
  // The OS/2 face name as spelled in the table, or empty when unknown.
  std::string CanonicalFace(const char* face);

  // GpiCreateLogFont's choice for the attributes; *exact tells whether the
  // face and size were found (FONT_MATCH) or a substitute is given.
  FontInstance* Match(const FATTRS& attrs, bool* exact);
  // A face at a point size in tenths (presentation parameters). Null when the face is unknown.
  FontInstance* ForFaceSize(const char* face, int decipoints);
  // "System Proportional" 10 pt, the default font of every presentation space.
  FontInstance* Default();

  // Where the measures of the font files are kept between runs (by default
  // $XDG_CACHE_HOME/os2host/fonts); empty: not kept. Before the first Records().
  void SetCacheFile(std::string path) { cache_file_ = std::move(path); }
  // Font files opened so far (measuring and faces drawn).
  int FacesOpened() const { return faces_opened_; }

 private:
  void Enumerate();
  void Resolve(FontRecord& rec);
  // The measures of one face of a file: each strike's metrics, or none for a
  // strike the list leaves out (strike -1: the outline form at 10 points).
  struct Measured {
    int strike = -1;
    int ppem = 0;
    bool usable = false;
    FONTMETRICS metrics{};
  };
  const std::vector<Measured>& MeasuresOf(const std::string& file, int index, bool outline);
  void LoadCache();
  void SaveCache();
  FontInstance* Instance(size_t record, int decipoints);
  FontInstance* FindForFaceSize(const char* face, int decipoints);
  FT_FaceRec_* OpenFace(const std::string& file, int index);

  FT_LibraryRec_* library_ = nullptr;
  _FcConfig* config_ = nullptr;
  bool enumerated_ = false;
  std::vector<FontRecord> records_;
  std::map<std::tuple<size_t, int>, std::unique_ptr<FontInstance>> instances_;
  std::map<std::pair<std::string, int>, FontInstance*> by_face_size_;
  FontInstance* default_ = nullptr;
  std::string cache_file_;
  // By "file|index|size|mtime": a file that changed is measured again.
  std::map<std::string, std::vector<Measured>> measured_;
  bool cache_loaded_ = false;
  bool cache_dirty_ = false;
  int faces_opened_ = 0;
};

using os2host::Cp850ToUnicode;

}  // namespace os2host::gpi

#endif  // OS2HOST_PMGPI_FONTS_H
