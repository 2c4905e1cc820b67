/*
 * Checks the stored settings format against bytes laid out by hand, then checks that encoding and
 * decoding undo each other. The hand-made record pins the offsets and byte order, which a round
 * trip alone could not do, since the same mistake in both directions would cancel out. The
 * remaining tests cover the defaults, each field on its own, and the two places where decoding
 * normalises its input: flags and excluded drives.
 */
#include "settings/settings_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tarnvik {
namespace {

// A record written out by hand from the stored layout: every field has a
// value of its own, so a field at a wrong offset cannot go unnoticed.
SettingsRecordBytes HandMadeRecord() {
  SettingsRecordBytes b{};
  // Writes little-endian by itself and is called with literal offsets, not the kOff constants, so
  // a wrong constant or a fault in the encoder's helpers cannot hide in the expected bytes.
  auto put = [&](size_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(0, static_cast<uint32_t>(-12));  // MonitorX
  put(4, 700);                         // MonitorY
  put(8, 2);                           // TitleForeColor
  put(12, 15);                         // TitleBackColor
  // Apart from ShowDrives, the flags here are the opposite of their defaults. A flag that decoding
  // forgot would keep its default and fail the test.
  put(16, 0);                          // LoggingOn
  put(20, 1);                          // ShowDrives
  put(24, 0);                          // LocalDrivesOnly
  put(28, 0);                          // BeepOnChange
  put(32, 1);                          // LogMinimized
  put(36, 0);                          // AutoScroll
  put(40, 0);                          // LogVisible
  put(44, 0);                          // ShowDate
  put(48, 0);                          // ShowClock
  put(52, 1);                          // FixTitleBar
  put(56, 1);                          // ShowSeconds
  put(60, 0);                          // ShowExtrema
  put(64, 0);                          // WsStartImmediately
  put(68, 0);                          // AlertBeep
  put(72, 1);                          // RoundNumbers
  put(76, 123);                        // RefreshAction
  // 65000 is 0xFDE8, so it needs two bytes: E8 FD 00 00.
  put(80, 65000);                      // RefreshInterval
  put(84, 133);                        // DisplayMode
  put(88, 115);                        // TitleUnit
  put(92, 116);                        // LogUnit
  // Both bits lie inside kExcludedDrivesMask. A bit outside it would be dropped on decoding and
  // break the byte-for-byte comparison below.
  put(96, (1u << 3) | (1u << 25));     // ExcludedDrives: D: and Z:
  // 0x075BCD15 has four different bytes, so any mix-up in their order shows.
  put(100, 123456789);                 // FreeSpaceLimit
  put(104, static_cast<uint32_t>(-3)); // TitleAnchorY
  b[108] = ',';                        // ThousandsSeparator
  b[109] = 56;                         // LogFont.usRecordLength
  // Ten characters without the terminating zero, which comes from the zeroed array.
  std::memcpy(&b[109 + 8], "System VIO", 10);  // LogFont.szFacename
  // 109 + 55 is 164, the last index of the record, so a font copy that stops one byte short is
  // noticed.
  b[109 + 55] = 0x7F;                  // last byte of the font
  return b;
}

// Compares with literals and does not use the encoder, so a failure here points at decoding or at
// the offsets.
TEST(SettingsRecord, DecodesTheHandMadeLayoutFieldByField) {
  SettingsRecord r = DecodeSettingsRecord(HandMadeRecord());
  EXPECT_EQ(r.MonitorX, -12);
  EXPECT_EQ(r.MonitorY, 700);
  EXPECT_EQ(r.TitleForeColor, 2);
  EXPECT_EQ(r.TitleBackColor, 15);
  EXPECT_FALSE(r.LoggingOn);
  EXPECT_TRUE(r.ShowDrives);
  EXPECT_FALSE(r.LocalDrivesOnly);
  EXPECT_FALSE(r.BeepOnChange);
  EXPECT_TRUE(r.LogMinimized);
  EXPECT_FALSE(r.AutoScroll);
  EXPECT_FALSE(r.LogVisible);
  EXPECT_FALSE(r.ShowDate);
  EXPECT_FALSE(r.ShowClock);
  EXPECT_TRUE(r.FixTitleBar);
  EXPECT_TRUE(r.ShowSeconds);
  EXPECT_FALSE(r.ShowExtrema);
  EXPECT_FALSE(r.WsStartImmediately);
  EXPECT_FALSE(r.AlertBeep);
  EXPECT_TRUE(r.RoundNumbers);
  EXPECT_EQ(r.RefreshAction, 123u);
  EXPECT_EQ(r.RefreshInterval, 65000u);
  EXPECT_EQ(r.DisplayMode, 133u);
  EXPECT_EQ(r.TitleUnit, 115u);
  EXPECT_EQ(r.LogUnit, 116u);
  EXPECT_EQ(r.ExcludedDrives, (1u << 3) | (1u << 25));
  EXPECT_EQ(r.FreeSpaceLimit, 123456789u);
  EXPECT_EQ(r.TitleAnchorY, -3);
  EXPECT_EQ(r.ThousandsSeparator, ',');
  EXPECT_EQ(r.LogFont[0], 56);
  EXPECT_EQ(0, std::memcmp(&r.LogFont[8], "System VIO", 10));
  EXPECT_EQ(r.LogFont[55], 0x7F);
}

// Swapped offsets would pass here because both directions share them; the test above catches
// those. Exact equality also needs input that is already normal, with flags of 0 or 1 and only
// permitted drive bits.
TEST(SettingsRecord, EncodesToTheHandMadeBytesExactly) {
  SettingsRecordBytes expected = HandMadeRecord();
  SettingsRecordBytes got = EncodeSettingsRecord(DecodeSettingsRecord(expected));
  // Comparing byte by byte names the offset that differs, which leads straight to the field.
  for (size_t i = 0; i < kSettingsRecordSize; ++i) EXPECT_EQ(got[i], expected[i]) << "offset " << i;
}

// The expected values are written out again so that a changed default in the header fails here.
// Fields that default to zero or empty are not checked.
TEST(SettingsRecord, DefaultsAreTheDocumentedOnes) {
  SettingsRecordBytes b = EncodeSettingsRecord(SettingsRecord{});
  SettingsRecord d = DecodeSettingsRecord(b);
  EXPECT_EQ(d.TitleForeColor, 1);
  EXPECT_EQ(d.TitleBackColor, 5);
  EXPECT_TRUE(d.LoggingOn && d.ShowDrives && d.LocalDrivesOnly && d.BeepOnChange && d.AutoScroll &&
              d.LogVisible && d.ShowDate && d.ShowClock && d.ShowExtrema && d.WsStartImmediately &&
              d.AlertBeep);
  // The flags are joined with "or", so a single one that is on fails the check.
  EXPECT_FALSE(d.LogMinimized || d.FixTitleBar || d.ShowSeconds || d.RoundNumbers);
  EXPECT_EQ(d.RefreshAction, 121u);
  // This is the default of the record; SettingsState starts its own interval at 0, meaning not
  // set.
  EXPECT_EQ(d.RefreshInterval, 5000u);
  EXPECT_EQ(d.DisplayMode, 112u);
  EXPECT_EQ(d.TitleUnit, 114u);
  EXPECT_EQ(d.LogUnit, 114u);
}

// Each field changed alone survives a round trip and disturbs no other field.
TEST(SettingsRecord, EveryFieldRoundTripsAlone) {
  using Mutator = void (*)(SettingsRecord&);
  // Each case must set a value that differs from the default and survives encoding; 1u << 2, for
  // instance, is the lowest drive bit the mask keeps. A new field needs a case of its own here.
  const Mutator cases[] = {
      [](SettingsRecord& r) { r.MonitorX = -1000; },
      [](SettingsRecord& r) { r.MonitorY = 2000000000; },
      [](SettingsRecord& r) { r.TitleForeColor = -2; },
      [](SettingsRecord& r) { r.TitleBackColor = 14; },
      [](SettingsRecord& r) { r.LoggingOn = false; },
      [](SettingsRecord& r) { r.ShowDrives = false; },
      [](SettingsRecord& r) { r.LocalDrivesOnly = false; },
      [](SettingsRecord& r) { r.BeepOnChange = false; },
      [](SettingsRecord& r) { r.LogMinimized = true; },
      [](SettingsRecord& r) { r.AutoScroll = false; },
      [](SettingsRecord& r) { r.LogVisible = false; },
      [](SettingsRecord& r) { r.ShowDate = false; },
      [](SettingsRecord& r) { r.ShowClock = false; },
      [](SettingsRecord& r) { r.FixTitleBar = true; },
      [](SettingsRecord& r) { r.ShowSeconds = true; },
      [](SettingsRecord& r) { r.ShowExtrema = false; },
      [](SettingsRecord& r) { r.WsStartImmediately = false; },
      [](SettingsRecord& r) { r.AlertBeep = false; },
      [](SettingsRecord& r) { r.RoundNumbers = true; },
      [](SettingsRecord& r) { r.RefreshAction = 122; },
      [](SettingsRecord& r) { r.RefreshInterval = 0xFFFFFFFFu; },
      [](SettingsRecord& r) { r.DisplayMode = 133; },
      [](SettingsRecord& r) { r.TitleUnit = 116; },
      [](SettingsRecord& r) { r.LogUnit = 115; },
      [](SettingsRecord& r) { r.ExcludedDrives = 1u << 2; },
      [](SettingsRecord& r) { r.FreeSpaceLimit = 0xFFFFFFFFu; },
      [](SettingsRecord& r) { r.TitleAnchorY = -7; },
      [](SettingsRecord& r) { r.ThousandsSeparator = 0xFF; },
      [](SettingsRecord& r) { r.LogFont[31] = 'x'; r.LogFont[55] = 1; },
  };
  int n = 0;
  for (Mutator m : cases) {
    SettingsRecord r;
    m(r);
    // The defaulted operator== compares all fields, so a write that spills into a neighbour fails
    // as well as a lost value.
    EXPECT_EQ(DecodeSettingsRecord(EncodeSettingsRecord(r)), r) << "case " << n;
    // Guards the table itself: a case that sets the default would prove nothing.
    EXPECT_NE(r, SettingsRecord{}) << "case " << n << " changes nothing";
    ++n;
  }
}

TEST(SettingsRecord, AnyNonzeroFlagReadsAsOnAndIsWrittenAsOne) {
  SettingsRecordBytes b = EncodeSettingsRecord(SettingsRecord{});
  b[kOffFixTitleBar] = 0;
  // Only the highest byte is set, so a reader that looked at the first byte alone would take the
  // flag for off.
  b[kOffFixTitleBar + 3] = 0x80;  // 0x80000000
  SettingsRecord r = DecodeSettingsRecord(b);
  EXPECT_TRUE(r.FixTitleBar);
  SettingsRecordBytes again = EncodeSettingsRecord(r);
  // Writing normalises the flag to 01 00 00 00, so the old high byte must be gone.
  EXPECT_EQ(again[kOffFixTitleBar], 1);
  EXPECT_EQ(again[kOffFixTitleBar + 3], 0);
}

TEST(SettingsRecord, ExcludedDrivesKeepOnlyCThroughZ) {
  SettingsRecordBytes b = EncodeSettingsRecord(SettingsRecord{});
  // bits 0, 1, 26 and 31 stored by someone else: ignored on reading
  b[kOffExcludedDrives] = 0x03 | 0x10;       // A:, B:, E:
  // Byte 3 holds bits 24 to 31, so 0x80 is bit 31 and 0x04 is bit 26. With the mask applied, only
  // 0x10 from the first byte, drive E:, remains.
  b[kOffExcludedDrives + 3] = 0x80 | 0x04;   // bit 31, bit 26
  SettingsRecord r = DecodeSettingsRecord(b);
  EXPECT_EQ(r.ExcludedDrives, 1u << 4);
  r.ExcludedDrives = 0xFFFFFFFFu;
  SettingsRecordBytes w = EncodeSettingsRecord(r);
  EXPECT_EQ(w[kOffExcludedDrives] & 0x03, 0);
  // 0xFC covers bits 26 to 31. All ones are written as FC FF FF 03.
  EXPECT_EQ(w[kOffExcludedDrives + 3] & 0xFC, 0);
}

}  // namespace
}  // namespace tarnvik
