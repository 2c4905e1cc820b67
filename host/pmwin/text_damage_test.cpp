// A changed text repaints only what changed, and what it repaints matches a
// whole repaint pixel for pixel; an unchanged text repaints nothing.
#include <algorithm>
#include <string>
#include <vector>

#include "host/pmwin/control_test_support.h"
#include "host/pmwin/wm_state.h"

namespace os2host::wmtest {
namespace {

// Controls paint synchronously, so what a change asks to repaint is read
// as the paint begins: the width of its rectangles together, as two changed
// places far apart repaint two narrow strips.
PFNWP g_painter = nullptr;
LONG g_repainted = 0;
LONG g_repainted_height = 0;  // of the highest rectangle
MRESULT EXPENTRY RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    LONG width = 0;
    for (const RECTL& r : WinQuiet(hwnd)->update.Rects()) {
      width += r.xRight - r.xLeft;
      g_repainted_height = std::max(g_repainted_height, r.yTop - r.yBottom);
    }
    g_repainted = std::max(g_repainted, width);
  }
  return g_painter(hwnd, msg, mp1, mp2);
}

class TextDamageTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    owner = Child(HWND_DESKTOP, 1, 10, 10, 400, 200);
  }

  std::vector<uint32_t> Pixels(HWND hwnd) {
    POINTL origin{};
    Framebuffer* fb = WindowFramebuffer(hwnd, &origin);
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    std::vector<uint32_t> out;
    if (!fb) return out;
    for (LONG y = 0; y < swp.cy; ++y)
      for (LONG x = 0; x < swp.cx; ++x) out.push_back(fb->RowFromBottom(origin.y + y)[origin.x + x]);
    return out;
  }

  // Sets `after` over `before` and returns the width that the change asked
  // to repaint (0: none); the pixels must then be those of a whole repaint.
  LONG Change(HWND hwnd, const char* before, const char* after) {
    WinSetWindowText(hwnd, before);
    Pump();
    g_repainted = 0;
    g_repainted_height = 0;
    g_painter = WinSubclassWindow(hwnd, RecordingProc);
    WinSetWindowText(hwnd, after);
    Pump();
    WinSubclassWindow(hwnd, g_painter);
    const LONG width = g_repainted;
    const std::vector<uint32_t> partial = Pixels(hwnd);
    WinInvalidateRect(hwnd, nullptr, TRUE);
    Pump();
    EXPECT_EQ(partial, Pixels(hwnd)) << '"' << before << "\" -> \"" << after << '"';
    return width;
  }

  HWND owner = 0;
};

struct Case {
  const char* before;
  const char* after;
  bool narrow;  // a few characters' width is repainted, not the whole text's
};

const Case kCases[] = {
    {"SwapMax = 20.480 KB at 14:05:07", "SwapMax = 20.480 KB at 14:05:08", true},
    {"SwapMax = 20.480 KB at 14:05:07", "SwapMax = 20.480 KB at 14:15:17", true},
    {"SwapMax = 20.480 KB at 14:05:07   SwapMin = 10.240 KB at 13:00:00",
     "SwapMax = 20.480 KB at 14:05:08   SwapMin = 10.240 KB at 13:00:01", true},
    // Another width moves a centred text: all of it.
    {"SwapMax = 20.480 KB at 14:05:07", "SwapMax = 120.480 KB at 14:05:07", false},
    {"abc", "", false},
    {"", "abc", false},
    {"Tarnvik", "Tarnvik v2.20", false},
};

TEST_F(TextDamageTest, StaticTextRepaintsTheCharactersThatChanged) {
  for (ULONG align : {DT_LEFT, DT_CENTER, DT_RIGHT}) {
    HWND bar = WinCreateWindow(owner, WC_STATIC, "", WS_VISIBLE | SS_TEXT | align | DT_VCENTER, 0, 0, 380, 24, owner,
                               HWND_TOP, 10, nullptr, nullptr);
    SWP swp{};
    WinQueryWindowPos(bar, &swp);
    for (const Case& c : kCases) {
      const LONG width = Change(bar, c.before, c.after);
      EXPECT_GT(width, 0) << c.after;
      // Left-aligned text keeps its start, so growing at the end stays narrow.
      if (c.narrow) {
        EXPECT_LT(width, swp.cx / 4) << c.after;
      } else if (align == DT_CENTER && std::string(c.before).size() > 20) {
        EXPECT_GT(width, swp.cx / 4) << c.after;
      }
    }
    EXPECT_EQ(Change(bar, "same text", "same text"), 0);
    // Lines that are more than one plain line repaint whole.
    EXPECT_EQ(Change(bar, "Swap 1\nFree", "Swap 2\nFree"), swp.cx);
    EXPECT_EQ(Change(bar, "Swap 1", "Swap 2\r"), swp.cx);
    WinSetWindowBits(bar, QWL_STYLE, DT_MNEMONIC, DT_MNEMONIC);
    EXPECT_EQ(Change(bar, "~File 1", "~File 2"), swp.cx);
    WinDestroyWindow(bar);
  }
}

// A line in a tall box repaints the rows of the line and of the changed
// characters' ink, however far above or below the line it reaches.
TEST_F(TextDamageTest, ATallBoxRepaintsTheRowsOfTheLine) {
  constexpr LONG kHeight = 60;
  for (ULONG vertical : {DT_VCENTER, DT_BOTTOM, DT_TOP}) {
    HWND bar = WinCreateWindow(owner, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_CENTER | vertical, 0, 0, 380, kHeight,
                               owner, HWND_TOP, 10, nullptr, nullptr);
    const Case cases[] = {
        {"SwapMax = 20.480 KB at 14:05:07", "SwapMax = 20.480 KB at 14:05:08", true},
        {"Swap 1a", "Swap 1g", true},          // a descender comes
        {"Swap 1g", "Swap 1a", true},          // and goes
        {"Swap 1E", "Swap 1\x90", true},      // a capital with an accent above it (code page 850)
        {"Swap 1\x90", "Swap 1_", true},
        {"SwapMax", "SwapMax = 120.480 KB", false},
    };
    for (const Case& c : cases) {
      const LONG width = Change(bar, c.before, c.after);
      EXPECT_GT(width, 0) << c.after;
      EXPECT_GT(g_repainted_height, 0) << c.after;
      EXPECT_LT(g_repainted_height, kHeight / 2) << c.after;
    }
    WinDestroyWindow(bar);
  }
}

TEST_F(TextDamageTest, TitleBarRepaintsTheClockDigitsOnly) {
  HWND client = 0;
  HWND frame = Frame(100, FCF_TITLEBAR | FCF_BORDER, &client, 10, 10, 300, 60);
  HWND title = WinWindowFromID(frame, FID_TITLEBAR);
  ASSERT_NE(title, NULLHANDLE);
  char font[] = "10.System Monospaced";
  WinSetPresParam(title, PP_FONTNAMESIZE, sizeof font, font);
  SWP swp{};
  WinQueryWindowPos(title, &swp);
  const LONG width = Change(title, " 20.480 KB Swap 12/21 14:05:07  ", " 20.480 KB Swap 12/21 14:05:08  ");
  EXPECT_GT(width, 0);
  EXPECT_LT(width, swp.cx / 8);
  EXPECT_EQ(Change(title, "Tarnvik v2.20", "Tarnvik v2.20"), 0);
}

}  // namespace
}  // namespace os2host::wmtest
