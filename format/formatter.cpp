#include "format/formatter.h"

#include <charconv>
#include <cstring>

namespace tarnvik {

namespace {

// Appends to a terminated text in a fixed buffer and silently stops at its
// end, so that a value too long for the buffer is cut, never overrun.
class Appender {
 public:
  Appender(char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {
    length_ = strnlen(buffer, capacity);
    // A buffer without a terminator is taken as full: nothing is written.
    full_ = length_ + 1 >= capacity;
  }

  void put(char c) {
    if (full_) return;
    buffer_[length_++] = c;
    buffer_[length_] = '\0';
    full_ = length_ + 1 >= capacity_;
  }

  // A title and a drive line are put together at every refresh: runs are
  // copied whole, as far as the room goes.
  void repeat(char c, uint64_t count) {
    if (full_) return;
    const size_t n = static_cast<size_t>(count < Room() ? count : Room());
    std::memset(buffer_ + length_, c, n);
    Advance(n);
  }

  void text(const char* s) {
    if (s == nullptr || full_) return;
    run(s, strnlen(s, Room()));
  }

  // n characters whose count is known, as far as the room goes.
  void run(const char* s, size_t n) {
    if (full_) return;
    if (n > Room()) n = Room();
    std::memcpy(buffer_ + length_, s, n);
    Advance(n);
  }

  size_t length() const { return length_; }

 private:
  size_t Room() const { return capacity_ - 1 - length_; }
  void Advance(size_t n) {
    length_ += n;
    buffer_[length_] = '\0';
    full_ = length_ + 1 >= capacity_;
  }

  char* buffer_;
  size_t capacity_;
  size_t length_ = 0;
  bool full_ = false;
};

// The unit word and its blank ("KB ", "MB "), or none; three characters.
const char* UnitWordOf(const Formatter& f) {
  const uint32_t key = f.UnitWord == UnitWordRule::ByDivisor ? f.Divisor : f.UnitId;
  if (f.UnitWord == UnitWordRule::ByDivisor) {
    if (key == 1024) return "KB ";
    if (key == 1048576) return "MB ";
  } else {
    if (key == kUnitKB) return "KB ";
    if (key == kUnitMB) return "MB ";
  }
  return nullptr;
}

// Writes v at out at least two characters wide, as "%2d", "%02d" or "%-2d"
// would (fill ' ' or '0' before it, or blanks after it when leftAligned),
// and returns the end. Dates and times are made at every refresh, so their
// numbers are not written through a format string. out has room for 11.
char* PutNumber(char* out, int v, char fill, bool leftAligned) {
  // A date's or a time's number, one or two digits, as nearly all are.
  if (v >= 0 && v < 100) {
    if (v >= 10) {
      *out++ = static_cast<char>('0' + v / 10);
      *out++ = static_cast<char>('0' + v % 10);
    } else if (leftAligned) {
      *out++ = static_cast<char>('0' + v);
      *out++ = ' ';
    } else {
      *out++ = fill;
      *out++ = static_cast<char>('0' + v);
    }
    return out;
  }
  char digits[12];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
  const size_t n = static_cast<size_t>(end - digits);
  if (n < 2 && !leftAligned) *out++ = fill;
  std::memcpy(out, digits, n);
  out += n;
  if (n < 2 && leftAligned) *out++ = ' ';
  return out;
}

// Writes the n characters of text over buffer, as far as the room goes.
size_t Overwrite(char* buffer, size_t capacity, const char* text, size_t n) {
  if (buffer == nullptr || capacity == 0) return 0;
  buffer[0] = '\0';
  Appender out(buffer, capacity);
  out.run(text, n);
  return out.length();
}

}  // namespace

uint32_t DivisorForUnit(uint32_t unitId, uint32_t current) {
  switch (unitId) {
    case kUnitByte:
      return 1;
    case kUnitKB:
      return 1024;
    case kUnitMB:
      return 1048576;
    default:
      return current;
  }
}

void Formatter::SetSeparator(const char* text) { Separator = text == nullptr ? '\0' : text[0]; }

void Formatter::SetUnit(uint32_t unitId) {
  UnitId = unitId;
  Divisor = DivisorForUnit(unitId, Divisor);
}

size_t Formatter::AppendSize(char* buffer, size_t capacity, const char* suffix, uint64_t bytes, int mode) {
  const uint64_t q = Quotient(bytes);
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, q);
  (void)ec;  // 20 digits at most: always fits
  const size_t count = static_cast<size_t>(end - digits);
  const uint32_t groups = static_cast<uint32_t>((count - 1) / 3);
  if (buffer == nullptr || capacity == 0) return 0;

