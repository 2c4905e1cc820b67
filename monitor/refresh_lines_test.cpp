/*
 * Checks the extremes line and the change record against their exact texts, in buffers with room
 * to spare and in short ones. The sizes go in as bytes and come out in KB, so 20971520 reads
 * 20.480.
 */
#include "monitor/refresh_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "monitor/line_test_support.h"

namespace tarnvik {
namespace {

using linetest::At;
using linetest::Kb24;

TEST(RefreshLines, ExtremesLine) {
  Formatter f = Kb24();
  char line[kLineBytes];
  BuildExtremesLine(line, sizeof line, f, 20971520, At(12, 21, 14, 5, 7), 10485760, At(12, 21, 13, 0, 0));
  EXPECT_STREQ(line, "SwapMax = 20.480 KB at 14:05:07   SwapMin = 10.240 KB at 13:00:00  ");
}

TEST(RefreshLines, ChangeRecordAlignsBothNumbers) {
  Formatter f = Kb24();
  // A leftover 7 would pad the numbers to 7 * 4 + 3 = 31 characters. Measured afresh, 102.400 has
  // one separator, so both numbers take 1 * 4 + 3 = 7.
  f.MaxGroupCount = 7;  // whatever was measured before does not count
  char size[kLineBytes], free[kLineBytes];
  BuildChangeRecord(size, free, sizeof size, f, 20971520, 104857600, At(12, 21, 14, 5, 7));
  EXPECT_STREQ(size, "12/21 14:05:07  Swap size  : 20.480 KB ");
  EXPECT_STREQ(free, "                Free space :102.400 KB ");

  // Here the free space is the wider figure: two separators make 2 * 4 + 3 = 11 characters, so the
  // 4 gets ten spaces.
  BuildChangeRecord(size, free, sizeof size, f, 4096, 1264123904, At(1, 5, 9, 0, 0));
  EXPECT_STREQ(size, " 1/5  09:00:00  Swap size  :          4 KB ");
  EXPECT_STREQ(free, "                Free space :  1.234.496 KB ");
}

// A short buffer holds the lines' beginnings, terminated; nothing is
// written past it.
TEST(RefreshLines, ShortBuffersGetTheBeginningOfEachLine) {
  const std::string extremes = "SwapMax = 20.480 KB at 14:05:07   SwapMin = 10.240 KB at 13:00:00  ";
  const std::string record = "12/21 14:05:07  Swap size  : 20.480 KB ";
  // Capacity 9 cuts the heading "SwapMax =" by one character and 10 just holds it; 40 is exactly
  // the 39 characters of a record line and its terminator.
  for (size_t capacity : {1u, 9u, 10u, 24u, 40u, 60u}) {
    SCOPED_TRACE(capacity);
    Formatter f = Kb24();
    char line[kLineBytes];
    std::memset(line, '#', sizeof line);
    BuildExtremesLine(line, capacity, f, 20971520, At(12, 21, 14, 5, 7), 10485760, At(12, 21, 13, 0, 0));
    EXPECT_EQ(line, extremes.substr(0, capacity - 1));
    // The first byte beyond the stated capacity must still hold the fill character.
    EXPECT_EQ(line[capacity], '#');

    char size[kLineBytes], free[kLineBytes];
    std::memset(size, '#', sizeof size);
    std::memset(free, '#', sizeof free);
    BuildChangeRecord(size, free, capacity, f, 20971520, 104857600, At(12, 21, 14, 5, 7));
    EXPECT_EQ(size, record.substr(0, capacity - 1));
    EXPECT_EQ(free, std::string("                Free space :102.400 KB ").substr(0, capacity - 1));
    EXPECT_EQ(size[capacity], '#');
    EXPECT_EQ(free[capacity], '#');
  }
}

}  // namespace
}  // namespace tarnvik
