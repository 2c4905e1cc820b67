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

// Debian hides bitmap fonts from fontconfig; this configuration takes the
// system's and accepts them again.
constexpr char kConfigXml[] =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
    "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
    "<dir>/usr/share/fonts</dir>\n"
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

namespace {

struct Candidate {
  std::string file;
  int index = 0;
  int width = FC_WIDTH_NORMAL;
};

std::vector<Candidate> ListFamily(FcConfig* config, const char* family, bool scalable) {
  std::vector<Candidate> out;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddBool(pat, FC_SCALABLE, scalable ? FcTrue : FcFalse);
  FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_CHARSET, nullptr);
  FcFontSet* set = FcFontList(config, pat, os);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* p = set->fonts[i];
      FcChar8* file = nullptr;
      int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
      FcCharSet* cs = nullptr;
      if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) continue;
      FcPatternGetInteger(p, FC_INDEX, 0, &index);
      FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(p, FC_SLANT, 0, &slant);
      FcPatternGetInteger(p, FC_WIDTH, 0, &width);
      if (weight < FC_WEIGHT_BOOK || weight > FC_WEIGHT_MEDIUM || slant != FC_SLANT_ROMAN) continue;
      // Unicode encodings only: the code page's accented letters and line
      // drawing must be there.
      if (FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) != FcResultMatch || !FcCharSetHasChar(cs, 0xE9) ||
          !FcCharSetHasChar(cs, 0x2502))
        continue;
      Candidate c{reinterpret_cast<const char*>(file), index, width};
      if (std::none_of(out.begin(), out.end(),
                       [&](const Candidate& o) { return o.file == c.file && o.index == c.index; }))
        out.push_back(c);
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  // Uncompressed files first: they are quicker to read and win ties.
  auto compressed = [](const std::string& f) { return f.size() > 3 && f.compare(f.size() - 3, 3, ".gz") == 0; };
  std::sort(out.begin(), out.end(), [&](const Candidate& a, const Candidate& b) {
    return std::make_tuple(compressed(a.file), a.file, a.index) < std::make_tuple(compressed(b.file), b.file, b.index);
  });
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

  LoadCache();
  // Strikes by host family, so that faces sharing one are read once.
  std::map<std::string, std::vector<FontRecord>> family_strikes;
  for (const FaceMap& map : kFaces) {
    if (map.bitmap_family && family_strikes.count(map.bitmap_family)) {
      for (FontRecord rec : family_strikes[map.bitmap_family]) {
        CopyName(rec.metrics.szFamilyname, map.os2);
        CopyName(rec.metrics.szFacename, map.os2);
        rec.metrics.lMatch = static_cast<LONG>(records_.size() + 1);
        records_.push_back(rec);
      }
    } else if (map.bitmap_family) {
      struct Strike {
        int ppem;
        int width_class;
        int ave;
        FontRecord rec;
      };
      std::vector<Strike> strikes;
      for (const Candidate& c : ListFamily(config_, map.bitmap_family, false)) {
        for (const Measured& m : MeasuresOf(c.file, c.index, false)) {
          if (!m.usable) continue;
          FontRecord rec;
          rec.file = c.file;
          rec.face_index = c.index;
          rec.strike = m.strike;
          rec.metrics = m.metrics;
          CopyName(rec.metrics.szFamilyname, map.os2);
          CopyName(rec.metrics.szFacename, map.os2);
          const int ppem = m.ppem;
          // One strike per pixel size: the normal width first, then the wider.
          auto same = std::find_if(strikes.begin(), strikes.end(), [&](const Strike& o) { return o.ppem == ppem; });
          int wscore = c.width == FC_WIDTH_NORMAL ? 1 : 0;
          if (same == strikes.end()) {
            strikes.push_back({ppem, wscore, static_cast<int>(rec.metrics.lAveCharWidth), rec});
          } else if (std::tie(wscore, rec.metrics.lAveCharWidth) > std::tie(same->width_class, same->ave)) {
            *same = {ppem, wscore, static_cast<int>(rec.metrics.lAveCharWidth), rec};
          }
        }
      }
      std::sort(strikes.begin(), strikes.end(), [](const Strike& a, const Strike& b) { return a.ppem < b.ppem; });
      std::vector<FontRecord>& shared = family_strikes[map.bitmap_family];
      for (Strike& s : strikes) {
        shared.push_back(s.rec);
        s.rec.metrics.lMatch = static_cast<LONG>(records_.size() + 1);
        records_.push_back(s.rec);
      }
    }
    if (map.outline_family) {
      std::vector<Candidate> list = ListFamily(config_, map.outline_family, true);
      auto it = std::find_if(list.begin(), list.end(), [&](const Candidate& c) { return c.width == map.outline_width; });
      if (it == list.end()) it = std::find_if(list.begin(), list.end(), [](const Candidate& c) {
                              return c.width == FC_WIDTH_NORMAL;
                            });
      if (it == list.end()) continue;
      for (const Measured& m : MeasuresOf(it->file, it->index, true)) {
        if (!m.usable) continue;
        FontRecord rec;
        rec.file = it->file;
        rec.face_index = it->index;
        rec.strike = -1;
        rec.metrics = m.metrics;
        CopyName(rec.metrics.szFamilyname, map.os2);
        CopyName(rec.metrics.szFacename, map.os2);
        rec.metrics.lMatch = static_cast<LONG>(records_.size() + 1);
        records_.push_back(rec);
      }
    }
  }
  SaveCache();
  // The list is all the program ever asks of fontconfig.
  FcConfigDestroy(config_);
  config_ = nullptr;
}

