/*
 * Checks the drive map reader on literal text, and the writer by reading its lines back.
 * Complaints are compared by line number, not by wording, so messages may change freely. The round
 * trips cover names and mount sources that hold the format's own special characters.
 */
#include "host/doscalls/drivemap.h"

#include <gtest/gtest.h>

namespace os2host {
namespace {

// One line for each kind, mixed with a comment, a blank line, a lower-case letter, a quoted
// directory and a relative one. The error list must stay empty, so a line that is wrongly refused
// shows up first.
TEST(DriveMap, ParsesKindsDirectoriesAndKeys) {
  std::vector<DriveMapError> errors;
  DriveMap m = ParseDriveMap(
      "# a comment\n"
      "\n"
      "C: local /home/ann/.local/share/os2host/drive_c\n"
      "d: local /   # trailing comment\n"
      "E: remote /mnt/nas delay=250\n"
      "F: removable /media/usb0\n"
      "G: local \"/mnt/my disk\" free=12K total=1G\n"
      "H: local sub/dir\n"
      "I: notready\n"
      "P: pseudo\n"
      "S: swap used=1048576 total=4M\n",
      "/base", &errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_NE(m.Find('C'), nullptr);
  EXPECT_EQ(m.Find('c')->dir, "/home/ann/.local/share/os2host/drive_c");
  EXPECT_EQ(m.Find('D')->kind, DriveKind::kLocal);
  EXPECT_EQ(m.Find('D')->dir, "/");
  EXPECT_EQ(m.Find('E')->kind, DriveKind::kRemote);
  EXPECT_EQ(m.Find('E')->delay_ms, 250u);
  EXPECT_EQ(m.Find('F')->kind, DriveKind::kRemovable);
  EXPECT_EQ(m.Find('G')->dir, "/mnt/my disk");
  // Suffixes are binary: 12K is 12 * 1024 = 12288 bytes, and 1G is 1 << 30.
  EXPECT_EQ(m.Find('G')->free, 12u * 1024);
  EXPECT_EQ(m.Find('G')->total, 1ull << 30);
  EXPECT_EQ(m.Find('H')->dir, "/base/sub/dir");
  EXPECT_EQ(m.Find('I')->kind, DriveKind::kNotReady);
  EXPECT_EQ(m.Find('P')->kind, DriveKind::kPseudo);
  EXPECT_EQ(m.Find('S')->used, 1048576u);
  EXPECT_EQ(m.Find('S')->total, 4u << 20);
  EXPECT_EQ(m.SwapLetter(), 'S');
  EXPECT_EQ(m.Find('Q'), nullptr);
}

TEST(DriveMap, BadLinesAreReportedWithTheirNumberAndSkipped) {
  std::vector<DriveMapError> errors;
  DriveMap m = ParseDriveMap(
      "C: local /c\n"
      "CD: local /x\n"           // 2: not a letter
      "D: floppy /x\n"           // 3: unknown kind
      "E:\n"                     // 4: no kind
      "F: local /f free=lots\n"  // 5: bad number
      "G: local /g used=5\n"     // 6: used is for swap only
      "H: local \"/h\n"          // 7: open quote
      "C: local /again\n"        // 8: duplicate
      "I: local /i /j\n"         // 9: two directories
      "J: local /j colour=red\n" // 10: unknown key
      "K: local /k\n",
      "/base", &errors);
  std::vector<int> lines;
  for (const auto& e : errors) lines.push_back(e.line);
  // Equality of the whole list checks the order as well, and that each bad line gives just one
  // complaint.
  EXPECT_EQ(lines, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(m.Find('C')->dir, "/c");  // the first mapping stands
  for (char l : {'D', 'E', 'F', 'G', 'H', 'I', 'J'}) EXPECT_EQ(m.Find(l), nullptr) << l;
  EXPECT_NE(m.Find('K'), nullptr);
}

// Whatever a mount point holds, its line reads back as exactly that
// directory, and the lines around it stay as they were: a line break in a
// name never becomes a drive of its own.
TEST(DriveMap, FormattedLinesParseBack) {
  // The backslash names matter as much as the control characters: "/\\x41" must not read back as
  // "/A", nor "/back\\nslash" with a line break in it. The name with "Z:" would map a drive of its
  // own if its line break were written raw.
  const std::string names[] = {
      "/plain", "/with space", "/quote\"and\\slash", "/a=b", "/#x", "/x\nZ:\rlocal\r/tmp", "/cr\ronly",
      "/tab\tin", "/lf\n", "/\xff\xfe not utf-8", "/ctl\x01\x7f", "/back\\nslash", "/\\x41", "/hash # mid",
  };
  for (const std::string& dir : names) {
    std::string text = FormatDriveMapLine('C', DriveKind::kLocal, "/c") + "\n" +
                       FormatDriveMapLine('D', DriveKind::kRemote, dir) + "\n" +
                       FormatDriveMapLine('E', DriveKind::kLocal, "/e") + "\n";
    std::vector<DriveMapError> errors;
    DriveMap m = ParseDriveMap(text, "/", &errors);
    EXPECT_TRUE(errors.empty()) << text;
    ASSERT_NE(m.Find('D'), nullptr) << text;
    EXPECT_EQ(m.Find('D')->dir, dir);
    // Counting the filled slots catches an extra drive under any letter, which a lookup of D alone
    // would miss.
    int drives = 0;
    for (const auto& e : m.drives) drives += e.has_value();
    EXPECT_EQ(drives, 3) << text;
  }
}

// The value is written as an unquoted word, so its blanks must be escaped or the reader would
// split it. The last source shows that the key ends at the first '=' and that '#' and a quote
// inside a word are ordinary characters.
TEST(DriveMap, MountKeysKeepTheirSourceWhateverItHolds) {
  for (std::string source : {"/dev/sdb1", "nas:/my share", "//srv/a\\b", "tab\there", "a=b#c\"d"}) {
    std::string line = FormatDriveMapLine('E', DriveKind::kLocal, "/mnt/e") + FormatMountKey(source);
    std::vector<DriveMapError> errors;
    DriveMap m = ParseDriveMap(line, "/", &errors);
    EXPECT_TRUE(errors.empty()) << line;
    ASSERT_NE(m.Find('E'), nullptr) << line;
    EXPECT_EQ(m.Find('E')->mount, source) << line;
  }
  std::vector<DriveMapError> errors;
  ParseDriveMap("S: swap mount=/dev/sda2\n", "/", &errors);
  EXPECT_EQ(errors.size(), 1u);  // the swap drive is no file system
}

TEST(DriveMap, ByteCounts) {
  EXPECT_EQ(ParseByteCount("0"), 0u);
  EXPECT_EQ(ParseByteCount("4294967296"), 4294967296u);
  EXPECT_EQ(ParseByteCount("2k"), 2048u);
  EXPECT_EQ(ParseByteCount("3T"), 3ull << 40);
  EXPECT_EQ(ParseByteCount(""), std::nullopt);
  EXPECT_EQ(ParseByteCount("-1"), std::nullopt);
  EXPECT_EQ(ParseByteCount("12KB"), std::nullopt);
  // This one overflows while its digits are read; the next has digits that fit, 2^34, and
  // overflows in the shift by 40.
  EXPECT_EQ(ParseByteCount("99999999999999999999"), std::nullopt);
  EXPECT_EQ(ParseByteCount("17179869184T"), std::nullopt);  // overflows 64 bits
}

}  // namespace
}  // namespace os2host
