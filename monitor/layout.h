// Size and place of the monitor window, in characters and lines of the
// monitor font. The window only grows with its title until the maximum is
// reset; FixTitleBar says whether the title bar or the bottom edge keeps its
// place when the drive list changes length.
#ifndef TARNVIK_MONITOR_LAYOUT_H
#define TARNVIK_MONITOR_LAYOUT_H

#include "monitor/refresh_state.h"
#include "os2/os2.h"
#include "settings/settings_state.h"

namespace tarnvik {

struct FontMeasures {
  LONG CharWidth = 0;       // lAveCharWidth
  LONG LineHeight = 0;      // lMaxBaselineExt
  LONG BaselineOffset = 0;  // lMaxDescender
};

struct LayoutMove {
  bool Resize = false;  // move and size the window to the rectangle below
  LONG x = 0, y = 0, cx = 0, cy = 0;
};

// The layout step of a refresh for a title of titleLength characters. Updates
// the layout counters, MaxTitleLength and TitleAnchorY; the caller moves the
// window when Resize is set.
LayoutMove ComputeLayout(RefreshState& r, SettingsState& s, const FontMeasures& m, LONG baseHeight,
                         ULONG titleLength);

// The double click and the settings command: the list shown or hidden, the
// layout due at the next refresh (which the caller requests).
void SetDriveListShown(RefreshState& r, SettingsState& s, const FontMeasures& m, bool shown);

// The end of a move: the anchor follows the window's new lower-left corner.
void AnchorAfterMove(const RefreshState& r, SettingsState& s, const FontMeasures& m, LONG x, LONG y);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_LAYOUT_H
