/*
 * Exercises the PM font and text calls end to end: fonts are listed, one is made into a logical
 * font and selected, and text is then measured or drawn into a small in-memory Scene whose pixels
 * are read back. Most drawing tests go through SelectMonitorFont, which lists the fonts, creates
 * id 1 and sets it current, in that order. Expected positions are worked out from the FONTMETRICS
 * of the selected font, so they hold whichever size was found. FontCatalog, the code page table
 * and the UTF-8 decoder are also tested directly, without a presentation space.
 */
#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/pmgpi/fonts.h"
#include "host/pmgpi/test_scene.h"
#include "host/pmgpi/text.h"
#include "pmgpi.h"

namespace os2host::gpi {
namespace {

// Asks twice: a request for 0 records with no buffer returns how many fonts match, then a request
// for that many must return 0, meaning none are left over.
std::vector<FONTMETRICS> QueryFonts(HPS hps, const char* face, ULONG options = QF_PUBLIC) {
  LONG want = 0;
  LONG total = GpiQueryFonts(hps, options, face, &want, sizeof(FONTMETRICS), nullptr);
  EXPECT_GE(total, 0);
  // A negative return is an error. Clamping it to 0 keeps the cast to size_t from asking for a
  // huge vector.
  std::vector<FONTMETRICS> fonts(static_cast<size_t>(std::max<LONG>(total, 0)));
  want = total;
  if (total > 0) {
    EXPECT_EQ(GpiQueryFonts(hps, options, face, &want, sizeof(FONTMETRICS), fonts.data()), 0);
  }
  // The call writes the number of records it delivered back into want, so the vector is cut to
  // what was really filled.
  fonts.resize(static_cast<size_t>(std::max<LONG>(want, 0)));
  return fonts;
}

// The start-up's choice: the first public bitmap face at the display's font
// resolution of at least min_size tenths of a point, as FATTRS.
bool FirstBitmapFont(HPS hps, const char* face, SHORT min_size, FATTRS* out, FONTMETRICS* chosen) {
  // One call fetches two neighbouring capabilities: res[0] is compared with the fonts' horizontal
  // resolution and res[1] with their vertical one.
  LONG res[2] = {};
  if (!DevQueryCaps(GpiQueryDevice(hps), CAPS_HORIZONTAL_FONT_RES, 2, res)) return false;
  for (const FONTMETRICS& fm : QueryFonts(hps, face)) {
    if (fm.sXDeviceRes == res[0] && fm.sYDeviceRes == res[1] && fm.sNominalPointSize >= min_size &&
        !(fm.fsDefn & FM_DEFN_OUTLINE)) {
      // Clearing first leaves the fields not copied below, fsSelection among them, at zero. A
      // caller can then set only the style bits it wants.
      std::memset(out, 0, sizeof *out);
      out->usRecordLength = sizeof(FATTRS);
      // The match number names this very record. The height and width copied below let the font
      // still be found by size if that number no longer fits.
      out->lMatch = fm.lMatch;
      std::memcpy(out->szFacename, fm.szFacename, FACESIZE);
      out->idRegistry = fm.idRegistry;
      out->lMaxBaselineExt = fm.lMaxBaselineExt;
      out->lAveCharWidth = fm.lAveCharWidth;
      *chosen = fm;
      return true;
    }
  }
  // When nothing fits, out and chosen are left as they were, so a caller must test the result
  // before reading them.
  return false;
}

// Builds a request by face name. Sizes and the match number stay zero unless given, and the zeroed
// structure supplies the terminator when strncpy fills FACESIZE - 1 characters.
FATTRS Attrs(const char* face, LONG baseline_ext = 0, LONG ave = 0, LONG match = 0) {
  FATTRS fa{};
  fa.usRecordLength = sizeof fa;
  std::strncpy(fa.szFacename, face, FACESIZE - 1);
  fa.lMaxBaselineExt = baseline_ext;
  fa.lAveCharWidth = ave;
  fa.lMatch = match;
  return fa;
}

// Metrics of whatever font is selected at the time of the call, so the result has to be fetched
// again after each GpiSetCharSet.
FONTMETRICS Current(HPS hps) {
  FONTMETRICS fm{};
  EXPECT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
  return fm;
}

// Uses the concatenation point, where a following string would start. That makes it a sum of
// advances which counts blanks, and not the width of the ink.
LONG TextWidth(HPS hps, const char* s) {
  POINTL box[TXTBOX_COUNT];
  EXPECT_TRUE(GpiQueryTextBox(hps, static_cast<LONG>(std::strlen(s)), s, TXTBOX_COUNT, box));
  return box[TXTBOX_CONCAT].x;
}

// Returns void because gtest's ASSERT macros need it, and so hands the metrics back through fm. A
// failed ASSERT ends only this helper; the calling test carries on.
void SelectMonitorFont(HPS hps, FONTMETRICS* fm) {
  FATTRS fa;
  ASSERT_TRUE(FirstBitmapFont(hps, "System Monospaced", 100, &fa, fm));
  ASSERT_EQ(GpiCreateLogFont(hps, nullptr, 1, &fa), FONT_MATCH);
  ASSERT_TRUE(GpiSetCharSet(hps, 1));
}

// The starting values are an empty box: left and bottom lie beyond any pixel and right and top
// before the first, so the first inked pixel sets all four. With no ink, left stays greater than
// right.
struct InkBox {
  int left = 1 << 30, bottom = 1 << 30, right = -1, top = -1;  // inclusive
};
// Finds the extent of the pixels that differ from the background. y counts upward as in PM, so
// bottom is the smallest y and can be compared directly with a baseline.
InkBox Ink(const Scene& s, uint32_t background = 0xFFFFFF) {
  InkBox b;
  for (int y = 0; y < s.fb.height; ++y)
    for (int x = 0; x < s.fb.width; ++x)
      if (s.At(x, y) != background) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.bottom = std::min(b.bottom, y);
        b.top = std::max(b.top, y);
      }
  return b;
}

// The minimum of 100 is in tenths of a point. An em of 13 pixels gives (9360 + 48) / 96 = 98 and
// is passed over, while 14 pixels gives 105 and qualifies.
TEST(FontEnumeration, FindsABitmapSystemMonospacedOfTenPointsAt96Dpi) {
  Scene s(4, 4);
  FATTRS fa;
  FONTMETRICS fm;
  ASSERT_TRUE(FirstBitmapFont(s.hps, "System Monospaced", 100, &fa, &fm));
  EXPECT_STREQ(fm.szFacename, "System Monospaced");
  EXPECT_GE(fm.sNominalPointSize, 100);
  EXPECT_FALSE(fm.fsDefn & FM_DEFN_OUTLINE);
  EXPECT_TRUE(fm.fsType & FM_TYPE_FIXED);
  // A bitmap face's nominal size is its pixel size at 96 dpi.
  EXPECT_EQ(fm.sNominalPointSize, (fm.lEmHeight * 720 + 48) / 96);
  EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
  EXPECT_GT(fm.lAveCharWidth, 0);
  EXPECT_GT(fm.lEmInc, 0);
}

// The records of the bitmap face must come in strictly rising height. Two sizes of equal height
// would also make a match by size ambiguous.
TEST(FontEnumeration, BitmapFaceOffersSeveralRealSizesOutlineFacesAreMarked) {
  Scene s(4, 4);
  std::vector<FONTMETRICS> mono = QueryFonts(s.hps, "System Monospaced");
  ASSERT_GE(mono.size(), 3u) << "a font dialog needs a real choice of sizes";
  for (size_t i = 1; i < mono.size(); ++i) EXPECT_GT(mono[i].lMaxBaselineExt, mono[i - 1].lMaxBaselineExt);
  std::vector<FONTMETRICS> prop = QueryFonts(s.hps, "System Proportional");
  ASSERT_FALSE(prop.empty());
  for (const FONTMETRICS& fm : prop) EXPECT_TRUE(fm.fsDefn & FM_DEFN_OUTLINE);
  // Face names match without regard to case; unknown faces and private fonts are empty.
  EXPECT_EQ(QueryFonts(s.hps, "system monospaced").size(), mono.size());
  EXPECT_TRUE(QueryFonts(s.hps, "No Such Face").empty());
  EXPECT_TRUE(QueryFonts(s.hps, nullptr, QF_PRIVATE).empty());
  // A null face name lists every public face, so the count has to exceed that of the two named
  // faces together.
  EXPECT_GT(QueryFonts(s.hps, nullptr).size(), mono.size() + prop.size());
}

// The record length is the caller's: a shorter one yields only the leading bytes of each record.
// The return value is the number of matching fonts not delivered, here the total minus 1.
TEST(FontEnumeration, PartialFetchReportsWhatIsLeft) {
  Scene s(4, 4);
  std::vector<FONTMETRICS> all = QueryFonts(s.hps, "System Monospaced");
  ASSERT_GE(all.size(), 2u);
  // Only the first 70 bytes of each record, spaced by that length.
  std::vector<char> buf(70 * 2, '\x55');
  // There is room for two records but only one is asked for, so byte 70, the first of the second
  // slot, must keep its filler value.
  LONG want = 1;
  EXPECT_EQ(GpiQueryFonts(s.hps, QF_PUBLIC, "System Monospaced", &want, 70, reinterpret_cast<PFONTMETRICS>(buf.data())),
            static_cast<LONG>(all.size()) - 1);
  EXPECT_EQ(want, 1);
  EXPECT_EQ(std::memcmp(buf.data(), &all[0], 70), 0);
  EXPECT_EQ(buf[70], '\x55') << "nothing written past the requested records";
  // A negative count is an error, reported as GPI_ALTERROR and not as a number of fonts.
  LONG bad = -1;
  EXPECT_EQ(GpiQueryFonts(s.hps, QF_PUBLIC, nullptr, &bad, sizeof(FONTMETRICS), nullptr), GPI_ALTERROR);
}

// The list comes from what fontconfig knows, so listing opens no font file;
// what a record says before its measure (face, size, outline or not, match
// number) is what the measure says, and measuring every record opens each
// file that can give one of them once and no other file.
TEST(FontEnumeration, ListingOpensNoFileAndMeasuringOpensOnlyTheListedSources) {
  FontCatalog c;
  c.SetCacheFile("");
  // Held as a separate copy, so the measuring done by Exact below cannot alter the values it is
  // compared with.
  const std::vector<FontRecord> listed = c.Records();
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(c.FacesOpened(), 0);
  // A file can serve several records, for instance as one of many rivals for a face. The set
  // counts each pair of file and face index once, as the catalogue's open counter is expected to.
  std::set<std::pair<std::string, int>> sources;
  for (const FontRecord& rec : listed)
    for (const FontSource& src : rec.rivals) sources.insert({src.file, src.face_index});
  for (size_t i = 0; i < listed.size(); ++i) {
    const FONTMETRICS& before = listed[i].metrics;
    const FONTMETRICS& exact = c.Exact(i).metrics;
    EXPECT_STREQ(exact.szFacename, before.szFacename) << i;
    // Match numbers are the record's position plus one, so record 0 has match number 1 and zero
    // never names a record.
    EXPECT_EQ(exact.lMatch, static_cast<LONG>(i + 1));
    EXPECT_EQ(exact.sNominalPointSize, before.sNominalPointSize) << exact.szFacename << " " << i;
    EXPECT_EQ(exact.fsDefn & FM_DEFN_OUTLINE, before.fsDefn & FM_DEFN_OUTLINE) << i;
    EXPECT_GT(exact.lMaxBaselineExt, 0) << i;
    EXPECT_GT(exact.lAveCharWidth, 0) << i;
    if (!(exact.fsDefn & FM_DEFN_OUTLINE)) {
      // A fixed-pitch text face of single-width cells.
      EXPECT_TRUE(exact.fsType & FM_TYPE_FIXED) << i;
      // Keeps double-width cells out: the average width may be at most three quarters of the em.
      // For an em of 14 the limit is 10, since 40 <= 42 holds and 44 <= 42 does not.
      EXPECT_LE(exact.lAveCharWidth * 4, exact.lEmHeight * 3) << i;
    }
  }
  // Equality checks both directions: a lower count would mean a listed source was never looked at,
  // a higher one that a file was opened twice or needlessly.
  EXPECT_EQ(static_cast<size_t>(c.FacesOpened()), sources.size());
}

// The measures of the font files are kept between runs: a second start reads
// them and opens no font file; a damaged or foreign cache is measured anew.
TEST(FontCache, ALaterCatalogReadsTheMeasuresInsteadOfTheFiles) {
  // A writable array, since mkdtemp replaces the X characters in place with the name it made.
  char dir[] = "/tmp/font-cache-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  // The os2host directory does not exist yet. The catalogue has to create it when it saves, or the
  // fopen for writing further down would fail.
  const std::string file = std::string(dir) + "/os2host/fonts";
  // Each call builds a new catalogue on the same cache file and destroys it on return, which
  // stands for one run of the program. The count is read after the last Exact, when the measuring
  // is done.
  auto records = [&](int* opened) {
    FontCatalog c;
    c.SetCacheFile(file);
    std::vector<FontRecord> r;
    for (size_t i = 0; i < c.Records().size(); ++i) r.push_back(c.Exact(i));
    *opened = c.FacesOpened();
    return r;
  };
  // Compares where each record comes from and the measures that layout and matching use, field by
  // field, so a mismatch in the cached form of any of these shows up.
  auto same = [](const std::vector<FontRecord>& a, const std::vector<FontRecord>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      const FONTMETRICS &x = a[i].metrics, &y = b[i].metrics;
      if (a[i].file != b[i].file || a[i].strike != b[i].strike || a[i].face_index != b[i].face_index ||
          std::strcmp(x.szFacename, y.szFacename) != 0 || x.lMatch != y.lMatch ||
          x.lMaxBaselineExt != y.lMaxBaselineExt || x.lMaxDescender != y.lMaxDescender ||
          x.lAveCharWidth != y.lAveCharWidth || x.lXHeight != y.lXHeight || x.lEmInc != y.lEmInc ||
          x.fsType != y.fsType || x.fsDefn != y.fsDefn || x.sNominalPointSize != y.sNominalPointSize)
        return false;
    }
    return true;
  };
  int opened = 0;
  const std::vector<FontRecord> first = records(&opened);
  ASSERT_FALSE(first.empty());
  EXPECT_GT(opened, 0);
  // The records must be equal as well as cheap: a cache that opened no file but returned other
  // measures would fail here.
  EXPECT_TRUE(same(records(&opened), first));
  EXPECT_EQ(opened, 0);
  // Each content is tried in two runs. The first must reject it, open font files and still give
  // the same records; the second must open none, which proves the first replaced the bad file.
  for (const char* damage : {"os2host font measures 1 9999\n", "not a cache\n", ""}) {
    // Mode "w" truncates, so the damaged text is the whole file and no valid remainder follows it.
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(damage, f);
    std::fclose(f);
    EXPECT_TRUE(same(records(&opened), first)) << damage;
    EXPECT_GT(opened, 0) << damage;
    EXPECT_TRUE(same(records(&opened), first)) << damage;
    EXPECT_EQ(opened, 0) << "rewritten after " << damage;
  }
  std::filesystem::remove_all(dir);
}

