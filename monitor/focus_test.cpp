// The focus hand-back, against real windows of the window manager.
#include "monitor/focus.h"
#include "monitor/headless_test_host.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "log/private_messages.h"
#include "monitor/refresh_state.h"

namespace tarnvik {
namespace {

MRESULT EXPENTRY PlainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The tests call MonitorFocusChange directly and look in the monitor's queue for what it posted.
// The message is taken off without being dispatched, so MonitorDeactivate does not run here.
class FocusTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    hab_ = testhost::StartHeadlessHost();
    hmq_ = WinCreateMsgQueue(hab_, 0);
    // The container class is not one the host draws; its name is what counts.
    WinRegisterClass(hab_, WC_CONTAINER, PlainProc, 0, 0);
    WinRegisterClass(hab_, "FocusTestOther", PlainProc, 0, 0);
  }

  void SetUp() override {
    Refresh() = RefreshState{};
    monitor_ = Make("FocusTestOther", 1);
  }
  void TearDown() override {
    for (HWND w : made_) WinDestroyWindow(w);
  }

  // Windows made here live until TearDown, so the handler can still query the class and id of the
  // losing one.
  HWND Make(PCSZ cls, ULONG id) {
    HWND w = WinCreateWindow(HWND_DESKTOP, cls, "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, id, nullptr, nullptr);
    made_.push_back(w);
    return w;
  }

  // Whether the monitor posted itself WM_MONITORDEACTIVATE.
  bool DeactivatePosted() {
    QMSG q;
    bool found = false;
    // Takes every message off the queue and does not stop at the first match, so that a post from
    // one check is not counted in the next.
    while (WinPeekMsg(hab_, &q, monitor_, 0, 0, PM_REMOVE))
      if (q.msg == WM_MONITORDEACTIVATE) found = true;
    return found;
  }

  static inline HAB hab_ = NULLHANDLE;
  static inline HMQ hmq_ = NULLHANDLE;
  HWND monitor_ = NULLHANDLE;
  std::vector<HWND> made_;
};

// The last two cases each change one half of the exception, so a match on the class or the id
// alone would fail.
TEST_F(FocusTest, AGainWithoutAClickIsHandedBackUnlessItCameFromContainer100) {
  struct Case {
    PCSZ cls;
    ULONG id;
    bool handedBack;
  } cases[] = {
      {WC_CONTAINER, 100, false},
      {WC_CONTAINER, 101, true},
      {"FocusTestOther", 100, true},
  };
  for (const Case& c : cases) {
    HWND losing = Make(c.cls, c.id);
    MonitorFocusChange(monitor_, MPFROMHWND(losing), MPFROM2SHORT(TRUE, 0));
    EXPECT_EQ(DeactivatePosted(), c.handedBack) << "id " << c.id;
  }
}

// A gain uses up the flag and a loss does not: the loss leaves it set, the first gain clears it
// without a post, and the second gain finds it clear and posts.
TEST_F(FocusTest, AClickKeepsTheNextGainOnlyAndALossChangesNothing) {
  HWND other = Make("FocusTestOther", 5);
  Refresh().FocusByClick = true;
  MonitorFocusChange(monitor_, MPFROMHWND(other), MPFROM2SHORT(FALSE, 0));  // a loss
  EXPECT_FALSE(DeactivatePosted());
  EXPECT_TRUE(Refresh().FocusByClick);
  MonitorFocusChange(monitor_, MPFROMHWND(other), MPFROM2SHORT(TRUE, 0));
  EXPECT_FALSE(DeactivatePosted());
  EXPECT_FALSE(Refresh().FocusByClick);
  MonitorFocusChange(monitor_, MPFROMHWND(other), MPFROM2SHORT(TRUE, 0));
  EXPECT_TRUE(DeactivatePosted());
}

}  // namespace
}  // namespace tarnvik
