#include "host/pmgpi/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace os2host::gpi {

namespace {

// The one mapping of OS/2 faces to host families. The fixed-width faces are
// bitmap fonts so that a font dialog limited to bitmap fixed-width fonts has
// a real choice; the proportional faces are outline fonts.
struct FaceMap {
  const char* os2;
  const char* bitmap_family;   // null: no bitmap strikes
  const char* outline_family;  // null: no outline form
  int outline_width;           // FC_WIDTH of the outline face
};

constexpr FaceMap kFaces[] = {
    {"System Monospaced", "Terminus", nullptr, FC_WIDTH_NORMAL},
    {"System Proportional", nullptr, "DejaVu Sans", FC_WIDTH_NORMAL},
    {"System VIO", "Fixed", nullptr, FC_WIDTH_NORMAL},
    {"Courier", "Fixed", "DejaVu Sans Mono", FC_WIDTH_NORMAL},
    {"Helv", nullptr, "DejaVu Sans", FC_WIDTH_NORMAL},
    {"Tms Rmn", nullptr, "DejaVu Serif", FC_WIDTH_NORMAL},
    {"WarpSans", nullptr, "DejaVu Sans", FC_WIDTH_SEMICONDENSED},
};

constexpr int kDefaultDecipoints = 100;
constexpr char kDefaultFace[] = "System Proportional";

// The places fonts are kept and fontconfig's caches of them, the local and
// the user's own additions, and bitmap faces accepted (Debian hides them).
// The system's matching rules are left out: the catalogue asks fontconfig
// only which files a family has, and parsing all of them cost more than
// the rest of a start before the first window is drawn.
constexpr char kConfigXml[] =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
    "<dir>/usr/share/fonts</dir>\n<dir>/usr/local/share/fonts</dir>\n"
    "<dir prefix=\"xdg\">fonts</dir>\n<dir>~/.fonts</dir>\n"
    "<cachedir>/var/cache/fontconfig</cachedir>\n<cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
    "<cachedir>~/.fontconfig</cachedir>\n"
    "<include ignore_missing=\"yes\">/etc/fonts/local.conf</include>\n"
    "<include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/conf.d</include>\n"
    "<include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/fonts.conf</include>\n"
    "<selectfont><rejectfont><glob>*.dpkg-tmp</glob><glob>*.dpkg-new</glob></rejectfont></selectfont>\n"
    "<selectfont><acceptfont><pattern><patelt name=\"scalable\"><bool>false</bool></patelt></pattern>"
    "</acceptfont></selectfont>\n</fontconfig>\n";

const FaceMap* FindFace(const char* name) {
  if (!name) return nullptr;
  for (const FaceMap& f : kFaces)
    if (strcasecmp(f.os2, name) == 0) return &f;
  return nullptr;
}

int Round26_6(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }
int Ceil26_6(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

void CopyName(char (&dst)[FACESIZE], const char* src) {
  std::memset(dst, 0, FACESIZE);
  std::strncpy(dst, src, FACESIZE - 1);
}

bool LoadGlyph(FT_Face face, bool outline, uint32_t cp) {
  FT_UInt gi = FT_Get_Char_Index(face, cp);
  if (gi == 0) return false;
  FT_Int32 flags = outline ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) : FT_LOAD_DEFAULT;
  return FT_Load_Glyph(face, gi, flags) == 0;
}

// Metrics of a face whose size is already set, in display pixels.
FONTMETRICS MeasureFace(FT_Face face, const char* os2face, bool outline, int decipoints, LONG match) {
  FONTMETRICS fm{};
  CopyName(fm.szFamilyname, os2face);
  CopyName(fm.szFacename, os2face);
  fm.usCodePage = 850;
  const FT_Size_Metrics& sm = face->size->metrics;
  int em = static_cast<int>(sm.y_ppem);
  int asc = Ceil26_6(sm.ascender);
  int desc = Ceil26_6(-sm.descender);
  if (asc + desc <= 0) {
    asc = em;
    desc = 0;
  }
  fm.lEmHeight = em;
  fm.lMaxAscender = asc;
  fm.lMaxDescender = desc;
  fm.lMaxBaselineExt = asc + desc;
  fm.lInternalLeading = std::max(0, asc + desc - em);
  fm.lExternalLeading = 0;

  // Advances over the characters of the code page. A face that declares
  // itself fixed-pitch is sampled: loading every glyph of a compressed
  // bitmap font costs more than the rest of the enumeration.
  static constexpr char kSample[] = " 0AMWimx_";
  const bool sample = FT_IS_FIXED_WIDTH(face);
  int count = 0, sum = 0, max_adv = 0, min_adv = 1 << 30;
  for (int c = 32; c < 256; ++c) {
    if (c == 127 || (sample && !std::strchr(kSample, c))) continue;
    if (!LoadGlyph(face, outline, Cp850ToUnicode(static_cast<unsigned char>(c)))) continue;
    int adv = Round26_6(face->glyph->advance.x);
    sum += adv;
    ++count;
    max_adv = std::max(max_adv, adv);
    min_adv = std::min(min_adv, adv);
  }
  bool fixed = count > 0 && min_adv == max_adv;
  int ave = count ? (sum + count / 2) / count : em / 2;
  if (!fixed) {
    if (const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && face->units_per_EM)
      ave = static_cast<int>(std::lround(double(os2->xAvgCharWidth) * sm.x_ppem / face->units_per_EM));
  }
  fm.lAveCharWidth = ave;
  fm.lMaxCharInc = count ? max_adv : ave;
  fm.lEmInc = LoadGlyph(face, outline, 'M') ? Round26_6(face->glyph->advance.x) : ave;

  auto top_of = [&](uint32_t cp, int* top, int* bottom) {
    if (!LoadGlyph(face, outline, cp)) return false;
    if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP) FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    *top = face->glyph->bitmap_top;
    *bottom = static_cast<int>(face->glyph->bitmap.rows) - face->glyph->bitmap_top;
    return true;
  };
  int top = 0, bottom = 0;
  fm.lXHeight = top_of('x', &top, &bottom) ? top : em / 2;
  fm.lLowerCaseAscent = top_of('d', &top, &bottom) ? top : asc;
  fm.lLowerCaseDescent = top_of('p', &top, &bottom) ? std::max(0, bottom) : desc;

