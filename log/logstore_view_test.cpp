// What an appended line does to a real window: the rows it invalidates and
// the messages the log window's client and scroll bar receive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "log/logstore.h"
#include "log/private_messages.h"
#include "os2/os2.h"

namespace tarnvik {
namespace {

// One entry in the record of what the two test windows received. Comparing whole vectors of these
// checks the order of messages and also that no further ones were recorded.
struct Message {
  HWND hwnd;
  ULONG msg;
  LONG a;  // SBM_SETPOS: the position; WM_PAINT: bottom of the painted rectangle
  LONG b;  // WM_PAINT: top of the painted rectangle

  bool operator==(const Message&) const = default;
};

// Global because the window procedure has no way to reach the fixture. settle and TearDown empty
// it.
std::vector<Message> received;

std::ostream& operator<<(std::ostream& os, const Message& m) {
  return os << "{hwnd " << m.hwnd << " msg 0x" << std::hex << m.msg << std::dec << " " << m.a << " " << m.b << "}";
}

// Serves both the client and the window that takes the scroll bar's place; hwnd tells them apart.
// WM_LOGRESIZE is recorded but not acted on, so the view values the tests see come from the append
// alone.
MRESULT EXPENTRY RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      RECTL r{};
      // Beginning the paint yields the update rectangle and also validates it; without that the
      // region would stay pending and spoil later checks.
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
      WinEndPaint(hps);
      received.push_back({hwnd, msg, r.yBottom, r.yTop});
      return MRFROMLONG(0);
    }
    case WM_LOGRESIZE:
      received.push_back({hwnd, msg, 0, 0});
      return MRFROMLONG(0);
    case SBM_SETPOS:
      received.push_back({hwnd, msg, static_cast<SHORT>(SHORT1FROMMP(mp1)), 0});
      return MRFROMLONG(TRUE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

constexpr LONG kWidth = 200;
constexpr LONG kHeight = 100;
constexpr LONG kRow = 20;  // five whole rows

class LogViewTest : public ::testing::Test {
 protected:
  // The environment has to be in place before the first WinInitialize, so it is set once ahead of
  // every test in the suite.
  static void SetUpTestSuite() {
    setenv("OS2HOST_DRIVER", "headless", 1);
    setenv("OS2HOST_PREFIX", (::testing::TempDir() + "logview_prefix").c_str(), 1);
  }

  void SetUp() override {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_TRUE(WinRegisterClass(hab, "LogViewTest", RecordingProc, 0, 0));
    view.Client = WinCreateWindow(HWND_DESKTOP, "LogViewTest", "", WS_VISIBLE, 0, 0, kWidth, kHeight, NULLHANDLE,
                                  HWND_TOP, 1, nullptr, nullptr);
    view.VertScroll = WinCreateWindow(HWND_DESKTOP, "LogViewTest", "", WS_VISIBLE, kWidth, 0, 10, kHeight,
                                      NULLHANDLE, HWND_TOP, 2, nullptr, nullptr);
    ASSERT_NE(view.Client, NULLHANDLE);
    ASSERT_NE(view.VertScroll, NULLHANDLE);
    // Set by hand, since no log window is here to fill in the size and the row height.
    view.ClientWidth = kWidth;
    view.ClientHeight = kHeight;
    view.LineHeight = kRow;
    // The view reads the flag through this pointer, so a test can change autoScroll at any time
    // and the next append follows it.
    view.AutoScroll = &autoScroll;
    // Creating visible windows leaves painting to do, which must not show up in a test's first
    // step.
    settle();
  }

  void TearDown() override {
    ReleaseLogStore(store);
    WinDestroyWindow(view.VertScroll);
    WinDestroyWindow(view.Client);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    received.clear();
  }

  // Paints what is pending and forgets it, so a step sees only its own work.
  void settle() {
    WinUpdateWindow(view.Client);
    WinUpdateWindow(view.VertScroll);
    received.clear();
  }

  // Settles first, not afterwards, so the caller can examine both the messages and the still
  // pending rectangle of this one line.
  void append(const char* text) {
    settle();
    AppendLogLine(store, view, text);
  }

  // The client's pending update rectangle, empty when nothing is invalid.
  RECTL pending() {
    RECTL r{};
    WinQueryUpdateRect(view.Client, &r);
    return r;
  }

  void fill(int lines) {
    for (int i = 0; i < lines; ++i) append("line");
    settle();
  }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  bool autoScroll = true;
  LogStore store;
  LogView view;
};

bool SameRect(const RECTL& r, LONG left, LONG bottom, LONG right, LONG top) {
  return r.xLeft == left && r.yBottom == bottom && r.xRight == right && r.yTop == top;
}

TEST_F(LogViewTest, LinesOnTheFirstPageRepaintOnlyTheirOwnRow) {
  for (LONG n = 1; n <= kHeight / kRow; ++n) {
    append("line");
    const RECTL r = pending();
    EXPECT_TRUE(SameRect(r, 0, kHeight - kRow * n, kWidth, kHeight - kRow * (n - 1)))
        << "line " << n << ": " << r.xLeft << "," << r.yBottom << " " << r.xRight << "," << r.yTop;
    // The row is only invalidated, not painted at once, so not even a WM_PAINT has arrived yet.
    EXPECT_EQ(received, std::vector<Message>{}) << "no scrolling and no resize for line " << n;
    EXPECT_EQ(view.TopLine, 0);
    EXPECT_EQ(view.MaxTopLine, 0);
  }
}

TEST_F(LogViewTest, WithoutAutoScrollALineBelowTheViewOnlyExtendsTheRange) {
  autoScroll = false;
  fill(5);
  append("sixth");
  EXPECT_TRUE(SameRect(pending(), 0, 0, 0, 0)) << "nothing to repaint";
  EXPECT_EQ(received, (std::vector<Message>{{view.Client, WM_LOGRESIZE, 0, 0}}));
  EXPECT_EQ(view.TopLine, 0);
  // Six lines on five rows leave one that does not fit.
  EXPECT_EQ(view.MaxTopLine, 1);
}

TEST_F(LogViewTest, WithAutoScrollEachLineBelowTheViewScrollsOneRow) {
  fill(5);
  for (LONG n = 1; n <= 3; ++n) {
    append("below");
    // The scroll bar moves first, then the update of the client paints the row, and the resize
    // comes last. These calls are synchronous, so the record keeps their order.
    const std::vector<Message> expected = {
        {view.VertScroll, SBM_SETPOS, n, 0},
        {view.Client, WM_PAINT, 0, kRow},  // the row that scrolled in, painted at once
        {view.Client, WM_LOGRESIZE, 0, 0},
    };
    EXPECT_EQ(received, expected) << "line " << 5 + n;
    EXPECT_EQ(view.TopLine, n);
    EXPECT_EQ(view.MaxTopLine, n);
    EXPECT_TRUE(SameRect(pending(), 0, 0, 0, 0));
  }
}

TEST_F(LogViewTest, AViewScrolledBackStillCreepsForwardOneRowPerLine) {
  fill(10);
  // Ten lines on five rows had brought TopLine to 5. The eleventh raises the limit to 6, but the
  // view moves only from 2 to 3.
  view.TopLine = 2;  // the user scrolled back
  append("eleventh");
  EXPECT_EQ(view.TopLine, 3);
  EXPECT_EQ(view.MaxTopLine, 6);
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.front(), (Message{view.VertScroll, SBM_SETPOS, 3, 0}));
}

TEST_F(LogViewTest, ALineThatIsNotStoredLeavesTheViewAlone) {
  // The view is updated only when the line count changes, and a skipped line leaves it at 0.
  append("");  // an empty first line is never stored
  EXPECT_TRUE(SameRect(pending(), 0, 0, 0, 0));
  EXPECT_EQ(received, std::vector<Message>{});
  EXPECT_EQ(store.LogLineCount, 0);
}

}  // namespace
}  // namespace tarnvik
