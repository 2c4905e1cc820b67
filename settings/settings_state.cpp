/*
 * Keeps the one running copy of the settings and converts it to and from the stored record.
 * Loading goes through ApplySettingsRecord, which replaces out-of-range colours, limits the
 * interval and rebuilds the derived divisor; saving goes through RecordFromSettings. The font has
 * its own pair of byte converters, so its stored layout does not depend on how FATTRS is laid out
 * in memory. Positions are copied unchecked, and KeepOnScreen is the separate step that makes them
 * usable.
 */
#include "settings/settings_state.h"

#include <algorithm>
#include <cstring>

#include "format/formatter.h"

namespace tarnvik {
namespace {

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
// Low half first, and the low byte first within each half: 0x11223344 becomes 44 33 22 11.
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, static_cast<uint16_t>(v));
  Put16(p + 2, static_cast<uint16_t>(v >> 16));
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | static_cast<uint32_t>(Get16(p + 2)) << 16; }

}  // namespace

SettingsState& Settings() {
  static SettingsState state;
  return state;
}

// The face name takes 32 bytes from offset 8, so the next field starts at 40. The last one ends at
// byte 55, which fills kLogFontSize exactly. An offset changed here must change in FattrsFromBytes
// too.
std::array<uint8_t, kLogFontSize> FattrsToBytes(const FATTRS& f) {
  std::array<uint8_t, kLogFontSize> b{};
  uint8_t* p = b.data();
  Put16(p + 0, f.usRecordLength);
  Put16(p + 2, f.fsSelection);
  Put32(p + 4, static_cast<uint32_t>(f.lMatch));
  std::memcpy(p + 8, f.szFacename, FACESIZE);
  Put16(p + 40, f.idRegistry);
  Put16(p + 42, f.usCodePage);
  Put32(p + 44, static_cast<uint32_t>(f.lMaxBaselineExt));
  Put32(p + 48, static_cast<uint32_t>(f.lAveCharWidth));
  Put16(p + 52, f.fsType);
  Put16(p + 54, f.fsFontUse);
  return b;
}

FATTRS FattrsFromBytes(const std::array<uint8_t, kLogFontSize>& b) {
  const uint8_t* p = b.data();
  FATTRS f{};
  f.usRecordLength = Get16(p + 0);
  f.fsSelection = Get16(p + 2);
  f.lMatch = static_cast<LONG>(Get32(p + 4));
  std::memcpy(f.szFacename, p + 8, FACESIZE);
  f.szFacename[FACESIZE - 1] = 0;  // a stored name without its zero must not run on
  f.idRegistry = Get16(p + 40);
  f.usCodePage = Get16(p + 42);
  f.lMaxBaselineExt = static_cast<LONG>(Get32(p + 44));
  f.lAveCharWidth = static_cast<LONG>(Get32(p + 48));
  f.fsType = Get16(p + 52);
  f.fsFontUse = Get16(p + 54);
  return f;
}

SettingsRecord RecordFromSettings(const SettingsState& s) {
  SettingsRecord r;
  r.MonitorX = s.MonitorX;
  r.MonitorY = s.MonitorY;
  r.TitleForeColor = s.TitleForeColor;
  r.TitleBackColor = s.TitleBackColor;
  r.LoggingOn = s.LoggingOn;
  r.ShowDrives = s.ShowDrives;
  r.LocalDrivesOnly = s.LocalDrivesOnly;
  r.BeepOnChange = s.BeepOnChange;
  r.LogMinimized = s.LogMinimized;
  r.AutoScroll = s.AutoScroll;
  r.LogVisible = s.LogVisible;
  r.ShowDate = s.ShowDate;
  r.ShowClock = s.ShowClock;
  r.FixTitleBar = s.FixTitleBar;
  r.ShowSeconds = s.ShowSeconds;
  r.ShowExtrema = s.ShowExtrema;
  r.WsStartImmediately = s.WsStartImmediately;
  r.AlertBeep = s.AlertBeep;
  r.RoundNumbers = s.RoundNumbers;
  r.RefreshAction = s.RefreshAction;
  r.RefreshInterval = s.RefreshInterval;
  r.DisplayMode = s.DisplayMode;
  r.TitleUnit = s.TitleUnit;
  r.LogUnit = s.LogUnit;
  r.ExcludedDrives = 0;
  // Starts at 2 so that A: and B: are never written; C: and D: together give 0x0C.
  for (uint32_t n = 2; n < kDriveCount; ++n)
    if (s.ExcludedDrives[n]) r.ExcludedDrives |= 1u << n;
  r.FreeSpaceLimit = s.FreeSpaceLimit;
  r.TitleAnchorY = s.TitleAnchorY;
  // An empty separator is stored as 0, since its first character is then the terminating zero.
  r.ThousandsSeparator = static_cast<uint8_t>(s.ThousandsSeparator[0]);
  r.LogFont = FattrsToBytes(s.LogFont);
  return r;
}

