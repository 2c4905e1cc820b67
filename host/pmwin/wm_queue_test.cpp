// Sending, posting, the queue's order, timers, subclassing, destruction and
// stale handles.
#include "host/pmwin/wm_test_support.h"

namespace os2host::wmtest {
namespace {

// Drives the window manager through its public calls on a fake driver, with a clock that the tests
// move by hand, so that no test sleeps. Windows of the recording class log what they receive, then
// run the handler registered for that window and message, or the default procedure when there is
// none. A test sets handlers, acts, and compares the log or the returned values. Creating and
// destroying windows adds to the log as well, so tests often clear it just before the step they
// measure.
class QueueTest : public WmTest {};

TEST_F(QueueTest, NestedSendRunsOnTheCallersStackAndReturnsEachResult) {
  HWND a = Child(HWND_OBJECT, 1, 0, 0, 0, 0, 0);
  HWND b = Child(HWND_OBJECT, 2, 0, 0, 0, 0, 0);
  Handlers()[{a, WM_USER}] = [&](HWND, ULONG, MPARAM, MPARAM) {
    return MRFROMLONG(LONGFROMMR(WinSendMsg(b, WM_USER + 1, MPVOID, MPVOID)) + 1);
  };
  Handlers()[{b, WM_USER + 1}] = [&](HWND, ULONG, MPARAM, MPARAM) {
    EXPECT_TRUE(WinInSendMsg(hab));
    return MRFROMLONG(LONGFROMMR(WinSendMsg(a, WM_USER + 2, MPVOID, MPVOID)) + 10);
  };
  Handlers()[{a, WM_USER + 2}] = [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMLONG(100); };
  Log().clear();
  // The innermost send gives 100, b adds 10 and a adds 1: 111. A result lost or mixed up at one
  // level would change the sum.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(a, WM_USER, MPVOID, MPVOID)), 111u);
  EXPECT_SEQUENCE("nested send", (std::vector<Expect>{{a, WM_USER}, {b, WM_USER + 1}, {a, WM_USER + 2}}));
  // EXPECT_SEQUENCE skips messages its table does not list, so the count is what rules out extra
  // ones.
  EXPECT_EQ(Log().size(), 3u);
}

TEST_F(QueueTest, PostedThenTimerThenPaintAndQuitEndsGetMsg) {
  HWND f = WinCreateWindow(HWND_DESKTOP, "Rec", "", WS_VISIBLE, 0, 0, 50, 50, 0, HWND_TOP, 5, nullptr, nullptr);
  Pump();  // first paint
  WinStartTimer(hab, f, 1, 100);
  drv->now += 100;  // the timer is due
  // The timer is due and the window invalid before anything is posted, so the order seen below
  // comes from the queue's priorities and not from the order of arrival.
  WinInvalidateRect(f, nullptr, FALSE);
  WinPostMsg(f, WM_USER + 1, MPVOID, MPVOID);
  WinPostMsg(f, WM_USER + 2, MPVOID, MPVOID);
  WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID);
  WinPostMsg(f, WM_USER + 3, MPVOID, MPVOID);
  QMSG q;
  std::vector<ULONG> got;
  while (WinGetMsg(hab, &q, 0, 0, 0)) got.push_back(q.msg);
  // WinGetMsg returns FALSE for WM_QUIT, which keeps its place among the posted messages: WM_USER
  // + 3, the timer and the paint are still waiting here.
  EXPECT_EQ(got, (std::vector<ULONG>{WM_USER + 1, WM_USER + 2}));
  // The size is tested first, so the loop ends without asking for a sixth message.
  while (got.size() < 5 && WinGetMsg(hab, &q, 0, 0, 0)) {
    got.push_back(q.msg);
    WinDispatchMsg(hab, &q);
  }
  EXPECT_EQ(got, (std::vector<ULONG>{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_TIMER, WM_PAINT}));
  EXPECT_FALSE(drv->starved);
}

TEST_F(QueueTest, InputComesBetweenTimersThatAreAlwaysDue) {
  HWND f = WinCreateWindow(HWND_DESKTOP, "Rec", "", WS_VISIBLE, 0, 0, 50, 50, 0, HWND_TOP, 5, nullptr, nullptr);
  Pump();
  int ticks = 0;
  Handlers()[{f, WM_TIMER}] = [&](HWND, ULONG, MPARAM, MPARAM) {
    drv->now += 100;  // the work takes the whole period: the next tick is due at once
    if (++ticks == 1) {
      InputEvent close;
      close.kind = InputEvent::Kind::CloseRequest;
      close.surface = drv->surface_of[f];
      // Arrives while the first tick is being handled, so the close and the second tick are both
      // pending at the next WinGetMsg, and the close has to win.
      drv->arrived.push_back(close);
    }
    return MRFROMLONG(0);
  };
  WinStartTimer(hab, f, 1, 100);
  drv->now += 100;
  // Pump may have waited already; only waits from here on count.
  drv->waits = 0;
  QMSG q;
  std::vector<ULONG> got;
  while (got.size() < 4 && WinGetMsg(hab, &q, 0, 0, 0)) {
    got.push_back(q.msg);
    // Ticks must be dispatched because their handler moves the clock. The close is only noted, so
    // its default handling cannot disturb the sequence.
    if (q.msg == WM_TIMER) WinDispatchMsg(hab, &q);
  }
  EXPECT_EQ(got, (std::vector<ULONG>{WM_TIMER, WM_CLOSE, WM_TIMER, WM_TIMER}));
  EXPECT_EQ(drv->waits, 0) << "the queue never went idle";
}

TEST_F(QueueTest, PostToWindowThatDiesIsDropped) {
  HWND a = Child(HWND_OBJECT, 1, 0, 0, 0, 0, 0);
  HWND b = Child(HWND_OBJECT, 2, 0, 0, 0, 0, 0);
  WinPostMsg(a, WM_USER, MPVOID, MPVOID);
  WinPostMsg(b, WM_USER, MPVOID, MPVOID);
  WinDestroyWindow(a);
  // Drops the messages of a's destruction, so that an empty list for a means its posted message is
  // gone.
  Log().clear();
  Pump();
  EXPECT_TRUE(MessagesOf(a).empty());
  EXPECT_EQ(MessagesOf(b), std::vector<ULONG>{WM_USER});
}

TEST_F(QueueTest, TimersFireInDeadlineOrderStopAndRestart) {
  HWND w = Child(HWND_OBJECT, 1, 0, 0, 0, 0, 0);
  int64_t t0 = drv->now;
  std::vector<std::pair<int64_t, int>> fired;
  Handlers()[{w, WM_TIMER}] = [&](HWND, ULONG, MPARAM mp1, MPARAM) {
    int id = SHORT1FROMMP(mp1);
    fired.push_back({drv->now - t0, id});
    if (id == 2 && drv->now - t0 == 400) WinStopTimer(hab, w, 2);      // never again
    if (id == 1 && drv->now - t0 == 600) WinStartTimer(hab, w, 1, 50);  // new period from now
    return MRFROMLONG(0);
  };
  WinStartTimer(hab, w, 1, 300);
  WinStartTimer(hab, w, 2, 200);
  // The clock advances one millisecond whenever the queue is empty, so each recorded time is the
  // exact deadline.
  RunUntil(t0 + 720, 200000);
  // Timer 2 stops at 400, leaving 600 to timer 1 alone. Restarted there with period 50, timer 1
  // fires at 650 and 700; 750 lies past the end at 720.
  std::vector<std::pair<int64_t, int>> expected{{200, 2}, {300, 1}, {400, 2}, {600, 1}, {650, 1}, {700, 1}};
  EXPECT_EQ(fired, expected);
}

TEST_F(QueueTest, LateTimerFiresOnceAndTimersDieWithTheirWindow) {
  HWND w = Child(HWND_OBJECT, 1, 0, 0, 0, 0, 0);
  WinStartTimer(hab, w, 9, 100);
  Log().clear();
  drv->now += 1000;  // ten periods late
  Pump();
  // The clock stands still during Pump, so a single message shows that missed periods are not made
  // up one by one.
  EXPECT_EQ(MessagesOf(w), std::vector<ULONG>{WM_TIMER});
  WinDestroyWindow(w);
  drv->now += 1000;
  Log().clear();
  Pump();
  EXPECT_TRUE(Log().empty());
  EXPECT_FALSE(WinStopTimer(hab, w, 9));
}

TEST_F(QueueTest, SubclassChainSeesMessagesNewestFirstAndForwards) {
  HWND w = Child(HWND_OBJECT, 1, 0, 0, 0, 0, 0);
  PFNWP original = WinSubclassWindow(w, RecSubclass);
  EXPECT_EQ(original, RecProc);
  // Must be stored before the next message arrives: RecSubclass forwards through this entry, and a
  // missing one would be a null procedure.
  Previous()[w] = original;
  EXPECT_EQ(reinterpret_cast<PFNWP>(WinQueryWindowPtr(w, QWP_PFNWP)), RecSubclass);
  Log().clear();
  WinSendMsg(w, WM_USER, MPVOID, MPVOID);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].tag, "sub");
  EXPECT_EQ(Log()[1].tag, "");
  // A subclass that answers itself stops the chain.
  Handlers()[{w, WM_USER + 1}] = [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMLONG(7); };
  Log().clear();
  // Both procedures consult the same handler table. RecSubclass runs first, finds the entry and
  // returns 7 without forwarding, hence one log record instead of two.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER + 1, MPVOID, MPVOID)), 7u);
  EXPECT_EQ(Log().size(), 1u);
}

