// Minimizing and restoring: where a window comes back to.
#include "host/pmwin/wm_test_support.h"

namespace os2host::wmtest {
namespace {

// Creates a window at 5, 6 sized 70 by 80, minimizes it with 10, 20, 300, 200 and restores it,
// with only the flags varying. Those numbers count only where SWP_MOVE or SWP_SIZE is set: size
// alone comes back as 5, 6, 300, 200.
TEST_F(WmTest, RestoreReturnsToThePlaceGivenWithTheMinimizeOrToWhereTheWindowWas) {
  struct Case {
    const char* what;
    ULONG fl;
    RECTL back;  // x, y, cx, cy after the restore
  } cases[] = {
      {"minimized where it is", SWP_MINIMIZE, {5, 6, 70, 80}},
      {"first shown minimized, with a place", SWP_MINIMIZE | SWP_MOVE | SWP_SIZE | SWP_SHOW, {10, 20, 300, 200}},
      {"a new size only", SWP_MINIMIZE | SWP_SIZE, {5, 6, 300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND w = Child(HWND_DESKTOP, 1, 5, 6, 70, 80);
    WinSetWindowPos(w, HWND_TOP, 10, 20, 300, 200, c.fl);
    SWP swp;
    WinQueryWindowPos(w, &swp);
    EXPECT_TRUE(swp.fl & SWP_MINIMIZE);
    // Neither SWP_MOVE nor SWP_SIZE is given, so the zeros are no new place.
    WinSetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE);
    WinQueryWindowPos(w, &swp);
    EXPECT_FALSE(swp.fl & SWP_MINIMIZE);
    EXPECT_EQ(swp.x, c.back.xLeft);
    EXPECT_EQ(swp.y, c.back.yBottom);
    EXPECT_EQ(swp.cx, c.back.xRight);
    EXPECT_EQ(swp.cy, c.back.yTop);
    WinDestroyWindow(w);
  }
}

}  // namespace
}  // namespace os2host::wmtest
