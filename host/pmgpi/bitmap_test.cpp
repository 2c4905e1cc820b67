/*
 * Tests bitmap resources from registration through loading, drawing and deletion, and the PNG
 * writer by reading its files back with libpng. The drawing tests paint into a small Scene and
 * compare its pixels, turned into letters by kLegend, with a picture written top row first.
 * Registrations go into an engine that lives as long as the process, so each test registers under
 * ids of its own.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "host/pmgpi/png.h"
#include "host/pmgpi/test_scene.h"
#include "pmgpi.h"

namespace os2host::gpi {
namespace {

const std::map<uint32_t, char> kLegend = {{0xFFFFFF, '.'}, {0x000080, 'b'}, {0xCCCCCC, 'g'}, {0x00FFFF, 'c'}};

// 4 x 3, top row first: a blue corner at the top left, cyan at the bottom right.
const ULONG kPalette[] = {0xCCCCCC, 0x000080, 0x00FFFF};
// Each digit indexes kPalette: 0 is grey, 1 blue, 2 cyan.
const char* const kRows[] = {"1100", "1000", "0002"};
// The engine's resource table holds pointers to such records, so a registered one must stay alive;
// hence a constant at namespace scope.
const BITMAPDATA kBitmap = {4, 3, 3, kPalette, kRows};

TEST(Bitmaps, RegisteredBitmapDrawsAtItsNaturalSize) {
  ASSERT_TRUE(Os2hostRegisterBitmap(0, 901, &kBitmap));
  Scene s(6, 4);
  HBITMAP hbm = GpiLoadBitmap(s.hps, 0, 901, 0, 0);
  ASSERT_NE(hbm, 0u);
  // The lower left corner of the bitmap lands here, which leaves column 0, column 5 and the top
  // row of the 6 x 4 scene white.
  POINTL at{1, 0};
  ASSERT_TRUE(WinDrawBitmap(s.hps, hbm, nullptr, &at, CLR_NEUTRAL, CLR_BACKGROUND, DBM_NORMAL));
  EXPECT_EQ(s.Picture(kLegend),
            "......\n"
            ".bbgg.\n"
            ".bggg.\n"
            ".gggc.\n");
  EXPECT_TRUE(GpiDeleteBitmap(hbm));
  EXPECT_FALSE(GpiDeleteBitmap(hbm));
  EXPECT_FALSE(WinDrawBitmap(s.hps, hbm, nullptr, &at, 0, 0, DBM_NORMAL)) << "a deleted bitmap is stale";
}

TEST(Bitmaps, StretchAndSourceRectangle) {
  ASSERT_TRUE(Os2hostRegisterBitmap(0, 902, &kBitmap));
  Scene s(8, 6);
  HBITMAP hbm = GpiLoadBitmap(s.hps, 0, 902, 0, 0);
  ASSERT_NE(hbm, 0u);
  // Exactly twice 4 x 3, so every bitmap pixel becomes a 2 x 2 block.
  RECTL dst{0, 0, 8, 6};
  ASSERT_TRUE(WinDrawBitmap(s.hps, hbm, nullptr, &dst, 0, 0, DBM_STRETCH));
  EXPECT_EQ(s.Picture(kLegend),
            "bbbbgggg\n"
            "bbbbgggg\n"
            "bbgggggg\n"
            "bbgggggg\n"
            "ggggggcc\n"
            "ggggggcc\n");
  // Only the bitmap's lower-right pixel, bitmap coordinates from the lower left.
  Scene t(2, 2);
  // Right and top edges are exclusive: this is column 3 of the bottom row, the single 2 in kRows.
  RECTL src{3, 0, 4, 1};
  POINTL at{1, 1};
  ASSERT_TRUE(WinDrawBitmap(t.hps, hbm, &src, &at, 0, 0, DBM_NORMAL));
  EXPECT_EQ(t.Picture(kLegend), ".c\n..\n");
  GpiDeleteBitmap(hbm);
}

TEST(Bitmaps, BadDataAndUnknownIdsAreRefused) {
  // Three digits where the width says four; the next array uses index 9 with only three colours.
  const char* const short_row[] = {"110", "1000", "0002"};
  const char* const bad_index[] = {"1100", "1000", "0009"};
  BITMAPDATA a = {4, 3, 3, kPalette, short_row};
  BITMAPDATA b = {4, 3, 3, kPalette, bad_index};
  BITMAPDATA c = {0, 3, 3, kPalette, kRows};
  EXPECT_FALSE(Os2hostRegisterBitmap(0, 903, &a));
  EXPECT_FALSE(Os2hostRegisterBitmap(0, 903, &b));
  EXPECT_FALSE(Os2hostRegisterBitmap(0, 903, &c));
  EXPECT_FALSE(Os2hostRegisterBitmap(0, 903, nullptr));
  Scene s(2, 2);
  // A refused registration must leave nothing behind under its id.
  EXPECT_EQ(GpiLoadBitmap(s.hps, 0, 903, 0, 0), 0u);
  // A valid registration, so the two loads below can fail only for their module or presentation
  // space.
  ASSERT_TRUE(Os2hostRegisterBitmap(0, 904, &kBitmap));
  EXPECT_EQ(GpiLoadBitmap(s.hps, 5, 904, 0, 0), 0u) << "another module's resources";
  EXPECT_EQ(GpiLoadBitmap(0, 0, 904, 0, 0), 0u) << "no presentation space";
}

// Reads a PNG back with libpng: width, height and pixels as 0x00RRGGBB.
bool ReadPng(const std::string& path, Framebuffer* out) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  // Set before PNG_IMAGE_SIZE, which works out the buffer from it: three bytes a pixel, rows
  // packed without padding.
  img.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return false;
  out->Resize(static_cast<int>(img.width), static_cast<int>(img.height));
  // Bytes 12 34 56 (hex) become 0x123456.
  for (size_t i = 0; i < out->pixels.size(); ++i)
    out->pixels[i] = (uint32_t{buf[i * 3]} << 16) | (uint32_t{buf[i * 3 + 1]} << 8) | buf[i * 3 + 2];
  return true;
}

TEST(Png, WrittenFileReadsBackPixelForPixel) {
  Scene s(5, 3);
  RECTL r{0, 0, 2, 1};
  WinFillRect(s.hps, &r, CLR_DARKBLUE);
  // Index 4 is the last column of the first row. Three different channel values here and a fill at
  // the opposite corner make swapped channels or flipped rows show up.
  s.fb.pixels[4] = 0x123456;  // top right corner
  const std::string path = (std::filesystem::path(testing::TempDir()) / "gpi_png_test.png").string();
  std::string error;
  ASSERT_TRUE(WritePng(s.fb, path, &error)) << error;
  Framebuffer back;
  ASSERT_TRUE(ReadPng(path, &back));
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.pixels, s.fb.pixels) << "rows top first, as in the framebuffer";
  std::remove(path.c_str());
}

TEST(Png, FailuresAreReported) {
  Framebuffer empty;
  std::string error;
  EXPECT_FALSE(WritePng(empty, (std::filesystem::path(testing::TempDir()) / "gpi_empty.png").string(), &error));
  EXPECT_FALSE(error.empty());
  Framebuffer fb;
  fb.Resize(2, 2);
  // Cleared so that the earlier message cannot satisfy the check for the path below.
  error.clear();
  EXPECT_FALSE(WritePng(fb, "/nonexistent-dir/x.png", &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace os2host::gpi