  fm.usWeightClass = 5;
  fm.usWidthClass = 5;
  fm.sXDeviceRes = kDisplayDpi;
  fm.sYDeviceRes = kDisplayDpi;
  fm.sFirstChar = 1;
  fm.sLastChar = 254;
  fm.sDefaultChar = '?' - 1;
  fm.sBreakChar = ' ' - 1;
  if (outline) {
    fm.sNominalPointSize = static_cast<SHORT>(decipoints);
    fm.sMinimumPointSize = 10;
    fm.sMaximumPointSize = 7200;
  } else {
    SHORT nominal = static_cast<SHORT>((em * 720 + kDisplayDpi / 2) / kDisplayDpi);
    fm.sNominalPointSize = fm.sMinimumPointSize = fm.sMaximumPointSize = nominal;
  }
  fm.fsType = fixed ? FM_TYPE_FIXED : 0;
  fm.fsDefn = outline ? FM_DEFN_OUTLINE : 0;
  fm.lSubscriptXSize = fm.lSuperscriptXSize = ave * 3 / 5;
  fm.lSubscriptYSize = fm.lSuperscriptYSize = em * 3 / 5;
  fm.lSubscriptYOffset = em / 5;
  fm.lSuperscriptYOffset = em * 2 / 5;
  fm.lUnderscoreSize = std::max(1, em / 14);
  fm.lUnderscorePosition = std::max(1, desc / 2);
  fm.lStrikeoutSize = std::max(1, em / 14);
  fm.lStrikeoutPosition = std::max(1, static_cast<int>(fm.lXHeight) / 2);
  fm.lMatch = match;
  return fm;
}

}  // namespace

// ---------------------------------------------------------------------------

FontInstance::FontInstance(FT_FaceRec_* face, bool outline, const FONTMETRICS& metrics, size_t record)
    : face_(face), outline_(outline), metrics_(metrics), record_(record) {}

FontInstance::~FontInstance() {
  if (face_) FT_Done_Face(face_);
}

const FontInstance::Cell& FontInstance::FillCell(unsigned char byte) {
  return cells_[byte - 0x80] = MakeCell(GlyphOf(Cp850ToUnicode(byte)));
}

const FontInstance::Cell& FontInstance::FillCodeCell(uint32_t codepoint) {
  Cell& c = codepoint < code_cells_.size() ? code_cells_[codepoint] : other_cell_;
  return c = MakeCell(GlyphOf(codepoint));
}

