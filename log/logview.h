// The log window's view: the part of its state that appending a line reads
// and moves. The log window owns one instance and keeps it current as it is
// sized, scrolled and given a font.
#ifndef TARNVIK_LOG_LOGVIEW_H
#define TARNVIK_LOG_LOGVIEW_H

#include "os2/os2def.h"

namespace tarnvik {

struct LogView {
  LONG ClientWidth = 0;   // client size in pixels
  LONG ClientHeight = 0;
  LONG LineHeight = 0;    // pixels per row
  LONG TopLine = 0;       // first row shown
  LONG MaxTopLine = 0;    // rows that do not fit in the view
  HWND Client = NULLHANDLE;
  HWND VertScroll = NULLHANDLE;
  // The AutoScroll setting, owned by the settings; null reads as off.
  const bool* AutoScroll = nullptr;
};

}  // namespace tarnvik

#endif  // TARNVIK_LOG_LOGVIEW_H
