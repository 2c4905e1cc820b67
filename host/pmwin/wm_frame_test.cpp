// Frames: the position messages a frame subclass sees, minimize and
// restore, frame-rectangle arithmetic, moving by the title bar, z-order and
// WinIsWindowShowing, presentation parameters.
#include <cstring>

#include "host/pmwin/wm_test_support.h"
#include "os2/pmgpi.h"

namespace os2host::wmtest {
namespace {

class FrameTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    // Stand-ins for the scroll bar class, so the layout has them to place.
    WinRegisterClass(hab, WC_SCROLLBAR, RecProc, 0, 0);
  }
  HWND LogStyleFrame(HWND* client) {
    ULONG fcf = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_VERTSCROLL | FCF_HORZSCROLL;
    HWND f = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "Rec", "Log", 0, 0, 257, client);
    Record(f);
    return f;
  }
};

TEST_F(FrameTest, SizingSendsAdjustFramePosThenSizesTheClient) {
  HWND client;
  HWND f = LogStyleFrame(&client);
  ULONG adjust_flags = 0;
  Handlers()[{f, WM_ADJUSTFRAMEPOS}] = [&](HWND h, ULONG m, MPARAM a, MPARAM b) {
    adjust_flags = static_cast<PSWP>(PVOIDFROMMP(a))->fl;
    return Previous()[h](h, m, a, b);
  };
  Log().clear();
  WinSetWindowPos(f, HWND_TOP, 50, 60, 300, 200, SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_DEACTIVATE);
  const std::vector<Expect> sizing{
      {f, WM_ADJUSTWINDOWPOS}, {f, WM_ADJUSTFRAMEPOS}, {f, WM_WINDOWPOSCHANGED}, {f, WM_SIZE}, {client, WM_SIZE}};
  EXPECT_SEQUENCE("frame sized", sizing);
  EXPECT_TRUE(adjust_flags & SWP_SIZE);
  // The client fills what the frame controls leave, as WinCalcFrameRect says.
  SWP fp, cp;
  WinQueryWindowPos(f, &fp);
  WinQueryWindowPos(client, &cp);
  RECTL r{fp.x, fp.y, fp.x + fp.cx, fp.y + fp.cy};
  ASSERT_TRUE(WinCalcFrameRect(f, &r, TRUE));
  WinMapWindowPoints(HWND_DESKTOP, f, reinterpret_cast<PPOINTL>(&r), 2);
  EXPECT_EQ(r.xLeft, cp.x);
  EXPECT_EQ(r.yBottom, cp.y);
  EXPECT_EQ(r.xRight - r.xLeft, cp.cx);
  EXPECT_EQ(r.yTop - r.yBottom, cp.cy);
  EXPECT_LT(cp.cx, 300 - 2 * 4);  // the vertical scroll bar takes its share
  WinMapWindowPoints(f, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&r), 2);
  ASSERT_TRUE(WinCalcFrameRect(f, &r, FALSE));
  EXPECT_EQ(r.xLeft, 50);
  EXPECT_EQ(r.yBottom, 60);
  EXPECT_EQ(r.xRight, 350);
  EXPECT_EQ(r.yTop, 260);

  // A move alone: the subclass is told without SWP_SIZE, the client not at all.
  Log().clear();
  WinSetWindowPos(f, 0, 70, 60, 0, 0, SWP_MOVE);
  EXPECT_FALSE(adjust_flags & SWP_SIZE);
  EXPECT_TRUE(MessagesOf(client).empty());
}