const Glyph& FontInstance::LoadGlyph(uint32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  // Control codes take no room; a character the face lacks shows its
  // default glyph rather than vanishing.
  if (cp >= 32 && cp != 127) {
    FT_UInt gi = FT_Get_Char_Index(face_, cp);
    FT_Int32 flags = outline_ ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) : FT_LOAD_DEFAULT;
    if (FT_Load_Glyph(face_, gi, flags) == 0) {
      FT_GlyphSlot slot = face_->glyph;
      if (slot->format != FT_GLYPH_FORMAT_BITMAP) FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
      g.advance = Round26_6(slot->advance.x);
      const FT_Bitmap& bm = slot->bitmap;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO || bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y) {
          const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
          for (int x = 0; x < g.width; ++x) {
            uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0)
                                                            : row[x];
            g.coverage[static_cast<size_t>(y) * g.width + x] = v;
          }
        }
        g.solid = std::all_of(g.coverage.begin(), g.coverage.end(), [](uint8_t v) { return v == 0 || v == 255; });
        for (int y = 0; g.solid && y < g.height; ++y) {
          const uint8_t* row = g.coverage.data() + static_cast<size_t>(y) * g.width;
          for (int x = 0; x < g.width;) {
            if (!row[x]) {
              ++x;
              continue;
            }
            int end = x;
            while (end < g.width && row[end]) ++end;
            g.runs.push_back({y, x, end});
            x = end;
          }
        }
      }
    }
  }
  const Glyph& kept = glyphs_.emplace(cp, std::move(g)).first->second;
  if (cp < latin_.size()) latin_[cp] = &kept;
  return kept;
}

// ---------------------------------------------------------------------------

namespace {

std::string DefaultCacheFile() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/os2host/fonts";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/os2host/fonts";
  return "";
}

constexpr char kCacheHeader[] = "os2host font measures 1";

}  // namespace

FontCatalog::FontCatalog() : cache_file_(DefaultCacheFile()) {}

FontCatalog::~FontCatalog() {
  instances_.clear();
  if (library_) FT_Done_FreeType(library_);
  if (config_) FcConfigDestroy(config_);
}

FT_FaceRec_* FontCatalog::OpenFace(const std::string& file, int index) {
  FT_Face face = nullptr;
  ++faces_opened_;
  if (!library_ || FT_New_Face(library_, file.c_str(), index, &face) != 0) return nullptr;
  return face;
}

std::string FontCatalog::CanonicalFace(const char* face) {
  const FaceMap* f = FindFace(face);
  return f ? f->os2 : "";
}

const std::vector<FontRecord>& FontCatalog::Records() {
  if (!enumerated_) Enumerate();
  return records_;
}

const FontRecord& FontCatalog::Exact(size_t i) {
  Records();
  FontRecord& rec = records_.at(i);
  Resolve(rec);
  return rec;
}

namespace {

// What fontconfig's own cache says of one face of a file.
struct Candidate {
  std::string file;
  int index = 0;
  int width = FC_WIDTH_NORMAL;
  bool fixed = false;          // monospaced or character-cell
  bool ideographic = false;    // holds the unified ideographs
  std::vector<int> ppems;      // a bitmap face's strikes, in the file's order
};

bool Compressed(const std::string& f) { return f.size() > 3 && f.compare(f.size() - 3, 3, ".gz") == 0; }

std::vector<Candidate> ListFamily(FcConfig* config, const char* family, bool scalable) {
  std::vector<Candidate> out;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddBool(pat, FC_SCALABLE, scalable ? FcTrue : FcFalse);
  FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_CHARSET, FC_SPACING,
                                     FC_PIXEL_SIZE, nullptr);
  FcFontSet* set = FcFontList(config, pat, os);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* p = set->fonts[i];
      FcChar8* file = nullptr;
      int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL,
          spacing = FC_PROPORTIONAL;
      FcCharSet* cs = nullptr;
      if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) continue;
      FcPatternGetInteger(p, FC_INDEX, 0, &index);
      FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(p, FC_SLANT, 0, &slant);
      FcPatternGetInteger(p, FC_WIDTH, 0, &width);
      FcPatternGetInteger(p, FC_SPACING, 0, &spacing);
      if (weight < FC_WEIGHT_BOOK || weight > FC_WEIGHT_MEDIUM || slant != FC_SLANT_ROMAN) continue;
      // Unicode encodings only: the code page's accented letters and line
      // drawing must be there.
      if (FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) != FcResultMatch || !FcCharSetHasChar(cs, 0xE9) ||
          !FcCharSetHasChar(cs, 0x2502))
        continue;
      Candidate c;
      c.file = reinterpret_cast<const char*>(file);
      c.index = index;
      c.width = width;
      c.fixed = spacing >= FC_MONO;
      c.ideographic = FcCharSetHasChar(cs, 0x4E00);
      double px = 0;
      for (int k = 0; FcPatternGetDouble(p, FC_PIXEL_SIZE, k, &px) == FcResultMatch; ++k)
        c.ppems.push_back(static_cast<int>(std::lround(px)));
      if (std::none_of(out.begin(), out.end(),
                       [&](const Candidate& o) { return o.file == c.file && o.index == c.index; }))
        out.push_back(c);
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  // Uncompressed files first: they are quicker to read and win ties.
  std::sort(out.begin(), out.end(), [&](const Candidate& a, const Candidate& b) {
    return std::make_tuple(Compressed(a.file), a.file, a.index) < std::make_tuple(Compressed(b.file), b.file, b.index);
  });
  return out;
}

