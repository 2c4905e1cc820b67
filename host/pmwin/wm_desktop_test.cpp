// How our windows sit on a desktop: their order on the display, and a way
// back to every window that can be minimized.
#include <gtest/gtest.h>

#include "host/pmwin/wm_test_support.h"

namespace os2host::wmtest {
namespace {

class DesktopTest : public WmTest {};

TEST_F(DesktopTest, AWindowPutBehindAnotherComesForwardWithoutBuryingIt) {
  HWND c1 = 0, c2 = 0, c3 = 0;
  HWND back = Frame(1, FCF_TITLEBAR, &c1, 10, 10, 200, 100);
  HWND second = Frame(2, FCF_TITLEBAR, &c2, 50, 50, 200, 100);
  HWND front = Frame(3, FCF_TITLEBAR, &c3, 90, 90, 200, 100);
  ASSERT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), front);

  // The back window goes just behind the front one: over the second.
  drv->raised.clear();
  WinSetWindowPos(back, front, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(WinQueryWindow(front, QW_NEXT), back);
  EXPECT_EQ(WinQueryWindow(back, QW_NEXT), second);
  EXPECT_EQ(drv->raised, (std::vector<SurfaceId>{drv->surface_of[back], drv->surface_of[front]}))
      << "the window is raised, then the one it was put behind";

  // Nothing changes: nothing is raised.
  drv->raised.clear();
  WinSetWindowPos(back, front, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_TRUE(drv->raised.empty());

  // To the bottom: no raise at all.
  WinSetWindowPos(back, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_TRUE(drv->raised.empty());
}

TEST_F(DesktopTest, AFrameThatCanBeMinimizedHasATaskBarEntry) {
  HWND c1 = 0, c2 = 0;
  HWND minimizable = Frame(1, FCF_TITLEBAR | FCF_MINMAX, &c1);
  HWND plain = Frame(2, FCF_TITLEBAR, &c2);
  EXPECT_TRUE(drv->in_task_bar[drv->surface_of[minimizable]]);
  EXPECT_EQ(drv->titles[drv->surface_of[minimizable]], "Title");
  EXPECT_FALSE(drv->in_task_bar.count(drv->surface_of[plain]) && drv->in_task_bar[drv->surface_of[plain]]);
  // Minimized, it is still there to be found.
  WinSetWindowPos(minimizable, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  EXPECT_TRUE(drv->in_task_bar[drv->surface_of[minimizable]]);
}

}  // namespace
}  // namespace os2host::wmtest
