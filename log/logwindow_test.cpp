// The log window's layout and scrolling against real windows: the extremes
// bar's share of the frame, the scroll commands of both bars with their
// limits, and what a resize does to the view.
#include "log/logwindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "log/private_messages.h"

namespace tarnvik {
namespace {

// The tenth and the nine tenths are each rounded down. At 17 pixels they come to 1 and 15, so the
// bar is 15 mod 16 + 1 = 16; taking 17 - 1 = 16 for the rest would give a bar of 1.
TEST(ExtremaBarHeight, TakesATenthAndTheRemainderWhenShownAndOnlyTheRemainderWhenHidden) {
  struct Case {
    LONG height, lineHeight;
    bool show;
    LONG bar;
  } cases[] = {
      {300, 16, true, 44},   // 270 mod 16 = 14, plus 30
      {300, 16, false, 12},  // 300 mod 16
      {17, 16, true, 16},    // 15 mod 16 + 1: a client one pixel high
      {16, 16, false, 0},
      {0, 16, true, 0},
      {300, 0, true, 0},     // no font yet: no rows to share out
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExtremaBarHeightFor(c.height, c.lineHeight, c.show), c.bar)
        << c.height << " high, rows of " << c.lineHeight << (c.show ? ", shown" : ", hidden");
}

// The fatal assertions end the sweep at the first bad height. The shown bar is held only to a
// range, because the two roundings can leave a client that is not whole rows, such as 1 pixel at
// height 17.
TEST(ExtremaBarHeight, HiddenBarLeavesWholeRowsShownBarAboutATenth) {
  for (LONG lineHeight : {12, 14, 16, 20}) {
    for (LONG h = 0; h <= 800; ++h) {
      const LONG hidden = ExtremaBarHeightFor(h, lineHeight, false);
      ASSERT_EQ((h - hidden) % lineHeight, 0) << h << " high, rows of " << lineHeight;
      ASSERT_LT(hidden, lineHeight);
      const LONG shown = ExtremaBarHeightFor(h, lineHeight, true);
      ASSERT_GE(shown, h / 10);
      ASSERT_LT(shown, h / 10 + lineHeight);
    }
  }
}

class LogWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("OS2HOST_DRIVER", "headless", 1);
    setenv("OS2HOST_PREFIX", (::testing::TempDir() + "logwindow_prefix").c_str(), 1);
  }

  void SetUp() override {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    // The font must be filled in before the window is created, since the row height and
    // EmIncrement asserted below come from it.
    FATTRS& font = settings.LogFont;
    font.usRecordLength = sizeof font;
    std::strcpy(font.szFacename, "System Monospaced");
    font.lMaxBaselineExt = 16;
    font.lAveCharWidth = 8;
    // Ref() hands out pointers into settings, so a test that later writes settings.AutoScroll
    // changes what the window reads. settings is declared before log and therefore outlives it.
    log.Settings = settings.Ref();
    frame = CreateLogWindow(hab, log);
    ASSERT_NE(frame, NULLHANDLE);
    ASSERT_EQ(log.View.LineHeight, 16) << "the log font's rows";
    ASSERT_EQ(log.View.EmIncrement, 8);
    SizeClientArea(400, 300);  // 256 pixels, 16 rows, under a bar of 44
    ASSERT_EQ(log.View.ClientHeight, 256);
  }

  void TearDown() override {
    WinDestroyWindow(frame);
    ReleaseLogStore(log.Store);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }

  // Sizes the frame so that the area inside its frame controls is cx by cy.
  void SizeClientArea(LONG cx, LONG cy) {
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    RECTL r{swp.x, swp.y, swp.x + cx, swp.y + cy};
    // FALSE says that r is the client rectangle, so the call grows it by the frame controls into
    // the frame rectangle that WinSetWindowPos needs.
    WinCalcFrameRect(frame, &r, FALSE);
    WinSetWindowPos(frame, NULLHANDLE, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                    SWP_MOVE | SWP_SIZE);
    Settle();
  }

  // Works off queued messages and then forces the paint, so that assertions see the finished
  // layout and the line widths measured so far.
  void Settle() {
    QMSG q;
    while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
    WinUpdateWindow(frame);
  }

  void Fill(int lines, const std::string& text = "line") {
    for (int i = 0; i < lines; ++i) WinSendMsg(log.View.Client, WM_LOGAPPEND, MPFROMP(text.c_str()), MPVOID);
    Settle();
  }

