/*
 * Checks pop-up and submenu placement against a fixed desktop of two monitors, with no window or
 * session needed. Each test walks a table of cases, passes the geometry to the placement function
 * and compares the whole resulting rectangle with the expected one. Coordinates grow upwards, so
 * yBottom is the smaller y and a menu hanging below a point has its top there.
 */
#include "host/pmwin/menu_place.h"

#include <gtest/gtest.h>

namespace os2host {
namespace {

// Two monitors side by side, the right one taller and lower.
const std::vector<RECTL> kTwo = {{0, 0, 800, 600}, {800, -200, 1824, 568}};
constexpr SIZEL kMenu{200, 150};

::testing::AssertionResult Is(const RECTL& got, const RECTL& want) {
  // All four edges must match, so a menu that was resized rather than moved fails too.
  if (got.xLeft == want.xLeft && got.yBottom == want.yBottom && got.xRight == want.xRight && got.yTop == want.yTop)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at " << got.xLeft << "," << got.yBottom << " - " << got.xRight << ","
                                       << got.yTop << ", want " << want.xLeft << "," << want.yBottom << " - "
                                       << want.xRight << "," << want.yTop;
}

TEST(MenuPlace, APopupStaysOnTheScreenOfItsPoint) {
  struct Case {
    const char* what;
    POINTL at, corner;
    SIZEL sz;
    // Drives both the h and v arguments, so no case constrains one axis alone.
    bool constrained;
    RECTL want;
  } cases[] = {
      {"near the gap: back onto the left monitor, not across", {700, 100}, {700, 100}, kMenu, true, {600, 100, 800, 250}},
      {"top right of the right monitor: hangs below, moved left", {1700, 500}, {1700, 500}, kMenu, true,
       {1624, 350, 1824, 500}},
      {"under the left monitor, where none shows", {100, -100}, {100, -100}, kMenu, true, {100, 0, 300, 150}},
      {"taller than its monitor: the top stays on it", {100, 100}, {100, 100}, {200, 700}, true, {100, -100, 300, 600}},
      {"put to have an item on the point", {790, 300}, {750, 280}, kMenu, true, {600, 280, 800, 430}},
      {"unconstrained: where it was asked", {700, 100}, {700, 100}, kMenu, false, {700, 100, 900, 250}},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(Is(PlacePopupMenu(kTwo, c.at, c.corner, c.sz, c.constrained, c.constrained), c.want)) << c.what;
}

// Beside an item the top lands 2 above the item's: 370 - 150 + 2 = 222, up to 372. At the gap, 790
// + 200 passes 800, so x becomes 500 - 200 = 300.
TEST(MenuPlace, ASubmenuStaysOnTheScreenOfItsMenu) {
  struct Case {
    const char* what;
    RECTL menu, item;
    bool below;
    RECTL want;
  } cases[] = {
      {"beside an item", {100, 200, 290, 400}, {100, 350, 290, 370}, false, {290, 222, 490, 372}},
      {"beside an item at the gap: on the left of its menu", {500, 200, 790, 400}, {500, 350, 790, 370}, false,
       {300, 222, 500, 372}},
      {"under a bar at the bottom of the right monitor: over it", {900, -190, 1300, -170}, {1000, -190, 1060, -170},
       true, {1000, -170, 1200, -20}},
      {"under a bar item at the gap: moved left", {0, 500, 800, 520}, {760, 500, 800, 520}, true,
       {600, 350, 800, 500}},
  };
  for (const Case& c : cases) EXPECT_TRUE(Is(PlaceSubmenu(kTwo, c.menu, c.item, kMenu, c.below), c.want)) << c.what;
}

}  // namespace
}  // namespace os2host
