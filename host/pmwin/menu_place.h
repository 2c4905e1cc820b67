// Where a menu opens. On a desktop of several monitors each menu stays
// wholly on one of them: a pop-up on the screen that holds the point it
// opens at, a submenu on the screen of the menu it hangs from. A menu is
// never cut by the gap between two monitors or put on a part of the
// desktop that no monitor shows. Pure geometry in desktop coordinates.
#ifndef OS2HOST_PMWIN_MENU_PLACE_H
#define OS2HOST_PMWIN_MENU_PLACE_H

#include <vector>

#include "os2/os2.h"

namespace os2host {

// A pop-up asked to have its lower-left corner at `corner`, opening at the
// point `at` (the same point, unless the menu is put so that an item lies
// on it). With `h` it is moved sideways onto the screen of `at`; with `v`
// it hangs below `at` when there is no room above, and is moved up or down
// onto that screen. Where it is larger than the screen its top left stays
// on it.
RECTL PlacePopupMenu(const std::vector<RECTL>& screens, POINTL at, POINTL corner, SIZEL sz, bool h, bool v);

// A submenu of the item `item` (desktop coordinates) of the menu `menu`:
// under the item of a menu bar (`below`), over it where there is no room
// under it; beside the item of a menu, to its right, or to the left of the
// menu where the screen ends on the right.
RECTL PlaceSubmenu(const std::vector<RECTL>& screens, const RECTL& menu, const RECTL& item, SIZEL sz, bool below);

}  // namespace os2host

#endif  // OS2HOST_PMWIN_MENU_PLACE_H