TEST_F(FrameTest, MinimizeAndRestore) {
  HWND client;
  HWND f = LogStyleFrame(&client);
  WinSetWindowPos(f, HWND_TOP, 50, 60, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW);
  std::vector<ULONG> adjust_flags;
  std::vector<std::pair<int, int>> client_sizes;
  Handlers()[{f, WM_ADJUSTFRAMEPOS}] = [&](HWND h, ULONG m, MPARAM a, MPARAM b) {
    adjust_flags.push_back(static_cast<PSWP>(PVOIDFROMMP(a))->fl);
    return Previous()[h](h, m, a, b);
  };
  Handlers()[{client, WM_SIZE}] = [&](HWND, ULONG, MPARAM, MPARAM b) {
    client_sizes.push_back({SHORT1FROMMP(b), SHORT2FROMMP(b)});
    return MRFROMLONG(0);
  };
  SWP before;
  WinQueryWindowPos(client, &before);
  WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  SWP swp;
  WinQueryWindowPos(f, &swp);
  EXPECT_TRUE(swp.fl & SWP_MINIMIZE);
  EXPECT_FALSE(WinIsWindowShowing(client));
  WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_RESTORE);
  WinQueryWindowPos(f, &swp);
  EXPECT_FALSE(swp.fl & SWP_MINIMIZE);
  EXPECT_EQ(swp.x, 50);
  EXPECT_EQ(swp.cx, 300);
  EXPECT_EQ(swp.cy, 200);
  ASSERT_EQ(adjust_flags.size(), 2u);
  EXPECT_TRUE(adjust_flags[0] & SWP_SIZE);  // both count as a resize of the frame
  EXPECT_TRUE(adjust_flags[1] & SWP_SIZE);
  ASSERT_EQ(client_sizes.size(), 2u);
  EXPECT_EQ(client_sizes[0], std::make_pair(0, 0));
  EXPECT_EQ(client_sizes[1], std::make_pair(static_cast<int>(before.cx), static_cast<int>(before.cy)));
  std::vector<std::string> expected{"state 257 shown", "state 257 minimized", "state 257 restored"};
  EXPECT_EQ(drv->notes, expected);
}

TEST_F(FrameTest, DraggingTheTitleBarMovesTheFrameAndEndsWithMotionEnd) {
  HWND client;
  ULONG fcf = FCF_TITLEBAR | FCF_BORDER;
  HWND f = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, nullptr, "Monitor", 0, 0, 100, &client);
  WinSetWindowPos(f, HWND_TOP, 100, 400, 160, 22, SWP_SIZE | SWP_MOVE | SWP_SHOW);
  HWND tb = WinWindowFromID(f, FID_TITLEBAR);
  ASSERT_NE(tb, 0u);
  Record(tb);
  SWP at_end{};
  Handlers()[{tb, WM_BUTTON1MOTIONEND}] = [&](HWND h, ULONG m, MPARAM a, MPARAM b) {
    WinQueryWindowPos(f, &at_end);
    return Previous()[h](h, m, a, b);
  };
  Pump();
  Log().clear();
  InjectMouse(tb, 10, 5, 1, MouseAction::Down);
  InjectMouse(tb, 25, 15, 1, MouseAction::Move);
  InjectMouse(tb, 40, 25, 1, MouseAction::Move);
  InjectMouse(tb, 40, 25, 1, MouseAction::Up);
  Pump();
  const std::vector<Expect> drag{{tb, WM_BUTTON1DOWN}, {tb, WM_BUTTON1UP}, {tb, WM_BUTTON1MOTIONEND}};
  EXPECT_SEQUENCE("title bar drag", drag);
  SWP swp;
  WinQueryWindowPos(f, &swp);
  EXPECT_EQ(swp.x, 130);
  EXPECT_EQ(swp.y, 420);
  EXPECT_EQ(at_end.x, 130);
  EXPECT_EQ(at_end.y, 420);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), f);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);

  // A click without motion moves nothing and sends no motion end.
  Log().clear();
  InjectMouse(tb, 10, 5, 1, MouseAction::Down);
  InjectMouse(tb, 10, 5, 1, MouseAction::Up);
  Pump();
  for (ULONG m : MessagesOf(tb)) EXPECT_NE(m, static_cast<ULONG>(WM_BUTTON1MOTIONEND));
}

