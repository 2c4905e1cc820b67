// The resources of the settings, colour, drive filtering and product
// information dialogs: templates 101, 200, 300 and 600 and bitmaps 128-130.
#ifndef TARNVIK_RESOURCES_DIALOG_RESOURCES_H
#define TARNVIK_RESOURCES_DIALOG_RESOURCES_H

#include "os2/os2.h"

namespace tarnvik {

extern const DLGTEMPLATE_DATA kSettingsTemplate;  // 101
extern const DLGTEMPLATE_DATA kColorTemplate;     // 200
extern const DLGTEMPLATE_DATA kDriveTemplate;     // 300
extern const DLGTEMPLATE_DATA kProductTemplate;   // 600

// Hands the templates and the bitmaps to the window manager; start-up calls
// it once, before the first window exists.
void RegisterDialogResources();

}  // namespace tarnvik

#endif  // TARNVIK_RESOURCES_DIALOG_RESOURCES_H
