#include "settings/profile.h"

#include <cstring>

#include "resources/program_ids.h"
#include "resources/program_texts.h"
#include "settings/settings_state.h"

namespace tarnvik {
namespace {

bool EndsWithBackslash(const char* s) {
  size_t n = std::strlen(s);
  return n > 0 && s[n - 1] == '\\';
}

// The directory the dialog offers: \OS2 of the boot drive, without the
// trailing backslash, as a user would type it.
void SuggestedDirectory(char bootDrive, char* out) {
  out[0] = bootDrive;
  std::strcpy(out + 1, ":\\OS2");
}

}  // namespace

bool MakeProfilePath(const char* dir, char bootDrive, char* out, size_t cap) {
  char buf[kProfilePathBytes + 16];
  size_t n = std::strlen(dir);
  size_t need = (n == 0 ? 6 : n + (EndsWithBackslash(dir) ? 0 : 1)) + std::strlen(kProfileFileName);
  if (need >= cap || need >= sizeof buf) return false;
  if (n == 0) {
    buf[0] = bootDrive;
    std::strcpy(buf + 1, ":\\OS2\\");
  } else {
    std::strcpy(buf, dir);
    if (!EndsWithBackslash(buf)) std::strcat(buf, "\\");
  }
  std::strcat(buf, kProfileFileName);
  std::strcpy(out, buf);
  return true;
}

void LocateProfile(HWND owner, const ProfileOptions& o) {
  SettingsState& s = Settings();
  s.ProfilePathFound = false;
  if (o.ProfileDirOption) {
    // The command line has already refused a directory that does not fit.
    s.ProfilePathFound = MakeProfilePath(o.ProfileDir, o.BootDrive, s.ProfilePath, sizeof s.ProfilePath);
  } else {
    ULONG cb = sizeof s.ProfilePath;
    s.ProfilePathFound = PrfQueryProfileData(HINI_PROFILE, kProfileAppName, kIniPathKey, s.ProfilePath, &cb) != FALSE;
    // Another program may have stored a value without its terminator.
    s.ProfilePath[sizeof s.ProfilePath - 1] = 0;
    if (cb < sizeof s.ProfilePath) s.ProfilePath[cb] = 0;
  }
  if (!s.ProfilePathFound || o.ResetOption) {
    SuggestedDirectory(o.BootDrive, s.ProfilePath);
    ProfilePathDialog(owner);
    // The dialog refuses directories that do not fit, so this cannot fail;
    // should it, the suggested directory is the safe answer.
    char dir[kProfilePathBytes];
    std::strcpy(dir, s.ProfilePath);
    if (!MakeProfilePath(dir, o.BootDrive, s.ProfilePath, sizeof s.ProfilePath))
      MakeProfilePath("", o.BootDrive, s.ProfilePath, sizeof s.ProfilePath);
  }
}

void DeriveLogFontMetrics(HWND window) {
  SettingsState& s = Settings();
  HPS hps = WinGetPS(window);
  if (!hps) return;
  GpiCreateLogFont(hps, nullptr, 1, &s.LogFont);
  GpiSetCharSet(hps, 1);
  GpiQueryFontMetrics(hps, sizeof s.LogFontMetrics, &s.LogFontMetrics);
  GpiSetCharSet(hps, LCID_DEFAULT);
  GpiDeleteSetId(hps, 1);
  WinReleasePS(hps);
}

void LoadSettings(HWND monitor, const ProfileOptions& o, const FATTRS& monitorFont,
                  const FONTMETRICS& monitorMetrics) {
  SettingsState& s = Settings();
  s.ProfileHandle = PrfOpenProfile(WinQueryAnchorBlock(monitor), s.ProfilePath);
  bool recordExists = false;
  bool recordValid = false;
  if (!s.ProfileHandle) {
    char text[kProfilePathBytes + sizeof kCannotOpenProfile];
    std::strcpy(text, s.ProfilePath);
    std::strcat(text, kCannotOpenProfile);
    WinMessageBox(HWND_DESKTOP, monitor, text, kProgramTitle, 0, MB_OK | MB_ERROR);
  } else {
    if (!s.ProfilePathFound || o.ProfileDirOption || o.ResetOption)
      PrfWriteProfileData(HINI_PROFILE, kProfileAppName, kIniPathKey, s.ProfilePath, sizeof s.ProfilePath);

    ULONG size = 0;
    recordExists = PrfQueryProfileSize(s.ProfileHandle, kProfileAppName, kProfileKey, &size) != FALSE;
    SettingsRecordBytes bytes{};
    if (recordExists && !o.ResetOption && size == kSettingsRecordSize) {
      ULONG cb = kSettingsRecordSize;
      recordValid = PrfQueryProfileData(s.ProfileHandle, kProfileAppName, kProfileKey, bytes.data(), &cb) &&
                    cb == kSettingsRecordSize;
    }
    if (recordValid) {
      SettingsRecord r = DecodeSettingsRecord(bytes);
      SWP now{};
      WinQueryWindowPos(monitor, &now);
      const LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
      const LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
      r.MonitorX = KeepOnScreen(r.MonitorX, now.cx, cxScreen);
      r.MonitorY = KeepOnScreen(r.MonitorY, now.cy, cyScreen);
      r.TitleAnchorY = KeepOnScreen(r.TitleAnchorY, now.cy, cyScreen);
      // The move comes first, so that the anchor and the window agree.
      WinSetWindowPos(monitor, NULLHANDLE, r.MonitorX, r.MonitorY, 0, 0, SWP_MOVE);
      ApplySettingsRecord(s, r, o.LogMinimizedOption, o.RefreshIntervalOption);
      DeriveLogFontMetrics(monitor);
    }
  }
  if (s.RefreshInterval == 0) s.RefreshInterval = 5000;
  if (s.LogFont.szFacename[0] == 0) {
    s.LogFont = monitorFont;
    s.LogFontMetrics = monitorMetrics;
  }
  if (recordExists && !recordValid && !o.ResetOption)
    WinMessageBox(HWND_DESKTOP, monitor, kOtherVersion, kProgramTitle, 0, MB_OK | MB_WARNING);
}

void SaveSettings(HWND monitor, HWND logFrame) {
  SettingsState& s = Settings();
  SWP swp{};
  if (WinQueryWindowPos(monitor, &swp)) {
    s.MonitorX = swp.x;
    s.MonitorY = swp.y;
  }
  // Without a log window (the program ended before its first refresh) the
  // setting stays what it was, rather than forgetting a minimized log.
  SWP log{};
  if (logFrame && WinQueryWindowPos(logFrame, &log)) s.LogMinimized = (log.fl & SWP_MINIMIZE) != 0;
  if (!s.ProfileHandle) return;
  SettingsRecordBytes bytes = EncodeSettingsRecord(RecordFromSettings(s));
  PrfWriteProfileData(s.ProfileHandle, kProfileAppName, kProfileKey, bytes.data(), kSettingsRecordSize);
  PrfCloseProfile(s.ProfileHandle);
  s.ProfileHandle = NULLHANDLE;
}

void CentreOnDesktop(HWND hwnd) {
  LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  LONG x = (cxScreen - (r.xRight - r.xLeft)) >> 1;
  LONG y = (cyScreen - (r.yTop - r.yBottom)) >> 1;
  WinSetWindowPos(hwnd, HWND_TOP, x, y, 0, 0, SWP_MOVE | SWP_ACTIVATE);
}

MRESULT EXPENTRY ProfilePathDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  SettingsState& s = Settings();
  switch (msg) {
    case WM_INITDLG:
      CentreOnDesktop(hwnd);
      // Room for every directory whose profile path can fit; longer ones
      // are refused on Ok rather than cut into another directory.
      WinSendDlgItemMsg(hwnd, IDC_PROFILEPATH_ENTRY, EM_SETTEXTLIMIT, MPFROMSHORT(kProfilePathBytes - 1), MPVOID);
      WinSetDlgItemText(hwnd, IDC_PROFILEPATH_ENTRY, s.ProfilePath);
      return MRFROMLONG(FALSE);

    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) {
        char dir[kProfilePathBytes];
        char probe[kProfilePathBytes];
        WinQueryDlgItemText(hwnd, IDC_PROFILEPATH_ENTRY, sizeof dir, dir);
        // Only the length matters here, and the drive letter does not change it.
        if (!MakeProfilePath(dir, 'C', probe, sizeof probe)) {
          WinMessageBox(HWND_DESKTOP, hwnd, kProfilePathTooLong, kProgramTitle, 0, MB_OK | MB_WARNING);
          return MRFROMLONG(0);
        }
        std::strcpy(s.ProfilePath, dir);
        WinDismissDlg(hwnd, DID_OK);
        return MRFROMLONG(0);
      }
      // No Cancel button: Esc leaves the suggested directory in place.
      WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG ProfilePathDialog(HWND owner) {
  return WinDlgBox(HWND_DESKTOP, owner, ProfilePathDlgProc, NULLHANDLE, IDD_PROFILEPATH, nullptr);
}

}  // namespace tarnvik
