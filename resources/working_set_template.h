// Dialog template 400, the working-set parameters of the extension.
#ifndef TARNVIK_RESOURCES_WORKING_SET_TEMPLATE_H
#define TARNVIK_RESOURCES_WORKING_SET_TEMPLATE_H

#include "os2/os2.h"

namespace tarnvik {

inline constexpr ULONG kWorkingSetDialog = 400;
extern const DLGTEMPLATE_DATA kWorkingSetTemplate;

}  // namespace tarnvik

#endif  // TARNVIK_RESOURCES_WORKING_SET_TEMPLATE_H
