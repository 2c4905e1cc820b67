// Draws the program's desktop icon at the sizes a desktop asks for: a
// rounded drive face with a gauge of swap in use, in the colours of the
// monitor's title bar. Built and run at build time; writes NAME-SIZE.png.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Rgba {
  double r, g, b, a;
};

// Coverage of a rounded rectangle at (x, y), in units of the icon's side.
bool InRoundRect(double x, double y, double x0, double y0, double x1, double y1, double radius) {
  const double cx = std::clamp(x, x0 + radius, x1 - radius), cy = std::clamp(y, y0 + radius, y1 - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius && x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// The colour of the icon at a point of the unit square (y downwards).
Rgba Sample(double x, double y) {
  Rgba c{0, 0, 0, 0};
  auto over = [&](Rgba top) {
    const double a = top.a + c.a * (1 - top.a);
    if (a <= 0) return;
    c = {(top.r * top.a + c.r * c.a * (1 - top.a)) / a, (top.g * top.a + c.g * c.a * (1 - top.a)) / a,
         (top.b * top.a + c.b * c.a * (1 - top.a)) / a, a};
  };
  // The body: pale grey with a darker edge, as the host's controls look.
  if (InRoundRect(x, y, 0.06, 0.14, 0.94, 0.86, 0.12)) over({0.36, 0.36, 0.40, 1});
  if (InRoundRect(x, y, 0.09, 0.17, 0.91, 0.83, 0.10)) over({0.80, 0.80, 0.80, 1});
  // The title bar strip, in the monitor's dark blue.
  if (InRoundRect(x, y, 0.14, 0.24, 0.86, 0.42, 0.04)) over({0.0, 0.0, 0.50, 1});
  // The gauge: a trough and the part in use.
  if (InRoundRect(x, y, 0.14, 0.54, 0.86, 0.72, 0.04)) over({0.25, 0.25, 0.25, 1});
  if (InRoundRect(x, y, 0.17, 0.57, 0.60, 0.69, 0.02)) over({0.0, 0.70, 0.70, 1});
  // The activity light.
  const double lx = x - 0.76, ly = y - 0.33;
  if (lx * lx + ly * ly <= 0.05 * 0.05) over({0.95, 0.20, 0.15, 1});
  return c;
}

bool Write(const std::string& path, int size) {
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
  const int ss = 4;  // samples per pixel side, for smooth edges
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          const Rgba c = Sample((px + (sx + 0.5) / ss) / size, (py + (sy + 0.5) / ss) / size);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      uint8_t* p = &pixels[(static_cast<size_t>(py) * size + px) * 4];
      const double n = ss * ss;
      p[0] = a > 0 ? static_cast<uint8_t>(std::lround(255 * r / a)) : 0;
      p[1] = a > 0 ? static_cast<uint8_t>(std::lround(255 * g / a)) : 0;
      p[2] = a > 0 ? static_cast<uint8_t>(std::lround(255 * b / a)) : 0;
      p[3] = static_cast<uint8_t>(std::lround(255 * a / n));
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), image.message);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PREFIX SIZE...\n", argv[0]);
    return 2;
  }
  for (int i = 2; i < argc; ++i)
    if (!Write(std::string(argv[1]) + "-" + argv[i] + ".png", std::atoi(argv[i]))) return 1;
  return 0;
}
