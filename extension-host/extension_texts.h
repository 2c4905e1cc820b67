// The texts the program shows about its extension, each defined once.
#ifndef TARNVIK_EXTENSION_HOST_EXTENSION_TEXTS_H
#define TARNVIK_EXTENSION_HOST_EXTENSION_TEXTS_H

#include "resources/program_texts.h"

namespace tarnvik {

inline constexpr const char kExtensionModule[] = "BRENLOCK";
inline constexpr const char kVersionMismatchFormat[] =
    "Module's versions don't match:\nTARNVIK2.EXE is: %s\nBRENLOCK.DLL is: %s\nBRENLOCK.DLL will be ignored.";
// Opening "~Miravel2" while the extension is not ready; the box's window id
// has a help table entry of its own, its panel is kHelpExtensionInactive.
inline constexpr const char kExtensionNotActive[] =
    "Sorry, MIRAVEL2 is not active on this computer\nor it is not properly installed.";
inline constexpr unsigned long kNotActiveBoxId = 148;

}  // namespace tarnvik

#endif  // TARNVIK_EXTENSION_HOST_EXTENSION_TEXTS_H
