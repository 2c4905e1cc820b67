#include "host/drivers/x11/x11_scale.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace os2host::x11 {

void PrintTo(const PixelBox& b, std::ostream* os) {
  *os << "[" << b.x0 << "," << b.x1 << ") x [" << b.top << "," << b.bottom << ")";
}

namespace {

TEST(DisplayScale, ChosenFromXftDpiUnlessOs2hostScaleSaysOtherwise) {
  const struct {
    const char* resources;  // the server's RESOURCE_MANAGER, or null
    const char* env;        // OS2HOST_SCALE, or null
    int scale;
    bool warned;
  } kCases[] = {
      {nullptr, nullptr, 1, false},
      {"Xft.antialias:\t1\n", nullptr, 1, false},  // no dpi named
      {"Xft.dpi:\t96\n", nullptr, 1, false},
      {"Xft.dpi:\t143.9\n", nullptr, 1, false},
      {"Xft.dpi:\t144\n", nullptr, 2, false},
      {"Xcursor.size:\t48\nXft.dpi:\t192\nXft.hinting:\t1\n", nullptr, 2, false},
      {"Xft.dpi:\t239\n", nullptr, 2, false},
      {"Xft.dpi:\t240\n", nullptr, 3, false},
      {"Xft.dpi:\t384\n", nullptr, 3, false},
      {"*dpi:\t192\n", nullptr, 2, false},  // a wildcard names it too
      {"Xft.dpi:\thigh\n", nullptr, 1, false},
      {"Xft.dpi:\t-192\n", nullptr, 1, false},
      {"Xft.dpi:\t192\n", "1", 1, false},  // the user's word wins, either way
      {"Xft.dpi:\t96\n", "2", 2, false},
      {nullptr, "4", 4, false},
      {"Xft.dpi:\t192\n", "", 2, false},  // set but empty: not given
      {"Xft.dpi:\t192\n", "0", 2, true},
      {"Xft.dpi:\t192\n", "5", 2, true},
      {nullptr, "2x", 1, true},
      {nullptr, "-1", 1, true},
      {nullptr, "1.5", 1, true},
      {nullptr, " 2", 1, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.resources ? c.resources : "(none)") + " OS2HOST_SCALE=" + (c.env ? c.env : "(unset)"));
    std::string warning;
    EXPECT_EQ(ChooseScale(XftDpiFromResources(c.resources), c.env, &warning), c.scale);
    EXPECT_EQ(!warning.empty(), c.warned) << warning;
    if (c.warned) {
      EXPECT_NE(warning.find(std::string("OS2HOST_SCALE=\"") + c.env + "\""), std::string::npos) << warning;
      EXPECT_EQ(warning.find('\n'), std::string::npos) << "one line";
    }
  }
}

TEST(DisplayScale, DivisionRoundsDownOnBothSidesOfTheOrigin) {
  EXPECT_EQ(FloorDiv(5, 2), 2);
  EXPECT_EQ(FloorDiv(-1, 2), -1);
  EXPECT_EQ(FloorDiv(-4, 2), -2);
  EXPECT_EQ(FloorDiv(-5, 3), -2);
  EXPECT_EQ(CeilDiv(5, 2), 3);
  EXPECT_EQ(CeilDiv(4, 2), 2);
  EXPECT_EQ(CeilDiv(-5, 2), -2);
}

// A framebuffer whose every pixel differs from every other.
std::vector<uint32_t> Distinct(int w, int h) {
  std::vector<uint32_t> v(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < v.size(); ++i) v[i] = 0x10000u * static_cast<uint32_t>(i + 1) + 7;
  return v;
}

TEST(DisplayScale, EveryPixelBecomesABlockAndOnlyChangedBlocksAreWritten) {
  constexpr int kW = 5, kH = 3;
  constexpr uint32_t kUntouched = 0xdeadbeef;
  for (int k : {2, 3}) {
    SCOPED_TRACE(k);
    // The image is wider than the scaled framebuffer, as a padded row is.
    const size_t stride = static_cast<size_t>(kW * k + 3);
    std::vector<uint32_t> src = Distinct(kW, kH), dst(stride * kH * k, kUntouched);
    const PixelBox all = ScaleIntoImage(src.data(), kW, dst.data(), stride, k, {0, 0, kW, kH}, true);
    EXPECT_EQ(all, (PixelBox{0, 0, kW, kH}));
    for (size_t y = 0; y < static_cast<size_t>(kH * k); ++y)
      for (size_t x = 0; x < stride; ++x)
        ASSERT_EQ(dst[y * stride + x], x < static_cast<size_t>(kW * k) ? src[(y / k) * kW + x / k] : kUntouched)
            << x << "," << y;

    // Nothing changed: nothing written, nothing to send.
    EXPECT_TRUE(ScaleIntoImage(src.data(), kW, dst.data(), stride, k, {0, 0, kW, kH}, false).empty());

    // Two pixels of one row change, one outside the rectangle that is
    // said to have changed: only the one inside is written.
    src[1 * kW + 1] = 1, src[1 * kW + 3] = 3, src[2 * kW + 4] = 4;
    std::vector<uint32_t> before = dst;
    const PixelBox some = ScaleIntoImage(src.data(), kW, dst.data(), stride, k, {0, 0, kW, 2}, false);
    EXPECT_EQ(some, (PixelBox{1, 1, 4, 2}));
    for (size_t y = 0; y < static_cast<size_t>(kH * k); ++y)
      for (size_t x = 0; x < static_cast<size_t>(kW * k); ++x) {
        const size_t sx = x / k, sy = y / k;
        const uint32_t want = sy == 1 && (sx == 1 || sx == 3) ? src[sy * kW + sx] : before[y * stride + x];
        ASSERT_EQ(dst[y * stride + x], want) << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace os2host::x11
