// The settings as the program uses them while it runs: one instance for the
// whole process, read and written in place by the monitor window, the log
// window, the dialogs and the analysis commands. Each stored field has the
// name and meaning of its field in the settings record; the rest is what the
// profile code needs between start-up and exit.
#ifndef TARNVIK_SETTINGS_SETTINGS_STATE_H
#define TARNVIK_SETTINGS_SETTINGS_STATE_H

#include <cstdint>

#include "os2/os2.h"
#include "settings/settings_record.h"

namespace tarnvik {

inline constexpr size_t kProfilePathBytes = 150;  // 149 characters and the zero
inline constexpr size_t kDriveCount = 26;

struct SettingsState {
  // Stored in the record (defaults: no record was read).
  LONG MonitorX = 0;
  LONG MonitorY = 0;
  LONG TitleForeColor = CLR_BLUE;
  LONG TitleBackColor = CLR_CYAN;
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
  ULONG RefreshAction = 121;   // 121 Move to top, 122 Keep visible, 123 None
  ULONG RefreshInterval = 0;   // ms; 0 until the command line or the record sets it
  ULONG DisplayMode = 112;     // 110, 111, 112, 133
  ULONG TitleUnit = 114;       // 116 Byte, 114 KB, 115 MB
  ULONG LogUnit = 114;
  bool ExcludedDrives[kDriveCount] = {};  // 0 = A:; A: and B: stay false
  ULONG FreeSpaceLimit = 0;    // bytes
  LONG TitleAnchorY = 0;
  char ThousandsSeparator[2] = {};  // one character or empty
  FATTRS LogFont = {};              // empty face name: no font chosen

  // Derived, never stored.
  ULONG UnitDivisor = 1024;
  FONTMETRICS LogFontMetrics = {};

  // The private profile.
  char ProfilePath[kProfilePathBytes] = {};
  HINI ProfileHandle = NULLHANDLE;  // 0: nothing is saved at exit
  bool ProfilePathFound = false;    // LocateProfile took the path as given
};

// The one instance of the process. A test may assign a fresh one.
SettingsState& Settings();

// The stored form of a logical font, byte for byte as the record keeps it.
std::array<uint8_t, kLogFontSize> FattrsToBytes(const FATTRS& f);
FATTRS FattrsFromBytes(const std::array<uint8_t, kLogFontSize>& b);

// The record the state would be saved as, given the window positions that
// SaveSettings reads from the windows.
SettingsRecord RecordFromSettings(const SettingsState& s);

// A stored window position brought onto the screen: at least kMinOnScreen
// pixels of a window of `size` (or all of a smaller one) stay within
// 0..screen, whatever the record says.
inline constexpr LONG kMinOnScreen = 32;
LONG KeepOnScreen(int32_t pos, LONG size, LONG screen);

// Takes a read record into the state: everything but the window move and
// the font metrics, which need windows. `keepLogMinimized` and
// `keepRefreshInterval` say that the command line already set those.
void ApplySettingsRecord(SettingsState& s, const SettingsRecord& r, bool keepLogMinimized,
                         bool keepRefreshInterval);

}  // namespace tarnvik

#endif  // TARNVIK_SETTINGS_SETTINGS_STATE_H