  // mp2 holds the slider position in its low word and the command in its high word. The message
  // bypasses the scroll bar, so if the thumb moves, the window's own code moved it.
  void Vertical(USHORT cmd, SHORT slider = 0) {
    WinSendMsg(log.View.Client, WM_VSCROLL, MPFROMSHORT(FID_VERTSCROLL), MPFROM2SHORT(slider, cmd));
  }
  void Horizontal(USHORT cmd, SHORT slider = 0) {
    WinSendMsg(log.View.Client, WM_HSCROLL, MPFROMSHORT(FID_HORZSCROLL), MPFROM2SHORT(slider, cmd));
  }
  SHORT Thumb(HWND bar) { return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, MPVOID, MPVOID))); }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  LogSettingsValues settings;
  LogWindow log;
  HWND frame = NULLHANDLE;
};

TEST_F(LogWindowTest, VerticalCommandsMoveByLinesAndPagesWithinTheLog) {
  settings.AutoScroll = false;
  Fill(100);  // 84 lines below the first page
  ASSERT_EQ(log.View.MaxTopLine, 84);
  struct Step {
    USHORT cmd;
    SHORT slider;
    LONG top;
  } steps[] = {
      {SB_LINEUP, 0, 0},            // already at the start
      {SB_PAGEUP, 0, 0},
      {SB_LINEDOWN, 0, 1},
      {SB_PAGEDOWN, 0, 17},         // a page is the client's 16 rows
      {SB_SLIDERTRACK, 50, 50},     // the view follows the dragged thumb
      {SB_SLIDERPOSITION, 10, 50},  // and stays where it was let go
      {SB_ENDSCROLL, 0, 50},
      {SB_PAGEUP, 0, 34},
      {SB_SLIDERTRACK, 200, 84},    // limited to the last page
      {SB_LINEDOWN, 0, 84},
      {SB_PAGEDOWN, 0, 84},
      {SB_SLIDERTRACK, -5, 0},
  };
  for (const Step& s : steps) {
    Vertical(s.cmd, s.slider);
    EXPECT_EQ(log.View.TopLine, s.top) << "command " << s.cmd << " slider " << s.slider;
    EXPECT_EQ(Thumb(log.View.VertScroll), s.top) << "command " << s.cmd;
  }
}

// A client of 1 pixel holds no whole row, so the limit is 10 - 0 = 10. A page counted in whole
// rows would be 0 lines, yet the view must still move by 1.
TEST_F(LogWindowTest, PageUpInAClientLowerThanARowMovesOneLine) {
  settings.AutoScroll = false;
  Fill(10);
  SizeClientArea(400, 17);  // the bar takes 16 of 17 pixels
  ASSERT_EQ(log.View.ClientHeight, 1);
  ASSERT_EQ(log.View.MaxTopLine, 10);
  log.View.TopLine = 5;
  Vertical(SB_PAGEUP);
  EXPECT_EQ(log.View.TopLine, 4);
  Vertical(SB_PAGEDOWN);
  EXPECT_EQ(log.View.TopLine, 5);
}

// A margin of 8 on either side makes 100 * 8 + 16 = 816, and less the client's 400 that gives the
// limit of 416. A page is 64 pixels: 8 + 64 = 72 and 300 - 64 = 236.
TEST_F(LogWindowTest, HorizontalCommandsMoveByCharactersAndOnlyWhenTheThumbIsLetGo) {
  Fill(1, std::string(100, 'w'));  // painted at once: 800 pixels and two margins
  ASSERT_EQ(log.View.WidestLine, 816);
  ASSERT_EQ(log.View.MaxHorzPos, 416);
  ASSERT_TRUE(WinIsWindowEnabled(log.View.HorzScroll));
  struct Step {
    USHORT cmd;
    SHORT slider;
    LONG pos;
  } steps[] = {
      {SB_LINELEFT, 0, 0},
      {SB_LINERIGHT, 0, 8},          // one EmIncrement
      {SB_PAGERIGHT, 0, 72},         // eight of them
      {SB_SLIDERTRACK, 300, 72},     // dragging alone moves nothing
      {SB_SLIDERPOSITION, 300, 300}, // letting go does
      {SB_PAGELEFT, 0, 236},
      {SB_SLIDERPOSITION, 999, 416},
      {SB_LINERIGHT, 0, 416},
      {SB_SLIDERPOSITION, -1, 0},
  };
  for (const Step& s : steps) {
    Horizontal(s.cmd, s.slider);
    EXPECT_EQ(log.View.HorzPos, s.pos) << "command " << s.cmd << " slider " << s.slider;
    EXPECT_EQ(Thumb(log.View.HorzScroll), s.pos) << "command " << s.cmd;
  }
}

