/*
 * Gives the reports their common text services: sending lines, formatting times and sizes, and
 * making process names fit for the log. A report first takes its unit and separator, then measures
 * all its sizes to find the common width, and only then appends aligned values. Unit, divisor,
 * separator and width live in the BrenlockState, and a fresh formatter is made from them for each
 * call. Names are decoded from UTF-8 and written as code page 850, one byte for each character.
 */
#include "extension/report_text.h"

#include <cstring>

#include "log/private_messages.h"

namespace tarnvik {

namespace {

// Unicode of the bytes 0x80 to 0xFF of code page 850.
const uint16_t kCp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,};

// The position in the table gives the byte: U+00E9 stands at index 2 and becomes 0x82. A character
// the code page lacks becomes a question mark.
char Cp850Of(uint32_t codePoint) {
  for (int i = 0; i < 128; ++i)
    if (kCp850High[i] == codePoint) return static_cast<char>(0x80 + i);
  return '?';
}

// The length of the UTF-8 sequence at p (at most n bytes) and its code
// point; 0 when it is not valid UTF-8 (overlong, surrogate, cut off).
size_t DecodeUtf8(const unsigned char* p, size_t n, uint32_t* cp) {
  // Read before n is checked, so n must be at least 1; the loop in LogSafeName sees to that.
  const unsigned char b = p[0];
  size_t len;
  uint32_t v;
  if (b < 0x80) {
    *cp = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    v = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    v = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    v = b & 0x07;
  } else {
    // Left over are continuation bytes, 0xC0 and 0xC1, which could only begin overlong forms, and
    // bytes above 0xF4, which lead past 0x10FFFF.
    return 0;
  }
  if (len > n) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    // Each further byte adds six bits: E2 82 AC starts with 2, grows to 0x82 and ends as 0x20AC.
    v = (v << 6) | (p[i] & 0x3F);
  }
  // The smallest code point that needs each length, indexed by length. E0 80 80 decodes to 0,
  // below 0x800, and is refused as overlong.
  static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kLeast[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}

Formatter ReportFormatter(const BrenlockState& st) {
  CountryFormats country;
  country.DateFormat = st.Country.fsDateFmt;
  country.TimeFormat = st.Country.fsTimeFmt;
  Formatter f = ExtensionFormatter(st.ReportUnit, st.ReportDivisor, st.SeparatorText, country);
  f.MaxGroupCount = st.CommonWidth;
  return f;
}

}  // namespace

// WinSendMsg returns only after the window has handled the message, so callers can reuse their
// line buffer at once.
void SendReportLine(BrenlockState& st, HWND window, const char* line) {
  if (st.SendLine) {
    st.SendLine(window, line);
    return;
  }
  WinSendMsg(window, WM_LOGAPPEND, MPFROMP(const_cast<char*>(line)), MPVOID);
}

void FormatStamp(const BrenlockState& st, LONGLONG t, char* buffer, size_t capacity) {
  std::tm local{};
  HostLocalTime(t, &local);
  ReportFormatter(st).FormatTimeStamp(buffer, capacity, local);
}

void TakeUnitAndSeparator(BrenlockState& st, ULONG unit, ULONG separator) {
  // Only the low byte counts, and a separator of 0 makes an empty string.
  st.SeparatorText[0] = static_cast<char>(separator & 0xFF);
  st.SeparatorText[1] = 0;
  st.ReportUnit = unit;
  st.ReportDivisor = DivisorForUnit(unit, st.ReportDivisor);
}

// Formats into no buffer, just to learn the width. The formatter is a temporary, so the width is
// copied back for the next value. Callers set CommonWidth to 0 before the first value and measure
// every one before printing aligned.
void MeasureSize(BrenlockState& st, uint64_t bytes) {
  Formatter f = ReportFormatter(st);
  f.FormatSize(nullptr, 0, nullptr, bytes, kSizeMeasure);
  st.CommonWidth = f.MaxGroupCount;
}

size_t AppendSize(BrenlockState& st, char* buffer, size_t capacity, const char* suffix, uint64_t bytes,
                  bool aligned) {
  Formatter f = ReportFormatter(st);
  return f.FormatSize(buffer, capacity, suffix, bytes, aligned ? kSizeAligned : kSizePlain);
}

size_t SizeColumnWidth(const BrenlockState& st) {
  const bool unitWord = st.ReportUnit == kUnitKB || st.ReportUnit == kUnitMB;
  // With a CommonWidth of 2 this gives 11, or 14 in KB or MB. ReportProcesses sizes its rules,
  // headings and marks by it, so it has to agree with what AppendSize writes when aligned.
  return 4 * st.CommonWidth + 3 + (unitWord ? 3 : 0);
}

size_t LogSafeName(const char* raw, size_t rawLength, char* out, size_t capacity) {
  if (capacity == 0) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(raw);
  size_t o = 0;
  size_t i = 0;
  // Stops at a zero byte even before rawLength, and keeps one byte of out free for the terminator.
  while (i < rawLength && p[i] != 0 && o + 1 < capacity) {
    uint32_t cp = 0;
    const size_t len = DecodeUtf8(p + i, rawLength - i, &cp);
    if (len == 0) {
      // Just one byte is skipped, so decoding resumes at the next: a, FF, b gives "a?b", and a
      // name cut off after E2 82 ends in two question marks.
      out[o++] = '?';
      ++i;
      continue;
    }
    i += len;
    // Control characters are replaced too, so a line feed in a process name cannot split a log
    // line.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
      out[o++] = '?';
    else if (cp < 0x80)
      out[o++] = static_cast<char>(cp);
    else
      out[o++] = Cp850Of(cp);
  }
  out[o] = 0;
  return o;
}

}  // namespace tarnvik
