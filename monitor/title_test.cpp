/*
 * Compares whole titles from ComposeTitle with literal strings, so padding and trailing blanks
 * count too. The Title helper fixes the formatter, the date and the time, and passes the caller's
 * toggle through, which lets successive calls continue one alternation.
 */
#include "monitor/title.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "monitor/line_test_support.h"

namespace tarnvik {
namespace {

using linetest::At;
using linetest::Kb24;

// In KB these are 20971520 / 1024 = 20480 and 104857600 / 1024 = 102400.
constexpr uint64_t kSwap = 20971520;
constexpr uint64_t kFree = 104857600;

// Also checks the returned length against the string, because ComposeTitle appends the date and
// time at that offset.
std::string Title(const TitleOptions& o, bool& toggle, uint64_t swap = kSwap, uint64_t free = kFree) {
  Formatter f = Kb24();
  char buffer[kTitleBytes];
  size_t n = ComposeTitle(buffer, sizeof buffer, o, f, toggle, swap, free, At(12, 21, 14, 5, 7));
  EXPECT_EQ(n, std::string(buffer).size());
  return buffer;
}

// The last row asks for seconds with the clock off and expects no time at all.
TEST(Title, EachDisplayMode) {
  struct Case {
    uint32_t mode;
    bool date, clock, seconds;
    const char* want;
  } cases[] = {
      {kModeSwapOnly, true, true, false, " 20.480 KB Swap 12/21 14:05  "},
      {kModeFreeOnly, true, true, false, "102.400 KB Free 12/21 14:05  "},
      {kModeBoth, true, true, false, " 20.480 KB /102.400 KB 12/21 14:05  "},
      {999, true, true, false, " 20.480 KB /102.400 KB 12/21 14:05  "},  // unknown: both
      {kModeSwapOnly, false, false, false, " 20.480 KB Swap "},
      {kModeSwapOnly, false, true, true, " 20.480 KB Swap 14:05:07  "},
      {kModeSwapOnly, true, false, true, " 20.480 KB Swap 12/21 "},
  };
  for (const Case& c : cases) {
    TitleOptions o{c.mode, c.date, c.clock, c.seconds};
    bool toggle = false;
    EXPECT_EQ(Title(o, toggle), c.want) << "mode " << c.mode;
    EXPECT_FALSE(toggle) << "only the alternating mode flips the toggle";
  }
}

TEST(Title, AlternatingStartsWithTheSwapSize) {
  TitleOptions o{kModeAlternating, false, false, false};
  bool toggle = false;
  EXPECT_EQ(Title(o, toggle), " 20.480 KB Swap ");
  EXPECT_EQ(Title(o, toggle), "102.400 KB Free ");
  EXPECT_EQ(Title(o, toggle), " 20.480 KB Swap ");
}

TEST(Title, ADateFormatTheFormatterDoesNotKnowLeavesTheDateOut) {
  Formatter f = Kb24();
  f.Country.DateFormat = 7;
  char buffer[kTitleBytes];
  // With no zero bytes beforehand, a missing terminator would show up in the comparison.
  std::memset(buffer, 'x', sizeof buffer);
  bool toggle = false;
  ComposeTitle(buffer, sizeof buffer, TitleOptions{kModeSwapOnly, true, true, false}, f, toggle, kSwap, kFree,
               At(12, 21, 14, 5));
  EXPECT_STREQ(buffer, " 20.480 KB Swap 14:05  ");
}

// Both sizes exceed 32 bits in bytes: 6 << 30 is 6291456 KB, and a cut to 32 bits would leave
// 2097152 KB.
TEST(Title, SizesPastFourGigabytesAreShownInFull) {
  TitleOptions o{kModeBoth, false, false, false};
  bool toggle = false;
  EXPECT_EQ(Title(o, toggle, 6ull << 30, 3ull << 40), "  6.291.456 KB /  3.221.225.472 KB ");
}

}  // namespace
}  // namespace tarnvik
