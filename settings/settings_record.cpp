/*
 * Converts the settings between SettingsRecord and the fixed byte array kept in the profile.
 * Encoding and decoding use the same offsets and the same small helpers, so a new field has to be
 * added to both functions. Only flags and the drive mask are normalised here; other values pass
 * through as they are, and ApplySettingsRecord later corrects colours and the interval.
 */
#include "settings/settings_record.h"

#include <cstring>

namespace tarnvik {
namespace {

// Shifts put the low byte first on any host: 5000 is 0x1388 and becomes 88 13 00 00. The caller
// must leave four bytes from off, as the index is not checked.
void Put32(SettingsRecordBytes& b, size_t off, uint32_t v) {
  b[off] = static_cast<uint8_t>(v);
  b[off + 1] = static_cast<uint8_t>(v >> 8);
  b[off + 2] = static_cast<uint8_t>(v >> 16);
  b[off + 3] = static_cast<uint8_t>(v >> 24);
}

uint32_t Get32(const SettingsRecordBytes& b, size_t off) {
  // Each byte is widened before its shift; a plain uint8_t would become a signed int, and 0x80 <<
  // 24 would reach its sign bit.
  return static_cast<uint32_t>(b[off]) | static_cast<uint32_t>(b[off + 1]) << 8 |
         static_cast<uint32_t>(b[off + 2]) << 16 | static_cast<uint32_t>(b[off + 3]) << 24;
}

void PutFlag(SettingsRecordBytes& b, size_t off, bool v) { Put32(b, off, v ? 1u : 0u); }
bool GetFlag(const SettingsRecordBytes& b, size_t off) { return Get32(b, off) != 0; }

}  // namespace

// The fields leave no gaps: 27 four-byte values fill 0 to 107, the separator is at 108 and the
// font takes 109 to 164.
SettingsRecordBytes EncodeSettingsRecord(const SettingsRecord& r) {
  SettingsRecordBytes b{};
  // Signed values travel as their two's complement bits, so -12 is stored as F4 FF FF FF and
  // decodes to -12 again.
  Put32(b, kOffMonitorX, static_cast<uint32_t>(r.MonitorX));
  Put32(b, kOffMonitorY, static_cast<uint32_t>(r.MonitorY));
  Put32(b, kOffTitleForeColor, static_cast<uint32_t>(r.TitleForeColor));
  Put32(b, kOffTitleBackColor, static_cast<uint32_t>(r.TitleBackColor));
  PutFlag(b, kOffLoggingOn, r.LoggingOn);
  PutFlag(b, kOffShowDrives, r.ShowDrives);
  PutFlag(b, kOffLocalDrivesOnly, r.LocalDrivesOnly);
  PutFlag(b, kOffBeepOnChange, r.BeepOnChange);
  PutFlag(b, kOffLogMinimized, r.LogMinimized);
  PutFlag(b, kOffAutoScroll, r.AutoScroll);
  PutFlag(b, kOffLogVisible, r.LogVisible);
  PutFlag(b, kOffShowDate, r.ShowDate);
  PutFlag(b, kOffShowClock, r.ShowClock);
  PutFlag(b, kOffFixTitleBar, r.FixTitleBar);
  PutFlag(b, kOffShowSeconds, r.ShowSeconds);
  PutFlag(b, kOffShowExtrema, r.ShowExtrema);
  PutFlag(b, kOffWsStartImmediately, r.WsStartImmediately);
  PutFlag(b, kOffAlertBeep, r.AlertBeep);
  PutFlag(b, kOffRoundNumbers, r.RoundNumbers);
  Put32(b, kOffRefreshAction, r.RefreshAction);
  Put32(b, kOffRefreshInterval, r.RefreshInterval);
  Put32(b, kOffDisplayMode, r.DisplayMode);
  Put32(b, kOffTitleUnit, r.TitleUnit);
  Put32(b, kOffLogUnit, r.LogUnit);
  Put32(b, kOffExcludedDrives, r.ExcludedDrives & kExcludedDrivesMask);
  Put32(b, kOffFreeSpaceLimit, r.FreeSpaceLimit);
  Put32(b, kOffTitleAnchorY, static_cast<uint32_t>(r.TitleAnchorY));
  b[kOffThousandsSeparator] = r.ThousandsSeparator;
  std::memcpy(b.data() + kOffLogFont, r.LogFont.data(), kLogFontSize);
  return b;
}

// Any 165 bytes decode to some record; there is no failure result. The array type fixes the
// length, so a caller must check the size of what it read beforehand.
SettingsRecord DecodeSettingsRecord(const SettingsRecordBytes& b) {
  SettingsRecord r;
  r.MonitorX = static_cast<int32_t>(Get32(b, kOffMonitorX));
  r.MonitorY = static_cast<int32_t>(Get32(b, kOffMonitorY));
  r.TitleForeColor = static_cast<int32_t>(Get32(b, kOffTitleForeColor));
  r.TitleBackColor = static_cast<int32_t>(Get32(b, kOffTitleBackColor));
  r.LoggingOn = GetFlag(b, kOffLoggingOn);
  r.ShowDrives = GetFlag(b, kOffShowDrives);
  r.LocalDrivesOnly = GetFlag(b, kOffLocalDrivesOnly);
  r.BeepOnChange = GetFlag(b, kOffBeepOnChange);
  r.LogMinimized = GetFlag(b, kOffLogMinimized);
  r.AutoScroll = GetFlag(b, kOffAutoScroll);
  r.LogVisible = GetFlag(b, kOffLogVisible);
  r.ShowDate = GetFlag(b, kOffShowDate);
  r.ShowClock = GetFlag(b, kOffShowClock);
  r.FixTitleBar = GetFlag(b, kOffFixTitleBar);
  r.ShowSeconds = GetFlag(b, kOffShowSeconds);
  r.ShowExtrema = GetFlag(b, kOffShowExtrema);
  r.WsStartImmediately = GetFlag(b, kOffWsStartImmediately);
  r.AlertBeep = GetFlag(b, kOffAlertBeep);
  r.RoundNumbers = GetFlag(b, kOffRoundNumbers);
  r.RefreshAction = Get32(b, kOffRefreshAction);
  r.RefreshInterval = Get32(b, kOffRefreshInterval);
  r.DisplayMode = Get32(b, kOffDisplayMode);
  r.TitleUnit = Get32(b, kOffTitleUnit);
  r.LogUnit = Get32(b, kOffLogUnit);
  r.ExcludedDrives = Get32(b, kOffExcludedDrives) & kExcludedDrivesMask;
  r.FreeSpaceLimit = Get32(b, kOffFreeSpaceLimit);
  r.TitleAnchorY = static_cast<int32_t>(Get32(b, kOffTitleAnchorY));
  r.ThousandsSeparator = b[kOffThousandsSeparator];
  // The font stays raw bytes here; FattrsFromBytes interprets them and ends the face name.
  std::memcpy(r.LogFont.data(), b.data() + kOffLogFont, kLogFontSize);
  return r;
}

}  // namespace tarnvik
