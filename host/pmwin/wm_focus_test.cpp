// Focus and activation: the order of the focus messages, deactivation,
// activation by a click, and what a dying window does with the focus.
#include "host/pmwin/wm_test_support.h"

namespace os2host::wmtest {
namespace {

class FocusTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    fa = Frame(100, FCF_TITLEBAR | FCF_SIZEBORDER, &ca, 10, 10, 200, 150);
    fb = Frame(257, FCF_TITLEBAR | FCF_SIZEBORDER, &cb, 300, 10, 200, 150);
    Record(fa);
    Record(fb);
    Pump();
  }
  HWND fa = 0, ca = 0, fb = 0, cb = 0;
};

TEST_F(FocusTest, FocusMovesBetweenFramesInTheDocumentedOrder) {
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, fa));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ca);  // a frame gives the focus to its client
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), fa);
  HWND focus_during_setfocus = 0, active_during_activate = 0;
  Handlers()[{cb, WM_SETFOCUS}] = [&](HWND h, ULONG m, MPARAM a, MPARAM b) {
    focus_during_setfocus = WinQueryFocus(HWND_DESKTOP);
    return WinDefWindowProc(h, m, a, b);
  };
  Handlers()[{fb, WM_ACTIVATE}] = [&](HWND h, ULONG m, MPARAM a, MPARAM b) {
    active_during_activate = WinQueryActiveWindow(HWND_DESKTOP);
    return Previous()[h](h, m, a, b);
  };
  Log().clear();
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, cb));
  const std::vector<Expect> change{
      {ca, WM_FOCUSCHANGE, false, static_cast<int>(cb & 0xFFFF), FALSE},
      {fa, WM_FOCUSCHANGE},  // passed up to the frame
      {ca, WM_SETFOCUS, false, static_cast<int>(cb & 0xFFFF), FALSE},
      {fa, WM_ACTIVATE, false, FALSE},
      {cb, WM_FOCUSCHANGE, false, static_cast<int>(ca & 0xFFFF), TRUE},
      {fb, WM_FOCUSCHANGE},
      {fb, WM_ACTIVATE, false, TRUE},
      {cb, WM_SETFOCUS, false, static_cast<int>(ca & 0xFFFF), TRUE},
  };
  EXPECT_SEQUENCE("focus from frame A's client to frame B's client", change);
  EXPECT_EQ(focus_during_setfocus, cb);
  EXPECT_EQ(active_during_activate, fb);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), fb);

  // Within one frame no activation messages are sent.
  HWND inner = Child(cb, 5, 0, 0, 10, 10);
  Log().clear();
  WinSetFocus(HWND_DESKTOP, inner);
  EXPECT_TRUE(MessagesOf(fa).empty());
  for (ULONG m : MessagesOf(fb)) EXPECT_NE(m, static_cast<ULONG>(WM_ACTIVATE));
}

TEST_F(FocusTest, FrameThatSkipsDefaultProcessingGetsNoSetFocus) {
  WinSetActiveWindow(HWND_DESKTOP, fa);
  Handlers()[{cb, WM_FOCUSCHANGE}] = [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMLONG(0); };
  Log().clear();
  WinSetFocus(HWND_DESKTOP, cb);
  for (ULONG m : MessagesOf(cb)) EXPECT_NE(m, static_cast<ULONG>(WM_SETFOCUS));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), cb);
}

TEST_F(FocusTest, DeactivateHandsActivationToTheNextFrameWithoutRaisingIt) {
  WinSetActiveWindow(HWND_DESKTOP, fb);
  WinSetActiveWindow(HWND_DESKTOP, fa);  // fa on top, fb next
  ASSERT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), fa);
  Log().clear();
  WinSetWindowPos(fa, 0, 0, 0, 0, 0, SWP_DEACTIVATE);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), fb);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), cb);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), fa);
  // With no other frame to take it, nothing is active.
  WinShowWindow(fa, FALSE);
  WinSetWindowPos(fb, 0, 0, 0, 0, 0, SWP_DEACTIVATE);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), 0u);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), 0u);
}

