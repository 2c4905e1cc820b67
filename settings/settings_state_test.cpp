#include "settings/settings_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/profile.h"

namespace tarnvik {
namespace {

// The font is stored byte for byte in the OS/2 layout, little-endian, with
// the face name at 8 and the sizes at 44 and 48.
TEST(SettingsState, LogFontBytesFollowTheStoredLayout) {
  FATTRS f{};
  f.usRecordLength = 56;
  f.fsSelection = 0x0102;
  f.lMatch = -2;
  std::strcpy(f.szFacename, "System Monospaced");
  f.idRegistry = 0x0304;
  f.usCodePage = 850;
  f.lMaxBaselineExt = 0x11223344;
  f.lAveCharWidth = 8;
  f.fsType = 0x0506;
  f.fsFontUse = 0x0708;
  std::array<uint8_t, kLogFontSize> b = FattrsToBytes(f);
  EXPECT_EQ(b[0], 56);
  EXPECT_EQ(b[2], 0x02);
  EXPECT_EQ(b[3], 0x01);
  EXPECT_EQ(b[4], 0xFE);
  EXPECT_EQ(b[7], 0xFF);
  EXPECT_EQ(std::memcmp(b.data() + 8, "System Monospaced", 18), 0);
  EXPECT_EQ(b[40], 0x04);
  EXPECT_EQ(b[42], 850 & 0xFF);
  EXPECT_EQ(b[43], 850 >> 8);
  EXPECT_EQ(b[44], 0x44);
  EXPECT_EQ(b[47], 0x11);
  EXPECT_EQ(b[48], 8);
  EXPECT_EQ(b[52], 0x06);
  EXPECT_EQ(b[55], 0x07);
  FATTRS back = FattrsFromBytes(b);
  EXPECT_EQ(std::memcmp(&back, &f, sizeof f), 0);
}

TEST(SettingsState, AStoredFaceNameWithoutItsZeroStaysInsideTheName) {
  std::array<uint8_t, kLogFontSize> b{};
  std::memset(b.data() + 8, 'A', 32);
  FATTRS f = FattrsFromBytes(b);
  EXPECT_EQ(std::strlen(f.szFacename), 31u);
}

// What start-up does with a record: the command line's /M and /T: win over
// the stored values, a fixed title bar keeps its own anchor, the divisor
// follows the title unit, and only C: to Z: can be excluded.
TEST(SettingsState, ApplyingARecordKeepsWhatTheCommandLineSet) {
  SettingsRecord r;
  r.MonitorY = 300;
  r.TitleAnchorY = 500;
  r.LogMinimized = false;
  r.RefreshInterval = 9000;
  r.TitleUnit = 115;
  r.ExcludedDrives = 0x0400000Du;  // A:, C:, D: and a bit past Z:
  r.ThousandsSeparator = 0;

  SettingsState s;
  s.LogMinimized = true;
  s.RefreshInterval = 30000;
  ApplySettingsRecord(s, r, true, true);
  EXPECT_TRUE(s.LogMinimized);
  EXPECT_EQ(s.RefreshInterval, 30000u);
  EXPECT_EQ(s.TitleAnchorY, 300);
  EXPECT_EQ(s.UnitDivisor, 1048576u);
  EXPECT_FALSE(s.ExcludedDrives[0]);
  EXPECT_TRUE(s.ExcludedDrives[2]);
  EXPECT_TRUE(s.ExcludedDrives[3]);
  EXPECT_EQ(s.ThousandsSeparator[0], 0);
  EXPECT_EQ(RecordFromSettings(s).ExcludedDrives, 0x0Cu);

  SettingsState t;
  r.FixTitleBar = true;
  ApplySettingsRecord(t, r, false, false);
  EXPECT_FALSE(t.LogMinimized);
  EXPECT_EQ(t.RefreshInterval, 9000u);
  EXPECT_EQ(t.TitleAnchorY, 500);
}

// Stored values outside their range: the interval is read as /T: is (0 still
// means "not set"), a colour outside the table is the field's default.
TEST(SettingsState, StoredValuesOutOfRangeAreBroughtIntoIt) {
  struct Case {
    uint32_t interval;
    ULONG want_interval;
    int32_t color;
    LONG want_fore, want_back;
  } cases[] = {
      {0, 0, 3, 3, 3},
      {1, 1000, -2, -2, -2},
      {999, 1000, 15, 15, 15},
      {65001, 65000, 16, CLR_BLUE, CLR_CYAN},
      {100000, 65000, -3, CLR_BLUE, CLR_CYAN},
      {0xFFFFFFFFu, 65000, INT32_MIN, CLR_BLUE, CLR_CYAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    SettingsRecord r;
    r.RefreshInterval = c.interval;
    r.TitleForeColor = r.TitleBackColor = c.color;
    SettingsState s;
    ApplySettingsRecord(s, r, false, false);
    EXPECT_EQ(s.RefreshInterval, c.want_interval);
    EXPECT_EQ(s.TitleForeColor, c.want_fore);
    EXPECT_EQ(s.TitleBackColor, c.want_back);
  }
}

// A window of 200 x 20 on a screen of 1024 x 768 keeps at least 32 pixels on
// it, from any stored position; positions on the screen stay as they are.
TEST(SettingsState, StoredPositionsKeepTheWindowOnTheScreen) {
  struct Case {
    int32_t pos;
    LONG size, screen, want;
  } cases[] = {
      {100, 200, 1024, 100},       {-168, 200, 1024, -168},    {INT32_MIN, 200, 1024, -168},
      {INT32_MAX, 200, 1024, 992}, {INT32_MAX, 20, 768, 748},   {INT32_MIN, 20, 768, 0},
      {5000, 0, 768, 768},
  };
  for (const Case& c : cases) EXPECT_EQ(KeepOnScreen(c.pos, c.size, c.screen), c.want) << c.pos << " " << c.size;
}

TEST(SettingsState, AnUnknownTitleUnitLeavesTheDivisor) {
  SettingsRecord r;
  r.TitleUnit = 999;
  SettingsState s;
  s.UnitDivisor = 1;
  ApplySettingsRecord(s, r, false, false);
  EXPECT_EQ(s.UnitDivisor, 1u);
}

// A typed directory always gets "\TARNVIK2.INI"; nothing is cut to fit.
TEST(ProfilePath, IsBuiltFromADirectory) {
  struct Case {
    const char* dir;
    const char* path;
  } cases[] = {
      {"", "E:\\OS2\\TARNVIK2.INI"},
      {"D:\\DATA", "D:\\DATA\\TARNVIK2.INI"},
      {"D:\\DATA\\", "D:\\DATA\\TARNVIK2.INI"},
      {"C:\\", "C:\\TARNVIK2.INI"},
  };
  for (const Case& c : cases) {
    char out[kProfilePathBytes] = "unchanged";
    ASSERT_TRUE(MakeProfilePath(c.dir, 'E', out, sizeof out)) << c.dir;
    EXPECT_STREQ(out, c.path);
  }
  // 136 characters and "\TARNVIK2.INI" are 149: the longest that fits.
  std::string fits(136, 'x');
  char out[kProfilePathBytes] = "unchanged";
  EXPECT_TRUE(MakeProfilePath(fits.c_str(), 'C', out, sizeof out));
  EXPECT_EQ(std::strlen(out), 149u);
  std::string longer(137, 'x');
  std::strcpy(out, "unchanged");
  EXPECT_FALSE(MakeProfilePath(longer.c_str(), 'C', out, sizeof out));
  EXPECT_STREQ(out, "unchanged");
  EXPECT_TRUE(MakeProfilePath((longer + "\\").substr(1).c_str(), 'C', out, sizeof out));
}

}  // namespace
}  // namespace tarnvik
