// A whole-number scale between the program's pixels and the display's.
//
// On a dense display every pixel the program draws is shown as a block of
// scale x scale device pixels, and everything the server measures (the
// screen, the monitors, pointer positions, window places and sizes) is
// divided by the scale before the window manager sees it. The program keeps
// its 96 dpi and its own pixel sizes, so no layout changes. Pure functions,
// so they are tested without a server.
#ifndef OS2HOST_DRIVERS_X11_X11_SCALE_H
#define OS2HOST_DRIVERS_X11_X11_SCALE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace os2host::x11 {

inline constexpr int kMaxScale = 4;

// Xft.dpi of the server's resource database (the RESOURCE_MANAGER text
// that xrdb and desktop settings write), when it names a positive number.
std::optional<double> XftDpiFromResources(const char* resources);

// The scale a dpi asks for: 2 from 144 dpi, 3 from 240 dpi, else 1.
int ScaleForDpi(double dpi);

// The scale to use: OS2HOST_SCALE (a whole number from 1 to kMaxScale)
// when given, else the one Xft.dpi asks for. A value that is no such number
// is ignored, with one line for the user in *warning.
int ChooseScale(std::optional<double> xft_dpi, const char* env_scale, std::string* warning);

// Division that rounds towards minus infinity, so that a place left of or
// above the screen's origin stays on the right side of it.
inline int FloorDiv(int v, int scale) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); }
inline int CeilDiv(int v, int scale) { return -FloorDiv(-v, scale); }

// Columns [x0, x1) of rows [top, bottom), rows counted from the top.
struct PixelBox {
  int x0 = 0, top = 0, x1 = 0, bottom = 0;
  bool empty() const { return x0 >= x1 || top >= bottom; }
  bool operator==(const PixelBox&) const = default;
};

// Copies the pixels of `box` in `src` (one row of src_stride pixels after
// another) into `dst`, each as a block of scale x scale pixels at scale times
// its place. Only pixels that differ from what dst holds are written unless
// `all` is set; returns the part of `box` that was written (empty when dst
// showed it all already), in src pixels.
PixelBox ScaleIntoImage(const uint32_t* src, size_t src_stride, uint32_t* dst, size_t dst_stride, int scale,
                        PixelBox box, bool all);

}  // namespace os2host::x11

#endif  // OS2HOST_DRIVERS_X11_X11_SCALE_H
