/*
 * Tests the CONFIG.SYS parser on plain text, then DosScanEnv and DosSearchPath against a temporary
 * prefix with its own CONFIG.SYS. The host environment takes precedence and belongs to the whole
 * process, so the tests set and clear the variables they depend on.
 */
#include <gtest/gtest.h>

#include "bsedossys.h"
#include "host/doscalls/environment.h"
#include "host/doscalls/testdata/test_support.h"

namespace {

using namespace os2host::testing;

// Covers mixed line ends, blanks around names and values, a REM line that contains a SET, and
// SETTINGS, which merely begins with the letters SET.
TEST(ParseConfigSys, SetAndStatements) {
  os2host::ConfigSysSettings cfg = os2host::ParseConfigSys(
      "REM SET HELP=C:\\NOT\r\n"
      "  set help = C:\\OS2\\HELP;C:\\MORE  \r\n"
      "SET DPATH=C:\\ONE\n"
      "SET DPATH=C:\\OS2\\SYSTEM\n"
      "LIBPATH=.;C:\\OS2\\DLL;\n"
      "SETTINGS=not a set\n"
      "no statement here\n");
  EXPECT_EQ(cfg.set.at("HELP"), "C:\\OS2\\HELP;C:\\MORE");
  EXPECT_EQ(cfg.set.at("DPATH"), "C:\\OS2\\SYSTEM");  // the later one wins
  EXPECT_EQ(cfg.statements.at("LIBPATH"), ".;C:\\OS2\\DLL;");
  EXPECT_EQ(cfg.statements.at("SETTINGS"), "not a set");
  EXPECT_EQ(cfg.set.size(), 2u);
}

// The same name is asked for twice, with the host variable removed in between, so the second
// answer has to come from CONFIG.SYS.
TEST(DosScanEnv, HostEnvironmentFirstThenConfigSys) {
  TempPrefix prefix("SET TARNVIKTEST=from config\nSET TARNVIKOTHER=C:\\X\n");
  setenv("TARNVIKTEST", "from host", 1);
  PCSZ value = nullptr;
  ASSERT_EQ(DosScanEnv("TARNVIKTEST", &value), NO_ERROR);
  EXPECT_STREQ(value, "from host");
  unsetenv("TARNVIKTEST");
  ASSERT_EQ(DosScanEnv("TARNVIKTEST", &value), NO_ERROR);
  EXPECT_STREQ(value, "from config");
  PCSZ other = nullptr;
  ASSERT_EQ(DosScanEnv("TARNVIKOTHER", &other), NO_ERROR);
  EXPECT_STREQ(other, "C:\\X");
  EXPECT_STREQ(value, "from config") << "an earlier answer stays valid";
  EXPECT_EQ(DosScanEnv("TARNVIKNONE", &value), ERROR_ENVVAR_NOT_FOUND);
}

// Gives each test a prefix whose CONFIG.SYS sets DPATH to two directories and EMPTY to nothing.
class SearchPathTest : public ::testing::Test {
 protected:
  // DPATH is removed from the host environment because a value there would hide the one in
  // CONFIG.SYS.
  SearchPathTest() : prefix_("SET DPATH=C:\\OS2\\SYSTEM;C:\\OS2\nSET EMPTY=\n") {
    WriteFile(prefix_.c("OS2/SYSTEM/swapper.dat"), "x");  // found whatever its case
    WriteFile(prefix_.c("OS2/HELP/TARNVIK2.HLP"), "x");
    unsetenv("DPATH");
  }
  // A test may leave DPATH set, and that would reach later tests in the same process.
  ~SearchPathTest() override { unsetenv("DPATH"); }
  TempPrefix prefix_;
};

TEST_F(SearchPathTest, FindsAlongAnEnvironmentVariable) {
  char buf[267];
  ASSERT_EQ(DosSearchPath(SEARCH_ENVIRONMENT | SEARCH_IGNORENETERRS, "DPATH", "SWAPPER.DAT",
                          reinterpret_cast<PBYTE>(buf), sizeof buf),
            NO_ERROR);
  // The answer spells the file name as the caller did, though the file on disk is in lower case.
  EXPECT_STREQ(buf, "C:\\OS2\\SYSTEM\\SWAPPER.DAT");
}

// The two sizes 25 and 26 mark the buffer limit: "C:\\OS2\\SYSTEM\\SWAPPER.DAT" has 25 characters
// and needs one more for the closing NUL. EMPTY and NOSUCHVAR separate a variable with no
// directories from one that does not exist.
TEST_F(SearchPathTest, Cases) {
  // Host paths in the Linux environment are not OS/2 directories, even where
  // the file exists on the host.
  std::string host_dir = prefix_.c("OS2/SYSTEM");
  // A null host_dpath means DPATH is unset for the case, and a null found means the call must
  // fail.
  struct Case {
    ULONG flag;
    std::string path;  // the variable's name with SEARCH_ENVIRONMENT
    const char* host_dpath;
    const char* file;
    ULONG cb;
    APIRET rc;
    const char* found;
  } cases[] = {
      {SEARCH_PATH, "C:\\NOPE;C:\\OS2\\HELP\\", nullptr, "tarnvik2.hlp", 260, NO_ERROR, "C:\\OS2\\HELP\\tarnvik2.hlp"},
      {SEARCH_PATH, " C:\\OS2\\SYSTEM ;", nullptr, "SWAPPER.DAT", 260, NO_ERROR, "C:\\OS2\\SYSTEM\\SWAPPER.DAT"},
      {SEARCH_PATH, "c:/os2/system/", nullptr, "SWAPPER.DAT", 260, NO_ERROR, "c:\\os2\\system\\SWAPPER.DAT"},
      {SEARCH_ENVIRONMENT, "DPATH", "/x;C:\\OS2\\SYSTEM", "SWAPPER.DAT", 260, NO_ERROR, "C:\\OS2\\SYSTEM\\SWAPPER.DAT"},
      {SEARCH_ENVIRONMENT, "DPATH", host_dir.c_str(), "SWAPPER.DAT", 260, ERROR_FILE_NOT_FOUND, nullptr},
      {SEARCH_ENVIRONMENT, "DPATH", nullptr, "MISSING.DAT", 260, ERROR_FILE_NOT_FOUND, nullptr},
      {SEARCH_ENVIRONMENT, "DPATH", nullptr, "SYSTEM", 260, ERROR_FILE_NOT_FOUND, nullptr},  // a directory
      {SEARCH_ENVIRONMENT, "NOSUCHVAR", nullptr, "SWAPPER.DAT", 260, ERROR_ENVVAR_NOT_FOUND, nullptr},
      {SEARCH_ENVIRONMENT, "EMPTY", nullptr, "SWAPPER.DAT", 260, ERROR_FILE_NOT_FOUND, nullptr},
      {SEARCH_ENVIRONMENT, "DPATH", nullptr, "SWAPPER.DAT", 25, ERROR_BUFFER_OVERFLOW, nullptr},
      {SEARCH_ENVIRONMENT, "DPATH", nullptr, "SWAPPER.DAT", 26, NO_ERROR, "C:\\OS2\\SYSTEM\\SWAPPER.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.file + " " + (c.host_dpath ? c.host_dpath : "-"));
    if (c.host_dpath) setenv("DPATH", c.host_dpath, 1);
    else unsetenv("DPATH");
    char buf[300];
    // The fill makes a stray write visible: after a failure the first byte must still be '#'.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(DosSearchPath(c.flag, c.path.c_str(), c.file, reinterpret_cast<PBYTE>(buf), c.cb), c.rc);
    if (c.found) EXPECT_STREQ(buf, c.found);
    else EXPECT_EQ(buf[0], '#') << "the buffer is left alone on failure";
  }
}

}  // namespace