TEST(LogicalFonts, CreatedFromEnumeratedRecordGivesItsMetrics) {
  Scene s(4, 4);
  FONTMETRICS chosen;
  SelectMonitorFont(s.hps, &chosen);
  FONTMETRICS now = Current(s.hps);
  // The whole structure is compared byte by byte, so the selected font must report exactly the
  // record that enumeration gave, match number included.
  EXPECT_EQ(std::memcmp(&now, &chosen, sizeof now), 0);
  EXPECT_EQ(GpiQueryCharSet(s.hps), 1);
}

// The match number belongs to a proportional font while the face name says otherwise. The face
// must win, and height and average width then pick the size.
TEST(LogicalFonts, MatchBySizeWhenTheMatchNumberIsStale) {
  Scene s(4, 4);
  std::vector<FONTMETRICS> mono = QueryFonts(s.hps, "System Monospaced");
  ASSERT_GE(mono.size(), 2u);
  const FONTMETRICS& want = mono[1];
  // A record stored by an earlier run: its match number names another font now.
  LONG other = QueryFonts(s.hps, "System Proportional").at(0).lMatch;
  // The second size is requested, so a fallback that simply took the first record of the face
  // would fail on the height.
  FATTRS fa = Attrs("System Monospaced", want.lMaxBaselineExt, want.lAveCharWidth, other);
  ASSERT_EQ(GpiCreateLogFont(s.hps, nullptr, 3, &fa), FONT_MATCH);
  ASSERT_TRUE(GpiSetCharSet(s.hps, 3));
  EXPECT_EQ(Current(s.hps).lMaxBaselineExt, want.lMaxBaselineExt);
  EXPECT_STREQ(Current(s.hps).szFacename, "System Monospaced");
}