// The strikes a bitmap family offers, one per pixel size, each with the
// files that can give it. At one size a face of normal width is taken
// before a wider or narrower one, and one in an uncompressed file before one
// in a compressed file (the same face, packed for today's renderers); what
// fontconfig cannot tell apart is left to the measure.
std::vector<std::pair<int, std::vector<FontSource>>> StrikesOf(FcConfig* config, const char* family) {
  struct Entry {
    int ppem;
    std::tuple<int, int> rank;
    std::vector<FontSource> sources;
  };
  std::vector<Entry> strikes;
  for (const Candidate& c : ListFamily(config, family, false)) {
    // Faces cut for double-width cells (the ideographic ones) and
    // proportional ones are not text faces of this code page's fixed pitch.
    if (!c.fixed || c.ideographic) continue;
    const std::tuple<int, int> rank{c.width == FC_WIDTH_NORMAL ? 1 : 0, Compressed(c.file) ? 0 : 1};
    for (size_t s = 0; s < c.ppems.size(); ++s) {
      FontSource src{c.file, c.index, static_cast<int>(s)};
      auto same = std::find_if(strikes.begin(), strikes.end(), [&](const Entry& e) { return e.ppem == c.ppems[s]; });
      if (same == strikes.end())
        strikes.push_back({c.ppems[s], rank, {src}});
      else if (rank > same->rank)
        *same = {c.ppems[s], rank, {src}};
      else if (rank == same->rank)
        same->sources.push_back(src);
    }
  }
  std::sort(strikes.begin(), strikes.end(), [](const Entry& a, const Entry& b) { return a.ppem < b.ppem; });
  std::vector<std::pair<int, std::vector<FontSource>>> out;
  for (Entry& e : strikes) out.emplace_back(e.ppem, std::move(e.sources));
  return out;
}

}  // namespace

