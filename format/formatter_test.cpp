/*
 * Pins the exact text of sizes, dates and times, blanks included. Small helpers configure a
 * Formatter, run one call on a roomy, empty buffer and return the text, so a case is one
 * expression and one expected literal. Column makes the two passes that alignment needs: measure
 * first, then write to the width found. Tests about capacity, null buffers or text already in the
 * buffer call the methods directly.
 */
#include "format/formatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tarnvik {
namespace {

constexpr CountryFormats kMonthDay12{0, 0};
constexpr CountryFormats kDayMonth24{1, 1};

Formatter Program(uint32_t divisor, bool round = false) { return ProgramFormatter(divisor, round, ".", kMonthDay12); }

// The buffer must start as an empty string because FormatSize appends to what is there. f comes by
// value, so a measure made through this helper would be lost to the caller.
std::string Size(Formatter f, uint64_t bytes, int mode = kSizePlain, const char* suffix = nullptr) {
  char buffer[150] = "";
  const size_t n = f.FormatSize(buffer, sizeof buffer, suffix, bytes, mode);
  EXPECT_EQ(n, std::strlen(buffer));
  return buffer;
}

// FormatSize in mode 2 after a measuring pass over the whole column.
std::vector<std::string> Column(Formatter f, std::initializer_list<uint64_t> values) {
  // Starts from zero so that the width comes from these values alone. The widest may be the last,
  // so the measuring loop has to finish before the first line is written.
  f.MaxGroupCount = 0;
  for (uint64_t v : values) f.FormatSize(nullptr, 0, nullptr, v, kSizeMeasure);
  std::vector<std::string> lines;
  for (uint64_t v : values) lines.push_back(Size(f, v, kSizeAligned));
  return lines;
}

std::tm At(int hour, int minute, int second = 0, int day = 21, int month0 = 11) {
  std::tm t{};
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_mday = day;
  t.tm_mon = month0;
  return t;
}

std::string Date(CountryFormats c, int day, int month0) {
  Formatter f;
  f.Country = c;
  char buffer[150] = "";
  f.FormatDate(buffer, sizeof buffer, At(0, 0, 0, day, month0));
  return buffer;
}

std::string Time(CountryFormats c, int hour, int minute, int second, bool withSeconds) {
  Formatter f;
  f.Country = c;
  char buffer[150] = "";
  f.FormatTime(buffer, sizeof buffer, At(hour, minute, second), withSeconds);
  return buffer;
}

// Every example of the size, date and time formats, with the blanks exactly
// as a user sees them.
TEST(Formatter, Examples) {
  Formatter aligned2 = Program(1024);
  aligned2.MaxGroupCount = 2;
  // 1024 bytes become the single digit 1: two blanks fill its group and 2 x 4 stand for the two
  // missing groups, ten in front, which puts it under the last digit of 3.145.728.
  const std::vector<std::string> column = Column(Program(1024), {3221225472u, 1024});

  struct Case {
    const char* what;
    std::function<std::string()> run;
    const char* want;
  };
  // 1536 bytes leave a remainder of 512 after one KB; half the divisor added gives 1024, which
  // reaches the divisor, so rounding yields 2 and truncation 1.
  const Case cases[] = {
      {"KB with suffix", [] { return Size(Program(1024), 20971520, kSizePlain, "free"); }, " 20.480 KB free"},
      {"Byte", [] { return Size(Program(1), 1234567); }, "  1.234.567 "},
      {"zero", [] { return Size(Program(1024), 0); }, "  0 KB "},
      {"1536 truncated", [] { return Size(Program(1024), 1536); }, "  1 KB "},
      {"1536 rounded", [] { return Size(Program(1024, true), 1536); }, "  2 KB "},
      {"1.5 MB rounded", [] { return Size(Program(1048576, true), 1572864); }, "  2 MB "},
      {"1.5 MB truncated", [] { return Size(Program(1048576), 1572864); }, "  1 MB "},
      {"aligned to 2 groups", [&] { return Size(aligned2, 52428800, kSizeAligned); }, "     51.200 KB "},
      {"three digits", [] { return Size(Program(1), 999); }, "999 "},
      {"six digits", [] { return Size(Program(1), 999999); }, "999.999 "},
      {"measured column, large", [&] { return column[0]; }, "  3.145.728 KB "},
      {"measured column, small", [&] { return column[1]; }, "          1 KB "},
      {"date month-day", [] { return Date(kMonthDay12, 21, 11); }, "12/21 "},
      {"date month-day, one digit", [] { return Date(kMonthDay12, 5, 0); }, " 1/5  "},
      {"date day-month", [] { return Date(kDayMonth24, 21, 11); }, "21/12 "},
      {"date day-month, one digit", [] { return Date(kDayMonth24, 5, 0); }, " 5/1  "},
      {"date year-month-day", [] { return Date(CountryFormats{2, 0}, 5, 0); }, " 1/5  "},
      {"24-hour", [] { return Time(kDayMonth24, 14, 5, 7, false); }, "14:05  "},
      {"24-hour with seconds", [] { return Time(kDayMonth24, 14, 5, 7, true); }, "14:05:07  "},
      {"12-hour", [] { return Time(kMonthDay12, 14, 5, 7, false); }, "02:05p "},
      {"12-hour with seconds", [] { return Time(kMonthDay12, 14, 5, 7, true); }, "02:05:07p "},
      {"half past midnight", [] { return Time(kMonthDay12, 0, 30, 0, false); }, "12:30a "},
      {"noon", [] { return Time(kMonthDay12, 12, 0, 0, false); }, "12:00p "},
      {"last second", [] { return Time(kMonthDay12, 23, 59, 59, true); }, "11:59:59p "},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(), c.want) << c.what;
}

TEST(Formatter, SizesBeyond32BitsKeepEveryDigitAndRoundWithoutWrapping) {
  const uint64_t max = UINT64_MAX;
  EXPECT_EQ(Size(Program(1), 4294967296u), "  4.294.967.296 ");
  EXPECT_EQ(Size(Program(1), max), " 18.446.744.073.709.551.615 ");
  EXPECT_EQ(Size(Program(1, true), max), " 18.446.744.073.709.551.615 ");
  // The quotient is 2^54 - 1 with remainder 1023, so it rounds up. Adding 512 to the byte count
  // before dividing would wrap past 2^64 and give 0.
  EXPECT_EQ(Size(Program(1024, true), max), " 18.014.398.509.481.984 KB ");  // 2^54
  // This count is 2^64 - 2^19. Its remainder is exactly half of 2^20, so it is the smallest count
  // that still rounds up to 2^44.
  EXPECT_EQ(Size(Program(1048576, true), max - 1048576 / 2 + 1), " 17.592.186.044.416 MB ");  // 2^44

  const auto lines = Column(Program(1), {max, 1, 4294967296u});
  EXPECT_EQ(lines[0].size(), 4u * (6 + 1));
  for (const std::string& line : lines) EXPECT_EQ(line.size(), lines[0].size()) << "'" << line << "'";
  EXPECT_EQ(lines[1], std::string(26, ' ') + "1 ");
}

TEST(Formatter, MeasuringOnlyWidensMaxGroupCount) {
  Formatter f = Program(1);
  char untouched[16] = "keep";
  EXPECT_EQ(f.FormatSize(untouched, sizeof untouched, "x", 1234567, kSizeMeasure), 0u);
  EXPECT_STREQ(untouched, "keep");
  EXPECT_EQ(f.MaxGroupCount, 2u);
  EXPECT_EQ(f.FormatSize(nullptr, 0, nullptr, 12, kSizeMeasure), 0u);
  EXPECT_EQ(f.MaxGroupCount, 2u) << "a smaller value never narrows the column";
}

// A measure counts exactly the separators the written figure has, at every
// edge of a group and at the largest count.
TEST(Formatter, MeasuringCountsTheGroupsTheFigureIsWrittenWith) {
  // The measure divides by 1000 while the writer derives its groups from the digit count, so a
  // change to one alone can make them disagree at edges such as 999 and 1000.
  for (uint64_t v : {0ull, 9ull, 999ull, 1000ull, 999999ull, 1000000ull, 4294967295ull, 18446744073709551615ull}) {
    Formatter f = Program(1);
    f.MaxGroupCount = 0;
    f.FormatSize(nullptr, 0, nullptr, v, kSizeMeasure);
    const std::string text = Size(f, v);
    EXPECT_EQ(f.MaxGroupCount, static_cast<uint32_t>(std::count(text.begin(), text.end(), '.'))) << text;
  }
}

TEST(Formatter, AnUnmeasuredWiderValueGetsNoPadding) {
  Formatter f = Program(1);
  // Two groups exceed the width of 1, and the unsigned difference 1 - 2 would wrap to a huge
  // padding; the formatter compares before it subtracts. The two blanks left are those that fill
  // the first group.
  f.MaxGroupCount = 1;
  EXPECT_EQ(Size(f, 1234567, kSizeAligned), "  1.234.567 ");
}

TEST(Formatter, NeverWritesPastTheBufferAndAlwaysTerminates) {
  char buffer[64];
  // The '#' bytes behind the terminator reveal a write past the stated capacity, which is smaller
  // than the array.
  auto fill = [&](const char* start) {
    std::memset(buffer, '#', sizeof buffer);
    std::strcpy(buffer, start);
  };
  Formatter f = Program(1024);

  fill("ab");
  // 1234567890 / 1024 is 1205632. A capacity of 8 holds 7 characters and the terminator, so the
  // figure is cut after "1.2"; byte 8 is the first one outside.
  EXPECT_EQ(f.FormatSize(buffer, 8, " free", 1234567890, kSizePlain), 7u);
  EXPECT_STREQ(buffer, "ab  1.2");
  EXPECT_EQ(buffer[8], '#');

  // A column width that nobody measured cannot push the text out either.
  f.MaxGroupCount = UINT32_MAX;
  fill("");
  // The padding comes to 2 + 4 x (2^32 - 1), about 17 billion blanks. It is counted in 64 bits and
  // cut to the 19 that fit, which leaves no room for the digit.
  EXPECT_EQ(f.FormatSize(buffer, 20, "x", 5, kSizeAligned), 19u);
  EXPECT_EQ(std::string(buffer), std::string(19, ' '));
  EXPECT_EQ(buffer[20], '#');

  fill("already full");
  EXPECT_EQ(f.FormatSize(buffer, 13, nullptr, 5, kSizePlain), 12u);
  EXPECT_STREQ(buffer, "already full");

  char date[4];
  EXPECT_EQ(f.FormatDate(date, sizeof date, At(0, 0, 0, 21, 11)), 3u);
  EXPECT_STREQ(date, "12/");
  char stamp[kTimeStampWidth + 1];
  EXPECT_EQ(f.FormatTimeStamp(stamp, sizeof stamp, At(23, 59, 59, 21, 11)), kTimeStampWidth);
  EXPECT_STREQ(stamp, "12/21 11:59:59p ");
}

// A time record is the caller's: figures outside their usual range are
// written whole, at least two characters wide, never cut or wrapped.
TEST(Formatter, DateAndTimeFiguresOutsideTheirRangeAreWrittenWhole) {
  // A month index of -2 is written as -1 because tm_mon counts from 0.
  struct Case {
    std::string got;
    const char* want;
  } cases[] = {
      {Date(kDayMonth24, 123, -2), "123/-1 "},
      {Date(kMonthDay12, -4, 9), "10/-4 "},
      {Time(kDayMonth24, 100, -3, 0, false), "100:-3  "},
      {Time(kDayMonth24, -1, 7, 1234, true), "-1:07:1234  "},
      {Time(kMonthDay12, 0, 0, -5, true), "12:00:-5a "},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Formatter, UnknownDateFormatLeavesTheBufferAsItWas) {
  Formatter f;
  f.Country.DateFormat = 3;
  char buffer[16] = "before";
  EXPECT_EQ(f.FormatDate(buffer, sizeof buffer, At(0, 0)), 6u);
  EXPECT_STREQ(buffer, "before");
}

TEST(Formatter, ExtensionVariantNeverRoundsAndNamesTheUnitById) {
  Formatter f = ExtensionFormatter(kUnitKB, 1, ".", kMonthDay12);
  EXPECT_EQ(f.Divisor, 1024u);
  EXPECT_EQ(Size(f, 1536), "  1 KB ");
  f.SetUnit(kUnitMB);
  EXPECT_EQ(Size(f, 1572864), "  1 MB ");
  f.SetUnit(kUnitByte);
  EXPECT_EQ(Size(f, 1572864), "  1.572.864 ");
  // An unknown id keeps the divisor but shows no unit word.
  f.SetUnit(kUnitKB);
  // Selecting KB first matters: the byte unit left a divisor of 1, and 999 keeps the divisor it
  // finds while still replacing UnitId.
  f.SetUnit(999);
  EXPECT_EQ(f.Divisor, 1024u);
  EXPECT_EQ(Size(f, 20971520), " 20.480 ");

  // A program formatter with the same divisor names the unit by the divisor.
  Formatter p = Program(1024);
  p.UnitId = 999;
  EXPECT_EQ(Size(p, 20971520), " 20.480 KB ");
}

TEST(Formatter, WithoutSeparatorTheLastDigitStaysAndColumnsStillAlign) {
  Formatter f = ExtensionFormatter(kUnitByte, 1, "", kMonthDay12);
  EXPECT_EQ(Size(f, 1234567), "  1234567 ");
  // Without separators a missing group is three blanks: 12 gets one to fill its group and 2 x 3
  // more, so both lines are ten characters long.
  const auto lines = Column(f, {1234567, 12});
  EXPECT_EQ(lines[0], "  1234567 ");
  EXPECT_EQ(lines[1], "       12 ");
}

}  // namespace
}  // namespace tarnvik
