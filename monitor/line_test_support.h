// What the tests of the monitor's lines and title share: a moment of 2026
// and the formatter of the default settings (KB, 24-hour clock).
#ifndef TARNVIK_MONITOR_LINE_TEST_SUPPORT_H
#define TARNVIK_MONITOR_LINE_TEST_SUPPORT_H

#include <ctime>

#include "format/formatter.h"

namespace tarnvik::linetest {

inline std::tm At(int month, int day, int hour, int minute, int second = 0) {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

inline Formatter Kb24() {
  CountryFormats c;
  c.TimeFormat = 1;
  return ProgramFormatter(1024, false, ".", c);
}

}  // namespace tarnvik::linetest

#endif  // TARNVIK_MONITOR_LINE_TEST_SUPPORT_H