void FontCatalog::Enumerate() {
  enumerated_ = true;
  if (!library_) {
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return;
    }
    // The classic hinting keeps outline text crisp at 9 and 10 points.
    FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(library_, "truetype", "interpreter-version", &interpreter);
  }
  if (!config_) {
    config_ = FcConfigCreate();
    if (!FcConfigParseAndLoadFromMemory(config_, reinterpret_cast<const FcChar8*>(kConfigXml), FcFalse) ||
        !FcConfigBuildFonts(config_)) {
      FcConfigDestroy(config_);
      config_ = FcInitLoadConfigAndFonts();
    }
    if (!config_) return;
  }

  auto add = [&](const FaceMap& map, std::vector<FontSource> sources, int ppem) {
    FontRecord rec;
    rec.file = sources.front().file;
    rec.face_index = sources.front().face_index;
    rec.strike = sources.front().strike;
    rec.rivals = std::move(sources);
    CopyName(rec.metrics.szFamilyname, map.os2);
    CopyName(rec.metrics.szFacename, map.os2);
    rec.metrics.lMatch = static_cast<LONG>(records_.size() + 1);
    if (rec.strike < 0) {
      rec.metrics.fsDefn = FM_DEFN_OUTLINE;
      rec.metrics.sNominalPointSize = kDefaultDecipoints;
    } else {
      rec.metrics.sNominalPointSize = static_cast<SHORT>((ppem * 720 + kDisplayDpi / 2) / kDisplayDpi);
    }
    records_.push_back(std::move(rec));
  };
  // Strikes by host family, so that faces sharing one list it once.
  std::map<std::string, std::vector<std::pair<int, std::vector<FontSource>>>> family_strikes;
  for (const FaceMap& map : kFaces) {
    if (map.bitmap_family) {
      auto it = family_strikes.find(map.bitmap_family);
      if (it == family_strikes.end())
        it = family_strikes.emplace(map.bitmap_family, StrikesOf(config_, map.bitmap_family)).first;
      for (const auto& [ppem, sources] : it->second) add(map, sources, ppem);
    }
    if (map.outline_family) {
      std::vector<Candidate> list = ListFamily(config_, map.outline_family, true);
      auto it = std::find_if(list.begin(), list.end(), [&](const Candidate& c) { return c.width == map.outline_width; });
      if (it == list.end()) it = std::find_if(list.begin(), list.end(), [](const Candidate& c) {
                              return c.width == FC_WIDTH_NORMAL;
                            });
      if (it == list.end()) continue;
      add(map, {FontSource{it->file, it->index, -1}}, 0);
    }
  }
  // The list is all the program ever asks of fontconfig.
  FcConfigDestroy(config_);
  config_ = nullptr;
}

// A record's metrics come from the measure of its source; of several
// sources alike to fontconfig the widest usable one is taken, the first on
// a tie.
void FontCatalog::Resolve(FontRecord& rec) {
  if (rec.measured) return;
  rec.measured = true;
  const bool outline = rec.strike < 0;
  const Measured* best = nullptr;
  const FontSource* from = nullptr;
  for (const FontSource& src : rec.rivals) {
    for (const Measured& m : MeasuresOf(src.file, src.face_index, outline)) {
      if (m.strike != src.strike) continue;
      const bool better = !best || (m.usable && !best->usable) ||
                          (m.usable == best->usable && m.metrics.lAveCharWidth > best->metrics.lAveCharWidth);
      if (better) {
        best = &m;
        from = &src;
      }
    }
  }
  if (!best) return;  // the file cannot be read: the listed facts stand
  const LONG match = rec.metrics.lMatch;
  char name[FACESIZE];
  std::memcpy(name, rec.metrics.szFacename, FACESIZE);
  rec.metrics = best->metrics;
  std::memcpy(rec.metrics.szFamilyname, name, FACESIZE);
  std::memcpy(rec.metrics.szFacename, name, FACESIZE);
  rec.metrics.lMatch = match;
  rec.file = from->file;
  rec.face_index = from->face_index;
  rec.strike = from->strike;
}

// Measuring a strike means reading the file, inflated when it is
// compressed; the measures of files that did not change since are kept.
const std::vector<FontCatalog::Measured>& FontCatalog::MeasuresOf(const std::string& file, int index, bool outline) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) st = {};
  const std::string key = file + "|" + std::to_string(index) + "|" + std::to_string(st.st_size) + "|" +
                          std::to_string(static_cast<long long>(st.st_mtim.tv_sec)) + "." +
                          std::to_string(st.st_mtim.tv_nsec) + (outline ? "|o" : "|b");
  if (!cache_loaded_) LoadCache();
  if (auto it = measured_.find(key); it != measured_.end()) return it->second;
  std::vector<Measured>& out = measured_[key];
  cache_dirty_ = true;
  FT_Face face = OpenFace(file, index);
  if (!face) {
    SaveCache();
    return out;
  }
  if (outline) {
    Measured m;
    m.usable = FT_Set_Char_Size(face, 0, kDefaultDecipoints * 64 / 10, kDisplayDpi, kDisplayDpi) == 0;
    if (m.usable) m.metrics = MeasureFace(face, "", true, kDefaultDecipoints, 0);
    out.push_back(m);
  } else {
    for (int s = 0; s < face->num_fixed_sizes; ++s) {
      Measured m;
      m.strike = s;
      if (FT_Select_Size(face, s) == 0) {
        m.metrics = MeasureFace(face, "", false, 0, 0);
        m.ppem = static_cast<int>(face->size->metrics.y_ppem);
        // Double-width faces (the ideographic ones) are not text faces of this code page.
        m.usable = (m.metrics.fsType & FM_TYPE_FIXED) && m.metrics.lAveCharWidth * 4 <= m.ppem * 3;
      }
      out.push_back(m);
    }
  }
  FT_Done_Face(face);
  SaveCache();
  return out;
}