TEST_F(FrameTest, DraggingTheSizingBorderResizesFromThatEdge) {
  struct Case {
    const char* what;
    LONG px, py;  // press, frame coordinates
    LONG dx, dy;
    LONG x, y, cx, cy;  // expected frame afterwards
  } cases[] = {
      {"right edge", 299, 100, 30, 0, 50, 60, 330, 200},
      {"left edge", 1, 100, 20, 5, 70, 60, 280, 200},
      {"lower left corner", 1, 1, -10, -15, 40, 45, 310, 215},
      {"top edge, shrinking", 150, 199, 0, -50, 50, 60, 300, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND client;
    HWND f = LogStyleFrame(&client);
    WinSetWindowPos(f, HWND_TOP, 50, 60, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    Pump();
    InjectMouse(f, c.px, c.py, 1, MouseAction::Down);
    InjectMouse(f, c.px + c.dx, c.py + c.dy, 1, MouseAction::Move);
    InjectMouse(f, c.px + c.dx, c.py + c.dy, 1, MouseAction::Up);
    Pump();
    SWP swp;
    WinQueryWindowPos(f, &swp);
    EXPECT_EQ(swp.x, c.x);
    EXPECT_EQ(swp.y, c.y);
    EXPECT_EQ(swp.cx, c.cx);
    EXPECT_EQ(swp.cy, c.cy);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
    WinDestroyWindow(f);
  }
}

// Move and Size of the system menu: the arrows move the frame or its
// lower-right corner, Enter keeps, Esc undoes, the pointer follows and a
// click puts the frame down.
TEST_F(FrameTest, MoveAndSizeFromTheSystemMenuTakeArrowsAndThePointer) {
  HWND client;
  HWND f = LogStyleFrame(&client);
  WinSetWindowPos(f, HWND_TOP, 50, 60, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  Pump();
  auto key = [](USHORT vk) { InjectKey(0, vk, 0, KC_VIRTUALKEY); };
  auto pos = [&] {
    SWP swp;
    WinQueryWindowPos(f, &swp);
    return std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy};
  };
  struct Case {
    const char* what;
    USHORT command;
    std::vector<USHORT> keys;
    std::vector<LONG> expect;  // x, y, cx, cy afterwards
  };
  const Case cases[] = {
      {"move, Enter keeps", SC_MOVE, {VK_RIGHT, VK_RIGHT, VK_UP, VK_NEWLINE}, {66, 68, 300, 200}},
      {"size, Enter keeps", SC_SIZE, {VK_RIGHT, VK_DOWN, VK_NEWLINE}, {66, 60, 308, 208}},
      {"move, Esc undoes", SC_MOVE, {VK_LEFT, VK_DOWN, VK_ESC}, {66, 60, 308, 208}},
  };
  for (const Case& c : cases) {
    WinPostMsg(f, WM_SYSCOMMAND, MPFROMSHORT(c.command), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    Pump();
    for (USHORT vk : c.keys) key(vk);
    Pump();
    EXPECT_EQ(pos(), c.expect) << c.what;
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u) << c.what;
  }
  // The keys are the client's again.
  Log().clear();
  key(VK_LEFT);
  Pump();
  EXPECT_EQ(MessagesOf(client), std::vector<ULONG>{WM_CHAR});

  // The pointer moves it too; the click that puts it down goes no further.
  InjectMouse(client, 10, 10, 1, MouseAction::Move);
  Pump();
  WinPostMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_MOVE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  Pump();
  InjectMouse(client, 30, 5, 1, MouseAction::Move);
  InjectMouse(client, 30, 5, 1, MouseAction::Down);
  Pump();
  EXPECT_EQ(pos(), (std::vector<LONG>{86, 55, 308, 208}));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
  for (ULONG m : MessagesOf(client)) EXPECT_NE(m, static_cast<ULONG>(WM_BUTTON1DOWN));
  // A maximized frame neither moves nor sizes.
  WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
  WinPostMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_MOVE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  Pump();
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
}

// A system command reaches the frame's client first, as WM_COMMAND does: a
// client that answers it keeps the frame from acting, and one that passes
// it to its default processing gets the frame's own handling.
TEST_F(FrameTest, TheClientHearsSystemCommandsBeforeTheFrameActs) {
  HWND client;
  HWND f = LogStyleFrame(&client);
  std::vector<USHORT> heard;
  Handlers()[{client, WM_SYSCOMMAND}] = [&](HWND h, ULONG m, MPARAM a, MPARAM b) {
    heard.push_back(SHORT1FROMMP(a));
    if (SHORT1FROMMP(a) == SC_MINIMIZE) return MRFROMLONG(0);  // kept by the client
    return WinDefWindowProc(h, m, a, b);
  };
  WinPostMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  Pump();
  EXPECT_FALSE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
  WinPostMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_MAXIMIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  Pump();
  EXPECT_TRUE(WinQueryWindowULong(f, QWL_STYLE) & WS_MAXIMIZED);
  EXPECT_EQ(heard, (std::vector<USHORT>{SC_MINIMIZE, SC_MAXIMIZE}));
}

TEST_F(FrameTest, ShowingTakesOverlappingTopLevelWindowsIntoAccount) {
  HWND ca, cb;
  HWND a = Frame(100, FCF_BORDER, &ca, 100, 100, 100, 100);
  HWND b = Frame(101, FCF_BORDER, &cb, 0, 0, 10, 10);
  HWND child = Child(ca, 5, 10, 10, 20, 20);
  struct Case {
    const char* what;
    LONG bx, by, bcx, bcy;
    ULONG bshow;
    bool a_showing, child_showing;
  } cases[] = {
      {"apart", 400, 400, 50, 50, SWP_SHOW, true, true},
      {"covers all of a", 90, 90, 120, 120, SWP_SHOW, false, false},
      {"covers the child only", 105, 105, 40, 40, SWP_SHOW, true, false},
      {"covers a but hidden", 90, 90, 120, 120, SWP_HIDE, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WinSetWindowPos(b, HWND_TOP, c.bx, c.by, c.bcx, c.bcy, SWP_MOVE | SWP_SIZE | SWP_ZORDER | c.bshow);
    EXPECT_EQ(WinIsWindowShowing(a) != FALSE, c.a_showing);
    EXPECT_EQ(WinIsWindowShowing(child) != FALSE, c.child_showing);
  }
  // Below the other window in z-order only matters while it is in front.
  WinSetWindowPos(b, HWND_TOP, 105, 105, 40, 40, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
  WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_TRUE(WinIsWindowShowing(a));
  EXPECT_FALSE(WinIsWindowShowing(b));
  WinSetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_TRUE(WinIsWindowShowing(b));
  EXPECT_FALSE(WinIsWindowShowing(child));
  // Moved off the screen it comes back onto it (a window where no monitor
  // shows it could never be reached); hidden itself, it does not show.
  WinSetWindowPos(b, 0, 0, 0, 0, 0, SWP_HIDE);
  WinSetWindowPos(a, 0, 2000, 2000, 0, 0, SWP_MOVE);
  SWP back{};
  WinQueryWindowPos(a, &back);
  EXPECT_EQ(back.x + back.cx, 800);
  EXPECT_EQ(back.y + back.cy, 600);
  EXPECT_TRUE(WinIsWindowShowing(a));
  WinSetWindowPos(a, 0, 10, 10, 0, 0, SWP_MOVE);
  EXPECT_TRUE(WinIsWindowShowing(a));
  WinShowWindow(child, FALSE);
  EXPECT_FALSE(WinIsWindowShowing(child));
}

TEST_F(FrameTest, PresentationParametersAreInheritedAndAnnounced) {
  HWND parent = Child(HWND_DESKTOP, 1, 0, 0, 100, 100);
  HWND kid = Child(parent, 2, 0, 0, 10, 10);
  HWND own = Child(parent, 3, 20, 0, 10, 10);
  LONG red = 2, dark = 10;
  WinSetPresParam(own, PP_INACTIVECOLORINDEX, 4, &dark);
  Log().clear();
  ASSERT_TRUE(WinSetPresParam(parent, PP_INACTIVECOLORINDEX, 4, &red));
  std::vector<HWND> told;
  for (const Rec& r : Log())
    if (r.msg == WM_PRESPARAMCHANGED && LONGFROMMP(r.mp1) == PP_INACTIVECOLORINDEX) told.push_back(r.hwnd);
  EXPECT_EQ(told, (std::vector<HWND>{parent, kid}));  // `own` keeps its own value

  LONG v = 0;
  ULONG found = 0;
  EXPECT_EQ(WinQueryPresParam(kid, PP_INACTIVECOLORINDEX, 0, &found, 4, &v, 0), 4u);
  EXPECT_EQ(v, red);
  EXPECT_EQ(found, static_cast<ULONG>(PP_INACTIVECOLORINDEX));
  EXPECT_EQ(WinQueryPresParam(kid, PP_INACTIVECOLORINDEX, 0, &found, 4, &v, QPF_NOINHERIT), 0u);
  EXPECT_EQ(WinQueryPresParam(own, PP_INACTIVECOLORINDEX, 0, &found, 4, &v, 0), 4u);
  EXPECT_EQ(v, dark);
  // The first id wins over the second at the same window.
  LONG rgb = 0x123456;
  WinSetPresParam(kid, PP_INACTIVECOLOR, 4, &rgb);
  EXPECT_EQ(WinQueryPresParam(kid, PP_INACTIVECOLOR, PP_INACTIVECOLORINDEX, &found, 4, &v, 0), 4u);
  EXPECT_EQ(found, static_cast<ULONG>(PP_INACTIVECOLOR));
  EXPECT_EQ(v, 0x123456);
  // The same value again tells nobody; removing does, and uncovers the parent's.
  Log().clear();
  WinSetPresParam(parent, PP_INACTIVECOLORINDEX, 4, &red);
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(WinRemovePresParam(own, PP_INACTIVECOLORINDEX));
  EXPECT_EQ(MessagesOf(own), std::vector<ULONG>{WM_PRESPARAMCHANGED});
  EXPECT_EQ(WinQueryPresParam(own, PP_INACTIVECOLORINDEX, 0, &found, 4, &v, 0), 4u);
  EXPECT_EQ(v, red);
  EXPECT_FALSE(WinRemovePresParam(own, PP_INACTIVECOLORINDEX));
  // A font name travels as text.
  const char font[] = "10.System Monospaced";
  WinSetPresParam(parent, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font));
  char buf[40] = {};
  EXPECT_EQ(WinQueryPresParam(kid, PP_FONTNAMESIZE, 0, nullptr, sizeof buf, buf, 0), sizeof font);
  EXPECT_STREQ(buf, font);
}

TEST_F(FrameTest, TitleBarPaintsTheColoursOfItsActivationState) {
  HWND client;
  ULONG fcf = FCF_TITLEBAR | FCF_BORDER;
  HWND f = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, nullptr, "Tarnvik", 0, 0, 100, &client);
  WinSetWindowPos(f, HWND_TOP, 100, 400, 160, 22, SWP_SIZE | SWP_MOVE | SWP_SHOW);
  HWND tb = WinWindowFromID(f, FID_TITLEBAR);
  LONG red = CLR_RED, dark_red = CLR_DARKRED;
  WinSetPresParam(tb, PP_INACTIVECOLORINDEX, 4, &dark_red);
  WinSetPresParam(tb, PP_ACTIVECOLORINDEX, 4, &red);
  Pump();
  POINTL o;
  Framebuffer* fb = WindowFramebuffer(tb, &o);
  ASSERT_NE(fb, nullptr);
  auto corner = [&] { return fb->RowFromBottom(o.y + 1)[o.x + 1]; };
  EXPECT_EQ(corner(), 0x800000u);
  WinSetActiveWindow(HWND_DESKTOP, f);
  Pump();
  EXPECT_EQ(corner(), 0xFF0000u);
  // Removing the active colour falls back to the standard one.
  WinRemovePresParam(tb, PP_ACTIVECOLORINDEX);
  Pump();
  EXPECT_NE(corner(), 0xFF0000u);
  WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_DEACTIVATE);
  Pump();
  EXPECT_EQ(corner(), 0x800000u);
}

// The bar keeps what it read of its colours between paints; a colour its
// frame gets later, which the bar inherits, must still reach its pixels.
TEST_F(FrameTest, TitleBarFollowsAColourItsFrameGetsAfterItPainted) {
  HWND client;
  ULONG fcf = FCF_TITLEBAR | FCF_BORDER;
  HWND f = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, nullptr, "Tarnvik", 0, 0, 100, &client);
  WinSetWindowPos(f, HWND_TOP, 100, 400, 160, 22, SWP_SIZE | SWP_MOVE | SWP_SHOW);
  HWND tb = WinWindowFromID(f, FID_TITLEBAR);
  Pump();
  POINTL o;
  Framebuffer* fb = WindowFramebuffer(tb, &o);
  ASSERT_NE(fb, nullptr);
  auto corner = [&] { return fb->RowFromBottom(o.y + 1)[o.x + 1]; };
  EXPECT_EQ(corner(), 0xCCCCCCu);
  for (ULONG rgb : {0x00FF00u, 0x0000FFu}) {
    WinSetPresParam(f, PP_INACTIVECOLOR, 4, &rgb);
    Pump();
    EXPECT_EQ(corner(), rgb);
  }
  WinRemovePresParam(f, PP_INACTIVECOLOR);
  Pump();
  EXPECT_EQ(corner(), 0xCCCCCCu);
}

}  // namespace
}  // namespace os2host::wmtest
