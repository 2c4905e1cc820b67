// The display's scale: chosen once when the display is opened, applied to
// every place, size and pixel that crosses between the program and the
// server.
#include "host/drivers/x11/x11_scale.h"

#include "host/drivers/x11/x11_display.h"

#include <X11/Xresource.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace os2host::x11 {

// Nothing comes back unless the resources hold a positive number under Xft.dpi, so the caller can
// tell "not set" from a real value.
std::optional<double> XftDpiFromResources(const char* resources) {
  if (!resources || !*resources) return std::nullopt;
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(resources);
  if (!db) return std::nullopt;
  std::optional<double> dpi;
  char* type = nullptr;
  XrmValue value{};
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    // The size may count a closing NUL, which is dropped here; a size of 0 is tested first, so the
    // byte before the value is never read. The copy gives strtod a terminated string.
    const std::string text(value.addr, value.size && value.addr[value.size - 1] == '\0' ? value.size - 1 : value.size);
    char* end = nullptr;
    // strtod reports overflow through errno but never clears it, so an old error would spoil a
    // good value.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // Refuses text with no number, trailing words as in "96dpi", and zero or negative values.
    if (errno == 0 && end != text.c_str() && *end == '\0' && v > 0) dpi = v;
  }
  // The value points into the database, which can go only now that the number has been taken out.
  XrmDestroyDatabase(db);
  return dpi;
}

// Measured against the usual 96 dpi, the steps lie at 1.5 and 2.5 times: 120 stays at 1, 192 gives
// 2.
int ScaleForDpi(double dpi) {
  if (dpi >= 240) return 3;
  if (dpi >= 144) return 2;
  return 1;
}

// A valid environment value wins over the dpi, and an empty one counts as unset. `warning` is
// written only when the value is refused.
int ChooseScale(std::optional<double> xft_dpi, const char* env_scale, std::string* warning) {
  const int from_dpi = xft_dpi ? ScaleForDpi(*xft_dpi) : 1;
  if (!env_scale || !*env_scale) return from_dpi;
  if (std::strlen(env_scale) == 1 && env_scale[0] >= '1' && env_scale[0] <= '0' + kMaxScale)
    return env_scale[0] - '0';
  char line[160];
  std::snprintf(line, sizeof line, "os2host: OS2HOST_SCALE=\"%.40s\" is not a whole number from 1 to %d; using %d",
                env_scale, kMaxScale, from_dpi);
  *warning = line;
  return from_dpi;
}

// Strides count pixels, not bytes, and both boxes are in source pixels. Nothing is clipped, so
// `box` must fit the source and, scaled, the image. `all` is for a new image: its zeroed blocks
// would compare equal to black pixels that the window was never sent.
PixelBox ScaleIntoImage(const uint32_t* src, size_t src_stride, uint32_t* dst, size_t dst_stride, int scale,
                        PixelBox box, bool all) {
  const size_t n = static_cast<size_t>(scale);
  // Starts inside out, so that it stays empty when no row differs.
  PixelBox done{box.x1, box.bottom, box.x0, box.top};
  for (int row = box.top; row < box.bottom; ++row) {
    const uint32_t* s = src + static_cast<size_t>(row) * src_stride;
    uint32_t* d = dst + static_cast<size_t>(row) * n * dst_stride;
    // A block's top-left pixel stands for the whole block: the image only
    // ever holds whole blocks.
    int l = box.x0, r = box.x1;
    // Trims only the ends: if A B C D becomes A X C Y, columns 1 to 3 are rewritten, the unchanged
    // C included.
    if (!all) {
      while (l < r && s[l] == d[static_cast<size_t>(l) * n]) ++l;
      while (r > l && s[r - 1] == d[static_cast<size_t>(r - 1) * n]) --r;
      if (l == r) continue;
    }
    // Fills the block's first device row, then copies it to the n - 1 rows below. At scale 3,
    // source pixel (2, 1) covers device columns 6 to 8 and rows 3 to 5.
    for (int x = l; x < r; ++x) std::fill_n(d + static_cast<size_t>(x) * n, n, s[x]);
    for (size_t k = 1; k < n; ++k)
      std::copy(d + static_cast<size_t>(l) * n, d + static_cast<size_t>(r) * n,
                d + k * dst_stride + static_cast<size_t>(l) * n);
    done.x0 = std::min(done.x0, l);
    done.x1 = std::max(done.x1, r);
    done.top = std::min(done.top, row);
    done.bottom = row + 1;
  }
  return done;
}

