// Where the settings live and how they come and go: the private profile
// TARNVIK2.INI, remembered as "IniPath" in the user profile, holding the
// settings record under "Tarnvik"/"Profile".
#ifndef TARNVIK_SETTINGS_PROFILE_H
#define TARNVIK_SETTINGS_PROFILE_H

#include <cstddef>

#include "os2/os2.h"

namespace tarnvik {

// What the command line said that the profile code needs to know.
struct ProfileOptions {
  char BootDrive = 'C';
  bool ProfileDirOption = false;  // /I:
  const char* ProfileDir = "";    // its directory text
  bool ResetOption = false;       // /R
  bool LogMinimizedOption = false;    // /M forced LogMinimized on
  bool RefreshIntervalOption = false; // /T: set RefreshInterval
};

// Builds the profile's full path from a directory as a user gives it: empty
// means \OS2\ on the boot drive; a backslash is added when missing, then
// TARNVIK2.INI. False, with out untouched, when the path would not fit in
// cap bytes.
bool MakeProfilePath(const char* dir, char bootDrive, char* out, size_t cap);

// Fills ProfilePath; may ask the user through the profile path dialog.
void LocateProfile(HWND owner, const ProfileOptions& o);

// Opens the profile, reads the record and applies it, fills the defaults
// and tells the user what went wrong. monitorFont and its metrics are the
// log window's font when the record names none.
void LoadSettings(HWND monitor, const ProfileOptions& o, const FATTRS& monitorFont,
                  const FONTMETRICS& monitorMetrics);

// Writes the record from the current state and closes the profile; nothing
// when no profile is open. logFrame may be 0 when the log window was never
// made.
void SaveSettings(HWND monitor, HWND logFrame);

// LogFontMetrics from LogFont, through a presentation space of the window;
// whoever sets LogFont calls it.
void DeriveLogFontMetrics(HWND window);

// The modal profile path dialog (template 500); edits ProfilePath.
ULONG ProfilePathDialog(HWND owner);
MRESULT EXPENTRY ProfilePathDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Moves a window to the middle of the screen and activates it.
void CentreOnDesktop(HWND hwnd);

}  // namespace tarnvik

#endif  // TARNVIK_SETTINGS_PROFILE_H
