// What a changed one-line text needs repainted. A title or a status line
// that changes a few digits at every tick repaints those digits, not its
// whole width, and an unchanged text repaints nothing.
#ifndef OS2HOST_PMWIN_TEXT_DAMAGE_H
#define OS2HOST_PMWIN_TEXT_DAMAGE_H

#include <string_view>

#include "host/pmwin/region.h"
#include "os2def.h"

namespace os2host {

// The part of `box` (hwnd's coordinates) to repaint when the text that
// WinDrawText draws there with `flags` changes from `before` to `after`, in
// hwnd's default font or the presentation-parameter font `pres_font`
// ("10.System Monospaced", null for none): a rectangle for each run of
// characters that changed, as high as the line and the ink of those
// characters (the rest of the box keeps its background). Empty when the
// two look alike;
// the whole box when the layout is more than one plain line.
Region ChangedTextRegion(HWND hwnd, const char* pres_font, const RECTL& box, ULONG flags, std::string_view before,
                         std::string_view after);

// Invalidates that part of hwnd (not its children), as WinInvalidateRect does.
void InvalidateChangedText(HWND hwnd, const char* pres_font, const RECTL& box, ULONG flags, std::string_view before,
                           std::string_view after);

}  // namespace os2host

#endif  // OS2HOST_PMWIN_TEXT_DAMAGE_H