// ---------------------------------------------------------------------------
// The driver's side.

void X11Driver::ReadScale() {
  std::string warning;
  scale_ = ChooseScale(XftDpiFromResources(XResourceManagerString(dpy_)), std::getenv("OS2HOST_SCALE"), &warning);
  if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
}

int X11Driver::ScreenWidth() const { return DisplayWidth(dpy_, screen_) / scale_; }
int X11Driver::ScreenHeight() const { return DisplayHeight(dpy_, screen_) / scale_; }

// The program counts y upwards from the bottom, X downwards from the top. At scale 2 on a screen
// 600 high, y 100 with height 50 has its top at (600 - 100 - 50) * 2 = 900.
DeviceRect X11Driver::ToDevice(const SurfaceRect& r) const {
  return DeviceRect{r.x * scale_, (ScreenHeight() - r.y - r.cy) * scale_, r.cx * scale_, r.cy * scale_};
}

SurfaceRect X11Driver::FromDevice(int x, int y, int width, int height) const {
  // A size the window manager chose between two multiples of the scale is
  // rounded up, so that the window's last device pixels are drawn too.
  const int cx = CeilDiv(width, scale_), cy = CeilDiv(height, scale_);
  return SurfaceRect{FloorDiv(x, scale_), ScreenHeight() - FloorDiv(y, scale_) - cy, cx, cy};
}

SurfaceRect X11Driver::MonitorFromDevice(int x, int y, int width, int height) const {
  // By its edges, so that monitors side by side stay side by side.
  const int left = FloorDiv(x, scale_), right = FloorDiv(x + width, scale_);
  // At scale 2, monitors at 0 and 801 with widths 801 and 799 become 0 to 400 and 400 to 800;
  // rounding the first width up would make them overlap.
  const int top = FloorDiv(y, scale_), bottom = FloorDiv(y + height, scale_);
  return SurfaceRect{left, ScreenHeight() - bottom, right - left, bottom - top};
}

void X11Driver::SetEventPosition(InputEvent& ev, const Surface& s, int x, int y, int x_root, int y_root) const {
  ev.x = FloorDiv(x, scale_);
  // The extra 1 is there because this names a pixel, not an edge: the top row is cy - 1 and the
  // bottom row 0.
  ev.y = s.desc.rect.cy - 1 - FloorDiv(y, scale_);
  ev.screen_x = FloorDiv(x_root, scale_);
  ev.screen_y = ScreenHeight() - 1 - FloorDiv(y_root, scale_);
}

// Present has already waited for the server to finish reading the image and has clipped the box to
// the framebuffer.
void X11Driver::PresentScaled(Surface& s, const Framebuffer& fb, PixelBox box) {
  // The framebuffer stays the program's; the image the server is sent
  // from holds it scaled, as it must.
  const int k = scale_;
  const bool fresh = EnsureImage(s, fb.width * k, fb.height * k);
  // A new image holds nothing of earlier frames, so the changed part alone would leave the rest
  // blank.
  if (fresh) box = PixelBox{0, 0, fb.width, fb.height};
  XImage* img = s.image;
  if (ImageIsNative(*img)) {
    box = ScaleIntoImage(fb.pixels.data(), static_cast<size_t>(fb.width), reinterpret_cast<uint32_t*>(img->data),
                         static_cast<size_t>(img->bytes_per_line) / 4, k, box, fresh);
    if (box.empty()) return;
  } else {
    for (int row = box.top; row < box.bottom; ++row)
      for (int x = box.x0; x < box.x1; ++x) {
        // Converted once per source pixel, then written k * k times. This path compares nothing,
        // so the whole box is sent.
        const unsigned long v = VisualPixel(*img, fb.pixels[static_cast<size_t>(row) * fb.width + x]);
        for (int dy = 0; dy < k; ++dy)
          for (int dx = 0; dx < k; ++dx) XPutPixel(img, x * k + dx, row * k + dy, v);
      }
  }
  PutRect(s, box.x0 * k, box.top * k, (box.x1 - box.x0) * k, (box.bottom - box.top) * k);
}

}  // namespace os2host::x11
