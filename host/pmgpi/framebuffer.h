// The pixels of one top-level window.
//
// Every top-level window owns one framebuffer; presentation spaces draw into
// it and the display driver presents rectangles of it. Pixels are 0x00RRGGBB.
// Rows are stored top row first (the order of X images and PNG files); the
// graphics engine turns PM's lower-left origin into row indices, nobody else.
#ifndef OS2HOST_PMGPI_FRAMEBUFFER_H
#define OS2HOST_PMGPI_FRAMEBUFFER_H

#include <cstdint>
#include <vector>

namespace os2host {

struct Framebuffer {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // width * height, row 0 is the top row

  void Resize(int w, int h, uint32_t fill = 0x00C0C0C0) {
    width = w < 0 ? 0 : w;
    height = h < 0 ? 0 : h;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
  }
  // PM coordinates (origin lower left) of a pixel to its storage.
  uint32_t* RowFromBottom(int y) { return pixels.data() + static_cast<size_t>(height - 1 - y) * width; }
  const uint32_t* RowFromBottom(int y) const {
    return pixels.data() + static_cast<size_t>(height - 1 - y) * width;
  }
};

}  // namespace os2host

#endif  // OS2HOST_PMGPI_FRAMEBUFFER_H
