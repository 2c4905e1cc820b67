/*
 * Runs the strftime format readers on literal formats, then DosQueryCtryInfo on locales picked
 * through the environment. The fixture clears five locale variables before each test and restores
 * them afterwards, so a test starts without them and sets what it needs. Query puts the locale's
 * name in LANG and fetches the whole record, while category variables and LC_ALL are left for the
 * test to set. The tests that want German call HaveGermanLocale first, since it may have to build
 * the locale, and locales that cannot be loaded are skipped.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>
#include <string>

#include "bsedossys.h"
#include "host/doscalls/country.h"
#include "host/doscalls/testdata/test_support.h"

namespace {

// The documented layout.
static_assert(sizeof(COUNTRYINFO) == 44);
// The currency field runs from 12 to 17, five bytes: up to four of symbol and the terminating
// zero.
static_assert(offsetof(COUNTRYINFO, szCurrency) == 12 && offsetof(COUNTRYINFO, szThousandsSeparator) == 17);
static_assert(offsetof(COUNTRYINFO, fsCurrencyFmt) == 25 && offsetof(COUNTRYINFO, fsTimeFmt) == 27);
static_assert(offsetof(COUNTRYINFO, szDataSeparator) == 32 && offsetof(COUNTRYINFO, abReserved2) == 34);

TEST(LocaleFormats, DateOrderAndSeparators) {
  // The first date conversion decides the order, and the text right after it the separator. In the
  // format with Chinese characters that text is three bytes long, so the separator falls back to
  // '/'. Flags and modifiers such as %-m and %Od are stepped over.
  struct Case {
    const char* d_fmt;
    unsigned order;
    char sep;
  } cases[] = {
      {"%m/%d/%y", 0, '/'},  {"%d.%m.%Y", 1, '.'}, {"%Y-%m-%d", 2, '-'}, {"%D", 0, '/'},
      {"%F", 2, '-'},        {"%e/%-m/%Y", 1, '/'}, {"%Y年%m月%d日", 2, '/'}, {"%Od.%Om.%EY", 1, '.'},
      {"%b %d %Y", 0, ' '},  {"", 0, '/'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os2host::DateOrderFromFormat(c.d_fmt), c.order) << c.d_fmt;
    EXPECT_EQ(os2host::DateSeparatorFromFormat(c.d_fmt), c.sep) << c.d_fmt;
  }
}

TEST(LocaleFormats, ClockAndSeparators) {
  struct Case {
    const char* t_fmt;
    unsigned fmt;
    char sep;
  } cases[] = {
      {"%H:%M:%S", 1, ':'}, {"%T", 1, ':'}, {"%r", 0, ':'}, {"%I:%M:%S %p", 0, ':'},
      {"%l.%M %p", 0, '.'}, {"%k.%M", 1, '.'}, {"%Hh%M", 1, 'h'}, {"", 1, ':'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os2host::TimeFormatFromFormat(c.t_fmt), c.fmt) << c.t_fmt;
    EXPECT_EQ(os2host::TimeSeparatorFromFormat(c.t_fmt), c.sep) << c.t_fmt;
  }
}

TEST(LocaleFormats, SeparatorsFitOneByte) {
  EXPECT_EQ(os2host::SingleByteSeparator(""), "");
  EXPECT_EQ(os2host::SingleByteSeparator("."), ".");
  EXPECT_EQ(os2host::SingleByteSeparator("\xe2\x80\xaf"), " ");  // narrow no-break space
  EXPECT_EQ(os2host::SingleByteSeparator("\xe2\x80\x99"), "'");
  // Two bytes that are not among the known spaces or the quotation mark give an empty string, not
  // a cut sequence.
  EXPECT_EQ(os2host::SingleByteSeparator("\xd9\xac"), "");  // Arabic thousands separator
}

class CtryInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LANG"}) {
      const char* x = std::getenv(v);
      // An unset variable is kept as nullopt, apart from an empty one, so that TearDown can unset
      // it again.
      saved_.push_back({v, x ? std::optional<std::string>(x) : std::nullopt});
      unsetenv(v);
    }
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  // Country information for LANG=lang; false when the locale is not on this
  // machine.
  bool Query(const char* lang, COUNTRYINFO* ci) {
    // The probe is needed because DosQueryCtryInfo does not report a missing locale: its
    // categories stay "C" and the call still returns NO_ERROR.
    if (locale_t l = newlocale(LC_ALL_MASK, lang, static_cast<locale_t>(0))) freelocale(l);
    else return false;
    setenv("LANG", lang, 1);
    COUNTRYCODE cc{0, 0};
    ULONG got = 0;
    // The filler makes a byte that the call fails to write show up as 0x55 instead of a plausible
    // zero.
    std::memset(ci, 0x55, sizeof *ci);
    EXPECT_EQ(DosQueryCtryInfo(sizeof *ci, &cc, ci, &got), NO_ERROR);
    EXPECT_EQ(got, 44u);
    return true;
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(CtryInfoTest, CLocaleHasNoThousandsSeparatorAndLeavesTheProcessLocale) {
  // Copied into a string, because later setlocale calls may overwrite the buffer it returns.
  std::string before = setlocale(LC_ALL, nullptr);
  for (const char* lang : {"C.UTF-8", "POSIX"}) {
    SCOPED_TRACE(lang);
    COUNTRYINFO ci;
    ASSERT_TRUE(Query(lang, &ci));
    EXPECT_STREQ(ci.szThousandsSeparator, "");
    EXPECT_STREQ(ci.szDecimal, ".");
    EXPECT_EQ(ci.fsDateFmt, 0u);
    EXPECT_EQ(ci.fsTimeFmt, 1);
    EXPECT_STREQ(ci.szTimeSeparator, ":");
    EXPECT_EQ(ci.abReserved2[4], 0) << "the reserved bytes are cleared";
  }
  EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
}

// de_DE.UTF-8 as the machine has it, or else compiled into a directory of
// the tests' own when the locale sources are installed (LOCPATH).
bool HaveGermanLocale() {
  // The static runs the search and the build once per process; later calls get the same answer.
  static bool have = [] {
    if (locale_t l = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0))) {
      freelocale(l);
      return true;
    }
    if (access("/usr/share/i18n/locales/de_DE", R_OK) != 0) return false;
    std::string dir = os2host::testing::MakeTempDir("locale");
    std::string cmd = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    setenv("LOCPATH", dir.c_str(), 1);
    // The atexit handler must be a lambda without captures, so the path lives in a static that it
    // can still reach at exit.
    static std::string made = dir;
    std::atexit([] { std::filesystem::remove_all(made); });
    return true;
  }();
  return have;
}

TEST_F(CtryInfoTest, CategoryVariablesOverrideLang) {
  if (!HaveGermanLocale()) GTEST_SKIP() << "no de_DE.UTF-8 and no locale sources to make it";
  COUNTRYINFO ci;
  ASSERT_TRUE(Query("de_DE.UTF-8", &ci));
  EXPECT_STREQ(ci.szThousandsSeparator, ".");
  EXPECT_STREQ(ci.szDecimal, ",");
  EXPECT_STREQ(ci.szDataSeparator, ";");
  EXPECT_STREQ(ci.szDateSeparator, ".");
  EXPECT_EQ(ci.fsDateFmt, 1u);
  EXPECT_EQ(ci.country, 49u);
  // One category of its own, as setlocale(LC_ALL, "") would take it.
  setenv("LC_NUMERIC", "C.UTF-8", 1);
  // Only the numeric category leaves German: the thousands separator goes, while the date order
  // stays 1 from LANG.
  ASSERT_TRUE(Query("de_DE.UTF-8", &ci));
  EXPECT_STREQ(ci.szThousandsSeparator, "");
  EXPECT_EQ(ci.fsDateFmt, 1u);
  // LC_ALL wins over everything.
  setenv("LC_ALL", "C.UTF-8", 1);
  ASSERT_TRUE(Query("de_DE.UTF-8", &ci));
  EXPECT_EQ(ci.fsDateFmt, 0u);
}

TEST_F(CtryInfoTest, ShortBufferGetsThePrefix) {
  setenv("LANG", "C.UTF-8", 1);
  COUNTRYCODE cc{0, 0};
  unsigned char buf[44];
  std::memset(buf, 0xee, sizeof buf);
  ULONG got = 0;
  // With cb at 8 only bytes 0 to 7 are copied, so buf[8] must keep its filler.
  ASSERT_EQ(DosQueryCtryInfo(8, &cc, reinterpret_cast<PCOUNTRYINFO>(buf), &got), NO_ERROR);
  EXPECT_EQ(got, 8u);
  EXPECT_EQ(buf[8], 0xee);
}

TEST_F(CtryInfoTest, GermanAndAmericanLocales) {
  struct Case {
    const char* lang;
    const char* thousands;
    ULONG date_fmt;
    UCHAR time_fmt;
    ULONG country;
  } cases[] = {{"de_DE.UTF-8", ".", 1, 1, 49}, {"en_US.UTF-8", ",", 0, 0, 1}};
  // Called for its effect, since it may set LOCPATH; a missing German locale is passed over by
  // Query below.
  HaveGermanLocale();
  int ran = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    COUNTRYINFO ci;
    if (!Query(c.lang, &ci)) continue;
    ++ran;
    EXPECT_STREQ(ci.szThousandsSeparator, c.thousands);
    EXPECT_EQ(ci.fsDateFmt, c.date_fmt);
    EXPECT_EQ(ci.fsTimeFmt, c.time_fmt);
    EXPECT_EQ(ci.country, c.country);
  }
  if (ran == 0) GTEST_SKIP() << "neither de_DE.UTF-8 nor en_US.UTF-8 is generated on this machine";
}

}  // namespace
