/*
 * Turns the title length, drive count and font measures into the monitor window's rectangle.
 * TitleAnchorY holds the window's bottom edge plus the list's height, so ComputeLayout subtracts
 * that height again to place the window. Toggling the list or ending a move only updates stored
 * values; the new rectangle comes from the next ComputeLayout.
 */
#include "monitor/layout.h"

namespace tarnvik {

namespace {

LONG ListHeight(const RefreshState& r, const SettingsState& s, const FontMeasures& m) {
  return (s.ShowDrives ? 1 : 0) * static_cast<LONG>(r.DriveCount) * m.LineHeight;
}

}  // namespace

LayoutMove ComputeLayout(RefreshState& r, SettingsState& s, const FontMeasures& m, LONG baseHeight,
                         ULONG titleLength) {
  ULONG n = titleLength;
  if (n > r.MaxTitleLength || r.RelayoutPending)
    r.MaxTitleLength = n;
  else
    n = r.MaxTitleLength;

  const ULONG showDrives = s.ShowDrives ? 1 : 0;
  const ULONG a = (r.DriveColumnWidth + 12) * showDrives;
  // With a drive column of 20 and a title of 10 this is 32, since 20 + 12 beats 10 + 2.
  const ULONG w = a >= n + 2 ? a : n + 2;

  LayoutMove move;
  if (r.DriveCount == r.LastLayoutDriveCount && w == r.LastLayoutWidth && !r.RelayoutPending) return move;

  move.Resize = true;
  move.cy = baseHeight + ListHeight(r, s, m);
  move.cx = m.CharWidth * static_cast<LONG>(w);
  const LONG count = static_cast<LONG>(r.DriveCount);
  if (count != r.LastShiftDriveCount) {
    // With the title bar free to move, the bottom edge stays: the anchor
    // rises by a line for every drive added.
    const LONG follows = s.FixTitleBar ? 0 : 1;
    s.TitleAnchorY += m.LineHeight * static_cast<LONG>(showDrives) * follows * (count - r.LastShiftDriveCount);
    // Stored even while the list is hidden and nothing shifts, because showing the list later adds
    // the whole count.
    r.LastShiftDriveCount = count;
  }
  move.x = s.MonitorX;
  move.y = s.TitleAnchorY - ListHeight(r, s, m);
  r.LastLayoutDriveCount = r.DriveCount;
  r.LastLayoutWidth = w;
  r.RelayoutPending = false;
  return move;
}

// Each call shifts the anchor by the full list unless FixTitleBar is set, so call it only when the
// state really changes.
void SetDriveListShown(RefreshState& r, SettingsState& s, const FontMeasures& m, bool shown) {
  s.ShowDrives = shown;
  r.RelayoutPending = true;
  const LONG follows = s.FixTitleBar ? 0 : 1;
  s.TitleAnchorY += (2 * (shown ? 1 : 0) - 1) * m.LineHeight * static_cast<LONG>(r.DriveCount) * follows;
}

void AnchorAfterMove(const RefreshState& r, SettingsState& s, const FontMeasures& m, LONG x, LONG y) {
  s.MonitorX = x;
  s.TitleAnchorY = y + ListHeight(r, s, m);
}

}  // namespace tarnvik
