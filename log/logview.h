// The log window's view: what is shown where, and the windows that show it.
// Appending a line reads and moves part of it; the log window owns one
// instance and keeps it current as it is sized, scrolled and given a font.
#ifndef TARNVIK_LOG_LOGVIEW_H
#define TARNVIK_LOG_LOGVIEW_H

#include "os2/os2def.h"

namespace tarnvik {

struct LogView {
  LONG ClientWidth = 0;   // client size in pixels, from the last size handling
  LONG ClientHeight = 0;
  LONG LineHeight = 0;    // pixels per row
  LONG TopLine = 0;       // first row shown
  LONG MaxTopLine = 0;    // rows that do not fit in the view
  HWND Client = NULLHANDLE;
  HWND VertScroll = NULLHANDLE;
  // The AutoScroll setting, owned by the settings; null reads as off.
  const bool* AutoScroll = nullptr;

  // The horizontal side: rows start EmIncrement pixels from the left edge,
  // HorzPos pixels of every row are scrolled off to the left.
  LONG EmIncrement = 0;
  LONG MaxDescender = 0;  // the baseline's height above the bottom of its row
  LONG HorzPos = 0;
  LONG MaxHorzPos = 0;
  // Widest row painted since the last Clear or font change, margins
  // included; the horizontal range covers only what was painted.
  LONG WidestLine = 0;
  HWND HorzScroll = NULLHANDLE;

  // The extremes bar above the client takes what the rows leave over.
  bool BarLayoutPending = false;
  LONG ExtremaBarHeight = 0;
};

}  // namespace tarnvik

#endif  // TARNVIK_LOG_LOGVIEW_H
