/*
 * Runs the monitor window from creation to destruction: WM_INITDLG prepares it, the window
 * procedure then passes messages on to their handlers, and WM_DESTROY saves the settings and
 * releases the switch entry, the help instance and the log window. Start-up results live in the
 * process-wide MonitorState and the user's choices in SettingsState. The order in InitMonitor
 * matters: help comes before the single-instance check, the font before the sizing, and the loaded
 * settings before the title bar colors and the timers.
 */
#include "monitor/monitor_window.h"

#include <cctype>
#include <cstring>

#include "extension-host/analysis_menu.h"
#include "log/private_messages.h"
#include "monitor/focus.h"
#include "monitor/help.h"
#include "monitor/monitor_commands.h"
#include "monitor/monitor_mouse.h"
#include "monitor/monitor_paint.h"
#include "monitor/monitor_state.h"
#include "monitor/refresh.h"
#include "monitor/title_colors.h"
#include "monitor/titlebar_proc.h"
#include "monitor/select_font.h"
#include "resources/help_table.h"
#include "resources/program_ids.h"
#include "resources/program_texts.h"
#include "settings/profile.h"
#include "settings/settings_state.h"

namespace tarnvik {
namespace {

// InitMonitor hands the one result first to LocateProfile and then to LoadSettings, so both work
// from the same start-up options.
ProfileOptions ProfileOptionsOf(const MonitorState& m) {
  ProfileOptions o;
  o.BootDrive = m.BootDrive;
  o.ProfileDirOption = m.ProfileDirOption;
  o.ProfileDir = m.ProfileDir;
  o.ResetOption = m.ResetOption;
  o.LogMinimizedOption = m.LogMinimizedOption;
  o.RefreshIntervalOption = m.RefreshIntervalOption;
  return o;
}

// Country 0 and code page 0 ask for the current ones. The separator is set before LoadSettings
// runs; after a failed query it stays as it was, and InitMonitor puts in a full stop if it is
// still empty after loading.
void QueryCountry(MonitorState& m, SettingsState& s) {
  COUNTRYCODE cc{0, 0};
  ULONG got = 0;
  if (DosQueryCtryInfo(sizeof m.CountryInfo, &cc, &m.CountryInfo, &got) == NO_ERROR) {
    s.ThousandsSeparator[0] = m.CountryInfo.szThousandsSeparator[0];
    s.ThousandsSeparator[1] = 0;
  } else {
    // Zero reads as month/day order and a 12-hour clock.
    std::memset(&m.CountryInfo, 0, sizeof m.CountryInfo);
  }
}

// The help table is named as a resource: its identifier in the low word, 0xFFFF in the high word.
// Help counts as available only with a handle and a zero return code, but a handle alone is kept
// too, because DestroyMonitor goes by the handle.
void CreateHelp(MonitorState& m, HWND hwnd) {
  HELPINIT hi{};
  hi.cb = sizeof hi;
  hi.ulReturnCode = 0;
  hi.pszTutorialName = nullptr;
  hi.phtHelpTable = reinterpret_cast<PHELPTABLE>(static_cast<uintptr_t>(MAKEULONG(IDH_HELPTABLE, 0xFFFF)));
  hi.hmodHelpTableModule = NULLHANDLE;
  hi.hmodAccelActionBarModule = NULLHANDLE;
  hi.idAccelTable = 0;
  hi.idActionBar = 0;
  hi.pszHelpWindowTitle = const_cast<PSZ>(kProgramTitle);
  hi.fShowPanelId = CMIC_HIDE_PANEL_ID;
  hi.pszHelpLibraryName = const_cast<PSZ>(kHelpLibrary);
  m.HelpInstance = WinCreateHelpInstance(m.Hab, &hi);
  m.HelpAvailable = m.HelpInstance != NULLHANDLE && hi.ulReturnCode == 0;
  if (m.HelpAvailable) {
    WinAssociateHelpInstance(m.HelpInstance, hwnd);
    WinSetHook(m.Hab, m.Hmq, HK_HELP, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(HelpHook)), NULLHANDLE);
  }
}

// False when another copy holds the name; the user has been told.
bool ClaimSingleInstance(MonitorState& m, HWND hwnd) {
  // Only a duplicate name means another copy is running; any other result lets start-up go on. The
  // box offers a Help button, so PendingHelpId names its panel for as long as the box is open.
  if (DosCreateEventSem(kSingleInstanceSem, &m.InstanceSem, 0, FALSE) != ERROR_DUPLICATE_NAME) return true;
  m.PendingHelpId = kHelpAlreadyRunning;
  WinMessageBox(HWND_DESKTOP, hwnd, kAlreadyRunning, kProgramTitle, 0, MB_OK | MB_ERROR | MB_HELP);
  m.PendingHelpId = 0;
  return false;
}

// As wide as the template's title and three characters more, as high as
// the template made it.
void SizeFromTitle(MonitorState& m, SettingsState& s, HWND hwnd) {
  // At most 98 characters count towards the width. With an average character width of 8, a title
  // of 20 characters gives (20 + 3) * 8 = 184.
  char text[99];
  WinQueryWindowText(hwnd, sizeof text, text);
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  m.MonitorWidth = static_cast<LONG>(std::strlen(text) + 3) * m.MonitorFont.Metrics.lAveCharWidth;
  m.MonitorHeight = m.BaseHeight = swp.cy;
  s.MonitorX = swp.x;
  s.MonitorY = swp.y;
  s.TitleAnchorY = swp.y;
  WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, m.MonitorWidth, m.MonitorHeight, SWP_SIZE);
}