// The display's focus events come late. A frame that hands the activation
// back when it gets it unasked (as the monitor does) must not make the
// display focus it again, or the two frames trade the focus for ever.
TEST_F(FocusTest, FocusFromTheDisplayIsNotAskedForAgain) {
  WinSetActiveWindow(HWND_DESKTOP, fb);
  const ULONG kGiveBack = WM_USER + 1;
  Handlers()[{fa, WM_FOCUSCHANGE}] = [&](HWND h, ULONG m, MPARAM a, MPARAM b) {
    if (SHORT1FROMMP(b)) WinPostMsg(h, kGiveBack, MPVOID, MPVOID);
    return Previous()[h](h, m, a, b);
  };
  Handlers()[{fa, kGiveBack}] = [](HWND h, ULONG, MPARAM, MPARAM) {
    WinSetWindowPos(h, 0, 0, 0, 0, 0, SWP_DEACTIVATE);
    return MRFROMLONG(0);
  };
  const SurfaceId sa = drv->surface_of[fa], sb = drv->surface_of[fb];
  drv->raised.clear();
  drv->activated.clear();
  InputEvent in;
  in.kind = InputEvent::Kind::FocusIn;
  in.surface = sa;
  drv->events.push_back(in);
  Log().clear();
  Pump();
  Pump();
  const std::vector<Expect> gained{{fa, WM_ACTIVATE, false, TRUE}, {fa, kGiveBack}, {fb, WM_ACTIVATE, false, TRUE}};
  EXPECT_SEQUENCE("display focus on A, handed back to B", gained);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), fb);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), fa) << "the window manager's order follows the display";
  for (SurfaceId s : drv->raised) EXPECT_NE(s, sa) << "A was raised on the display again";
  EXPECT_EQ(drv->activated, std::vector<SurfaceId>{sb}) << "only the hand-back goes to the display";

  // Activated by the program, A is raised and focused on the display.
  Handlers().erase({fa, WM_FOCUSCHANGE});
  drv->activated.clear();
  WinSetActiveWindow(HWND_DESKTOP, fa);
  EXPECT_EQ(drv->activated, std::vector<SurfaceId>{sa});
}

// A window manager may have raised another window on a click that never
// reached us; putting a window on top asks the display again.
TEST_F(FocusTest, PuttingAWindowOnTopAlwaysReachesTheDisplay) {
  WinSetWindowPos(fa, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  ASSERT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), fa);
  drv->raised.clear();
  WinSetWindowPos(fa, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  WinSetWindowPos(fa, HWND_TOP, 0, 0, 0, 0, SWP_MOVE);  // no z-order asked
  EXPECT_EQ(drv->raised, std::vector<SurfaceId>{drv->surface_of[fa]});
}

TEST_F(FocusTest, ClickActivatesAfterTheWindowSawTheButton) {
  WinSetActiveWindow(HWND_DESKTOP, fa);
  bool active_when_clicked = true;
  Handlers()[{cb, WM_BUTTON1DOWN}] = [&](HWND h, ULONG m, MPARAM a, MPARAM b) {
    active_when_clicked = WinQueryActiveWindow(HWND_DESKTOP) == fb;
    return WinDefWindowProc(h, m, a, b);
  };
  InjectMouse(cb, 5, 5, 1, MouseAction::Down);
  InjectMouse(cb, 5, 5, 1, MouseAction::Up);
  Pump();
  EXPECT_FALSE(active_when_clicked);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), fb);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), fb);
}

TEST_F(FocusTest, DisabledFrameTakesNoClicks) {
  WinSetActiveWindow(HWND_DESKTOP, fa);
  WinEnableWindow(fb, FALSE);
  Log().clear();
  InjectMouse(fb, 50, 50, 1, MouseAction::Down);  // addressed, but the frame is disabled
  Pump();
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), fa);
}

TEST_F(FocusTest, DestroyingTheFocusWindowMovesTheFocusFirst) {
  HWND edit = Child(ca, 7, 0, 0, 10, 10);
  WinSetFocus(HWND_DESKTOP, edit);
  HWND focus_in_destroy = edit;
  Handlers()[{edit, WM_DESTROY}] = [&](HWND h, ULONG m, MPARAM a, MPARAM b) {
    focus_in_destroy = WinQueryFocus(HWND_DESKTOP);
    return WinDefWindowProc(h, m, a, b);
  };
  WinDestroyWindow(edit);
  EXPECT_EQ(focus_in_destroy, ca);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ca);
  // A dying active frame passes the activation on.
  WinSetActiveWindow(HWND_DESKTOP, fb);
  WinDestroyWindow(fb);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), fa);
}

}  // namespace
}  // namespace os2host::wmtest
