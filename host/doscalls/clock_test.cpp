#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "bsedossys.h"
#include "host/doscalls/clock.h"

namespace {

// A clock that moves only when slept on.
class FakeClock : public os2host::ClockSource {
 public:
  explicit FakeClock(int64_t wall) : wall_(wall) {}
  int64_t WallMs() override { return wall_; }
  int64_t MonotonicMs() override { return mono_; }
  void SleepMs(int64_t ms) override {
    wall_ += ms;
    mono_ += ms;
  }
  int64_t wall_, mono_ = 1000;
};

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    old_tz_ = tz ? tz : "";
    had_tz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    os2host::SetClockSource(nullptr);
    if (had_tz_) setenv("TZ", old_tz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  std::string old_tz_;
  bool had_tz_ = false;
};

// The documented layout.
static_assert(sizeof(DATETIME) == 11);
static_assert(offsetof(DATETIME, day) == 4 && offsetof(DATETIME, year) == 6);
static_assert(offsetof(DATETIME, timezone) == 8 && offsetof(DATETIME, weekday) == 10);

TEST_F(ClockTest, EverythingFollowsTheClockSource) {
  // 2026-12-21 14:05:07.890 UTC, a Monday.
  FakeClock clock(1797861907890);
  os2host::SetClockSource(&clock);
  EXPECT_EQ(HostTime(), 1797861907);

  DATETIME dt;
  ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
  EXPECT_EQ(dt.year, 2026);
  EXPECT_EQ(dt.month, 12);
  EXPECT_EQ(dt.day, 21);
  EXPECT_EQ(dt.hours, 14);
  EXPECT_EQ(dt.minutes, 5);
  EXPECT_EQ(dt.seconds, 7);
  EXPECT_EQ(dt.hundredths, 89);
  EXPECT_EQ(dt.weekday, 1);
  EXPECT_EQ(dt.timezone, 0);

  // DosSleep waits on the clock: the fake one moves instead of sleeping.
  EXPECT_EQ(DosSleep(61000), NO_ERROR);
  EXPECT_EQ(os2host::HostMonotonicMs(), 62000);
  struct tm tm;
  ASSERT_TRUE(HostLocalTime(HostTime(), &tm));
  EXPECT_EQ(tm.tm_min, 6);
  EXPECT_EQ(tm.tm_sec, 8);
}

TEST_F(ClockTest, LocalTimeUsesTheTimeZone) {
  setenv("TZ", "EST5", 1);
  tzset();
  FakeClock clock(1797861907890);
  os2host::SetClockSource(&clock);
  DATETIME dt;
  ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
  EXPECT_EQ(dt.hours, 9);
  EXPECT_EQ(dt.timezone, 300) << "minutes behind UTC";
  struct tm tm;
  EXPECT_FALSE(HostLocalTime(INT64_MAX, &tm));
  EXPECT_EQ(HostLocalTime(0, nullptr), FALSE);
}

// A refresh converts the time of every second: each conversion is the C
// library's, in whatever zone is set, across a change of the offset, in a
// zone whose offset has seconds, and after the zone changes within a minute.
TEST_F(ClockTest, LocalTimeIsTheLibrarysAtEverySecond) {
  struct Case {
    const char* tz;
    int64_t from;  // seconds since the epoch
  } cases[] = {
      {"UTC", 1797861900},
      {"EST5EDT,M3.2.0,M11.1.0", 1772953140},  // 2026-03-08 06:59 UTC: clocks go forward at its end
      {"EST5EDT,M3.2.0,M11.1.0", 1793512740},  // 2026-11-01 05:59 UTC: and back
      {"XST-0:30:30", 1797861900},             // an offset of whole seconds
  };
  for (const auto& c : cases) {
    setenv("TZ", c.tz, 1);
    tzset();
    for (int64_t t = c.from - 5; t < c.from + 125; ++t) {
      struct tm ours, libc;
      ASSERT_TRUE(HostLocalTime(t, &ours));
      const time_t tt = static_cast<time_t>(t);
      ASSERT_NE(localtime_r(&tt, &libc), nullptr);
      ASSERT_EQ(std::mktime(&ours), std::mktime(&libc)) << c.tz << " at " << t;
      ASSERT_EQ(ours.tm_sec, libc.tm_sec) << c.tz << " at " << t;
      ASSERT_EQ(ours.tm_min, libc.tm_min) << c.tz << " at " << t;
      ASSERT_EQ(ours.tm_hour, libc.tm_hour) << c.tz << " at " << t;
      ASSERT_EQ(ours.tm_isdst, libc.tm_isdst) << c.tz << " at " << t;
      ASSERT_EQ(ours.tm_gmtoff, libc.tm_gmtoff) << c.tz << " at " << t;
    }
  }
  // The zone changes in the middle of a minute already converted.
  struct tm tm;
  setenv("TZ", "UTC", 1);
  tzset();
  ASSERT_TRUE(HostLocalTime(1797861907, &tm));
  setenv("TZ", "EST5", 1);
  tzset();
  ASSERT_TRUE(HostLocalTime(1797861908, &tm));
  EXPECT_EQ(tm.tm_hour, 9);
  EXPECT_EQ(tm.tm_sec, 8);
}

TEST_F(ClockTest, RealClockIsTheDefault) {
  os2host::SetClockSource(nullptr);
  LONGLONG before = time(nullptr);
  LONGLONG t = HostTime();
  EXPECT_GE(t, before);
  EXPECT_LE(t, time(nullptr));
}

}  // namespace