// Creation with an unknown face still succeeds, with FONT_DEFAULT in place of FONT_MATCH, and the
// id can be selected. The default is 10 points: 10 * 96 / 72 = 13.3, so an em of 13.
TEST(LogicalFonts, UnknownFaceGivesTheDefaultFont) {
  Scene s(4, 4);
  FONTMETRICS def = Current(s.hps);
  EXPECT_STREQ(def.szFacename, "System Proportional");
  EXPECT_EQ(def.sNominalPointSize, 100);
  EXPECT_TRUE(def.fsDefn & FM_DEFN_OUTLINE);
  // 10 points at 96 dpi is about 13 pixels to the em.
  EXPECT_EQ(def.lEmHeight, 13);

  FATTRS fa = Attrs("Frobnicate Sans");
  EXPECT_EQ(GpiCreateLogFont(s.hps, nullptr, 2, &fa), FONT_DEFAULT);
  ASSERT_TRUE(GpiSetCharSet(s.hps, 2));
  EXPECT_STREQ(Current(s.hps).szFacename, "System Proportional");
}

TEST(LogicalFonts, IdsAreCheckedAndDeletingTheCurrentOneRevertsToDefault) {
  Scene s(4, 4);
  FATTRS fa = Attrs("System VIO", 0);
  // Ids 0 and 255 are refused even though the attributes are good; 7, used below with the same
  // attributes, is accepted.
  EXPECT_EQ(GpiCreateLogFont(s.hps, nullptr, 0, &fa), GPI_ERROR);
  EXPECT_EQ(GpiCreateLogFont(s.hps, nullptr, 255, &fa), GPI_ERROR);
  // An id cannot be selected before a font has been created under it.
  EXPECT_FALSE(GpiSetCharSet(s.hps, 7));
  ASSERT_NE(GpiCreateLogFont(s.hps, nullptr, 7, &fa), GPI_ERROR);
  ASSERT_TRUE(GpiSetCharSet(s.hps, 7));
  EXPECT_STREQ(Current(s.hps).szFacename, "System VIO");
  EXPECT_TRUE(GpiDeleteSetId(s.hps, 7));
  // The second delete fails because the first one freed the id.
  EXPECT_FALSE(GpiDeleteSetId(s.hps, 7));
  // The font was current when deleted, so the presentation space must fall back to the default set
  // and not go on naming a font that is gone.
  EXPECT_EQ(GpiQueryCharSet(s.hps), LCID_DEFAULT);
  EXPECT_STREQ(Current(s.hps).szFacename, "System Proportional");
}

