/*
 * Checks how ParseCommandLine turns arguments into options, which ones it refuses and with what
 * message. Each test hands its arguments to Parse, which adds a program name and returns the
 * result, options and message together, so no state passes between tests.
 */
#include "monitor/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnvik {
namespace {

struct Parsed {
  CommandLineResult result;
  CommandLineOptions o;
  const char* message;
};

Parsed Parse(std::vector<const char*> args) {
  // The parser starts at argv[1], so a program name must fill index 0 or the first argument would
  // be skipped.
  args.insert(args.begin(), "tarnvik2");
  Parsed p{};
  p.result = ParseCommandLine(static_cast<int>(args.size()), args.data(), &p.o, &p.message);
  return p;
}

// Text without digits reads as 0 and is raised to 1 second; a number too big for a long becomes
// the largest one and is cut to 65. With no /T at all the interval stays 0, meaning not given.
TEST(CommandLine, RefreshIntervalIsClampedToOneToSixtyFiveSeconds) {
  struct Case {
    const char* arg;
    uint32_t ms;
  } cases[] = {
      {"/T:30", 30000}, {"-T:30", 30000}, {"/t:0", 1000},   {"/T:abc", 1000},
      {"/T:99", 65000}, {"/T:-5", 1000},  {"/T:65", 65000}, {"/T:99999999999999999999", 65000},
      {"/T", 1000},
  };
  for (const Case& c : cases) {
    Parsed p = Parse({c.arg});
    ASSERT_EQ(p.result, CommandLineResult::Ok) << c.arg;
    EXPECT_EQ(p.o.RefreshInterval, c.ms) << c.arg;
  }
  EXPECT_EQ(Parse({}).o.RefreshInterval, 0u);
}

TEST(CommandLine, SwapDirectoryGetsOneBackslashAndTheFileName) {
  EXPECT_STREQ(Parse({"/P:C:\\SWAP"}).o.SwapFilePath, "C:\\SWAP\\SWAPPER.DAT");
  EXPECT_STREQ(Parse({"/P:C:\\SWAP\\"}).o.SwapFilePath, "C:\\SWAP\\SWAPPER.DAT");
  EXPECT_STREQ(Parse({"-p:d:\\x"}).o.SwapFilePath, "d:\\x\\SWAPPER.DAT");
}

// Arguments are examined from right to left, so in "/N /?" the question mark ends the loop before
// /N is reached, while in "/? /N" the /N has already been taken.
TEST(CommandLine, QuestionMarkStopsTheExaminationOfWhatStandsLeftOfIt) {
  for (const char* q : {"/?", "-?", "?"}) EXPECT_TRUE(Parse({q}).o.HelpOption) << q;
  Parsed left = Parse({"/N", "/?"});
  EXPECT_TRUE(left.o.HelpOption);
  EXPECT_FALSE(left.o.ExtensionOff);
  Parsed right = Parse({"/?", "/N"});
  EXPECT_TRUE(right.o.HelpOption);
  EXPECT_TRUE(right.o.ExtensionOff);
  // A bad argument left of the question mark is never seen.
  EXPECT_EQ(Parse({"foo", "/?"}).result, CommandLineResult::Ok);
}

TEST(CommandLine, BadArgumentsFailSilently) {
  for (const char* bad : {"foo", "/Q", "-9", "/"}) {
    Parsed p = Parse({bad});
    EXPECT_EQ(p.result, CommandLineResult::Failed) << bad;
    EXPECT_EQ(p.message, nullptr);
  }
  // Here foo stands on the right and is met first, so the question mark cannot prevent the
  // failure.
  EXPECT_EQ(Parse({"/?", "foo"}).result, CommandLineResult::Failed);
}

TEST(CommandLine, FlagsAndProfileDirectory) {
  Parsed p = Parse({"/r", "/M", "-n", "/x", "/h", "/I:D:\\DATA"});
  ASSERT_EQ(p.result, CommandLineResult::Ok);
  EXPECT_TRUE(p.o.ResetOption);
  EXPECT_TRUE(p.o.LogMinimized);
  EXPECT_TRUE(p.o.ExtensionOff);
  EXPECT_TRUE(p.o.NoConfirmOption);
  EXPECT_TRUE(p.o.HelpOption);
  EXPECT_TRUE(p.o.ProfileDirOption);
  EXPECT_STREQ(p.o.ProfileDir, "D:\\DATA");
  Parsed empty = Parse({"/I:"});
  // The flag is what tells an empty directory from an option that was not given.
  EXPECT_TRUE(empty.o.ProfileDirOption);
  EXPECT_STREQ(empty.o.ProfileDir, "");
}

TEST(CommandLine, ValuesLongerThanTheirBuffersAreRefusedNotTruncated) {
  // 267 bytes hold the directory, a backslash, SWAPPER.DAT and the terminator.
  std::string fits = "/P:" + std::string(267 - 1 - 11 - 1, 'A');
  std::string too_long = fits + "B";
  Parsed ok = Parse({fits.c_str()});
  ASSERT_EQ(ok.result, CommandLineResult::Ok);
  // 254 letters + 1 backslash + 11 for the file name = 266, which leaves one byte for the
  // terminator.
  EXPECT_EQ(std::string(ok.o.SwapFilePath).size(), 266u);
  Parsed refused = Parse({too_long.c_str()});
  EXPECT_EQ(refused.result, CommandLineResult::TooLong);
  EXPECT_STREQ(refused.message, kSwapPathTooLong);

  // 150 bytes hold the directory, a backslash, TARNVIK2.INI and the terminator.
  std::string dir_fits = "/I:" + std::string(150 - 1 - 12 - 1, 'D');
  EXPECT_EQ(Parse({dir_fits.c_str()}).result, CommandLineResult::Ok);
  // 137 + 1 + 12 = 150 leaves no room for the terminator. The limit concerns the full profile
  // path, although ProfileDir receives only the directory.
  std::string dir_long = dir_fits + "D";
  Parsed r2 = Parse({dir_long.c_str()});
  EXPECT_EQ(r2.result, CommandLineResult::TooLong);
  EXPECT_STREQ(r2.message, kProfileDirTooLong);
}

}  // namespace
}  // namespace tarnvik