// The length passed for the font has to include the terminator, so kTitleBarFont must stay a
// character array for sizeof to be right.
void SetTitleBarLook(const SettingsState& s, HWND titleBar) {
  WinSetPresParam(titleBar, PP_FONTNAMESIZE, sizeof kTitleBarFont, const_cast<char*>(kTitleBarFont));
  SetTitleBarColors(s, titleBar);
}

void AddSwitchEntry(HWND hwnd) {
  PID pid = 0;
  TID tid = 0;
  WinQueryWindowProcess(hwnd, &pid, &tid);
  SWCNTRL sw{};
  sw.hwnd = hwnd;
  sw.hwndIcon = NULLHANDLE;
  sw.hprog = NULLHANDLE;
  sw.idProcess = pid;
  sw.idSession = 0;
  sw.uchVisibility = SWL_VISIBLE;
  sw.fbJump = SWL_JUMPABLE;
  // Copied without a length check: kSwitchTitle and its terminator have to fit into szSwtitle.
  std::strcpy(sw.szSwtitle, kSwitchTitle);
  WinAddSwitchEntry(&sw);
}

MRESULT InitMonitor(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MonitorState& m = Monitor();
  SettingsState& s = Settings();
  m.MonitorWindow = hwnd;
  QueryCountry(m, s);
  CreateHelp(m, hwnd);
  if (!ClaimSingleInstance(m, hwnd)) {
    // The modal loop ends at once; WM_DESTROY finds no profile and saves nothing.
    WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
    return MRFROMLONG(FALSE);
  }
  HWND titleBar = WinWindowFromID(hwnd, FID_TITLEBAR);
  // Subclassing returns the procedure it replaces, which has to be kept for the messages the
  // subclass passes on.
  m.TitleBarProc = WinSubclassWindow(titleBar, MonitorTitleBarProc);
  SelectMonitorFont(m, hwnd);
  SizeFromTitle(m, s, hwnd);

  ProfileOptions po = ProfileOptionsOf(m);
  LocateProfile(hwnd, po);
  LoadSettings(hwnd, po, m.MonitorFont.Attrs, m.MonitorFont.Metrics);

  SetTitleBarLook(s, titleBar);
  AddSwitchEntry(hwnd);

  for (char* p = m.SwapFilePath; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  // Relies on the upper-casing just done: 'C' - 'A' + 1 = 3, while 'c' would give 35.
  m.SwapDrive = static_cast<ULONG>(m.SwapFilePath[0] - 'A' + 1);
  m.FsInfoLevel = FSIL_ALLOC;

  if (s.ThousandsSeparator[0] == 0) std::strcpy(s.ThousandsSeparator, ".");

  // A long period would leave the title at the template text for too long;
  // the early timer gives the first figures after two seconds.
  if (s.RefreshInterval > 2000) WinStartTimer(m.Hab, hwnd, TID_EARLY_REFRESH, 2000);
  // With an interval of 5000 the first figures come after two seconds and the regular ticks every
  // five; MonitorTimer stops the early timer at its first tick.
  WinStartTimer(m.Hab, hwnd, TID_REFRESH, s.RefreshInterval);

  m.PopupMenu = WinLoadMenu(HWND_OBJECT, NULLHANDLE, IDM_POPUP);
  TrimAnalysisMenu(Extension(), m.PopupMenu);

  if (m.HelpOption) {
    // Off for this run and, since the settings are saved at exit, after.
    s.ShowDrives = false;
    // Posted, not sent, so that the help request is handled only after this initialization has
    // returned.
    WinPostMsg(hwnd, WM_HELP, MPVOID, MPVOID);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// SaveSettings is given both window handles, so it runs before the log window is destroyed. Each
// later step checks its handle first, since a copy that stopped at the single-instance check has
// no switch entry of its own and a run without a timer tick has no log window.
void DestroyMonitor(HWND hwnd) {
  MonitorState& m = Monitor();
  SaveSettings(hwnd, m.LogFrame);
  HSWITCH hsw = WinQuerySwitchHandle(hwnd, 0);
  if (hsw) WinRemoveSwitchEntry(hsw);
  if (m.HelpInstance) WinDestroyHelpInstance(m.HelpInstance);
  m.HelpInstance = NULLHANDLE;
  if (m.LogFrame) WinDestroyWindow(m.LogFrame);
  m.LogFrame = NULLHANDLE;
}

}  // namespace

// Makes the chosen font a logical font under set id 1, selects it and reads its metrics back.
// Without a presentation space, both attributes and metrics keep their old values. The 100 is in
// tenths of a point.
void SelectMonitorFont(MonitorState& m, HWND hwnd) {
  HPS hps = WinGetPS(hwnd);
  if (!hps) return;
  SelectBitmapFont(hps, kMonitorFontFace, &m.MonitorFont.Attrs, 100, 0);
  GpiCreateLogFont(hps, nullptr, 1, &m.MonitorFont.Attrs);
  GpiSetCharSet(hps, 1);
  GpiQueryFontMetrics(hps, sizeof m.MonitorFont.Metrics, &m.MonitorFont.Metrics);
  // A set id cannot be deleted while it is selected, so the default font goes back in first.
  GpiSetCharSet(hps, LCID_DEFAULT);
  GpiDeleteSetId(hps, 1);
  WinReleasePS(hps);
}

MRESULT EXPENTRY MonitorTitleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return TitleBarMessage(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY MonitorWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MonitorState& m = Monitor();
  switch (msg) {
    case WM_INITDLG:
      return InitMonitor(hwnd, msg, mp1, mp2);

    case WM_TIMER:
      return MonitorTimer(hwnd, mp1, mp2);

    case WM_PAINT:
      return MonitorPaint(hwnd);
    case WM_ERASEBACKGROUND:
      return MonitorEraseBackground();
    case WM_FOCUSCHANGE:
      return MonitorFocusChange(hwnd, mp1, mp2);
    case WM_MONITORDEACTIVATE:
      return MonitorDeactivate(hwnd, mp1, mp2);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DOWN:
    case WM_BUTTON1MOTIONEND:
      return MonitorMouse(hwnd, msg, mp1, mp2);

    case WM_COMMAND:
      return MonitorCommand(hwnd, mp1, mp2);
    case WM_INITMENU:
      return MonitorInitMenu(hwnd, mp1, mp2);
    case WM_SYSCOMMAND:
      return MonitorSysCommand(hwnd, mp1, mp2);

    // Default processing leads to the help instance, so without one the user gets a message
    // instead.
    case WM_HELP:
      if (m.HelpAvailable) return WinDefDlgProc(hwnd, msg, mp1, mp2);
      ShowHelpUnavailable(hwnd);
      return MRFROMLONG(0);

    case HM_QUERY_KEYS_HELP:
      return MRFROMLONG(kMonitorKeysHelp);

    case WM_CLOSE:
      // From the window system or the log window, which has asked already.
      WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
      return MRFROMLONG(0);

    case WM_DESTROY:
      DestroyMonitor(hwnd);
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace tarnvik
