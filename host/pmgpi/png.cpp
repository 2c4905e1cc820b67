/*
 * Writes a framebuffer's pixels to disk as a PNG through libpng. The size is checked and the file
 * opened before any libpng state exists; rows then go out one at a time through a single buffer. A
 * libpng error jumps back to the setjmp branch, which frees the structs, closes and deletes the
 * file and reports the stored message.
 */
#include "host/pmgpi/png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace os2host {

namespace {

struct PngError {
  std::string message;
};

// libpng requires that an error handler not return, so this keeps the message and jumps.
void OnError(png_structp png, png_const_charp msg) {
  static_cast<PngError*>(png_get_error_ptr(png))->message = msg ? msg : "PNG error";
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

}  // namespace

bool WritePng(const Framebuffer& fb, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& msg) {
    if (error) *error = msg;
    return false;
  };
  // The loops below index pixels by width and height alone, so the count must match.
  if (fb.width <= 0 || fb.height <= 0 ||
      fb.pixels.size() != static_cast<size_t>(fb.width) * static_cast<size_t>(fb.height))
    return fail("empty or inconsistent framebuffer");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail(path + ": " + std::strerror(errno));

  PngError err;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    std::remove(path.c_str());
    return fail("out of memory");
  }
  // Declared before setjmp so that a longjmp leaves them intact.
  std::vector<png_byte> row(static_cast<size_t>(fb.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(path.c_str());
    return fail(path + ": " + err.message);
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(fb.width), static_cast<png_uint_32>(fb.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < fb.height; ++y) {
    const uint32_t* src = fb.pixels.data() + static_cast<size_t>(y) * fb.width;
    for (int x = 0; x < fb.width; ++x) {
      // The casts keep the low byte: 0xFF8800 becomes FF, 88, 00.
      row[static_cast<size_t>(x) * 3 + 0] = static_cast<png_byte>(src[x] >> 16);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // fclose flushes what stdio still buffers, so a full disk may show only here.
  if (std::fclose(f) != 0) {
    std::remove(path.c_str());
    return fail(path + ": " + std::strerror(errno));
  }
  return true;
}

}  // namespace os2host
