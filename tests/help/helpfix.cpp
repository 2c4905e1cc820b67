// The help fixture: a small program that uses the help manager the way a
// program for the platform does. A main window with a menu bar (File with a
// settings dialog, a question box and the help instance's end; Help with the
// three system-command items and Using help), a settings dialog with two
// fields and a Help button, and a message box with a Help button whose panel
// the program's own help hook shows once. Its help table is a resource with
// one subtable that is never registered. Written as any program for the
// platform is written: only os2.h.
#include <os2.h>

#include <cstdio>

namespace {

constexpr ULONG kFrameId = 100;
constexpr ULONG kSettingsId = 101;
constexpr ULONG kQuestionId = 148;
constexpr ULONG kHelpTableId = 1000;

enum : USHORT {
  IDM_FILE = 10,
  IDM_SETTINGS = 11,
  IDM_QUESTION = 12,
  IDM_DROP_HELP = 13,
  IDM_EXIT = 14,
  IDM_HELP = 20,
  IDM_USING_HELP = 1103,
};

enum : ULONG {
  IDD_SEPARATOR = 102,
  IDD_REFRESH = 106,
  IDD_HELP = 108,
};

const MENUITEM_DATA kFileItems[] = {
    {IDM_SETTINGS, MIS_TEXT, 0, "~Settings..."},
    {IDM_QUESTION, MIS_TEXT, 0, "~Question..."},
    {IDM_DROP_HELP, MIS_TEXT, 0, "~Drop help"},
    {IDM_EXIT, MIS_TEXT, 0, "E~xit"},
};
const MENUITEM_DATA kHelpItems[] = {
    {static_cast<SHORT>(SC_HELPINDEX), MIS_TEXT | MIS_SYSCOMMAND, 0, "Help ~index"},
    {static_cast<SHORT>(SC_HELPEXTENDED), MIS_TEXT | MIS_SYSCOMMAND, 0, "~General help"},
    {IDM_USING_HELP, MIS_TEXT, 0, "~Using help"},
    {static_cast<SHORT>(SC_HELPKEYS), MIS_TEXT | MIS_SYSCOMMAND, 0, "~Keys help"},
};
const MENUITEM_DATA kBar[] = {
    {IDM_FILE, MIS_TEXT | MIS_SUBMENU, 0, "~File", kFileItems, sizeof kFileItems / sizeof kFileItems[0]},
    {IDM_HELP, MIS_TEXT | MIS_SUBMENU, 0, "~Help", kHelpItems, sizeof kHelpItems / sizeof kHelpItems[0]},
};
const MENU_DATA kMenu = {kFrameId, kBar, 2};

const DLGITEM_DATA kSettingsItems[] = {
    {IDD_REFRESH, WC_ENTRYFIELD, "5", WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 8, 60, 80, 9},
    {IDD_SEPARATOR, WC_ENTRYFIELD, ";", WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 8, 40, 80, 9},
    {DID_OK, WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 8, 4, 44, 14},
    {IDD_HELP, WC_BUTTON, "Help", WS_VISIBLE | BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS, 58, 4, 44, 14},
};
const DLGTEMPLATE_DATA kSettings = {
    kSettingsId, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, FS_DLGBORDER | WS_VISIBLE, "Settings", 30, 30, 140, 84,
    kSettingsItems, sizeof kSettingsItems / sizeof kSettingsItems[0]};

// The main window's subtable holds its menu items; the dialog's its fields.
// The question box names subtable 7000, which is never registered.
const HELPSUBITEM kMainItems[] = {{IDM_SETTINGS, 2101}};
const HELPSUBTABLE kMainSub = {2000, kMainItems, 1};
const HELPSUBITEM kSettingsPairs[] = {{IDD_REFRESH, 3101}, {IDD_SEPARATOR, 3102}};
const HELPSUBTABLE kSettingsSub = {3000, kSettingsPairs, 2};
const HELPTABLE kRows[] = {
    {static_cast<USHORT>(kFrameId), nullptr, 2100, 2000},
    {static_cast<USHORT>(kSettingsId), nullptr, 3100, 3000},
    {static_cast<USHORT>(kQuestionId), nullptr, 7001, 7000},
};
const HELPTABLE_DATA kHelpTable = {kHelpTableId, kRows, sizeof kRows / sizeof kRows[0]};

// Everything the fixture knows, in one place.
struct Fixture {
  HAB hab = 0;
  HWND frame = 0;
  HWND client = 0;
  HWND help = 0;
  USHORT pendingHelpId = 0;  // shown by the program's hook while the question is open
};
Fixture g;

BOOL EXPENTRY HelpHook(HAB, SHORT, USHORT, USHORT, PRECTL) {
  if (!g.pendingHelpId || !g.help) return FALSE;
  WinSendMsg(g.help, HM_DISPLAY_HELP, MPFROMSHORT(g.pendingHelpId), MPFROMSHORT(HM_RESOURCEID));
  g.pendingHelpId = 0;
  return TRUE;
}

PFN HookPfn() { return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(HelpHook)); }