// One line per measured strike: key, strike, pixel size, usable, and the
// metrics' bytes in hex; a file with no faces has a line without them.
void FontCatalog::LoadCache() {
  cache_loaded_ = true;
  if (cache_file_.empty()) return;
  std::ifstream in(cache_file_);
  std::string line;
  if (!std::getline(in, line) || line != std::string(kCacheHeader) + " " + std::to_string(sizeof(FONTMETRICS)))
    return;
  std::map<std::string, std::vector<Measured>> read;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key, hex;
    Measured m;
    int usable = 0;
    if (!std::getline(fields, key, '\t')) return;
    std::vector<Measured>& list = read[key];
    if (!(fields >> m.strike >> m.ppem >> usable >> hex)) continue;
    if (hex.size() != 2 * sizeof(FONTMETRICS) ||
        !std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
      return;
    auto* bytes = reinterpret_cast<unsigned char*>(&m.metrics);
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (size_t i = 0; i < sizeof(FONTMETRICS); ++i)
      bytes[i] = static_cast<unsigned char>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
    m.usable = usable != 0;
    list.push_back(m);
  }
  measured_ = std::move(read);
}

void FontCatalog::SaveCache() {
  if (cache_file_.empty() || !cache_dirty_) return;
  cache_dirty_ = false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(cache_file_).parent_path(), ec);
  // Whole or not at all: another process may be reading it.
  const std::string temp = cache_file_ + "." + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::trunc);
    if (!out) return;
    out << kCacheHeader << ' ' << sizeof(FONTMETRICS) << '\n';
    static constexpr char kHex[] = "0123456789abcdef";
    for (const auto& [key, list] : measured_) {
      if (list.empty()) out << key << "\t\n";
      for (const Measured& m : list) {
        std::string hex;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&m.metrics);
        for (size_t i = 0; i < sizeof(FONTMETRICS); ++i) {
          hex.push_back(kHex[bytes[i] >> 4]);
          hex.push_back(kHex[bytes[i] & 15]);
        }
        out << key << '\t' << m.strike << ' ' << m.ppem << ' ' << (m.usable ? 1 : 0) << ' ' << hex << '\n';
      }
    }
    if (!out.flush()) {
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, cache_file_, ec);
  if (ec) std::filesystem::remove(temp, ec);
}