TEST_F(QueueTest, DestroyGoesChildrenFirstAndInvalidatesEveryHandle) {
  HWND p = Child(HWND_DESKTOP, 1, 0, 0, 100, 100);
  HWND c1 = Child(p, 2, 0, 0, 10, 10);
  HWND c2 = Child(p, 3, 20, 0, 10, 10);
  // The grandchild tells a walk by subtree from one by level, which would give g, c2, c1, p.
  HWND g = Child(c1, 4, 0, 0, 5, 5);
  Log().clear();
  EXPECT_TRUE(WinDestroyWindow(p));
  std::vector<HWND> order;
  for (const Rec& r : Log())
    if (r.msg == WM_DESTROY) order.push_back(r.hwnd);
  // Children in z-order (the newest on top first), each after its own children.
  EXPECT_EQ(order, (std::vector<HWND>{c2, g, c1, p}));
  for (HWND h : {p, c1, c2, g}) EXPECT_FALSE(WinIsWindow(hab, h));
  // The slot is reused under a new handle.
  HWND again = Child(HWND_OBJECT, 9, 0, 0, 0, 0, 0);
  // If an old handle value came back, a stale copy of it would silently reach the new window.
  for (HWND h : {p, c1, c2, g}) EXPECT_NE(again, h);
}

