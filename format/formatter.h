// The one look of every size, date and time that the program and its
// extension show. Both build this same code; they differ only in how they
// configure a Formatter:
//
//   - the program divides by its unit divisor, rounds when RoundNumbers is on
//     and picks the unit word by the divisor (ProgramFormatter);
//   - the extension never rounds and picks the unit word by the unit id of
//     its report (ExtensionFormatter); its column width is the formatter's
//     MaxGroupCount.
//
// A Formatter holds no reference to anyone's settings: the owner copies the
// values in when they change, so the library carries no program state.
//
// Buffers are fixed-size arrays in the callers. Every call takes the buffer's
// capacity in bytes, never writes past it and always leaves a terminated
// text; what does not fit is cut off.
#ifndef TARNVIK_FORMAT_FORMATTER_H
#define TARNVIK_FORMAT_FORMATTER_H

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace tarnvik {

// Units are named by the ids of the menu items and radio buttons that choose
// them.
inline constexpr uint32_t kUnitKB = 114;
inline constexpr uint32_t kUnitMB = 115;
inline constexpr uint32_t kUnitByte = 116;

// The divisor of a unit id; an unknown id keeps the current divisor.
uint32_t DivisorForUnit(uint32_t unitId, uint32_t current);

// FormatSize modes.
enum SizeMode : int {
  kSizePlain = 0,    // append the value
  kSizeMeasure = 1,  // only widen MaxGroupCount to the value's group count
  kSizeAligned = 2,  // append the value right-aligned to MaxGroupCount groups
};

enum class UnitWordRule {
  ByDivisor,  // 1024 -> "KB ", 1048576 -> "MB "
  ByUnitId,   // 114 -> "KB ", 115 -> "MB "
};

// The parts of the country information that dates and times follow.
struct CountryFormats {
  uint32_t DateFormat = 0;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  uint32_t TimeFormat = 0;  // 0 12-hour, otherwise 24-hour
};

// A date is 6 characters, a time with seconds 10, a time stamp both.
inline constexpr size_t kDateWidth = 6;
inline constexpr size_t kTimeWithSecondsWidth = 10;
inline constexpr size_t kTimeStampWidth = kDateWidth + kTimeWithSecondsWidth;

struct Formatter {
  uint32_t Divisor = 1024;  // 0 is taken as 1
  bool Rounding = false;    // round half up to the unit
  UnitWordRule UnitWord = UnitWordRule::ByDivisor;
  uint32_t UnitId = kUnitKB;  // only read with UnitWordRule::ByUnitId
  char Separator = '.';       // 0: digit groups are not separated
  CountryFormats Country;

  // The largest number of separator groups measured since the caller last set
  // it to 0. An aligned value spans 4 x (MaxGroupCount + 1) characters from
  // its first blank to the blank after its last digit.
  uint32_t MaxGroupCount = 0;

  // Takes the first character of a separator text; an empty text means none.
  void SetSeparator(const char* text);

  // Sets UnitId and the divisor that goes with it (DivisorForUnit).
  void SetUnit(uint32_t unitId);

  // Appends bytes / Divisor with separators, the unit word and then suffix
  // (which may be null) to the text in buffer, and returns the text's new
  // length. kSizeMeasure touches neither buffer nor suffix (both may be null)
  // and returns 0. A value with more groups than MaxGroupCount gets no
  // alignment blanks in kSizeAligned. Any other mode appends as kSizePlain.
  size_t FormatSize(char* buffer, size_t capacity, const char* suffix, uint64_t bytes, int mode) {
    // Every drive of the list is measured at every refresh: the measure is
    // made where the caller is, its groups counted without writing digits.
    if (mode == kSizeMeasure) {
      uint32_t groups = 0;
      for (uint64_t rest = Quotient(bytes); rest >= 1000; rest /= 1000) ++groups;
      if (groups > MaxGroupCount) MaxGroupCount = groups;
      return 0;
    }
    return AppendSize(buffer, capacity, suffix, bytes, mode);
  }

  // bytes / Divisor, rounded half up when Rounding is on. Computed from
  // quotient and remainder, so a count near 2^64 cannot wrap while the half
  // unit is added.
  uint64_t Quotient(uint64_t bytes) const {
    const uint64_t d = Divisor == 0 ? 1 : Divisor;
    uint64_t q = bytes / d;
    if (Rounding && bytes % d + d / 2 >= d) ++q;
    return q;
  }

  // FormatSize in the modes that append.
  size_t AppendSize(char* buffer, size_t capacity, const char* suffix, uint64_t bytes, int mode);

  // Overwrites buffer with the date: "12/21 ", " 1/5  ". Month-day order
  // unless the country writes the day first. An unknown date format leaves
  // the buffer as it was. Returns the length of the text in buffer.
  size_t FormatDate(char* buffer, size_t capacity, const std::tm& time) const;

  // Overwrites buffer with the time: "14:05  ", "02:05:07p ". Returns the
  // length of the text.
  size_t FormatTime(char* buffer, size_t capacity, const std::tm& time, bool withSeconds) const;

  // Overwrites buffer with the date followed by the time with seconds.
  size_t FormatTimeStamp(char* buffer, size_t capacity, const std::tm& time) const;
};

// The program's configuration: unit word by divisor, rounding as set.
Formatter ProgramFormatter(uint32_t unitDivisor, bool roundNumbers, const char* thousandsSeparator,
                           CountryFormats country);

// The extension's configuration: no rounding, unit word by unit id, the
// divisor derived from the id (an unknown id keeps previousDivisor).
Formatter ExtensionFormatter(uint32_t unitId, uint32_t previousDivisor, const char* separatorText,
                             CountryFormats country);

}  // namespace tarnvik

#endif  // TARNVIK_FORMAT_FORMATTER_H
