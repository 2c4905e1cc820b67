// The log window's resources: its menu bar and its accelerator table, both
// resource 257 like the window itself.
#ifndef TARNVIK_RESOURCES_LOG_RESOURCES_H
#define TARNVIK_RESOURCES_LOG_RESOURCES_H

#include "os2/os2def.h"

namespace tarnvik {

inline constexpr ULONG kLogResourceId = 257;

// Registers menu 257 and accelerator table 257 with the window manager.
// Calling it again changes nothing.
void RegisterLogResources();

}  // namespace tarnvik

#endif  // TARNVIK_RESOURCES_LOG_RESOURCES_H
