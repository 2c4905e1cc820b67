// Checks facts about a PNG file, for the scenario scripts:
//
//   png_check FILE CHECK...
//     size W H                        the image is W x H
//     pixel X Y RRGGBB                the pixel at (X, Y) has that colour
//     count X0 Y0 X1 Y1 RRGGBB MIN    at least MIN pixels of that colour in
//                                     the rectangle [X0, X1) x [Y0, Y1)
//     colours X0 Y0 X1 Y1 MIN         at least MIN different colours there
//     none X0 Y0 X1 Y1 RRGGBB         no pixel of that colour there
//
// Coordinates are image coordinates: origin at the top left, as the file
// stores rows. Prints one line per failed check and exits 1 if any failed,
// 2 when the file cannot be read or a check is malformed.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

bool Load(const char* path, Image* img) {
  png_image png = {};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path)) {
    std::fprintf(stderr, "png_check: %s: %s\n", path, png.message);
    return false;
  }
  png.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "png_check: %s: %s\n", path, png.message);
    return false;
  }
  img->width = static_cast<int>(png.width);
  img->height = static_cast<int>(png.height);
  img->pixels.resize(static_cast<size_t>(img->width) * img->height);
  for (size_t i = 0; i < img->pixels.size(); ++i)
    img->pixels[i] = (uint32_t(rgb[3 * i]) << 16) | (uint32_t(rgb[3 * i + 1]) << 8) | rgb[3 * i + 2];
  return true;
}

bool Int(const char* s, long* v) {
  char* end = nullptr;
  *v = std::strtol(s, &end, 10);
  return end && *end == '\0' && end != s;
}

bool Colour(const char* s, uint32_t* c) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(s, &end, 16);
  if (!end || *end != '\0' || std::string(s).size() != 6) return false;
  *c = static_cast<uint32_t>(v);
  return true;
}

bool Rect(const Image& img, long x0, long y0, long x1, long y1) {
  return x0 >= 0 && y0 >= 0 && x1 <= img.width && y1 <= img.height && x0 < x1 && y0 < y1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: png_check FILE CHECK...\n");
    return 2;
  }
  Image img;
  if (!Load(argv[1], &img)) return 2;
  int failed = 0;
  for (int i = 2; i < argc;) {
    const std::string what = argv[i];
    auto need = [&](int n) {
      if (i + n >= argc) {
        std::fprintf(stderr, "png_check: %s needs %d values\n", what.c_str(), n);
        std::exit(2);
      }
    };
    long v[5] = {};
    uint32_t colour = 0;
    if (what == "size") {
      need(2);
      if (!Int(argv[i + 1], &v[0]) || !Int(argv[i + 2], &v[1])) return 2;
      if (img.width != v[0] || img.height != v[1]) {
        std::printf("size: %dx%d, expected %ldx%ld\n", img.width, img.height, v[0], v[1]);
        ++failed;
      }
      i += 3;
    } else if (what == "pixel") {
      need(3);
      if (!Int(argv[i + 1], &v[0]) || !Int(argv[i + 2], &v[1]) || !Colour(argv[i + 3], &colour)) return 2;
      if (!Rect(img, v[0], v[1], v[0] + 1, v[1] + 1)) {
        std::printf("pixel %ld,%ld: outside the image\n", v[0], v[1]);
        ++failed;
      } else if (img.At(v[0], v[1]) != colour) {
        std::printf("pixel %ld,%ld: %06X, expected %06X\n", v[0], v[1], img.At(v[0], v[1]), colour);
        ++failed;
      }
      i += 4;
    } else if (what == "count" || what == "colours") {
      const bool count = what == "count";
      need(count ? 6 : 5);
      for (int k = 0; k < 4; ++k)
        if (!Int(argv[i + 1 + k], &v[k])) return 2;
      if (count && !Colour(argv[i + 5], &colour)) return 2;
      if (!Int(argv[i + (count ? 6 : 5)], &v[4])) return 2;
      if (!Rect(img, v[0], v[1], v[2], v[3])) {
        std::printf("%s %ld,%ld-%ld,%ld: outside the image\n", what.c_str(), v[0], v[1], v[2], v[3]);
        ++failed;
      } else {
        long n = 0;
        std::set<uint32_t> seen;
        for (long y = v[1]; y < v[3]; ++y)
          for (long x = v[0]; x < v[2]; ++x) {
            if (img.At(x, y) == colour) ++n;
            seen.insert(img.At(x, y));
          }
        if (!count) n = static_cast<long>(seen.size());
        if (n < v[4]) {
          if (count)
            std::printf("count %06X in %ld,%ld-%ld,%ld: %ld, expected at least %ld\n", colour, v[0], v[1], v[2],
                        v[3], n, v[4]);
          else
            std::printf("colours in %ld,%ld-%ld,%ld: %ld, expected at least %ld\n", v[0], v[1], v[2], v[3], n,
                        v[4]);
          ++failed;
        }
      }
      i += count ? 7 : 6;
    } else if (what == "none") {
      need(5);
      for (int k = 0; k < 4; ++k)
        if (!Int(argv[i + 1 + k], &v[k])) return 2;
      if (!Colour(argv[i + 5], &colour)) return 2;
      if (!Rect(img, v[0], v[1], v[2], v[3])) {
        std::printf("none %ld,%ld-%ld,%ld: outside the image\n", v[0], v[1], v[2], v[3]);
        ++failed;
      } else {
        long n = 0;
        for (long y = v[1]; y < v[3]; ++y)
          for (long x = v[0]; x < v[2]; ++x) n += img.At(x, y) == colour;
        if (n) {
          std::printf("none %06X in %ld,%ld-%ld,%ld: %ld found\n", colour, v[0], v[1], v[2], v[3], n);
          ++failed;
        }
      }
      i += 6;
    } else {
      std::fprintf(stderr, "png_check: unknown check %s\n", what.c_str());
      return 2;
    }
  }
  return failed ? 1 : 0;
}
