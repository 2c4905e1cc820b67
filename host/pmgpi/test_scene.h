// A small framebuffer with a presentation space over it, for the engine's tests.
#ifndef OS2HOST_PMGPI_TEST_SCENE_H
#define OS2HOST_PMGPI_TEST_SCENE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/pmgpi/framebuffer.h"
#include "host/pmgpi/ps.h"

namespace os2host::gpi {

struct Scene {
  Framebuffer fb;
  HPS hps = 0;

  Scene(int w, int h, uint32_t fill = 0xFFFFFF) {
    fb.Resize(w, h, fill);
    hps = CreatePS(&fb, {0, 0}, {{0, 0, w, h}}, 0);
  }
  Scene(int w, int h, POINTL origin, std::vector<RECTL> clip, uint32_t fill = 0xFFFFFF) {
    fb.Resize(w, h, fill);
    hps = CreatePS(&fb, origin, std::move(clip), 0);
  }
  ~Scene() { DestroyPS(hps); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  uint32_t At(int x, int y) const { return fb.RowFromBottom(y)[x]; }

  // The picture top row first, one character per pixel from the legend;
  // colours not in the legend show as '?'.
  std::string Picture(const std::map<uint32_t, char>& legend) const {
    std::string out;
    for (int row = 0; row < fb.height; ++row) {
      for (int x = 0; x < fb.width; ++x) {
        auto it = legend.find(fb.pixels[static_cast<size_t>(row) * fb.width + x]);
        out += it == legend.end() ? '?' : it->second;
      }
      out += '\n';
    }
    return out;
  }

  uint64_t Hash() const {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : fb.pixels)
      for (int i = 0; i < 3; ++i) {
        h ^= (p >> (8 * i)) & 0xFF;
        h *= 1099511628211ull;
      }
    return h;
  }

  // Number of pixels that are not `background`.
  int Inked(uint32_t background = 0xFFFFFF) const {
    int n = 0;
    for (uint32_t p : fb.pixels) n += p != background;
    return n;
  }
};

}  // namespace os2host::gpi

#endif  // OS2HOST_PMGPI_TEST_SCENE_H
