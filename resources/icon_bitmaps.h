// The animated icons' bitmaps 128 to 130 of the settings and product
// information dialogs.
#ifndef TARNVIK_RESOURCES_ICON_BITMAPS_H
#define TARNVIK_RESOURCES_ICON_BITMAPS_H

#include "os2/os2.h"

namespace tarnvik {

// Registers the three frames as the program's bitmaps; calling it again
// changes nothing.
void RegisterIconBitmaps();

}  // namespace tarnvik

#endif  // TARNVIK_RESOURCES_ICON_BITMAPS_H
