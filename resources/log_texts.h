// The texts of the log window's commands, each defined once.
#ifndef TARNVIK_RESOURCES_LOG_TEXTS_H
#define TARNVIK_RESOURCES_LOG_TEXTS_H

namespace tarnvik {

// Save. The spelling of "exits" is the program's own.
inline constexpr const char kFileReadOnly[] = "This file is read-only. Access is denied.";
inline constexpr const char kFileExists[] = "This file already exits. Overwrite ?";
inline constexpr const char kFileError[] = "Error accessing this file.";

// Clear.
inline constexpr const char kConfirmClear[] = "Are you sure you want to clear window?";

}  // namespace tarnvik

#endif  // TARNVIK_RESOURCES_LOG_TEXTS_H