  // The figure is put together apart and appended as one run: a title and
  // a drive line are made at every refresh.
  const size_t lead = count % 3;
  char figure[32];  // 20 digits, 6 separators and a blank at most
  char* f = figure;
  size_t next = 0;
  size_t take = lead == 0 ? 3 : lead;
  while (next < count) {
    for (size_t i = 0; i < take; ++i) *f++ = digits[next + i];
    next += take;
    take = 3;
    // Every group but the last is followed by the separator, the last by a
    // blank.
    if (next < count) {
      if (Separator != '\0') *f++ = Separator;
    } else {
      *f++ = ' ';
    }
  }
  Appender out(buffer, capacity);
  // The first group is filled up to three characters with blanks.
  uint64_t blanks = lead == 0 ? 0 : 3 - lead;
  if (mode == kSizeAligned && MaxGroupCount > groups) {
    // One group is three digits and its separator; without a separator a
    // column still lines up when each missing group is three blanks.
    const uint64_t groupWidth = Separator != '\0' ? 4 : 3;
    blanks += (static_cast<uint64_t>(MaxGroupCount) - groups) * groupWidth;
  }
  out.repeat(' ', blanks);
  out.run(figure, static_cast<size_t>(f - figure));
  if (const char* word = UnitWordOf(*this)) out.run(word, 3);
  out.text(suffix);
  return out.length();
}

size_t Formatter::FormatDate(char* buffer, size_t capacity, const std::tm& time) const {
  int first = 0;
  int second = 0;
  switch (Country.DateFormat) {
    case 0:
    case 2:
      first = time.tm_mon + 1;
      second = time.tm_mday;
      break;
    case 1:
      first = time.tm_mday;
      second = time.tm_mon + 1;
      break;
    default:
      return buffer == nullptr || capacity == 0 ? 0 : strnlen(buffer, capacity);
  }
  char text[32];
  char* out = PutNumber(text, first, ' ', false);
  *out++ = '/';
  out = PutNumber(out, second, ' ', true);
  *out++ = ' ';
  return Overwrite(buffer, capacity, text, static_cast<size_t>(out - text));
}

size_t Formatter::FormatTime(char* buffer, size_t capacity, const std::tm& time, bool withSeconds) const {
  int hour = time.tm_hour;
  char marker = ' ';
  if (Country.TimeFormat == 0) {
    marker = hour >= 12 ? 'p' : 'a';
    if (hour == 0) hour = 12;
    if (hour > 12) hour -= 12;
  }
  char text[48];
  char* out = PutNumber(text, hour, '0', false);
  *out++ = ':';
  out = PutNumber(out, time.tm_min, '0', false);
  if (withSeconds) {
    *out++ = ':';
    out = PutNumber(out, time.tm_sec, '0', false);
  }
  *out++ = marker;
  *out++ = ' ';
  return Overwrite(buffer, capacity, text, static_cast<size_t>(out - text));
}

size_t Formatter::FormatTimeStamp(char* buffer, size_t capacity, const std::tm& time) const {
  char date[32];
  char clock[48];
  date[0] = '\0';
  FormatDate(date, sizeof date, time);
  FormatTime(clock, sizeof clock, time, true);
  if (buffer == nullptr || capacity == 0) return 0;
  buffer[0] = '\0';
  Appender out(buffer, capacity);
  out.text(date);
  out.text(clock);
  return out.length();
}

Formatter ProgramFormatter(uint32_t unitDivisor, bool roundNumbers, const char* thousandsSeparator,
                           CountryFormats country) {
  Formatter f;
  f.Divisor = unitDivisor;
  f.Rounding = roundNumbers;
  f.UnitWord = UnitWordRule::ByDivisor;
  f.SetSeparator(thousandsSeparator);
  f.Country = country;
  return f;
}

Formatter ExtensionFormatter(uint32_t unitId, uint32_t previousDivisor, const char* separatorText,
                             CountryFormats country) {
  Formatter f;
  f.Divisor = previousDivisor;
  f.Rounding = false;
  f.UnitWord = UnitWordRule::ByUnitId;
  f.SetUnit(unitId);
  f.SetSeparator(separatorText);
  f.Country = country;
  return f;
}

}  // namespace tarnvik
