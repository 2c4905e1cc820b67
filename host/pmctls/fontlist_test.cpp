// What the font dialog offers, from literal font lists: faces of their own
// against synthesized ones, outline sizes from the caller's list, and the
// attributes each choice hands back.
#include "host/pmctls/fontlist.h"

#include <gtest/gtest.h>

#include <cstring>

namespace os2host::fontdlg {
namespace {

FONTMETRICS Font(const char* family, const char* face, LONG height, SHORT decipoints, bool outline, LONG match) {
  FONTMETRICS m{};
  std::strcpy(m.szFamilyname, family);
  std::strcpy(m.szFacename, face);
  m.lEmHeight = height * 3 / 4;
  m.lMaxBaselineExt = height;
  m.lAveCharWidth = height / 2;
  m.sNominalPointSize = decipoints;
  m.fsDefn = outline ? FM_DEFN_OUTLINE : 0;
  m.usWeightClass = 5;
  m.usWidthClass = 5;
  m.lMatch = match;
  return m;
}

// Tester: bitmap strikes and a bold face of its own. Outl: an outline face
// with an italic one. Both: a strike at 10 points and an outline form.
const std::vector<FONTMETRICS> kFonts = {
    Font("Tester", "Tester", 16, 120, false, 1), Font("Tester", "Tester", 12, 90, false, 2),
    Font("Tester", "Tester Bold", 12, 90, false, 3), Font("Outl", "Outl Italic", 17, 100, true, 4),
    Font("Outl", "Outl", 17, 100, true, 5),        Font("Both", "Both", 13, 100, false, 6),
    Font("Both", "Both", 17, 100, true, 7),
};

std::vector<std::string> Labels(const FamilyChoice& f) {
  std::vector<std::string> out;
  for (const StyleChoice& s : f.styles) out.push_back(s.label);
  return out;
}

std::vector<SHORT> Sizes(const StyleChoice& s) {
  std::vector<SHORT> out;
  for (const SizeChoice& c : s.sizes) out.push_back(c.decipoints);
  return out;
}

const FamilyChoice& Family(const FontList& list, const char* name) {
  for (const FamilyChoice& f : list)
    if (f.name == name) return f;
  static const FamilyChoice none;
  ADD_FAILURE() << "no family " << name;
  return none;
}

TEST(FontList, SizesReadAsWholePointsUnlessTwoWouldLookTheSame) {
  auto labels = [](std::vector<SHORT> dps) {
    std::vector<SizeChoice> sizes;
    for (SHORT dp : dps) sizes.push_back({dp, false, {}});
    return SizeLabels(sizes);
  };
  using Rows = std::vector<std::string>;
  EXPECT_EQ(labels({80, 98, 105, 120, 135}), (Rows{"8", "10", "11", "12", "14"}));
  EXPECT_EQ(labels({98, 100, 120}), (Rows{"9.8", "10", "12"}));     // 9.8 would read as the 10 beside it
  EXPECT_EQ(labels({100, 105, 110}), (Rows{"10", "10.5", "11"}));   // 10.5 rounds onto 11
  EXPECT_EQ(labels({}), Rows{});
}

TEST(FontList, PointSizeListsKeepOnlyRealSizes) {
  struct Case {
    const char* list;
    std::vector<SHORT> sizes;
  };
  const Case cases[] = {
      {"8 10 12", {80, 100, 120}},
      {"12.5, 9,\t9", {90, 125}},
      {"x 14pt 900 0 -3 10", {100}},
      {"", {}},
      {nullptr, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePointSizes(c.list), c.sizes) << (c.list ? c.list : "null");
}

TEST(FontList, FamiliesInNameOrderWithTheirOwnAndSynthesizedStyles) {
  const FontList list = BuildFontList(kFonts, 0, "8 10 12");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "Both");
  EXPECT_EQ(list[1].name, "Outl");
  EXPECT_EQ(list[2].name, "Tester");

  // A bold face of its own is offered as it is, not synthesized.
  const FamilyChoice& tester = Family(list, "Tester");
  EXPECT_EQ(Labels(tester), (std::vector<std::string>{"Normal", "Bold"}));
  EXPECT_EQ(tester.styles[1].synthesized, 0);
  EXPECT_STREQ(tester.styles[1].sizes.at(0).metrics.szFacename, "Tester Bold");
  EXPECT_EQ(Sizes(tester.styles[0]), (std::vector<SHORT>{90, 120}));

  // Normal first, then the synthesized Bold, then the faces of the family.
  const FamilyChoice& outl = Family(list, "Outl");
  EXPECT_EQ(Labels(outl), (std::vector<std::string>{"Normal", "Bold", "Italic"}));
  EXPECT_EQ(outl.styles[1].synthesized, FATTR_SEL_BOLD);
  const FATTRS bold = AttrsOf(outl.styles[1], outl.styles[1].sizes.at(0));
  EXPECT_EQ(bold.fsSelection, FATTR_SEL_BOLD);
  EXPECT_STREQ(bold.szFacename, "Outl");

  EXPECT_EQ(Labels(Family(BuildFontList(kFonts, FNTS_NOSYNTHESIZEDFONTS, nullptr), "Outl")),
            (std::vector<std::string>{"Normal", "Italic"}));
}

TEST(FontList, OutlineSizesComeFromTheCallersListAndMatchByHeight) {
  const FontList list = BuildFontList(kFonts, 0, "8 10 12");
  const StyleChoice& outl = Family(list, "Outl").styles[0];
  ASSERT_EQ(Sizes(outl), (std::vector<SHORT>{80, 100, 120}));
  const FATTRS at12 = AttrsOf(outl, outl.sizes[2]);
  EXPECT_EQ(at12.fsFontUse, FATTR_FONTUSE_OUTLINE);
  EXPECT_EQ(at12.lMaxBaselineExt, 20);  // 17 pixels at 10 points, scaled
  EXPECT_EQ(at12.lMatch, 0);            // the record's number names its 10 points only
  EXPECT_EQ(AttrsOf(outl, outl.sizes[1]).lMatch, 5);

  // A strike wins over the outline form at its own size.
  const StyleChoice& both = Family(list, "Both").styles[0];
  ASSERT_EQ(Sizes(both), (std::vector<SHORT>{80, 100, 120}));
  EXPECT_FALSE(both.sizes[1].outline);
  EXPECT_EQ(AttrsOf(both, both.sizes[1]).lMatch, 6);
  EXPECT_TRUE(both.sizes[2].outline);

  // Without a list of the caller's, ours.
  EXPECT_EQ(Family(BuildFontList(kFonts, 0, nullptr), "Outl").styles[0].sizes.size(),
            std::size(kDefaultOutlineSizes));
}

TEST(FontList, FiltersByKindAndPitch) {
  std::vector<FONTMETRICS> fonts = kFonts;
  fonts[0].fsType = fonts[1].fsType = FM_TYPE_FIXED;  // Tester's normal strikes
  auto names = [&](ULONG fl) {
    std::vector<std::string> out;
    for (const FamilyChoice& f : BuildFontList(fonts, fl, nullptr)) out.push_back(f.name + ":" + std::to_string(f.styles.size()));
    return out;
  };
  // Bitmap only: Both keeps its strike; Tester's bold face goes with the
  // proportional ones under fixed-width only.
  EXPECT_EQ(names(FNTS_BITMAPONLY | FNTS_NOSYNTHESIZEDFONTS), (std::vector<std::string>{"Both:1", "Tester:2"}));
  EXPECT_EQ(names(FNTS_VECTORONLY | FNTS_NOSYNTHESIZEDFONTS), (std::vector<std::string>{"Both:1", "Outl:2"}));
  EXPECT_EQ(names(FNTS_FIXEDWIDTHONLY | FNTS_NOSYNTHESIZEDFONTS), (std::vector<std::string>{"Tester:1"}));
  EXPECT_EQ(names(FNTS_PROPORTIONALONLY | FNTS_BITMAPONLY | FNTS_NOSYNTHESIZEDFONTS),
            (std::vector<std::string>{"Both:1", "Tester:1"}));
}

TEST(FontList, AttributesPickTheirOwnFaceBeforeTheSelectionFlags) {
  const FontList list = BuildFontList(kFonts, 0, "8 10 12");
  FATTRS a{};
  std::strcpy(a.szFacename, "Tester Bold");
  a.lMaxBaselineExt = 12;
  const Pick boldFace = PickForAttrs(list, a);
  EXPECT_EQ(list[static_cast<size_t>(boldFace.family)].name, "Tester");
  EXPECT_EQ(boldFace.style, 1);
  EXPECT_EQ(boldFace.size, 0);

  // The italic face keeps its style even with the bold flag: there is no
  // bold italic to offer.
  std::strcpy(a.szFacename, "Outl Italic");
  a.fsSelection = FATTR_SEL_BOLD;
  a.lMaxBaselineExt = 20;
  const Pick italic = PickForAttrs(list, a);
  EXPECT_EQ(list[static_cast<size_t>(italic.family)].styles[static_cast<size_t>(italic.style)].label, "Italic");
  EXPECT_EQ(italic.size, 2);

  // By family name and size, for a record without attributes.
  const Pick byName = PickForFamily(list, "tester", 12 << 4);  // 19.2 points: the nearest is 12
  EXPECT_EQ((Pick{2, 0, 1}), byName);
  EXPECT_EQ((Pick{}), PickForFamily(FontList{}, "Tester", 100));
}

}  // namespace
}  // namespace os2host::fontdlg
