#include "host/doscalls/country.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "bsedossys.h"

namespace os2host {

namespace {

// The conversions of a strftime format in order, with %D, %F, %R, %T, %r and
// %x-like composites expanded, and the literal text that follows each one.
struct Field {
  char conv;
  std::string after;  // literal characters up to the next conversion
};

std::vector<Field> Fields(std::string_view fmt, int depth = 0) {
  std::vector<Field> out;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') {
      if (!out.empty()) out.back().after += fmt[i];
      continue;
    }
    ++i;
    // Flags, width and the E/O modifiers of glibc.
    while (i < fmt.size() && std::strchr("_-0^#", fmt[i])) ++i;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') ++i;
    while (i < fmt.size() && (fmt[i] == 'E' || fmt[i] == 'O')) ++i;
    if (i >= fmt.size()) break;
    char c = fmt[i];
    const char* expand = nullptr;
    switch (c) {
      case 'D': expand = "%m/%d/%y"; break;
      case 'F': expand = "%Y-%m-%d"; break;
      case 'R': expand = "%H:%M"; break;
      case 'T': expand = "%H:%M:%S"; break;
      case 'r': expand = "%I:%M:%S %p"; break;
      case '%': if (!out.empty()) out.back().after += '%'; continue;
      default: break;
    }
    if (expand && depth < 2) {
      for (Field& f : Fields(expand, depth + 1)) out.push_back(std::move(f));
    } else {
      out.push_back({c, {}});
    }
  }
  return out;
}

enum class Part { kDay, kMonth, kYear, kHour12, kHour24, kOther };

Part Classify(char c) {
  switch (c) {
    case 'd': case 'e': case 'j': return Part::kDay;
    case 'm': case 'b': case 'B': case 'h': return Part::kMonth;
    case 'y': case 'Y': case 'C': case 'G': case 'g': return Part::kYear;
    case 'I': case 'l': return Part::kHour12;
    case 'H': case 'k': return Part::kHour24;
    default: return Part::kOther;
  }
}

char FirstSeparator(const std::string& after, char fallback) {
  // A separator the country record can carry: one printable ASCII character.
  if (after.size() == 1 && static_cast<unsigned char>(after[0]) >= 0x21 && static_cast<unsigned char>(after[0]) < 0x7f)
    return after[0];
  if (!after.empty() && after[0] == ' ') return ' ';
  return fallback;
}

}  // namespace

unsigned DateOrderFromFormat(std::string_view d_fmt) {
  for (const Field& f : Fields(d_fmt)) {
    switch (Classify(f.conv)) {
      case Part::kYear: return 2;
      case Part::kDay: return 1;
      case Part::kMonth: return 0;
      default: break;
    }
  }
  return 0;
}

char DateSeparatorFromFormat(std::string_view d_fmt) {
  for (const Field& f : Fields(d_fmt)) {
    Part p = Classify(f.conv);
    if (p == Part::kDay || p == Part::kMonth || p == Part::kYear) return FirstSeparator(f.after, '/');
  }
  return '/';
}

unsigned TimeFormatFromFormat(std::string_view t_fmt) {
  for (const Field& f : Fields(t_fmt)) {
    Part p = Classify(f.conv);
    if (p == Part::kHour12) return 0;
    if (p == Part::kHour24) return 1;
  }
  return 1;
}

char TimeSeparatorFromFormat(std::string_view t_fmt) {
  for (const Field& f : Fields(t_fmt)) {
    Part p = Classify(f.conv);
    if (p == Part::kHour12 || p == Part::kHour24) return FirstSeparator(f.after, ':');
  }
  return ':';
}

std::string SingleByteSeparator(std::string_view s) {
  if (s.empty()) return {};
  if (s.size() == 1) return static_cast<unsigned char>(s[0]) < 0x80 ? std::string(s) : std::string();
  // The spaces that locales use to group digits.
  if (s == "\xc2\xa0" || s == "\xe2\x80\xaf" || s == "\xe2\x80\x89") return " ";
  if (s == "\xe2\x80\x99") return "'";  // right single quotation mark
  return {};
}

namespace {

// The locale a program would get from setlocale(LC_ALL, ""), category by
// category: one whose locale is missing stays "C", as it does for a program
// whose setlocale failed.
locale_t EnvironmentLocale() {
  locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (!loc) return loc;
  if (locale_t all = newlocale(LC_ALL_MASK, "", loc)) return all;
  const int masks[] = {LC_CTYPE_MASK, LC_NUMERIC_MASK, LC_TIME_MASK, LC_MONETARY_MASK, LC_TELEPHONE_MASK};
  for (int mask : masks)
    if (locale_t next = newlocale(mask, "", loc)) loc = next;
  return loc;
}

void CopyField(char* dst, size_t size, const std::string& src) {
  std::memset(dst, 0, size);
  std::memcpy(dst, src.data(), std::min(src.size(), size - 1));
}

// The currency symbol, cut at a character boundary to what the field holds.
std::string FitUtf8(std::string s, size_t max) {
  if (s.size() <= max) return s;
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xc0) == 0x80) --n;
  return s.substr(0, n);
}

