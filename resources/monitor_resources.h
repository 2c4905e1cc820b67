// The resources of the monitor window and the profile path dialog: dialog
// templates 100 and 500 and the pop-up menu 1000.
#ifndef TARNVIK_RESOURCES_MONITOR_RESOURCES_H
#define TARNVIK_RESOURCES_MONITOR_RESOURCES_H

#include "os2/os2.h"

namespace tarnvik {

extern const DLGTEMPLATE_DATA kMonitorTemplate;      // 100
extern const DLGTEMPLATE_DATA kProfilePathTemplate;  // 500
extern const MENU_DATA kPopupMenu;                   // 1000

// Hands the records to the window manager; start-up calls it once, before
// the first window exists.
void RegisterMonitorResources();

}  // namespace tarnvik

#endif  // TARNVIK_RESOURCES_MONITOR_RESOURCES_H