// The string is a point size, a dot, the face name, and optionally a dot and style words. Size 12
// therefore shows up as a nominal size of 120.
TEST(LogicalFonts, PresentationParameterFont) {
  Scene s(4, 4);
  ASSERT_TRUE(SetPSFontFromPresParam(s.hps, "10.System Monospaced"));
  FONTMETRICS fm = Current(s.hps);
  EXPECT_STREQ(fm.szFacename, "System Monospaced");
  EXPECT_FALSE(fm.fsDefn & FM_DEFN_OUTLINE);
  ASSERT_TRUE(SetPSFontFromPresParam(s.hps, "12.Helv"));
  EXPECT_EQ(Current(s.hps).sNominalPointSize, 120);
  EXPECT_STREQ(Current(s.hps).szFacename, "Helv");
  // Attributes after the face: bold strikes wider, at the same advances.
  Scene plain(60, 20), bold(60, 20);
  ASSERT_TRUE(SetPSFontFromPresParam(plain.hps, "10.System Monospaced"));
  ASSERT_TRUE(SetPSFontFromPresParam(bold.hps, "10.System Monospaced.Bold"));
  POINTL at{1, 5};
  GpiCharStringAt(plain.hps, &at, 4, "Swap");
  GpiCharStringAt(bold.hps, &at, 4, "Swap");
  EXPECT_GT(bold.Inked(), plain.Inked());
  EXPECT_EQ(TextWidth(bold.hps, "Swap"), TextWidth(plain.hps, "Swap"));
  // In turn: no size, an empty size, an empty face, a size that is not a number, and an unknown
  // face. Unlike GpiCreateLogFont, which substitutes the default font, this call refuses an
  // unknown face.
  for (const char* bad : {"Helv", ".Helv", "10.", "x.Helv", "10.No Such Face"})
    EXPECT_FALSE(SetPSFontFromPresParam(s.hps, bad)) << bad;
  EXPECT_STREQ(Current(s.hps).szFacename, "Helv") << "a refused font leaves the current one";
}

