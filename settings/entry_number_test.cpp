#include "settings/entry_number.h"

#include <gtest/gtest.h>

namespace tarnvik {
namespace {

// Every entry reads to a number: what the refresh time and the free-space
// limit make of it.
TEST(EntryNumber, RefreshTimeAndLimitFromWhatWasTyped) {
  struct Case {
    const char* text;
    uint32_t wrapped;
    uint32_t seconds;
    uint32_t limit;
  } cases[] = {
      {"", 0, 1, 0},
      {"0", 0, 1, 0},
      {"5", 5, 5, 5},
      {"99", 99, 65, 99},
      {"-1", 4294967295u, 65, 4294967295u},
      {"  +7x", 7, 7, 7},
      // 10^19 - 1 modulo 2^32; as a limit it stops at the largest one.
      {"9999999999999999999", 2313682943u, 65, 4294967295u},
      {"4294967297", 1, 1, 4294967295u},
      {"3000000000", 3000000000u, 65, 3000000000u},
      // The signed spelling an earlier version showed for 3000000000.
      {"-1294967296", 3000000000u, 65, 3000000000u},
      // Only the first 19 characters count: the twentieth digit is not read.
      {"00000000000000000051", 5, 5, 5},
      {"-", 0, 1, 0},
      {"x12", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrapToUnsigned32(ReadEntryNumber(c.text)), c.wrapped);
    EXPECT_EQ(RefreshSecondsFromEntry(c.text), c.seconds);
    EXPECT_EQ(FreeSpaceLimitFromEntry(c.text), c.limit);
  }
}

}  // namespace
}  // namespace tarnvik
