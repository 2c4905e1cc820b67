// Scroll bars: the command sequences of arrow clicks, held page areas,
// thumb drags and keys, as the owner receives them.
#include "host/pmwin/control_test_support.h"

namespace os2host::wmtest {
namespace {

// Fixture with an owner window and two bars, ids 5 (vertical) and 6 (horizontal). Injected mouse
// input needs Pump or RunUntil before Commands is read, while Char sends its message directly and
// needs neither.
class ScrollBarTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    owner = Child(HWND_DESKTOP, 1, 10, 10, 100, 140);
    vert = WinCreateWindow(owner, WC_SCROLLBAR, "", SBS_VERT | WS_VISIBLE, 80, 10, 16, 120, owner, HWND_TOP, 5,
                           nullptr, nullptr);
    horz = WinCreateWindow(owner, WC_SCROLLBAR, "", SBS_HORZ | WS_VISIBLE, 0, 0, 80, 16, owner, HWND_TOP, 6,
                           nullptr, nullptr);
    WinSendMsg(vert, SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, 100));
    // The vertical bar is 120 long with 16 pixel arrows, which leaves a trough of 88. A thumb of
    // 10 in 110 is therefore 8 pixels long and has 80 free pixels to cover 100 positions.
    WinSendMsg(vert, SBM_SETTHUMBSIZE, MPFROM2SHORT(10, 110), MPVOID);
    WinSendMsg(horz, SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, 50));
    Pump();
    // Dropped so that messages from creating and setting up the windows do not show up in a test's
    // expectations.
    Log().clear();
  }
  struct Cmd {
    ULONG msg;
    USHORT cmd;
    SHORT pos;
    bool operator==(const Cmd& o) const { return msg == o.msg && cmd == o.cmd && pos == o.pos; }
  };
  // Reduces the log to the scroll messages the owner received, in order. The command is the high
  // word of mp2 and the position the low word.
  std::vector<Cmd> Commands() {
    std::vector<Cmd> out;
    for (const Rec& r : Log())
      if (r.hwnd == owner && (r.msg == WM_VSCROLL || r.msg == WM_HSCROLL))
        out.push_back({r.msg, SHORT2FROMMP(r.mp2), static_cast<SHORT>(SHORT1FROMMP(r.mp2))});
    return out;
  }
  void Mouse(HWND sb, int x, int y, MouseAction a) { InjectMouse(sb, x, y, 1, a); }
  MRESULT Char(HWND sb, USHORT vk, USHORT flags = 0) {
    return WinSendMsg(sb, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | flags, 1, 0), MPFROM2SHORT(0, vk));
  }
  HWND owner = 0, vert = 0, horz = 0;
};

TEST_F(ScrollBarTest, ArrowClicksSendLineCommandsThenEndScroll) {
  Mouse(vert, 8, 3, MouseAction::Down);  // bottom arrow of a vertical bar: down
  Mouse(vert, 8, 3, MouseAction::Up);
  Mouse(vert, 8, 116, MouseAction::Down);  // top arrow: up
  Mouse(vert, 8, 116, MouseAction::Up);
  Mouse(horz, 75, 8, MouseAction::Down);  // right arrow
  Mouse(horz, 75, 8, MouseAction::Up);
  Pump();
  std::vector<Cmd> want = {{WM_VSCROLL, SB_LINEDOWN, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}, {WM_VSCROLL, SB_LINEUP, 0},
                           {WM_VSCROLL, SB_ENDSCROLL, 0}, {WM_HSCROLL, SB_LINERIGHT, 0}, {WM_HSCROLL, SB_ENDSCROLL, 0}};
  EXPECT_EQ(Commands(), want);
  EXPECT_EQ(SHORT1FROMMP(Log().front().mp1), 5) << "mp1 names the scroll bar";
}