TEST(TextMeasure, WidthIsTheSumOfAdvances) {
  Scene s(4, 4);
  // Fixed pitch: every character advances by the average width.
  FONTMETRICS fm;
  SelectMonitorFont(s.hps, &fm);
  // The string has 21 characters, blanks included, and the two at its end count like the others.
  EXPECT_EQ(TextWidth(s.hps, "C:   1.234.496 KB  * "), 21 * fm.lAveCharWidth);
  // Proportional: the width of a concatenation is the sum of the widths.
  GpiSetCharSet(s.hps, LCID_DEFAULT);
  LONG wi = TextWidth(s.hps, "iii"), ww = TextWidth(s.hps, "WWW");
  EXPECT_LT(wi, ww);
  // Holds only if no kerning is applied between i and W and advances are whole pixels, with no
  // rounding that depends on the string.
  EXPECT_EQ(TextWidth(s.hps, "iiiWWW"), wi + ww);
  POINTL box[TXTBOX_COUNT];
  ASSERT_TRUE(GpiQueryTextBox(s.hps, 3, "iii", TXTBOX_COUNT, box));
  FONTMETRICS def = Current(s.hps);
  // Box corners are relative to the starting point on the baseline, so the top is the ascender,
  // the bottom the negated descender, and the concatenation point has y = 0. The height comes from
  // the font, not from the letters.
  EXPECT_EQ(box[TXTBOX_TOPLEFT].y, def.lMaxAscender);
  EXPECT_EQ(box[TXTBOX_BOTTOMLEFT].y, -def.lMaxDescender);
  EXPECT_EQ(box[TXTBOX_BOTTOMRIGHT].x, wi);
  EXPECT_EQ(box[TXTBOX_CONCAT].y, 0);
  EXPECT_EQ(TextWidth(s.hps, ""), 0);
}

TEST(TextOutput, BitmapFontGlyphsSitOnTheBaseline) {
  Scene s(40, 24);
  FONTMETRICS fm;
  SelectMonitorFont(s.hps, &fm);
  POINTL at{2, 8};
  ASSERT_EQ(GpiCharStringAt(s.hps, &at, 2, "HH"), GPI_OK);
  InkBox ink = Ink(s);
  EXPECT_EQ(ink.bottom, 8) << "capitals stand on the baseline";
  // The ascender counts rows starting with the baseline row itself, so the highest row is 8 +
  // ascender - 1.
  EXPECT_LE(ink.top, 8 + fm.lMaxAscender - 1);
  EXPECT_GE(ink.left, 2);
  EXPECT_LT(ink.right, 2 + 2 * fm.lAveCharWidth);
  POINTL pos;
  GpiQueryCurrentPosition(s.hps, &pos);
  // Drawing moves the current position to the end of the last cell, ready for text to follow on
  // the same baseline.
  EXPECT_EQ(pos.x, 2 + 2 * fm.lAveCharWidth);
  EXPECT_EQ(pos.y, 8);

  // A second scene, because the ink of HH would otherwise be part of the box measured for p.
  Scene d(40, 24);
  SelectMonitorFont(d.hps, &fm);
  ASSERT_EQ(GpiCharStringAt(d.hps, &at, 1, "p"), GPI_OK);
  EXPECT_LT(Ink(d).bottom, 8) << "descenders go below it";
  EXPECT_GE(Ink(d).bottom, 8 - fm.lMaxDescender);
}

TEST(TextOutput, BitmapFontRendersExactPixels) {
  // Bitmap glyphs are the same wherever the font package is: a fixed picture.
  Scene s(16, 14);
  FONTMETRICS fm;
  SelectMonitorFont(s.hps, &fm);
  ASSERT_EQ(fm.lMaxBaselineExt, 14) << "the picture below is of the 14-pixel face";
  GpiSetColor(s.hps, CLR_BLACK);
  // Raising the baseline by the descender puts the bottom of the character box on row 0, so the 14
  // rows fill the scene exactly. In the picture two empty rows lie under the capitals, which stand
  // at y = 2.
  POINTL at{0, fm.lMaxDescender};
  ASSERT_EQ(GpiCharStringAt(s.hps, &at, 2, "Ab"), GPI_OK);
  EXPECT_EQ(s.Picture({{0xFFFFFF, '.'}, {0x000000, '#'}}),
            "................\n"
            "................\n"
            "..####...#......\n"
            ".#....#..#......\n"
            ".#....#..#......\n"
            ".#....#..#####..\n"
            ".#....#..#....#.\n"
            ".######..#....#.\n"
            ".#....#..#....#.\n"
            ".#....#..#....#.\n"
            ".#....#..#....#.\n"
            ".#....#..#####..\n"
            "................\n"
            "................\n");
}

TEST(TextOutput, SelectionFlagsEmboldenAndUnderlineWithoutChangingAdvances) {
  Scene plain(40, 20), styled(40, 20);
  FONTMETRICS fm;
  FATTRS fa;
  ASSERT_TRUE(FirstBitmapFont(plain.hps, "System Monospaced", 100, &fa, &fm));
  ASSERT_EQ(GpiCreateLogFont(plain.hps, nullptr, 1, &fa), FONT_MATCH);
  GpiSetCharSet(plain.hps, 1);
  // Only the style bits change; the font must still match, because bold and underline are applied
  // to the same face and size.
  fa.fsSelection = FATTR_SEL_BOLD | FATTR_SEL_UNDERSCORE;
  ASSERT_EQ(GpiCreateLogFont(styled.hps, nullptr, 1, &fa), FONT_MATCH);
  GpiSetCharSet(styled.hps, 1);
  POINTL at{2, 6};
  GpiCharStringAt(plain.hps, &at, 2, "Il");
  GpiCharStringAt(styled.hps, &at, 2, "Il");
  // The underline spans both cells, so at least 2 * lAveCharWidth more pixels must be inked than
  // in the plain text.
  EXPECT_GT(styled.Inked(), plain.Inked() + 2 * fm.lAveCharWidth - 1);
  EXPECT_LT(Ink(styled).bottom, 6) << "the underline lies below the baseline";
  POINTL p1, p2;
  GpiQueryCurrentPosition(plain.hps, &p1);
  GpiQueryCurrentPosition(styled.hps, &p2);
  EXPECT_EQ(p1.x, p2.x);
  EXPECT_EQ(TextWidth(styled.hps, "Il"), TextWidth(plain.hps, "Il"));
}