TEST_F(QueueTest, WindowDestroyingItselfInsideAMessageIsSafe) {
  HWND w = Child(HWND_DESKTOP, 1, 0, 0, 10, 10);
  Handlers()[{w, WM_USER}] = [](HWND h, ULONG, MPARAM, MPARAM) {
    WinDestroyWindow(h);
    WinSetWindowText(h, "gone");  // must not touch freed state
    return MRFROMLONG(1);
  };
  // The handler's result still has to reach the sender, although the window is gone by the time it
  // returns.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER, MPVOID, MPVOID)), 1u);
  EXPECT_FALSE(WinIsWindow(hab, w));
}

TEST_F(QueueTest, StaleAndMadeUpHandlesAreRejectedEverywhere) {
  HWND dead = Child(HWND_DESKTOP, 1, 0, 0, 10, 10);
  WinDestroyWindow(dead);
  // One handle that was once valid and two that were never handed out. Each call must report
  // failure in its own return type: FALSE, 0 or null.
  for (HWND h : {dead, static_cast<HWND>(0x00770077), static_cast<HWND>(0xFFFFFFFF)}) {
    SCOPED_TRACE(h);
    SWP swp;
    RECTL r{0, 0, 1, 1};
    POINTL pt{0, 0};
    char buf[8];
    EXPECT_EQ(WinSendMsg(h, WM_USER, MPVOID, MPVOID), nullptr);
    EXPECT_FALSE(WinPostMsg(h, WM_USER, MPVOID, MPVOID));
    EXPECT_FALSE(WinSetWindowPos(h, 0, 0, 0, 5, 5, SWP_SIZE));
    EXPECT_FALSE(WinQueryWindowPos(h, &swp));
    EXPECT_FALSE(WinShowWindow(h, TRUE));
    EXPECT_FALSE(WinSetWindowText(h, "x"));
    EXPECT_EQ(WinQueryWindowText(h, sizeof buf, buf), 0);
    EXPECT_EQ(WinStartTimer(hab, h, 1, 10), 0u);
    EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, h));
    EXPECT_FALSE(WinInvalidateRect(h, &r, FALSE));
    EXPECT_EQ(WinBeginPaint(h, 0, &r), 0u);
    EXPECT_EQ(WinGetPS(h), 0u);
    EXPECT_FALSE(WinMapWindowPoints(h, HWND_DESKTOP, &pt, 1));
    EXPECT_FALSE(WinDestroyWindow(h));
    EXPECT_EQ(WinSubclassWindow(h, RecSubclass), nullptr);
    EXPECT_EQ(WinQueryWindow(h, QW_PARENT), 0u);
    EXPECT_FALSE(WinSetPresParam(h, PP_FOREGROUNDCOLOR, 4, &r));
    EXPECT_EQ(WinWindowFromID(h, 1), 0u);
    EXPECT_FALSE(WinIsWindowShowing(h));
    EXPECT_EQ(WinQueryWindowUShort(h, QWS_ID), 0);
    // ERRORIDERROR keeps the error code and drops the severity. It is read once, after all the
    // calls, so it shows the last error recorded and not one for each call.
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INVALID_HWND);
  }
}

