// Painting of the monitor window: the drive list under the title bar.
#ifndef TARNVIK_MONITOR_MONITOR_PAINT_H
#define TARNVIK_MONITOR_MONITOR_PAINT_H

#include <cstddef>

#include "format/formatter.h"
#include "monitor/refresh_state.h"
#include "os2/os2.h"

namespace tarnvik {

// Whether two formatters write every size alike: everything of a formatter
// that a size's text depends on.
bool SameLook(const Formatter& a, const Formatter& b);

// " C:   1.234.496 KB  * ": the letter, the free space aligned to the
// formatter's MaxGroupCount, and the mark on the swap file's drive.
size_t DriveLine(char* buffer, size_t capacity, Formatter& f, const DriveEntry& e, char swapLetter);

// WM_PAINT and WM_ERASEBACKGROUND of the monitor window.
MRESULT MonitorPaint(HWND hwnd);
MRESULT MonitorEraseBackground();

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_MONITOR_PAINT_H