MRESULT EXPENTRY SettingsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, IDD_REFRESH));
    return MRFROMLONG(TRUE);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void Say(const char* text) { WinSetWindowText(g.frame, text); }

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      RECTL r;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
      WinFillRect(hps, &r, CLR_WHITE);
      WinEndPaint(hps);
      return 0;
    }
    case HM_QUERY_KEYS_HELP:
      return MRFROMSHORT(998);
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IDM_SETTINGS:
          WinDlgBox(HWND_DESKTOP, g.frame, SettingsProc, NULLHANDLE, kSettingsId, nullptr);
          return 0;
        case IDM_QUESTION: {
          g.pendingHelpId = 7002;
          ULONG answer = WinMessageBox(HWND_DESKTOP, g.frame, "Go on?", "Help fixture", kQuestionId,
                                       MB_YESNO | MB_HELP | MB_QUERY | MB_MOVEABLE);
          g.pendingHelpId = 0;
          Say(answer == MBID_YES ? "Help fixture - yes" : "Help fixture - no");
          return 0;
        }
        case IDM_DROP_HELP:
          if (g.help) {
            Say(WinDestroyHelpInstance(g.help) ? "Help fixture - help dropped" : "Help fixture - not dropped");
            g.help = 0;
          }
          return 0;
        case IDM_USING_HELP:
          if (g.help) WinSendMsg(g.help, HM_DISPLAY_HELP, MPVOID, MPVOID);
          return 0;
        case IDM_EXIT:
          WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
          return 0;
      }
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main() {
  g.hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(g.hab, 0);
  if (!hmq) {
    std::fprintf(stderr, "helpfix: no message queue\n");
    return 1;
  }
  WinRegisterMenu(&kMenu);
  WinRegisterDialogTemplate(&kSettings);
  WinRegisterHelpTable(&kHelpTable);
  WinRegisterHelpSubTable(&kMainSub);
  WinRegisterHelpSubTable(&kSettingsSub);
  WinRegisterClass(g.hab, "HelpFixClient", ClientProc, CS_SIZEREDRAW, 0);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX;
  g.frame =
      WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "HelpFixClient", "Help fixture", 0, NULLHANDLE, kFrameId, &g.client);
  if (!g.frame) {
    std::fprintf(stderr, "helpfix: no frame window\n");
    return 1;
  }
  WinSetWindowPos(g.frame, HWND_TOP, 20, 460, 300, 160, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);

  HELPINIT init{};
  init.cb = sizeof init;
  init.phtHelpTable = reinterpret_cast<PHELPTABLE>(static_cast<uintptr_t>(MAKEULONG(kHelpTableId, 0xFFFF)));
  init.pszHelpWindowTitle = const_cast<PSZ>("Help fixture help");
  init.fShowPanelId = CMIC_SHOW_PANEL_ID;
  init.pszHelpLibraryName = const_cast<PSZ>("HELPFIX.HLP");
  g.help = WinCreateHelpInstance(g.hab, &init);
  if (!g.help || init.ulReturnCode) {
    std::fprintf(stderr, "helpfix: no help instance (%lu)\n", static_cast<unsigned long>(init.ulReturnCode));
    return 1;
  }
  WinAssociateHelpInstance(g.help, g.frame);
  WinSetHook(g.hab, hmq, HK_HELP, HookPfn(), NULLHANDLE);

  QMSG qmsg;
  while (WinGetMsg(g.hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(g.hab, &qmsg);

  if (g.help) WinDestroyHelpInstance(g.help);
  WinDestroyWindow(g.frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(g.hab);
  return 0;
}