TEST(TextOutput, OverpaintBackMixFillsTheCharacterBox) {
  Scene s(30, 20);
  FONTMETRICS fm;
  SelectMonitorFont(s.hps, &fm);
  GpiSetBackColor(s.hps, CLR_PALEGRAY);
  GpiSetBackMix(s.hps, BM_OVERPAINT);
  POINTL at{1, 5};
  // Blanks have no ink of their own, so what Ink finds is the painted background: two cells wide
  // and from descender to ascender.
  ASSERT_EQ(GpiCharStringAt(s.hps, &at, 2, "  "), GPI_OK);
  InkBox ink = Ink(s);
  EXPECT_EQ(ink.left, 1);
  EXPECT_EQ(ink.right, 1 + 2 * fm.lAveCharWidth - 1);
  EXPECT_EQ(ink.bottom, 5 - fm.lMaxDescender);
  EXPECT_EQ(ink.top, 5 + fm.lMaxAscender - 1);
}

// A list repainted where its figures changed clips each of its lines with
// narrow rectangles of several lines: inside them a line gets exactly the
// pixels that drawing it whole gives, outside them none.
TEST(TextOutput, AClippedLineDrawsInsideItsClipWhatTheWholeLineDraws) {
  // Edges are half open, as in PM: left and bottom belong to a rectangle, right and top do not.
  // The pixel test below uses the same rule.
  const std::vector<RECTL> clip = {
      {30, 41, 37, 56},  // one line's few characters
      {11, 20, 21, 40},  // across two lines
      {52, 3, 75, 40},   // across three
      {80, 35, 88, 39},  // the top rows of one line's glyphs
      {90, 0, 92, 2},    // below every line
  };
  struct Case {
    const char* font;
    bool back;  // the character box overpainted behind the text
  } cases[] = {
      {"10.System Monospaced", false},
      {"10.System Monospaced.Bold", false},
      {"12.Helv", false},
      {"12.Helv", true},
  };
  const char* const lines[] = {" C:   1.234.496 KB  * ", " D:      20.480 KB ", " E: 102.400 KB Wj"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + (c.back ? ", box overpainted" : ""));
    // Both scenes get identical calls; only part is limited to the rectangles, so whole serves as
    // the reference.
    Scene whole(100, 60), part(100, 60, {0, 0}, clip);
    for (Scene* s : {&whole, &part}) {
      ASSERT_TRUE(SetPSFontFromPresParam(s->hps, c.font));
      GpiSetColor(s->hps, CLR_BLACK);
      if (c.back) {
        GpiSetBackColor(s->hps, CLR_PALEGRAY);
        GpiSetBackMix(s->hps, BM_OVERPAINT);
      }
      for (int i = 0; i < 3; ++i) {
        // The lines start at (-3, 45), (-1, 28) and (1, 11). The first two begin left of the
        // scene, so cutting at its edge is tested together with the clip.
        POINTL at{-3 + 2 * i, 45 - 17 * i};
        ASSERT_EQ(GpiCharStringAt(s->hps, &at, static_cast<LONG>(std::strlen(lines[i])), lines[i]), GPI_OK);
      }
    }
    int differing = 0, inside = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x) {
        const bool in = std::any_of(clip.begin(), clip.end(), [&](const RECTL& r) {
          return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
        });
        // Counts reference pixels that are drawn and inside the clip. Without it the test would
        // also pass if neither scene drew anything there.
        inside += in && whole.At(x, y) != 0xFFFFFF;
        // Inside the clip the pixel must equal the reference; outside it must still be the white
        // the scene began with.
        differing += part.At(x, y) != (in ? whole.At(x, y) : 0xFFFFFFu);
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inside, 50) << "the clip holds drawn pixels to compare";
  }
}

TEST(TextOutput, Cp850BytesDrawTheirUnicodeCharacters) {
  struct Case {
    const char* cp850;
    const char* utf8;
  } cases[] = {{"\x82", "\xC3\xA9"}, {"\x9C", "\xC2\xA3"}, {"\xC4\xB3", "\xE2\x94\x80\xE2\x94\x82"}, {"\xE1", "\xC3\x9F"}};
  // Draws the same text from code page bytes and from UTF-8 and wants identical pixels. The pair
  // C4 B3 is also a valid UTF-8 sequence for one character, so reading the bytes as UTF-8 would
  // give one glyph, not two lines. The ink check rules out two blank pictures being equal.
  for (const Case& c : cases) {
    Scene a(30, 20), b(30, 20);
    FONTMETRICS fm;
    SelectMonitorFont(a.hps, &fm);
    SelectMonitorFont(b.hps, &fm);
    POINTL at{2, 5};
    ASSERT_EQ(GpiCharStringAt(a.hps, &at, static_cast<LONG>(std::strlen(c.cp850)), c.cp850), GPI_OK);
    ASSERT_TRUE(CharStringAtUtf8(b.hps, at, c.utf8));
    EXPECT_GT(a.Inked(), 0) << c.utf8;
    EXPECT_EQ(a.fb.pixels, b.fb.pixels) << c.utf8;
  }
}

