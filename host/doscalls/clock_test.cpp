#include <gtest/gtest.h>

#include <cstdlib>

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

TEST_F(ClockTest, RealClockIsTheDefault) {
  os2host::SetClockSource(nullptr);
  LONGLONG before = time(nullptr);
  LONGLONG t = HostTime();
  EXPECT_GE(t, before);
  EXPECT_LE(t, time(nullptr));
}

}  // namespace
