#include <gtest/gtest.h>

#include <cstdint>

#include "host/pmgpi/raster.h"

namespace os2host::gpi {
namespace {

// Remembered blends must give what blending gives, also when the pixel
// under a coverage or the colour drawn changes between two uses of it.
TEST(OverpaintBlends, GiveWhatBlendingGivesWhateverCameBefore) {
  struct Step {
    uint32_t under, color;
    uint8_t coverage;
  };
  const Step steps[] = {
      {0xFFFFFF, 0x000000, 100},  // first use of a coverage
      {0xFFFFFF, 0x000000, 100},  // the same again, remembered
      {0xCCCCCC, 0x000000, 100},  // another pixel under it
      {0xCCCCCC, 0x000080, 100},  // another colour over it
      {0xFFFFFF, 0x000000, 100},  // back to the first
      {0xFFFFFF, 0x000000, 1},    {0xFFFFFF, 0x000000, 254},
      {0xFF123456, 0x000000, 37},  // bits above the colour in the pixel
      {0x123456, 0xFF000000, 37},  // and in the colour
  };
  OverpaintBlends blends;
  for (const Step& s : steps) {
    uint32_t expected = s.under, got = s.under;
    Blend(&expected, s.coverage, s.color, Mix::Overpaint);
    blends.Blend(&got, s.coverage, s.color);
    EXPECT_EQ(got, expected) << std::hex << s.under << " " << s.color << " " << std::dec << int{s.coverage};
  }
}

}  // namespace
}  // namespace os2host::gpi