TEST_F(QueueTest, WindowWordsAndIds) {
  // 257 does not fit in a byte; an id cut to eight bits would read back as 1.
  HWND w = Child(HWND_DESKTOP, 257, 0, 0, 10, 10);
  EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), 257);
  int x = 0;
  // "Rec" is registered with room for one pointer, which starts at QWL_USER. The ULONG stored next
  // overwrites the start of the same bytes.
  EXPECT_TRUE(WinSetWindowPtr(w, QWL_USER, &x));
  EXPECT_EQ(WinQueryWindowPtr(w, QWL_USER), &x);
  EXPECT_TRUE(WinSetWindowULong(w, QWL_USER, 0x12345678u));
  EXPECT_EQ(WinQueryWindowULong(w, QWL_USER), 0x12345678u);
  // Beyond the class's window words.
  EXPECT_FALSE(WinSetWindowULong(w, 8, 1));
  EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, 257), w);
  char name[20];
  // The returned length leaves out the terminating zero: 3 for "Rec", 2 for "#1".
  EXPECT_EQ(WinQueryClassName(w, sizeof name, name), 3);
  EXPECT_STREQ(name, "Rec");
  HWND f = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 10, 10, 0, HWND_TOP, 3, nullptr, nullptr);
  EXPECT_EQ(WinQueryClassName(f, sizeof name, name), 2);
  EXPECT_STREQ(name, "#1");
}

}  // namespace
}  // namespace os2host::wmtest