TEST(TextOutput, Cp850TableAgreesWithTheCLibrary) {
  // Naming the byte order keeps iconv from writing a byte order mark first, so the four bytes are
  // the character alone and can be read as a little-endian uint32_t.
  iconv_t cd = iconv_open("UTF-32LE", "CP850");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP850 converter in this C library";
  for (int c = 1; c < 256; ++c) {
    char in = static_cast<char>(c);
    uint32_t out = 0;
    // iconv moves both pointers and counts down both lengths, so they have to be set up anew for
    // each byte.
    char* ip = &in;
    char* op = reinterpret_cast<char*>(&out);
    size_t il = 1, ol = 4;
    ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1)) << c;
    EXPECT_EQ(Cp850ToUnicode(static_cast<unsigned char>(c)), out) << "byte " << c;
  }
  iconv_close(cd);
}

TEST(DrawText, CentresInTheRectangleAndErasesIt) {
  // The scene starts black, so a white corner can only come from the erasing.
  Scene s(60, 30, 0x000000);
  FONTMETRICS fm;
  SelectMonitorFont(s.hps, &fm);
  RECTL r{0, 0, 60, 30};
  GpiSetColor(s.hps, CLR_BLACK);
  GpiSetBackColor(s.hps, CLR_WHITE);
  // Length -1 means the string runs to its terminator. DT_TEXTATTRS takes the colours from the
  // presentation space, which is why both colour arguments can be 0.
  ASSERT_EQ(WinDrawText(s.hps, -1, "III", &r, 0, 0, DT_CENTER | DT_VCENTER | DT_ERASERECT | DT_TEXTATTRS), 3);
  EXPECT_EQ(s.At(0, 0), 0xFFFFFFu) << "erased with the PS's back colour";
  // The text box, not the ink, is centred: 3 cells in the middle of 60 pixels.
  RECTL q = r;
  // DT_QUERYEXTENT replaces the rectangle with the text's extent, so a copy is passed and r stays
  // whole for the last call. With cells 8 wide and 14 high the corner would be at (60 - 24) / 2 =
  // 18 and (30 - 14) / 2 = 8.
  ASSERT_EQ(WinDrawText(s.hps, 3, "III", &q, 0, 0, DT_CENTER | DT_VCENTER | DT_QUERYEXTENT), 3);
  EXPECT_EQ(q.xLeft, (60 - 3 * fm.lAveCharWidth) / 2);
  EXPECT_EQ(q.xRight - q.xLeft, 3 * fm.lAveCharWidth);
  EXPECT_EQ(q.yTop - q.yBottom, fm.lMaxBaselineExt);
  EXPECT_EQ(q.yBottom, (30 - fm.lMaxBaselineExt) / 2);
  InkBox ink = Ink(s);
  EXPECT_GE(ink.left, q.xLeft);
  EXPECT_LT(ink.right, q.xRight);
  EXPECT_GE(ink.bottom, q.yBottom);
  EXPECT_LT(ink.top, q.yTop);
  // Empty text still erases.
  EXPECT_EQ(WinDrawText(s.hps, 0, "", &r, 0, 0, DT_CENTER | DT_VCENTER | DT_ERASERECT | DT_TEXTATTRS), 0);
  EXPECT_EQ(s.Inked(), 0);
}

TEST(DrawText, AlignmentFlags) {
  struct Case {
    ULONG flags;
    LONG left, bottom;  // expected extent corner; w/h filled below
  };
  Scene s(80, 40);
  FONTMETRICS fm;
  SelectMonitorFont(s.hps, &fm);
  const LONG w = 2 * fm.lAveCharWidth, h = fm.lMaxBaselineExt;
  // The rectangle is 10..70 by 5..35. With w = 16 and h = 14, centring at the top gives left = 10
  // + 44 / 2 = 32 and bottom = 35 - 14 = 21.
  const Case cases[] = {
      {DT_LEFT | DT_TOP, 10, 35 - h},
      {DT_RIGHT | DT_BOTTOM, 70 - w, 5},
      {DT_CENTER | DT_TOP, 10 + (60 - w) / 2, 35 - h},
  };
  for (const Case& c : cases) {
    // Made afresh for each case because the query overwrites it with the extent.
    RECTL r{10, 5, 70, 35};
    ASSERT_EQ(WinDrawText(s.hps, 2, "ab", &r, CLR_BLACK, CLR_WHITE, c.flags | DT_QUERYEXTENT), 2);
    EXPECT_EQ(r.xLeft, c.left) << c.flags;
    EXPECT_EQ(r.yBottom, c.bottom) << c.flags;
  }
  EXPECT_EQ(s.Inked(), 0) << "measuring draws nothing";
}

