// The help viewer control: a page of help laid out once per width, painted
// row by row, scrolled with its own vertical scroll bar, its links followed
// by keys and clicks.
#ifndef OS2HOST_HELPMGR_VIEWER_H
#define OS2HOST_HELPMGR_VIEWER_H

#include "host/helpmgr/viewer_layout.h"
#include "os2/os2.h"

namespace os2host::help {

inline constexpr char kViewerClass[] = "Os2HostHelpViewer";

// mp1: the Panel to show (kept by address until the next one); mp2: TRUE
// to highlight its first link.
inline constexpr ULONG HVM_SETPAGE = 0x01F0;
// Notifications in WM_CONTROL to the owner: a link was followed (mp2: its
// target panel), or Esc was pressed.
inline constexpr USHORT HVN_FOLLOW = 1;
inline constexpr USHORT HVN_ESCAPE = 2;

void RegisterViewerClass(HAB hab);

// The metrics of the viewer's faces in a presentation space.
PageFonts MeasurePageFonts(HPS hps);

}  // namespace os2host::help

#endif  // OS2HOST_HELPMGR_VIEWER_H
