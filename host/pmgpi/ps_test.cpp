#include "host/pmgpi/ps.h"

#include <gtest/gtest.h>

#include <set>

#include "host/pmgpi/test_scene.h"
#include "pmgpi.h"

namespace os2host::gpi {
namespace {

const std::map<uint32_t, char> kLegend = {
    {0xFFFFFF, '.'}, {0x000000, '#'}, {0xFF0000, 'r'}, {0x0000FF, 'b'}, {0xCCCCCC, 'g'}, {0x00FFFF, 'c'},
    {0x808080, 'd'}, {0xFF00FF, 'p'}};

TEST(PresentationSpace, StaleAndMadeUpHandlesAreRejected) {
  Framebuffer fb;
  fb.Resize(4, 4);
  HPS hps = CreatePS(&fb, {0, 0}, {{0, 0, 4, 4}}, 77);
  ASSERT_NE(hps, 0u);
  EXPECT_EQ(WindowOfPS(hps), 77u);
  EXPECT_TRUE(DestroyPS(hps));
  EXPECT_FALSE(DestroyPS(hps));

  // A new PS may reuse the slot but not the handle.
  HPS again = CreatePS(&fb, {0, 0}, {{0, 0, 4, 4}}, 0);
  EXPECT_NE(again, hps);
  RECTL r{0, 0, 4, 4};
  POINTL pt{1, 1};
  EXPECT_FALSE(GpiSetColor(hps, CLR_RED));
  EXPECT_FALSE(WinFillRect(hps, &r, CLR_RED));
  EXPECT_EQ(GpiCharStringAt(hps, &pt, 1, "x"), GPI_ERROR);
  EXPECT_EQ(GpiQueryDevice(hps), 0u);
  for (HPS bogus : {HPS(0), HPS(1), HPS(0xFFFFFFFF), again ^ 0x10000u}) EXPECT_FALSE(GpiErase(bogus)) << bogus;
  EXPECT_EQ(fb.pixels, std::vector<uint32_t>(16, 0x00C0C0C0)) << "nothing was drawn through a bad handle";
  EXPECT_TRUE(DestroyPS(again));
}

TEST(PresentationSpace, HandleStaysStaleThroughManyGetAndReleaseCycles) {
  Framebuffer fb;
  fb.Resize(1, 1);
  HPS first = CreatePS(&fb, {0, 0}, {{0, 0, 1, 1}}, 0);
  ASSERT_TRUE(DestroyPS(first));
  std::set<HPS> slots;  // a space made at every paint keeps to the memory of one slot
  for (int i = 0; i < 20000; ++i) {
    HPS h = CreatePS(&fb, {0, 0}, {{0, 0, 1, 1}}, 0);
    ASSERT_NE(h, first) << "cycle " << i;
    slots.insert(h & 0xFFFF);
    ASSERT_TRUE(DestroyPS(h));
  }
  EXPECT_FALSE(GpiErase(first));
  EXPECT_LE(slots.size(), 6u) << "one slot for each 4,095 spaces";
}

TEST(PresentationSpace, ForgottenFramebufferInvalidatesItsSpaces) {
  Framebuffer a, b;
  a.Resize(2, 2);
  b.Resize(2, 2);
  HPS on_a = CreatePS(&a, {0, 0}, {{0, 0, 2, 2}}, 1);
  HPS on_b = CreatePS(&b, {0, 0}, {{0, 0, 2, 2}}, 2);
  ForgetFramebuffer(&a);
  EXPECT_FALSE(GpiErase(on_a));
  EXPECT_TRUE(GpiErase(on_b));
  EXPECT_FALSE(DestroyPS(on_a));
  EXPECT_TRUE(DestroyPS(on_b));
}

TEST(Drawing, FillRectUsesWindowCoordinatesAndExclusiveEdges) {
  // The window's lower-left corner sits at (2, 1) of the framebuffer.
  Scene s(8, 5, {2, 1}, {{0, 0, 8, 5}});
  RECTL r{0, 0, 3, 2};
  ASSERT_TRUE(WinFillRect(s.hps, &r, CLR_RED));
  EXPECT_EQ(s.Picture(kLegend),
            "........\n"
            "........\n"
            "..rrr...\n"
            "..rrr...\n"
            "........\n");
}

TEST(Drawing, NothingLandsOutsideTheClip) {
  // Two clip rectangles: the left column pair and a square on the right.
  Scene s(8, 4, {0, 0}, {{0, 0, 2, 4}, {5, 1, 7, 3}});
  RECTL all{-10, -10, 20, 20};
  ASSERT_TRUE(WinFillRect(s.hps, &all, CLR_BLUE));
  EXPECT_EQ(s.Picture(kLegend),
            "bb......\n"
            "bb...bb.\n"
            "bb...bb.\n"
            "bb......\n");
}

TEST(Drawing, OverlappingClipRectanglesTouchEachPixelOnce) {
  // With XOR a pixel painted twice would come back to white.
  Scene s(4, 1, {0, 0}, {{0, 0, 3, 1}, {1, 0, 4, 1}});
  ASSERT_TRUE(GpiSetColor(s.hps, CLR_WHITE));
  ASSERT_TRUE(GpiSetMix(s.hps, FM_XOR));
  POINTL a{0, 0}, b{3, 0};
  GpiMove(s.hps, &a);
  ASSERT_EQ(GpiLine(s.hps, &b), GPI_OK);
  EXPECT_EQ(s.Picture(kLegend), "####\n");
}

TEST(Drawing, ClipRectanglesApartButBeyondTheFramebufferOrEmptyAreCutToIt) {
  // Apart from each other, yet not a clip as they stand: one reaches past
  // each edge, one holds no pixel. Only the framebuffer's own are drawn.
  Scene s(4, 1, {0, 0}, {{-3, 0, 1, 1}, {2, 0, 2, 1}, {2, -1, 7, 2}});
  ASSERT_TRUE(GpiSetColor(s.hps, CLR_WHITE));
  ASSERT_TRUE(GpiSetMix(s.hps, FM_XOR));
  POINTL a{-3, 0}, b{6, 0};
  GpiMove(s.hps, &a);
  ASSERT_EQ(GpiLine(s.hps, &b), GPI_OK);
  EXPECT_EQ(s.Picture(kLegend), "#.##\n");
}

TEST(Drawing, LinesIncludeBothEndsAndMoveThePosition) {
  Scene s(6, 4);
  POINTL start{0, 0}, end{5, 3};
  GpiMove(s.hps, &start);
  ASSERT_TRUE(GpiSetColor(s.hps, CLR_BLACK));
  ASSERT_EQ(GpiLine(s.hps, &end), GPI_OK);
  EXPECT_EQ(s.Picture(kLegend),
            ".....#\n"
            "...##.\n"
            ".##...\n"
            "#.....\n");
  POINTL pos{};
  ASSERT_TRUE(GpiQueryCurrentPosition(s.hps, &pos));
  EXPECT_EQ(pos.x, 5);
  EXPECT_EQ(pos.y, 3);
}

TEST(Drawing, LinesFromFarAwayAreClippedExactly) {
  // Ends far outside the framebuffer: only the visible part is drawn, on
  // the same pixels as the line's own points, and in either direction.
  Scene s(5, 5), t(5, 5);
  GpiSetColor(s.hps, CLR_BLACK);
  GpiSetColor(t.hps, CLR_BLACK);
  POINTL a{-2000000000, -2000000000}, b{2000000000, 2000000000};
  GpiMove(s.hps, &a);
  ASSERT_EQ(GpiLine(s.hps, &b), GPI_OK);
  GpiMove(t.hps, &b);
  ASSERT_EQ(GpiLine(t.hps, &a), GPI_OK);
  EXPECT_EQ(s.Picture(kLegend),
            "....#\n"
            "...#.\n"
            "..#..\n"
            ".#...\n"
            "#....\n");
  EXPECT_EQ(t.fb.pixels, s.fb.pixels);
}

TEST(Drawing, BoxOutlineAndFill) {
  Scene s(6, 4);
  POINTL a{0, 0}, b{4, 3}, c{2, 1}, d{3, 2};
  GpiSetColor(s.hps, CLR_BLACK);
  GpiMove(s.hps, &a);
  ASSERT_EQ(GpiBox(s.hps, DRO_OUTLINE, &b, 0, 0), GPI_OK);
  GpiSetColor(s.hps, CLR_RED);
  GpiMove(s.hps, &c);
  ASSERT_EQ(GpiBox(s.hps, DRO_FILL, &d, 0, 0), GPI_OK);
  EXPECT_EQ(s.Picture(kLegend),
            "#####.\n"
            "#.rr#.\n"
            "#.rr#.\n"
            "#####.\n");
  EXPECT_EQ(GpiBox(s.hps, 99, &d, 0, 0), GPI_ERROR);
}

TEST(Drawing, BorderWithInteriorAndWithout) {
  Scene s(7, 5);
  RECTL r{0, 0, 7, 5};
  ASSERT_TRUE(WinDrawBorder(s.hps, &r, 2, 1, CLR_BLACK, CLR_PALEGRAY, DB_STANDARD | DB_INTERIOR));
  EXPECT_EQ(s.Picture(kLegend),
            "#######\n"
            "##ggg##\n"
            "##ggg##\n"
            "##ggg##\n"
            "#######\n");
  Scene t(4, 3);
  RECTL q{0, 0, 4, 3};
  ASSERT_TRUE(WinDrawBorder(t.hps, &q, 1, 1, CLR_NEUTRAL, CLR_NEUTRAL, DB_STANDARD));
  EXPECT_EQ(t.Picture(kLegend),
            "####\n"
            "#..#\n"
            "####\n");
}

TEST(Colors, DefaultTableAndSpecialValues) {
  struct Case {
    LONG index;
    uint32_t rgb;
  } cases[] = {
      {CLR_WHITE, 0xFFFFFF},    {CLR_BLACK, 0x000000},     {CLR_BACKGROUND, 0xFFFFFF}, {CLR_BLUE, 0x0000FF},
      {CLR_RED, 0xFF0000},      {CLR_PINK, 0xFF00FF},      {CLR_GREEN, 0x00FF00},      {CLR_CYAN, 0x00FFFF},
      {CLR_YELLOW, 0xFFFF00},   {CLR_NEUTRAL, 0x000000},   {CLR_DARKGRAY, 0x808080},   {CLR_DARKBLUE, 0x000080},
      {CLR_DARKRED, 0x800000},  {CLR_DARKPINK, 0x800080},  {CLR_DARKGREEN, 0x008000},  {CLR_DARKCYAN, 0x008080},
      {CLR_BROWN, 0x808000},    {CLR_PALEGRAY, 0xCCCCCC},  {CLR_TRUE, 0xFFFFFF},       {CLR_FALSE, 0x000000},
  };
  Scene s(1, 1, 0x123456);
  RECTL px{0, 0, 1, 1};
  for (const Case& c : cases) {
    ASSERT_TRUE(WinFillRect(s.hps, &px, c.index)) << c.index;
    EXPECT_EQ(s.At(0, 0), c.rgb) << c.index;
  }
  EXPECT_FALSE(GpiSetColor(s.hps, 16));
  EXPECT_FALSE(WinFillRect(s.hps, &px, 0x00FF8800));
  // Default colours: neutral text on the background colour.
  EXPECT_EQ(GpiQueryColor(s.hps), CLR_NEUTRAL);
  EXPECT_EQ(GpiQueryBackColor(s.hps), CLR_BACKGROUND);
  EXPECT_EQ(GpiQueryBackMix(s.hps), BM_LEAVEALONE);
}

TEST(Colors, RgbModeTakesColoursAsValues) {
  Scene s(1, 1);
  RECTL px{0, 0, 1, 1};
  ASSERT_TRUE(GpiCreateLogColorTable(s.hps, 0, LCOLF_RGB, 0, 0, nullptr));
  ASSERT_TRUE(WinFillRect(s.hps, &px, 0x00FF8800));
  EXPECT_EQ(s.At(0, 0), 0xFF8800u);
  // The default colours keep their meaning: erasing is still white.
  ASSERT_TRUE(GpiErase(s.hps));
  EXPECT_EQ(s.At(0, 0), 0xFFFFFFu);
  ASSERT_TRUE(GpiCreateLogColorTable(s.hps, LCOL_RESET, LCOLF_DEFAULT, 0, 0, nullptr));
  EXPECT_FALSE(WinFillRect(s.hps, &px, 0x00FF8800));
}

TEST(Drawing, EraseFillsOnlyTheClipWithTheBackground) {
  Scene s(4, 2, {0, 0}, {{1, 0, 3, 2}}, 0x000000);
  ASSERT_TRUE(GpiErase(s.hps));
  EXPECT_EQ(s.Picture(kLegend), "#..#\n#..#\n");
}

TEST(Blit, ScrollsUpInsideTheClip) {
  Scene s(3, 4);
  // Rows from the bottom: red, blue, cyan, white.
  RECTL r0{0, 0, 3, 1}, r1{0, 1, 3, 2}, r2{0, 2, 3, 3};
  WinFillRect(s.hps, &r0, CLR_RED);
  WinFillRect(s.hps, &r1, CLR_BLUE);
  WinFillRect(s.hps, &r2, CLR_CYAN);
  // Move the bottom three rows up by one; the clip keeps the top row of the
  // copy but drops column 2.
  BlitWithin(&s.fb, {0, 0, 3, 3}, 0, 1, {{0, 0, 2, 4}});
  EXPECT_EQ(s.Picture(kLegend),
            "cc.\n"
            "bbc\n"
            "rrb\n"
            "rrr\n");
}

TEST(Blit, OverlappingPiecesReadTheOriginalPixels) {
  // Two clip pieces where the first piece's destination is the second's source.
  Scene s(4, 1);
  RECTL a{0, 0, 1, 1}, b{1, 0, 2, 1}, c{2, 0, 3, 1};
  WinFillRect(s.hps, &a, CLR_RED);
  WinFillRect(s.hps, &b, CLR_BLUE);
  WinFillRect(s.hps, &c, CLR_CYAN);
  BlitWithin(&s.fb, {0, 0, 3, 1}, 1, 0, {{1, 0, 2, 1}, {2, 0, 3, 1}, {3, 0, 4, 1}});
  EXPECT_EQ(s.Picture(kLegend), "rrbc\n");
}

TEST(Devices, FontResolutionIsTheDisplays96Dpi) {
  Scene s(10, 10);
  HDC hdc = GpiQueryDevice(s.hps);
  ASSERT_NE(hdc, 0u);
  LONG res[2] = {0, 0};
  ASSERT_TRUE(DevQueryCaps(hdc, CAPS_HORIZONTAL_FONT_RES, 2, res));
  EXPECT_EQ(res[0], 96);
  EXPECT_EQ(res[1], 96);
  EXPECT_FALSE(DevQueryCaps(0x12345678, CAPS_HORIZONTAL_FONT_RES, 2, res));
  SIZEL size{};
  EXPECT_TRUE(GpiQueryPS(s.hps, &size) & PU_PELS);
  EXPECT_EQ(size.cx, 10);
}

}  // namespace
}  // namespace os2host::gpi