// Both positions are set beyond the limits of the larger window, 25 against 13 and 400 against
// 116, so the resize alone has to bring them back and move the thumbs along.
TEST_F(LogWindowTest, GrowingTheWindowPullsBothPositionsBackIntoTheirShrunkenRanges) {
  settings.AutoScroll = false;
  Fill(40);
  Fill(1, std::string(100, 'w'));
  Vertical(SB_SLIDERTRACK, 25);
  Horizontal(SB_SLIDERPOSITION, 400);
  ASSERT_EQ(log.View.TopLine, 25);
  ASSERT_EQ(log.View.HorzPos, 400);
  SizeClientArea(700, 500);  // 460 pixels, 28 rows
  EXPECT_EQ(log.View.MaxTopLine, 41 - 28);
  EXPECT_EQ(log.View.TopLine, 13);
  EXPECT_EQ(log.View.MaxHorzPos, 816 - 700);
  EXPECT_EQ(log.View.HorzPos, 116);
  EXPECT_EQ(Thumb(log.View.VertScroll), 13);
  EXPECT_EQ(Thumb(log.View.HorzScroll), 116);
}

TEST_F(LogWindowTest, AZeroSizeLeavesTheLayoutPendingUntilTheClientHasRoomAgain) {
  SizeClientArea(400, 0);
  // A zero height cannot be shared out, so the layout stays owed; the next size that is not zero
  // performs it and clears the flag.
  EXPECT_TRUE(log.View.BarLayoutPending);
  EXPECT_EQ(log.View.ClientHeight, 0);
  SizeClientArea(400, 300);
  EXPECT_FALSE(log.View.BarLayoutPending);
  EXPECT_EQ(log.View.ExtremaBarHeight, 44);
  EXPECT_EQ(log.View.ClientHeight, 256);
}

TEST_F(LogWindowTest, JumpsGoToEitherEndOfTheLog) {
  settings.AutoScroll = false;
  Fill(50);
  WinSendMsg(log.View.Client, WM_COMMAND, MPFROMSHORT(kCmdLogEnd), MPVOID);
  EXPECT_EQ(log.View.TopLine, 34);
  EXPECT_EQ(Thumb(log.View.VertScroll), 34);
  WinSendMsg(log.View.Client, WM_COMMAND, MPFROMSHORT(kCmdLogStart), MPVOID);
  EXPECT_EQ(log.View.TopLine, 0);
  EXPECT_EQ(Thumb(log.View.VertScroll), 0);
}

TEST_F(LogWindowTest, TheExtensionsStateTrimsTheMiravelSubmenu) {
  struct Case {
    bool off, ready;
    bool submenu, items;
  } cases[] = {
      {true, false, false, false},  // switched off: no submenu
      {false, false, true, false},  // loaded but not ready: present and empty
      {false, true, true, true},
  };
  for (const Case& c : cases) {
    // The extension flags count when the window is created, so each case needs a new one. The old
    // window must go before log is overwritten, because it works on log; TearDown destroys the
    // last frame.
    WinDestroyWindow(frame);
    log = LogWindow{};
    log.Settings = settings.Ref();
    log.ExtensionOff = c.off;
    log.ExtensionReady = c.ready;
    frame = CreateLogWindow(hab, log);
    ASSERT_NE(frame, NULLHANDLE);
    auto has = [&](USHORT id) {
      MENUITEM item{};
      // TRUE makes the search descend into submenus, where the items 1003 to 1007 sit.
      return WinSendMsg(log.Menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&item)) != 0;
    };
    SCOPED_TRACE(std::string(c.off ? "off" : "on") + (c.ready ? ", ready" : ""));
    EXPECT_EQ(has(1002), c.submenu);
    for (USHORT id : {1003, 1004, 1005, 1006, 1007}) EXPECT_EQ(has(id), c.items) << id;
    EXPECT_TRUE(has(1100)) << "the rest of the menu bar stays";
  }
}

TEST_F(LogWindowTest, TheClientsTextIsEveryLineOfTheLog) {
  char text[64] = "unchanged";
  // An empty log must still write the terminator, which replaces the text put there above.
  EXPECT_EQ(WinQueryWindowText(log.View.Client, sizeof text, text), 0);
  EXPECT_STREQ(text, "");
  for (const char* line : {"first", "", "third"})
    WinSendMsg(log.View.Client, WM_LOGAPPEND, MPFROMP(line), MPVOID);
  // A newline stands between lines and none follows the last: 5 + 1 + 0 + 1 + 5 = 12.
  EXPECT_EQ(WinQueryWindowTextLength(log.View.Client), 12);
  EXPECT_EQ(WinQueryWindowText(log.View.Client, sizeof text, text), 12);
  EXPECT_STREQ(text, "first\n\nthird");
  EXPECT_EQ(WinQueryWindowText(log.View.Client, 8, text), 7) << "cut to the buffer";
  EXPECT_STREQ(text, "first\n\n");
}

}  // namespace
}  // namespace tarnvik
