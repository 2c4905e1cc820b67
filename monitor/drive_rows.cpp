#include "monitor/drive_rows.h"

#include <algorithm>
#include <cstring>

#include "monitor/monitor_paint.h"
#include "monitor/monitor_state.h"
#include "monitor/refresh.h"

namespace tarnvik {

namespace {

// How many character cells a row's changed places may add to a neighbour's
// rectangle, beyond the places themselves, to be repainted with it.
constexpr LONG kMergeAllowanceCells = 4;

bool SameEntry(const DriveEntry& a, const DriveEntry& b) { return a.Letter == b.Letter && a.FreeBytes == b.FreeBytes; }

char SwapLetter() { return static_cast<char>('A' + Monitor().SwapDrive - 1); }

// The formatter that aligns the lines as they are painted with this column.
Formatter AlignedTo(Formatter f, ULONG columnWidth) {
  f.MaxGroupCount = columnWidth >= 4 ? columnWidth / 4 - 1 : 0;
  return f;
}

}  // namespace

ShownDrives ShownDriveList(const RefreshState& r) {
  ShownDrives shown;
  shown.Count = r.DriveCount;
  shown.ColumnWidth = r.DriveColumnWidth;
  std::copy(r.DriveTable, r.DriveTable + r.DriveCount, shown.Table);
  shown.Look = r.DriveLook;
  shown.SwapLetter = r.DriveSwapLetter;
  return shown;
}

void NoteDriveListLook(RefreshState& r) {
  r.DriveLook = MonitorFormatter();
  r.DriveSwapLetter = SwapLetter();
}

void InvalidateChangedDriveRows(HWND hwnd, const ShownDrives& shown) {
  const RefreshState& r = Refresh();
  if (r.DriveCount != shown.Count) {
    // Every row moved: the layout resizes the window, which repaints it.
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return;
  }
  const MonitorState& m = Monitor();
  const FontMeasures fm = MonitorMeasures();
  const bool cells = (m.MonitorFont.Metrics.fsType & FM_TYPE_FIXED) != 0;
  const char swapLetter = SwapLetter();
  Formatter was = AlignedTo(shown.Look, shown.ColumnWidth), is = AlignedTo(MonitorFormatter(), r.DriveColumnWidth);
  // Realigned, in another unit or separator, or marked elsewhere: a row of
  // the same figure may read otherwise.
  const bool restyled = !SameLook(was, is) || shown.SwapLetter != swapLetter;
  RECTL window;
  WinQueryWindowRect(hwnd, &window);
  // Changed places of neighbouring rows are repainted as one rectangle
  // when that paints little more than they would apart: every rectangle of
  // an update costs its clip, its fill and a test of every glyph drawn, and
  // rows of drives on one file system change in the same columns. A
  // character repainted that did not change gets the pixels it had.
  const LONG spare = kMergeAllowanceCells * fm.CharWidth * fm.LineHeight;
  RECTL pending{0, 0, 0, 0};
  bool held = false;
  auto area = [](const RECTL& a) { return int64_t{a.xRight - a.xLeft} * (a.yTop - a.yBottom); };
  for (ULONG i = 0; i < r.DriveCount; ++i) {
    if (!restyled && SameEntry(shown.Table[i], r.DriveTable[i])) continue;
    char before[64], after[64];
    const size_t nb = DriveLine(before, sizeof before, was, shown.Table[i], shown.SwapLetter);
    const size_t na = DriveLine(after, sizeof after, is, r.DriveTable[i], swapLetter);
    size_t first = 0;
    while (first < nb && first < na && before[first] == after[first]) ++first;
    if (first == nb && first == na) continue;
    size_t last = std::max(nb, na);  // one past the last character that differs
    while (last > first && last <= nb && last <= na && before[last - 1] == after[last - 1]) --last;
    // The line starts one character in; a pixel more each side for glyphs
    // that reach out of their cells.
    const LONG bottom = static_cast<LONG>(r.DriveCount - 1 - i) * fm.LineHeight;
    RECTL row{window.xLeft, bottom, window.xRight, bottom + fm.LineHeight};
    if (cells) {
      row.xLeft = fm.CharWidth * static_cast<LONG>(1 + first) - 1;
      row.xRight = fm.CharWidth * static_cast<LONG>(1 + last) + 1;
    }
    if (held) {
      // Rows go downwards: the row lies below what is held.
      const RECTL both{std::min(pending.xLeft, row.xLeft), row.yBottom, std::max(pending.xRight, row.xRight),
                       pending.yTop};
      if (area(both) - area(pending) - area(row) <= spare) {
        pending = both;
        continue;
      }
      WinInvalidateRect(hwnd, &pending, FALSE);
    }
    pending = row;
    held = true;
  }
  if (held) WinInvalidateRect(hwnd, &pending, FALSE);
}

}  // namespace tarnvik