// Measuring a strike means reading the file, inflated when it is
// compressed; the measures of files that did not change since are kept.
const std::vector<FontCatalog::Measured>& FontCatalog::MeasuresOf(const std::string& file, int index, bool outline) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) st = {};
  const std::string key = file + "|" + std::to_string(index) + "|" + std::to_string(st.st_size) + "|" +
                          std::to_string(static_cast<long long>(st.st_mtim.tv_sec)) + "." +
                          std::to_string(st.st_mtim.tv_nsec) + (outline ? "|o" : "|b");
  if (auto it = measured_.find(key); it != measured_.end()) return it->second;
  std::vector<Measured>& out = measured_[key];
  cache_dirty_ = true;
  FT_Face face = OpenFace(file, index);
  if (!face) return out;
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
  return out;
}

// One line per measured strike: key, strike, pixel size, usable, and the
// metrics' bytes in hex; a file with no faces has a line without them.
void FontCatalog::LoadCache() {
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
    if (hex.size() != 2 * sizeof(FONTMETRICS)) return;
    auto* bytes = reinterpret_cast<unsigned char*>(&m.metrics);
    for (size_t i = 0; i < sizeof(FONTMETRICS); ++i) {
      const unsigned long v = std::strtoul(hex.substr(2 * i, 2).c_str(), nullptr, 16);
      bytes[i] = static_cast<unsigned char>(v);
    }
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
  const FontRecord& rec = records_[record];
  bool outline = rec.strike < 0;
  if (!outline) decipoints = 0;
  decipoints = std::clamp(decipoints, 0, 7200);
  auto key = std::make_tuple(record, decipoints);
  if (auto it = instances_.find(key); it != instances_.end()) return it->second.get();
  FT_Face face = OpenFace(rec.file, rec.face_index);
  if (!face) return nullptr;
  int err = outline ? FT_Set_Char_Size(face, 0, decipoints * 64 / 10, kDisplayDpi, kDisplayDpi)
                    : FT_Select_Size(face, rec.strike);
  if (err != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  FONTMETRICS fm = outline ? MeasureFace(face, rec.metrics.szFacename, true, decipoints, rec.metrics.lMatch)
                           : rec.metrics;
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
    const FontRecord& rec = records_[attrs.lMatch - 1];
    bool same_size = rec.strike < 0 || attrs.lMaxBaselineExt == 0 ||
                     rec.metrics.lMaxBaselineExt == attrs.lMaxBaselineExt;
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
