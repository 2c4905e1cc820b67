// Texts that more than one dialog shows, each defined once.
#ifndef TARNVIK_RESOURCES_DIALOG_TEXTS_H
#define TARNVIK_RESOURCES_DIALOG_TEXTS_H

namespace tarnvik {

// Where this program comes from: the settings and product information
// dialogs show the same three lines.
inline constexpr const char kOriginLine1[] = "Rebuilt in C++ to run on Linux over its own OS/2 host";
inline constexpr const char kOriginLine2[] = "(C) 2026 The TARNVIK2 project";
inline constexpr const char kOriginLine3[] = "Report problems in the project's issue tracker";

}  // namespace tarnvik

#endif  // TARNVIK_RESOURCES_DIALOG_TEXTS_H