ULONG CodePageOf(const char* codeset) {
  struct Known {
    const char* name;
    ULONG cp;
  };
  static const Known kKnown[] = {{"UTF-8", 1208},       {"ISO-8859-1", 819}, {"ISO-8859-15", 923},
                                 {"ANSI_X3.4-1968", 437}, {"CP1252", 1252},    {"ISO-8859-2", 912}};
  for (const Known& k : kKnown)
    if (codeset && std::strcmp(codeset, k.name) == 0) return k.cp;
  return 0;
}

// The variables that choose the environment's locale, as one key: the
// answer is the same as long as they are.
std::string LocaleEnvironment() {
  static const char* const kNames[] = {"LC_ALL",     "LC_CTYPE",     "LC_NUMERIC", "LC_TIME",
                                       "LC_MONETARY", "LC_TELEPHONE", "LANG",       "LOCPATH"};
  std::string key;
  for (const char* name : kNames) {
    const char* v = std::getenv(name);
    key += v ? v : "\x01";  // unset differs from empty
    key += '\0';
  }
  return key;
}

// The country information of the environment's locale. Loading a locale
// opens and maps a file per category; the program and its extension both
// ask at start-up, so the answer is kept for as long as the variables that
// chose it stay the same.
APIRET EnvironmentCountryInfo(COUNTRYINFO* out) {
  static std::mutex lock;
  static std::string cachedKey;
  static COUNTRYINFO cached;
  static bool have = false;
  std::string key = LocaleEnvironment();
  std::lock_guard<std::mutex> hold(lock);
  if (have && key == cachedKey) {
    *out = cached;
    return NO_ERROR;
  }
  locale_t loc = EnvironmentLocale();
  if (!loc) return ERROR_NOT_ENOUGH_MEMORY;

  COUNTRYINFO info;
  std::memset(&info, 0, sizeof info);
  // The country number is the telephone prefix, as on the original platform
  // (1 United States, 49 Germany); a locale without one counts as 1.
  int prefix = std::atoi(nl_langinfo_l(_NL_TELEPHONE_INT_PREFIX, loc));
  info.country = prefix > 0 ? static_cast<ULONG>(prefix) : 1u;
  info.codepage = CodePageOf(nl_langinfo_l(CODESET, loc));

  const char* d_fmt = nl_langinfo_l(D_FMT, loc);
  const char* t_fmt = nl_langinfo_l(T_FMT, loc);
  info.fsDateFmt = DateOrderFromFormat(d_fmt);
  info.szDateSeparator[0] = DateSeparatorFromFormat(d_fmt);
  info.fsTimeFmt = static_cast<UCHAR>(TimeFormatFromFormat(t_fmt));
  info.szTimeSeparator[0] = TimeSeparatorFromFormat(t_fmt);

  CopyField(info.szThousandsSeparator, sizeof info.szThousandsSeparator,
            SingleByteSeparator(nl_langinfo_l(THOUSEP, loc)));
  std::string decimal = SingleByteSeparator(nl_langinfo_l(RADIXCHAR, loc));
  CopyField(info.szDecimal, sizeof info.szDecimal, decimal.empty() ? "." : decimal);
  CopyField(info.szDataSeparator, sizeof info.szDataSeparator, decimal == "," ? ";" : ",");
  CopyField(info.szCurrency, sizeof info.szCurrency, FitUtf8(nl_langinfo_l(CURRENCY_SYMBOL, loc), 4));

  // CHAR_MAX is the locale's "not specified" (the C locale has no currency).
  char precedes = *nl_langinfo_l(P_CS_PRECEDES, loc);
  char space = *nl_langinfo_l(P_SEP_BY_SPACE, loc);
  char digits = *nl_langinfo_l(FRAC_DIGITS, loc);
  info.fsCurrencyFmt = static_cast<UCHAR>((precedes == 0 ? 1 : 0) | (space == 1 ? 2 : 0));
  info.cDecimalPlace = static_cast<UCHAR>(digits >= 0 && digits < 10 ? digits : 2);
  freelocale(loc);
  cached = info;
  cachedKey = std::move(key);
  have = true;
  *out = info;
  return NO_ERROR;
}

}  // namespace

}  // namespace os2host

extern "C" APIRET APIENTRY DosQueryCtryInfo(ULONG cb, PCOUNTRYCODE pcc, PCOUNTRYINFO pci, PULONG pcbActual) {
  using namespace os2host;
  if (!pcc || !pci || !pcbActual) return ERROR_INVALID_PARAMETER;
  COUNTRYINFO info;
  if (APIRET rc = EnvironmentCountryInfo(&info); rc != NO_ERROR) return rc;
  ULONG n = cb < sizeof info ? cb : static_cast<ULONG>(sizeof info);
  std::memcpy(pci, &info, n);
  *pcbActual = n;
  return NO_ERROR;
}
