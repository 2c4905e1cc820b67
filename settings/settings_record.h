// The settings record: the 165 bytes stored under "Tarnvik"/"Profile" in the
// private profile. It is a file format, so it is encoded byte by byte with
// explicit offsets, little-endian and packed, whatever the host's layout is.
#ifndef TARNVIK_SETTINGS_SETTINGS_RECORD_H
#define TARNVIK_SETTINGS_SETTINGS_RECORD_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarnvik {

inline constexpr size_t kSettingsRecordSize = 165;
inline constexpr size_t kLogFontSize = 56;

// Byte offsets of the fields in the stored record.
enum SettingsOffset : size_t {
  kOffMonitorX = 0,
  kOffMonitorY = 4,
  kOffTitleForeColor = 8,
  kOffTitleBackColor = 12,
  kOffLoggingOn = 16,
  kOffShowDrives = 20,
  kOffLocalDrivesOnly = 24,
  kOffBeepOnChange = 28,
  kOffLogMinimized = 32,
  kOffAutoScroll = 36,
  kOffLogVisible = 40,
  kOffShowDate = 44,
  kOffShowClock = 48,
  kOffFixTitleBar = 52,
  kOffShowSeconds = 56,
  kOffShowExtrema = 60,
  kOffWsStartImmediately = 64,
  kOffAlertBeep = 68,
  kOffRoundNumbers = 72,
  kOffRefreshAction = 76,
  kOffRefreshInterval = 80,
  kOffDisplayMode = 84,
  kOffTitleUnit = 88,
  kOffLogUnit = 92,
  kOffExcludedDrives = 96,
  kOffFreeSpaceLimit = 100,
  kOffTitleAnchorY = 104,
  kOffThousandsSeparator = 108,
  kOffLogFont = 109,
};

// The record's fields as values. Flags are bool here; the stored form is 0
// or 1 and any nonzero value reads as on. ExcludedDrives is the stored bit
// set with only bits 2 to 25 (C: to Z:) meaningful.
struct SettingsRecord {
  int32_t MonitorX = 0;
  int32_t MonitorY = 0;
  int32_t TitleForeColor = 1;
  int32_t TitleBackColor = 5;
  bool LoggingOn = true;
  bool ShowDrives = true;
  bool LocalDrivesOnly = true;
  bool BeepOnChange = true;
  bool LogMinimized = false;
  bool AutoScroll = true;
  bool LogVisible = true;
  bool ShowDate = true;
  bool ShowClock = true;
  bool FixTitleBar = false;
  bool ShowSeconds = false;
  bool ShowExtrema = true;
  bool WsStartImmediately = true;
  bool AlertBeep = true;
  bool RoundNumbers = false;
  uint32_t RefreshAction = 121;
  uint32_t RefreshInterval = 5000;
  uint32_t DisplayMode = 112;
  uint32_t TitleUnit = 114;
  uint32_t LogUnit = 114;
  uint32_t ExcludedDrives = 0;
  uint32_t FreeSpaceLimit = 0;
  int32_t TitleAnchorY = 0;
  uint8_t ThousandsSeparator = 0;
  std::array<uint8_t, kLogFontSize> LogFont{};  // FATTRS, byte for byte

  bool operator==(const SettingsRecord&) const = default;
};

using SettingsRecordBytes = std::array<uint8_t, kSettingsRecordSize>;

// Only bits 2..25 survive either direction: A:, B: and anything past Z: are
// never excluded.
inline constexpr uint32_t kExcludedDrivesMask = 0x03FFFFFCu;

SettingsRecordBytes EncodeSettingsRecord(const SettingsRecord& r);
SettingsRecord DecodeSettingsRecord(const SettingsRecordBytes& b);

}  // namespace tarnvik

#endif  // TARNVIK_SETTINGS_SETTINGS_RECORD_H
