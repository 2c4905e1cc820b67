// A refresh that changes figures of the drive list repaints only the
// characters that changed, in the monitor font, and the window then looks
// exactly as after a whole repaint.
#include "monitor/drive_rows.h"
#include "monitor/headless_test_host.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <vector>

#include "monitor/monitor_paint.h"
#include "monitor/monitor_state.h"
#include "monitor/refresh.h"
#include "monitor/monitor_window.h"
#include "settings/settings_state.h"

namespace tarnvik {
namespace {

// The width of the rectangles each paint was asked to repaint, together.
LONG g_repainted = 0;

// Measures the update rectangle before handing on to MonitorPaint, since painting validates the
// region and leaves nothing to query. The rectangle bounds the whole region, so changed rows
// painted together count once, at their joint width.
MRESULT EXPENTRY ListProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    RECTL r{};
    if (WinQueryUpdateRect(hwnd, &r)) g_repainted += r.xRight - r.xLeft;
    return MonitorPaint(hwnd);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Gives each test a window three lines high that paints the shared monitor state. Refresh() and
// Settings() start anew each time; Monitor() does not, so SetUp sets the swap drive again after a
// case has moved it.
class DriveRowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    hab_ = testhost::StartHeadlessHost();
    WinCreateMsgQueue(hab_, 0);
    WinRegisterClass(hab_, "DriveRowsTest", ListProc, 0, 0);
  }

  void SetUp() override {
    Refresh() = RefreshState{};
    Settings() = SettingsState{};
    Settings().ShowDrives = true;
    std::strcpy(Settings().ThousandsSeparator, ".");
    MonitorState& m = Monitor();
    m.SwapDrive = 'S' - 'A' + 1;
    list_ = WinCreateWindow(HWND_DESKTOP, "DriveRowsTest", "", WS_VISIBLE, 10, 10, 240, 3 * 16, NULLHANDLE,
                            HWND_TOP, 100, nullptr, nullptr);
    // The program's own font, as the monitor window selects it.
    SelectMonitorFont(m, list_);
    // Runs after the font is selected, as its line height is read here. InvalidateChangedDriveRows
    // counts rows up from the bottom edge: of three rows, the first starts two lines up.
    WinSetWindowPos(list_, NULLHANDLE, 0, 0, 240, 3 * m.MonitorFont.Metrics.lMaxBaselineExt, SWP_SIZE);
  }
  void TearDown() override { WinDestroyWindow(list_); }

