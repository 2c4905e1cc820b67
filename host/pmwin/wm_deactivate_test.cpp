// When none of our windows stays active the display's focus is handed back,
// unless it was the display that took it away.
#include "host/pmwin/wm_test_support.h"

namespace os2host::wmtest {
namespace {

class DeactivateTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    frame = Frame(100, FCF_TITLEBAR | FCF_BORDER, &client, 10, 10, 200, 40);
    Pump();
    WinSetActiveWindow(HWND_DESKTOP, frame);
    Pump();
    drv->activated.clear();
  }
  HWND frame = 0, client = 0;
};

TEST_F(DeactivateTest, DeactivatingTheLastActiveFrameGivesTheDisplayFocusBack) {
  WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_DEACTIVATE);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), 0u);
  EXPECT_EQ(drv->activated, std::vector<SurfaceId>{0}) << "the focus was not handed back to the display";
}

TEST_F(DeactivateTest, FocusTakenByTheDisplayIsNotHandedBack) {
  InputEvent out;
  out.kind = InputEvent::Kind::FocusOut;
  out.surface = drv->surface_of[frame];
  drv->events.push_back(out);
  Pump();
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), 0u);
  EXPECT_TRUE(drv->activated.empty()) << "the display's own focus change was answered";
}

}  // namespace
}  // namespace os2host::wmtest