TEST(DrawText, MnemonicUnderlinesOneCharacterAndTakesNoRoom) {
  Scene plain(60, 20), marked(60, 20);
  FONTMETRICS fm;
  SelectMonitorFont(plain.hps, &fm);
  SelectMonitorFont(marked.hps, &fm);
  RECTL r{0, 0, 60, 20};
  RECTL q = r;
  // The return value counts characters consumed, the tilde included, hence 5; the extent covers
  // only the 4 cells shown.
  ASSERT_EQ(WinDrawText(marked.hps, -1, "~File", &q, CLR_BLACK, CLR_WHITE, DT_MNEMONIC | DT_QUERYEXTENT), 5);
  EXPECT_EQ(q.xRight - q.xLeft, 4 * fm.lAveCharWidth);
  ASSERT_EQ(WinDrawText(plain.hps, -1, "File", &r, CLR_BLACK, CLR_WHITE, DT_MNEMONIC), 4);
  ASSERT_EQ(WinDrawText(marked.hps, -1, "~File", &r, CLR_BLACK, CLR_WHITE, DT_MNEMONIC), 5);
  // Differing pixels are split at the first cell's width, so an underline running into the second
  // cell, or text shifted by the tilde, would land in differ_rest.
  int differ_first = 0, differ_rest = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x)
      if (plain.At(x, y) != marked.At(x, y)) ++(x < fm.lAveCharWidth ? differ_first : differ_rest);
  EXPECT_GT(differ_first, 0) << "the F is underlined";
  EXPECT_EQ(differ_rest, 0) << "nothing else changes";
}

TEST(DrawText, WordBreakDrawsTheWordsThatFitAndLineEndsStopALine) {
  Scene s(100, 20);
  FONTMETRICS fm;
  SelectMonitorFont(s.hps, &fm);
  const LONG cw = fm.lAveCharWidth;
  RECTL r{0, 0, 9 * cw, 20};
  // "Free space" (10 cells) does not fit in 9: the first word and its space are consumed.
  EXPECT_EQ(WinDrawText(s.hps, -1, "Free space left", &r, CLR_BLACK, CLR_WHITE, DT_WORDBREAK | DT_QUERYEXTENT), 5);
  EXPECT_EQ(r.xRight - r.xLeft, 4 * cw);
  // One word longer than the line is cut where it stops fitting.
  RECTL n{0, 0, 3 * cw, 20};
  // No blank offers a break, so as many characters as fit are taken, 3 in 3 cells. This also keeps
  // a caller that loops over the text moving forward.
  EXPECT_EQ(WinDrawText(s.hps, -1, "Swapper", &n, CLR_BLACK, CLR_WHITE, DT_WORDBREAK | DT_QUERYEXTENT), 3);
  // Without word breaking a line ends at CR LF, which counts as drawn.
  RECTL l{0, 0, 100, 20};
  EXPECT_EQ(WinDrawText(s.hps, -1, "ab\r\ncd", &l, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT), 4);
  EXPECT_EQ(l.xRight - l.xLeft, 2 * cw);
  // Whichever line end comes first ends the line.
  const struct {
    const char* text;
    LONG consumed, cells;
  } ends[] = {{"ab\ncd\r", 3, 2}, {"abc\rd\ne", 4, 3}, {"a\n\rb", 2, 1}, {"\r\n", 2, 0}, {"abcd", 4, 4}};
  // A line feed or a carriage return alone ends a line and counts as one character; CR LF counts
  // as two. LF CR is no pair, so \"a\\n\\rb\" consumes 2 and leaves the CR for the next line.
  for (const auto& e : ends) {
    RECTL q{0, 0, 100, 20};
    EXPECT_EQ(WinDrawText(s.hps, -1, e.text, &q, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT), e.consumed) << e.text;
    EXPECT_EQ(q.xRight - q.xLeft, e.cells * cw) << e.text;
  }
}

// Halftone drops pixels by a pattern, and how many glyph pixels fall on it depends on the shapes.
// The bounds are therefore a third and two thirds; for 120 full pixels, 41 to 79 would pass.
TEST(DrawText, HalftoneDrawsAboutHalfThePixels) {
  Scene full(60, 20), half(60, 20);
  FONTMETRICS fm;
  SelectMonitorFont(full.hps, &fm);
  SelectMonitorFont(half.hps, &fm);
  RECTL r{0, 0, 60, 20};
  WinDrawText(full.hps, -1, "MMMM", &r, CLR_BLACK, CLR_WHITE, DT_LEFT);
  WinDrawText(half.hps, -1, "MMMM", &r, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_HALFTONE);
  EXPECT_GT(half.Inked(), full.Inked() / 3);
  EXPECT_LT(half.Inked(), full.Inked() * 2 / 3);
}

TEST(DrawText, StaysInsideItsRectangle) {
  Scene s(40, 20);
  FONTMETRICS fm;
  SelectMonitorFont(s.hps, &fm);
  // The rectangle is 10 pixels wide and excludes x = 15, so 14 is the last column allowed. Eight
  // letters are far wider, and the excess must be cut off.
  RECTL r{5, 0, 15, 20};
  WinDrawText(s.hps, -1, "MMMMMMMM", &r, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_VCENTER);
  InkBox ink = Ink(s);
  EXPECT_GE(ink.left, 5);
  EXPECT_LE(ink.right, 14);
}

TEST(Utf8, MalformedSequencesBecomeReplacementCharacters) {
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9z"), U"a\u00E9z");
  EXPECT_EQ(DecodeUtf8("\xE2\x94\x80"), U"\u2500");
  EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80"), U"\U0001F600");
  EXPECT_EQ(DecodeUtf8("\xC3"), U"\uFFFD") << "truncated";
  // A lead byte that can never be valid is replaced by itself, and the continuation byte after it
  // separately, so two bytes give two replacements.
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD") << "overlong";
  // ED A0 80 would encode a surrogate. Each of its three bytes is replaced, and decoding picks up
  // again at the x.
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80x"), U"\uFFFD\uFFFD\uFFFDx") << "surrogate";
  EXPECT_EQ(DecodeUtf8("\xFF"), U"\uFFFD");
}

}  // namespace
}  // namespace os2host::gpi