TEST_F(ScrollBarTest, HeldPageAreaRepeatsUntilRelease) {
  Mouse(vert, 8, 40, MouseAction::Down);  // below the thumb (which is at the top)
  Pump();
  // The repeats fall at 400, 460 and 520 ms; with the command sent by the press itself that makes
  // the four page downs expected below.
  RunUntil(drv->now + 400 + 2 * 60);      // first repeat after 400 ms, then every 60 ms
  Mouse(vert, 8, 40, MouseAction::Up);
  Pump();
  std::vector<Cmd> got = Commands();
  ASSERT_EQ(got.size(), 5u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(got[i].cmd, SB_PAGEDOWN) << i;
  EXPECT_EQ(got[4].cmd, SB_ENDSCROLL);
  // Once released, nothing repeats.
  Log().clear();
  RunUntil(drv->now + 1000);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(ScrollBarTest, ThumbDragTracksAndReportsTheFinalPosition) {
  // The thumb sits under the top arrow (16 px) while the position is 0.
  Mouse(vert, 8, 120 - 16 - 3, MouseAction::Down);
  // Twenty of the 80 free pixels is about a quarter of the range, so the position must lie
  // strictly between the ends.
  Mouse(vert, 8, 120 - 16 - 3 - 20, MouseAction::Move);
  Mouse(vert, 8, 120 - 16 - 3 - 500, MouseAction::Move);  // far past the end
  Mouse(vert, 8, 120 - 16 - 3 - 500, MouseAction::Up);
  Pump();
  std::vector<Cmd> got = Commands();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].cmd, SB_SLIDERTRACK);
  EXPECT_GT(got[0].pos, 0);
  EXPECT_LT(got[0].pos, 100);
  // The move far past the end is held at the last position, and the release repeats that position
  // as SB_SLIDERPOSITION before the end of scrolling.
  EXPECT_EQ(got[1], (Cmd{WM_VSCROLL, SB_SLIDERTRACK, 100}));
  EXPECT_EQ(got[2], (Cmd{WM_VSCROLL, SB_SLIDERPOSITION, 100}));
  EXPECT_EQ(got[3].cmd, SB_ENDSCROLL);
  // The bar does not move itself: the owner answers with SBM_SETPOS.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(vert, SBM_QUERYPOS, MPVOID, MPVOID)), 0);
}

TEST_F(ScrollBarTest, KeysScrollLikeClicks) {
  EXPECT_TRUE(Char(vert, VK_DOWN));
  // Releasing the key is what sends SB_ENDSCROLL. The other keys are never released here, so the
  // expected list holds just one.
  EXPECT_TRUE(Char(vert, VK_DOWN, KC_KEYUP));
  // Page up is reported even though the bar already stands at 0: the command does not depend on
  // whether there is room to move.
  EXPECT_TRUE(Char(vert, VK_PAGEUP));
  EXPECT_TRUE(Char(horz, VK_RIGHT));
  EXPECT_TRUE(Char(horz, VK_PAGEDOWN));
  Char(vert, VK_LEFT);  // not a vertical bar's key: passed on, no command
  Char(vert, VK_HOME);
  std::vector<Cmd> want = {{WM_VSCROLL, SB_LINEDOWN, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}, {WM_VSCROLL, SB_PAGEUP, 0},
                           {WM_HSCROLL, SB_LINERIGHT, 0}, {WM_HSCROLL, SB_PAGERIGHT, 0}};
  EXPECT_EQ(Commands(), want);
}

TEST_F(ScrollBarTest, RangeClampsAndDisabledBarsAreSilent) {
  WinSendMsg(vert, SBM_SETPOS, MPFROMSHORT(250), MPVOID);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(vert, SBM_QUERYPOS, MPVOID, MPVOID)), 100);
  // The position is held to the new range, not the old one: 70 fits 0 to 100 but becomes 40 in 10
  // to 40.
  WinSendMsg(vert, SBM_SETSCROLLBAR, MPFROMSHORT(70), MPFROM2SHORT(10, 40));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(vert, SBM_QUERYPOS, MPVOID, MPVOID)), 40);
  MRESULT range = WinSendMsg(vert, SBM_QUERYRANGE, MPVOID, MPVOID);
  EXPECT_EQ(SHORT1FROMMR(range), 10);
  EXPECT_EQ(SHORT2FROMMR(range), 40);
  // Mouse and keyboard are both tried, since either could reach the owner by its own route.
  WinEnableWindow(vert, FALSE);
  Mouse(vert, 8, 3, MouseAction::Down);
  Mouse(vert, 8, 3, MouseAction::Up);
  Char(vert, VK_DOWN);
  Pump();
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace os2host::wmtest