namespace {

// A stored value outside its range (a damaged or hand-made record) reads as
// the field's default, so that everything that uses it agrees.
LONG ColorOrDefault(int32_t stored, LONG dflt) { return stored >= CLR_WHITE && stored <= CLR_PALEGRAY ? stored : dflt; }

}  // namespace

// For a size of 200 on a screen of 1024, 32 pixels must show, so positions run from -168 to 992. A
// size of 20 must show whole: on 768 that gives 0 to 748. The 64-bit arithmetic keeps extreme
// stored positions and sizes from overflowing.
LONG KeepOnScreen(int32_t pos, LONG size, LONG screen) {
  const int64_t visible = std::min<int64_t>(std::max<LONG>(size, 0), kMinOnScreen);
  const int64_t lowest = visible - std::max<LONG>(size, 0);
  // std::clamp needs its upper bound to be no lower than the lower one, which a very small screen
  // could otherwise break.
  const int64_t highest = std::max<int64_t>(int64_t{screen} - visible, lowest);
  return static_cast<LONG>(std::clamp<int64_t>(pos, lowest, highest));
}

void ApplySettingsRecord(SettingsState& s, const SettingsRecord& r, bool keepLogMinimized,
                         bool keepRefreshInterval) {
  s.MonitorX = r.MonitorX;
  s.MonitorY = r.MonitorY;
  // A provisional anchor, replaced below when the title bar is fixed. The record's own
  // TitleAnchorY is ignored otherwise.
  s.TitleAnchorY = r.MonitorY;
  s.AutoScroll = r.AutoScroll;
  s.LogVisible = r.LogVisible;
  s.ShowDrives = r.ShowDrives;
  s.ShowDate = r.ShowDate;
  s.ShowClock = r.ShowClock;
  s.ShowSeconds = r.ShowSeconds;
  s.LoggingOn = r.LoggingOn;
  s.LocalDrivesOnly = r.LocalDrivesOnly;
  s.BeepOnChange = r.BeepOnChange;
  s.WsStartImmediately = r.WsStartImmediately;
  s.ShowExtrema = r.ShowExtrema;
  if (!keepLogMinimized) s.LogMinimized = r.LogMinimized;
  s.RefreshAction = r.RefreshAction;
  s.FixTitleBar = r.FixTitleBar;
  // Only a fixed title bar keeps its own anchor; otherwise the window grows
  // down from where it was left.
  if (s.FixTitleBar) s.TitleAnchorY = r.TitleAnchorY;
  // An accepted colour lies from -2 to 15; 16 would give blue here and cyan for the background.
  s.TitleForeColor = ColorOrDefault(r.TitleForeColor, CLR_BLUE);
  s.TitleBackColor = ColorOrDefault(r.TitleBackColor, CLR_CYAN);
  s.DisplayMode = r.DisplayMode;
  s.TitleUnit = r.TitleUnit;
  s.LogUnit = r.LogUnit;
  s.FreeSpaceLimit = r.FreeSpaceLimit;
  s.AlertBeep = r.AlertBeep;
  s.RoundNumbers = r.RoundNumbers;
  s.ThousandsSeparator[0] = static_cast<char>(r.ThousandsSeparator);
  s.ThousandsSeparator[1] = 0;
  // 0x0400000D sets only C: and D:, as bit 0 is skipped and bit 26 lies past the loop.
  for (uint32_t n = 2; n < kDriveCount; ++n) s.ExcludedDrives[n] = (r.ExcludedDrives >> n) & 1u;
  s.LogFont = FattrsFromBytes(r.LogFont);
  // Must follow the assignment of TitleUnit. The present divisor is passed along and stays in
  // force when the unit is unknown, such as 999.
  s.UnitDivisor = DivisorForUnit(s.TitleUnit, s.UnitDivisor);
  // Read as /T: is: one to sixty-five seconds; 0 is "not set".
  if (!keepRefreshInterval)
    s.RefreshInterval = r.RefreshInterval == 0 ? 0 : std::clamp<ULONG>(r.RefreshInterval, 1000, 65000);
}

}  // namespace tarnvik