  void Pump() {
    QMSG q;
    while (WinPeekMsg(hab_, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &q);
  }

  // The table as the refresh's drive scan leaves it.
  void Show(const std::vector<DriveEntry>& drives) {
    RefreshState& r = Refresh();
    r.DriveCount = static_cast<ULONG>(drives.size());
    for (size_t i = 0; i < drives.size(); ++i) r.DriveTable[i] = drives[i];
    Formatter f = MonitorFormatter();
    // FormatSize gets no buffer here and only measures, raising MaxGroupCount where a figure needs
    // more groups. A count of 2 gives a column of (2 + 1) * 4 = 12, from which AlignedTo gets back
    // 12 / 4 - 1 = 2.
    f.MaxGroupCount = 0;
    for (const DriveEntry& e : drives) f.FormatSize(nullptr, 0, nullptr, e.FreeBytes, kSizeMeasure);
    r.DriveColumnWidth = (f.MaxGroupCount + 1) * 4;
  }

  std::vector<LONG> Pixels() {
    HPS hps = WinGetPS(list_);
    // Puts the presentation space in RGB mode, so that GpiQueryPel returns colour values and not
    // table indices.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    RECTL all;
    WinQueryWindowRect(list_, &all);
    std::vector<LONG> out;
    for (POINTL p{0, 0}; p.y < all.yTop; ++p.y)
      for (p.x = 0; p.x < all.xRight; ++p.x) out.push_back(GpiQueryPel(hps, &p));
    WinReleasePS(hps);
    return out;
  }

  static inline HAB hab_ = NULLHANDLE;
  HWND list_ = NULLHANDLE;
};

constexpr uint64_t kMiB = 1048576;

TEST_F(DriveRowsTest, OnlyTheChangedCharactersRepaintAndTheListLooksAsAfterAWholeRepaint) {
  const std::vector<DriveEntry> start = {{'C', 100 * kMiB}, {'D', 2048 * kMiB}, {'S', 102400 * 1024}};
  struct Case {
    const char* what;
    std::vector<DriveEntry> after;
    LONG most;  // widest repaint allowed, in characters (0: nothing repaints)
  } cases[] = {
      {"the last digits of one drive", {{'C', 100 * kMiB}, {'D', 2048 * kMiB - 5 * 1024}, {'S', 102400 * 1024}}, 3},
      {"two drives", {{'C', 100 * kMiB + 1024}, {'D', 2048 * kMiB - 5 * 1024}, {'S', 102400 * 1024}}, 4},
      {"another drive in a place, with the same figure",
       {{'C', 100 * kMiB}, {'E', 2048 * kMiB}, {'S', 102400 * 1024}}, 3},
      {"the mark of the swap drive moves with it",
       {{'C', 100 * kMiB}, {'S', 2048 * kMiB}, {'T', 102400 * 1024}}, 22},
      {"a figure with a group more realigns every row",
       {{'C', 100 * kMiB}, {'D', 2048 * kMiB * 1024}, {'S', 102400 * 1024}}, 3 * 30},
      {"every drive in the same columns",
       {{'C', 100 * kMiB - 4096}, {'D', 2048 * kMiB - 4096}, {'S', 102400 * 1024 - 4096}}, 3},
      {"the first and the last drive, not the one between",
       {{'C', 100 * kMiB - 4096}, {'D', 2048 * kMiB}, {'S', 102400 * 1024 - 4096}}, 3},
      {"a first group in one row, a last digit in the next",
       {{'C', 300 * kMiB}, {'D', 2048 * kMiB - 4096}, {'S', 102400 * 1024}}, 8},
      {"nothing", start, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(start);
    WinInvalidateRect(list_, nullptr, FALSE);
    Pump();
    // The snapshot copies the noted look, so the look must be noted first; otherwise the rows
    // would be compared with a look they were not painted in.
    NoteDriveListLook(Refresh());
    const ShownDrives shown = ShownDriveList(Refresh());
    Show(c.after);
    g_repainted = 0;
    InvalidateChangedDriveRows(list_, shown);
    Pump();
    const LONG width = Monitor().MonitorFont.Metrics.lAveCharWidth;
    // The 2 * 3 pixels allow for the extra pixel on either side of a rectangle, for three rows.
    // With characters 8 pixels wide, a bound of 3 gives 3 * 8 + 6 = 30.
    EXPECT_LE(g_repainted, c.most * width + 2 * 3);
    if (c.most > 0) {
      EXPECT_GT(g_repainted, 0);
    }
    // Read before the whole repaint, which would cover up any character the partial one left
    // stale.
    const std::vector<LONG> partial = Pixels();
    WinInvalidateRect(list_, nullptr, FALSE);
    Pump();
    EXPECT_EQ(partial, Pixels());
  }
}

// A settings change reaches rows whose figures stayed the same: the list
// must not keep showing the old separator, unit or mark.
TEST_F(DriveRowsTest, ALookChangedSinceTheListWasShownRepaintsTheRowsItChanges) {
  const std::vector<DriveEntry> drives = {{'C', 100 * kMiB + 600}, {'D', 2048 * kMiB}, {'S', 102400 * 1024}};
  struct Case {
    const char* what;
    void (*change)();
  } cases[] = {
      {"another thousands separator", [] { std::strcpy(Settings().ThousandsSeparator, ","); }},
      {"rounded figures", [] { Settings().RoundNumbers = true; }},
      {"another unit", [] { Settings().UnitDivisor = 1048576; }},
      {"the swap file on another drive", [] { Monitor().SwapDrive = 'D' - 'A' + 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();  // each case from the fixture's first state
    // Makes a new window for the one just destroyed, so the TearDown that ends the test still has
    // one to destroy.
    SetUp();
    Show(drives);
    WinInvalidateRect(list_, nullptr, FALSE);
    Pump();
    NoteDriveListLook(Refresh());
    const ShownDrives shown = ShownDriveList(Refresh());
    c.change();
    // The figures are the same, but the column width is measured again under the changed settings.
    Show(drives);
    g_repainted = 0;
    InvalidateChangedDriveRows(list_, shown);
    Pump();
    // Every entry equals the one shown, so rows get past the SameEntry test only because the look
    // or the swap letter differs.
    EXPECT_GT(g_repainted, 0);
    const std::vector<LONG> partial = Pixels();
    WinInvalidateRect(list_, nullptr, FALSE);
    Pump();
    EXPECT_EQ(partial, Pixels());
  }
}

TEST_F(DriveRowsTest, AnotherNumberOfDrivesRepaintsTheWholeWindow) {
  Show({{'C', 100 * kMiB}, {'S', 2048 * kMiB}});
  WinInvalidateRect(list_, nullptr, FALSE);
  Pump();
  // No look is noted first: when the number of drives differs, the function returns before it
  // compares looks.
  const ShownDrives shown = ShownDriveList(Refresh());
  Show({{'C', 100 * kMiB}, {'D', 1 * kMiB}, {'S', 2048 * kMiB}});
  g_repainted = 0;
  InvalidateChangedDriveRows(list_, shown);
  Pump();
  RECTL all;
  WinQueryWindowRect(list_, &all);
  // A single paint across the full width gives exactly this sum; a second one would exceed it.
  EXPECT_EQ(g_repainted, all.xRight);
}

}  // namespace
}  // namespace tarnvik
