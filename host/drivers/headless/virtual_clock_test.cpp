/*
 * Checks that wall and monotonic time advance together, that setting the wall clock moves only the
 * former, and that broken-down time ignores the time zone.
 */
#include "host/drivers/headless/virtual_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "host/drivers/headless/script.h"

namespace os2host::headless {
namespace {

TEST(VirtualClock, StartsAtTheTurnOfTheCenturyAndMovesOnlyWhenTold) {
  VirtualClock c;
  EXPECT_EQ(c.MonotonicMs(), 0);
  EXPECT_EQ(c.WallMs(), 946684800000);
  c.Advance(1500);
  c.AdvanceTo(1000);  // never backwards
  EXPECT_EQ(c.MonotonicMs(), 1500);
  EXPECT_EQ(c.WallMs(), 946684801500);
}

TEST(VirtualClock, SettingTheWallClockLeavesMonotonicTimeAlone) {
  VirtualClock c;
  // Time has passed before the wall clock is set, so an offset that ignored it would read 2000 ms
  // too late.
  c.Advance(2000);
  int64_t wall;
  ASSERT_TRUE(ParseDateTime("2026-12-21", "14:05:00", &wall));
  c.SetWallMs(wall);
  EXPECT_EQ(c.MonotonicMs(), 2000);
  EXPECT_EQ(c.WallMs(), wall);
  c.Advance(61000);
  EXPECT_EQ(c.WallMs(), wall + 61000);
}

TEST(VirtualClock, LocalTimeIsTheSetTimeWhateverTheZone) {
  setenv("TZ", "America/New_York", 1);
  tzset();
  int64_t wall;
  ASSERT_TRUE(ParseDateTime("2026-12-21", "14:05:09", &wall));
  struct tm t = {};
  // The 999 ms must not push the reading to the next second.
  VirtualClock::LocalTime(wall + 999, &t);
  EXPECT_EQ(t.tm_year, 126);
  EXPECT_EQ(t.tm_mon, 11);
  EXPECT_EQ(t.tm_mday, 21);
  EXPECT_EQ(t.tm_hour, 14);
  EXPECT_EQ(t.tm_min, 5);
  EXPECT_EQ(t.tm_sec, 9);
  EXPECT_EQ(t.tm_wday, 1);  // a Monday
  // -1 / 1000 is 0 in C++, so only the correction for a negative remainder gives second -1, which
  // is 23:59:59 on 31 December 1969.
  VirtualClock::LocalTime(-1, &t);  // rounds down, not towards zero
  EXPECT_EQ(t.tm_year, 69);
  EXPECT_EQ(t.tm_sec, 59);
  unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace os2host::headless
