#include "host/pmwin/screens.h"

#include <gtest/gtest.h>

namespace os2host {
namespace {

// Two monitors side by side, the right one taller and lower.
const std::vector<RECTL> kTwo = {{0, 0, 800, 600}, {800, -200, 1824, 568}};

bool Same(const RECTL& a, const RECTL& b) {
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

TEST(Screens, AWindowBelongsWhereMostOfItIsElseToTheNearest) {
  struct Case {
    RECTL r;
    size_t want;
  } cases[] = {
      {{10, 10, 110, 50}, 0},        // wholly on the left
      {{700, 100, 1000, 200}, 1},    // more on the right
      {{740, 100, 850, 200}, 0},     // more on the left
      {{-500, 100, -400, 200}, 0},   // off to the left
      {{3000, 0, 3100, 40}, 1},      // off to the right
      {{900, -900, 1000, -800}, 1},  // below the right one
  };
  for (const Case& c : cases)
    EXPECT_TRUE(Same(ScreenOfRect(kTwo, c.r), kTwo[c.want])) << c.r.xLeft << "," << c.r.yBottom;
  EXPECT_TRUE(Same(ScreenOfPoint(kTwo, POINTL{1000, -100}), kTwo[1]));
  EXPECT_TRUE(Same(ScreenOfPoint(kTwo, POINTL{799, 599}), kTwo[0]));
}

TEST(Screens, OnlyAWindowOffEveryScreenIsBroughtBackWhole) {
  struct Case {
    RECTL r, want;
    bool moved;
  } cases[] = {
      {{700, 100, 900, 130}, {700, 100, 900, 130}, false},        // across the gap: the user put it there
      {{-10, 590, 90, 620}, {-10, 590, 90, 620}, false},          // partly off one screen
      {{2000, 300, 2144, 322}, {1680, 300, 1824, 322}, true},     // the monitor unplugged on the right
      {{-400, 700, -256, 722}, {0, 578, 144, 600}, true},         // above and left of everything
      {{1000, -900, 1144, -878}, {1000, -200, 1144, -178}, true}, // below the lower one
      {{-3000, 0, -1000, 900}, {0, -300, 2000, 600}, true},       // too large: its top left stays on
  };
  for (const Case& c : cases) {
    RECTL r = c.r;
    EXPECT_EQ(BringOntoScreen(kTwo, &r), c.moved) << c.r.xLeft << "," << c.r.yBottom;
    EXPECT_TRUE(Same(r, c.want)) << c.r.xLeft << "," << c.r.yBottom << " -> " << r.xLeft << "," << r.yBottom;
  }
}

}  // namespace
}  // namespace os2host
