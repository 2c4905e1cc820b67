// The date line of a saved log.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "log/logcommands.h"

namespace tarnvik {
namespace {

// The weekday is copied from tm_wday, not worked out from the date, so each row must give a
// matching one. The first row pins the padding: day 1 gets a space, second 5 a zero.
TEST(SaveDate, IsTwentyFourCharactersWithEnglishNames) {
  struct Case {
    int year, mon, mday, wday, hour, min, sec;
    const char* want;
  } cases[] = {
      {2000, 0, 1, 6, 0, 0, 5, "Sat Jan  1 00:00:05 2000"},
      {2026, 11, 21, 1, 14, 5, 7, "Mon Dec 21 14:05:07 2026"},
      {1999, 8, 30, 4, 23, 59, 59, "Thu Sep 30 23:59:59 1999"},
  };
  for (const Case& c : cases) {
    std::tm t{};
    // tm_year counts from 1900, so 2026 goes in as 126; the table's months are already zero-based.
    t.tm_year = c.year - 1900;
    t.tm_mon = c.mon;
    t.tm_mday = c.mday;
    t.tm_wday = c.wday;
    t.tm_hour = c.hour;
    t.tm_min = c.min;
    t.tm_sec = c.sec;
    char out[25] = {};
    EXPECT_EQ(FormatSaveDate(out, t), 24u);
    EXPECT_EQ(std::string(out), c.want);
  }
}

}  // namespace
}  // namespace tarnvik
