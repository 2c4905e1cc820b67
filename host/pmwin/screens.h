// The screens of the desktop: one rectangle for each monitor of the display
// (two heads side by side are two screens of one desktop), in desktop
// coordinates. The whole desktop stays what SV_CXSCREEN and SV_CYSCREEN
// say; these say where its parts are, so that a dialog is centred on one
// monitor instead of across the gap between two and a window never sits
// where no monitor shows it.
#ifndef OS2HOST_PMWIN_SCREENS_H
#define OS2HOST_PMWIN_SCREENS_H

#include <vector>

#include "os2/os2.h"

namespace os2host {

// Of `screens` (never empty): the one that holds most of `r`, else, when
// `r` lies off every one, the nearest.
RECTL ScreenOfRect(const std::vector<RECTL>& screens, const RECTL& r);
// The one that holds the point, else the nearest.
RECTL ScreenOfPoint(const std::vector<RECTL>& screens, POINTL p);
// When `r` lies off every screen, moves it (its size kept) onto the
// nearest one, wholly inside where it fits, its top left corner inside
// where it does not. True when it moved.
bool BringOntoScreen(const std::vector<RECTL>& screens, RECTL* r);

// The display's screens now.
std::vector<RECTL> DesktopScreens();
// The screen of a window's top-level window when it is shown, else the one
// under the pointer: where a dialog owned by it belongs.
RECTL ScreenForOwner(HWND owner);

}  // namespace os2host

#endif  // OS2HOST_PMWIN_SCREENS_H