FontInstance* FontCatalog::Instance(size_t record, int decipoints) {
  if (record >= records_.size()) return nullptr;
  FontRecord& rec = records_[record];
  bool outline = rec.strike < 0;
  if (!outline) decipoints = 0;
  decipoints = std::clamp(decipoints, 0, 7200);
  auto key = std::make_tuple(record, decipoints);
  if (auto it = instances_.find(key); it != instances_.end()) return it->second.get();
  // A strike is what its record says; an outline face is measured at the
  // size drawn, and at its nominal size that is its record's (kept) measure.
  const bool as_record = !outline || decipoints == kDefaultDecipoints;
  if (as_record) Resolve(rec);
  FT_Face face = OpenFace(rec.file, rec.face_index);
  if (!face) return nullptr;
  int err = outline ? FT_Set_Char_Size(face, 0, decipoints * 64 / 10, kDisplayDpi, kDisplayDpi)
                    : FT_Select_Size(face, rec.strike);
  if (err != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  FONTMETRICS fm = as_record && rec.metrics.lEmHeight > 0
                       ? rec.metrics
                       : MeasureFace(face, rec.metrics.szFacename, outline, decipoints, rec.metrics.lMatch);
  auto inst = std::make_unique<FontInstance>(face, outline, fm, record);
  FontInstance* raw = inst.get();
  instances_.emplace(key, std::move(inst));
  return raw;
}

FontInstance* FontCatalog::ForFaceSize(const char* face, int decipoints) {
  // Asked again at every paint of a window with a font of its own.
  auto key = std::make_pair(std::string(face ? face : ""), decipoints);
  if (auto it = by_face_size_.find(key); it != by_face_size_.end()) return it->second;
  FontInstance* found = FindForFaceSize(face, decipoints);
  if (found) by_face_size_.emplace(std::move(key), found);
  return found;
}

FontInstance* FontCatalog::FindForFaceSize(const char* face, int decipoints) {
  const FaceMap* map = FindFace(face);
  if (!map) return nullptr;
  Records();
  // A bitmap strike of exactly that size first, then the outline form, then
  // the nearest strike.
  size_t best = records_.size(), outline = records_.size();
  int best_diff = 1 << 30;
  for (size_t i = 0; i < records_.size(); ++i) {
    const FONTMETRICS& fm = records_[i].metrics;
    if (strcmp(fm.szFacename, map->os2) != 0) continue;
    if (records_[i].strike < 0) {
      outline = i;
      continue;
    }
    int diff = std::abs(fm.sNominalPointSize - decipoints);
    if (diff < best_diff) {
      best_diff = diff;
      best = i;
    }
  }
  if (best < records_.size() && (best_diff == 0 || outline == records_.size())) return Instance(best, 0);
  if (outline < records_.size()) return Instance(outline, decipoints > 0 ? decipoints : kDefaultDecipoints);
  return nullptr;
}

FontInstance* FontCatalog::Default() {
  if (!default_) default_ = ForFaceSize(kDefaultFace, kDefaultDecipoints);
  if (!default_) {
    Records();
    if (!records_.empty()) default_ = Instance(0, kDefaultDecipoints);
  }
  return default_;
}

FontInstance* FontCatalog::Match(const FATTRS& attrs, bool* exact) {
  *exact = false;
  char name[FACESIZE + 1] = {};
  std::memcpy(name, attrs.szFacename, FACESIZE);
  const FaceMap* map = FindFace(name);
  if (!map) return Default();
  Records();

  // The match number of this run's list, if it still names this face.
  if (attrs.lMatch > 0 && static_cast<size_t>(attrs.lMatch) <= records_.size()) {
    FontRecord& rec = records_[attrs.lMatch - 1];
    bool same_size = rec.strike < 0 || attrs.lMaxBaselineExt == 0 ||
                     (Resolve(rec), rec.metrics.lMaxBaselineExt == attrs.lMaxBaselineExt);
    if (strcmp(rec.metrics.szFacename, map->os2) == 0 && same_size) {
      *exact = true;
      return Instance(attrs.lMatch - 1, kDefaultDecipoints);
    }
  }

  size_t outline = records_.size(), nearest = records_.size();
  LONG nearest_diff = 1 << 30;
  const LONG want = attrs.lMaxBaselineExt;
  for (size_t i = 0; i < records_.size(); ++i) {
    const FONTMETRICS& fm = records_[i].metrics;
    if (strcmp(fm.szFacename, map->os2) != 0) continue;
    if (records_[i].strike < 0) {
      outline = i;
      continue;
    }
    // Only a size asked in pixels needs the strike's measure.
    if (want > 0) Resolve(records_[i]);
    if (want > 0 && fm.lMaxBaselineExt == want &&
        (attrs.lAveCharWidth <= 0 || fm.lAveCharWidth == attrs.lAveCharWidth)) {
      *exact = true;
      return Instance(i, 0);
    }
    LONG diff = want > 0 ? std::abs(fm.lMaxBaselineExt - want) : std::abs(fm.sNominalPointSize - kDefaultDecipoints);
    if (diff < nearest_diff) {
      nearest_diff = diff;
      nearest = i;
    }
  }
  bool want_outline = (attrs.fsFontUse & FATTR_FONTUSE_OUTLINE) != 0 || nearest == records_.size();
  if (want_outline && outline < records_.size()) {
    int decipoints = kDefaultDecipoints;
    if (want > 0) Resolve(records_[outline]);
    const FONTMETRICS& fm = records_[outline].metrics;
    if (want > 0 && fm.lMaxBaselineExt > 0)
      decipoints = static_cast<int>(std::lround(double(want) * kDefaultDecipoints / fm.lMaxBaselineExt));
    *exact = true;
    return Instance(outline, decipoints);
  }
  if (nearest < records_.size()) {
    *exact = want <= 0 ? true : false;
    return Instance(nearest, 0);
  }
  return Default();
}

}  // namespace os2host::gpi
