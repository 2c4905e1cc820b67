// A small Presentation Manager program that end-to-end scenarios drive: a
// frame with a menu and a client that paints lines of text in the two system
// fonts, a modal dialog with an entry field, a check box, a list box and a
// button that asks a question in a message box. Written as any program for the
// platform is written: only os2.h.
#include <os2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Registers a menu, a dialog template and a window class, then runs a message loop in which two
// window procedures do the work. ClientProc turns timer ticks, keys and clicks into changes to the
// shared g and invalidates the client, and WM_PAINT then draws the lines built from g. DialogProc
// leaves its outcome in g.dialog before it dismisses itself, so the client finds it there when
// WinDlgBox returns. The same line builders serve window text queries and the clipboard. The menu
// and the class must be registered before the frame is created.
constexpr ULONG kFrameId = 100;
constexpr ULONG kDialogId = 200;
constexpr ULONG kQuestionId = 300;
constexpr ULONG kTickTimer = 1;
constexpr ULONG kTickMs = 500;

enum : USHORT {
  IDM_FILE = 10,
  IDM_DIALOG = 11,
  IDM_CHECKED = 12,
  IDM_DISABLED = 13,
  IDM_BEEP = 14,
  IDM_SEPARATOR = 15,
  IDM_EXIT = 16,
  IDM_COPY = 17,
};

enum : ULONG {
  IDD_ENTRY = 201,
  IDD_CHECK = 202,
  IDD_LIST = 203,
  IDD_ASK = 204,
  IDD_ANSWER = 205,
};

// The attributes are only starting values: WM_INITMENU sets the check mark of IDM_CHECKED anew
// when the File menu opens.
const MENUITEM_DATA kFileItems[] = {
    {IDM_DIALOG, MIS_TEXT, 0, "~Dialog..."},
    {IDM_CHECKED, MIS_TEXT, MIA_CHECKED, "~Checked"},
    {IDM_DISABLED, MIS_TEXT, MIA_DISABLED, "D~isabled"},
    {IDM_BEEP, MIS_TEXT, 0, "~Beep"},
    {IDM_COPY, MIS_TEXT, 0, "C~opy"},
    {IDM_SEPARATOR, MIS_SEPARATOR, 0, nullptr},
    {IDM_EXIT, MIS_TEXT, 0, "E~xit"},
};
const MENUITEM_DATA kBar[] = {
    {IDM_FILE, MIS_TEXT | MIS_SUBMENU, 0, "~File", kFileItems, sizeof kFileItems / sizeof kFileItems[0]},
};
// The 1 is the entry count of kBar, written by hand, so a second menu on the bar needs it raised.
// kFrameId must equal the resource id passed to WinCreateStdWindow, which is how FCF_MENU finds
// this menu.
const MENU_DATA kMenu = {kFrameId, kBar, 1};

const DLGITEM_DATA kDialogItems[] = {
    {IDD_ENTRY, WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL, 8, 82, 120, 9},
    {IDD_CHECK, WC_BUTTON, "~Loud", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 8, 68, 80, 10},
    {IDD_LIST, WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP, 8, 24, 80, 40},
    {IDD_ASK, WC_BUTTON, "~Ask", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 100, 48, 50, 14},
    {IDD_ANSWER, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_LEFT, 100, 30, 60, 10},
    {DID_OK, WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 8, 4, 44, 14},
    {DID_CANCEL, WC_BUTTON, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 58, 4, 44, 14},
};
const DLGTEMPLATE_DATA kDialog = {
    kDialogId, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, FS_DLGBORDER | WS_VISIBLE, "Demo dialog", 30, 30,
    170, 100, kDialogItems, sizeof kDialogItems / sizeof kDialogItems[0]};

const char* const kRows[] = {"first", "second", "third"};

// Everything the demo knows, in one place.
struct Demo {
  HAB hab = 0;
  HWND frame = 0;
  HWND client = 0;
  ULONG ticks = 0;
  std::string typed;
  std::string clicks;
  std::string dialog = "none";
};
Demo g;

// No space follows "clicks:" because each entry in g.clicks brings its own, as in "clicks:
// b1@12,34".
std::vector<std::string> MonoLines() {
  return {"Monospaced 0123456789", "ticks: " + std::to_string(g.ticks), "typed: " + g.typed,
          "clicks:" + g.clicks};
}
std::vector<std::string> ProportionalLines() { return {"Proportional text", "dialog: " + g.dialog}; }

// Each line adds a newline and pop_back takes off the last, so six lines are joined by five
// newlines. The fixed captions mean the string is never empty, which pop_back requires.
std::string AllLines() {
  std::string all;
  for (const auto& l : MonoLines()) all += l + "\n";
  for (const auto& l : ProportionalLines()) all += l + "\n";
  all.pop_back();
  return all;
}

// Works downward from *y and leaves it at the bottom of the last line, so a second call with
// another font continues below the first.
void DrawLines(HPS hps, LONG lcid, const char* face, const std::vector<std::string>& lines, LONG* y) {
  FATTRS fat = {};
  fat.usRecordLength = sizeof fat;
  // fat starts zeroed and at most FACESIZE - 1 bytes are copied, so the name stays terminated even
  // when cut.
  std::strncpy(fat.szFacename, face, FACESIZE - 1);
  GpiCreateLogFont(hps, nullptr, lcid, &fat);
  GpiSetCharSet(hps, lcid);
  FONTMETRICS fm = {};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  for (const std::string& line : lines) {
    *y -= fm.lMaxBaselineExt;
    // Window y grows upward and text is placed by its baseline. With *y at 150, lMaxBaselineExt 16
    // and lMaxDescender 3, the line takes 134 to 150 and its baseline is at 137.
    POINTL at = {4, *y + fm.lMaxDescender};
    GpiCharStringAt(hps, &at, static_cast<LONG>(line.size()), line.c_str());
  }
  // Go back to the default set first, since GpiDeleteSetId refuses a set that is still selected.
  GpiSetCharSet(hps, LCID_DEFAULT);
  GpiDeleteSetId(hps, lcid);
}

MRESULT EXPENTRY DialogProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      for (const char* row : kRows)
        WinSendDlgItemMsg(dlg, IDD_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(row));
      WinSetDlgItemText(dlg, IDD_ENTRY, "hello");
      // FALSE says the focus was not moved here, so the dialog gets its default focus.
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IDD_ASK: {
          const ULONG answer = WinMessageBox(HWND_DESKTOP, dlg, "Keep the changes?", "Demo question", kQuestionId,
                                             MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE);
          WinSetDlgItemText(dlg, IDD_ANSWER, answer == MBID_YES ? "Yes" : "No");
          // Returning here instead of calling WinDefDlgProc keeps the dialog open, because the
          // default handling of WM_COMMAND dismisses it.
          return 0;
        }
        case DID_OK: {
          char entry[64] = {};
          WinQueryDlgItemText(dlg, IDD_ENTRY, sizeof entry, entry);
          const bool loud = WinQueryButtonCheckstate(dlg, IDD_CHECK) != 0;
          // Rows were inserted at the end in kRows order, so 0 is "first". With nothing selected
          // the reply is LIT_NONE, which shows as -1.
          const SHORT row = SHORT1FROMMR(
              WinSendDlgItemMsg(dlg, IDD_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
          char answer[16] = {};
          WinQueryDlgItemText(dlg, IDD_ANSWER, sizeof answer, answer);
          // Pressing OK straight away gives "OK entry=hello loud=0 row=-1 answer=", the answer
          // staying empty until Ask has been used. The controls are read before WinDismissDlg,
          // while the dialog is still up.
          g.dialog = std::string("OK entry=") + entry + " loud=" + (loud ? "1" : "0") +
                     " row=" + std::to_string(row) + " answer=" + answer;
          WinDismissDlg(dlg, DID_OK);
          return 0;
        }
        case DID_CANCEL:
          g.dialog = "Cancel";
          WinDismissDlg(dlg, DID_CANCEL);
          return 0;
      }
      return 0;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      // WM_CREATE arrives while WinCreateStdWindow is still running, so g.frame and g.client are
      // not set yet; g.hab is.
      WinStartTimer(g.hab, hwnd, kTickTimer, kTickMs);
      return 0;
    case WM_TIMER:
      if (LONGFROMMP(mp1) == kTickTimer) {
        ++g.ticks;
        WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_PAINT: {
      RECTL update;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
      RECTL r;
      WinQueryWindowRect(hwnd, &r);
      // The whole window is filled, not just the update rectangle, because the lines are drawn in
      // full each time and must not land on older text.
      WinFillRect(hps, &r, CLR_WHITE);
      GpiSetColor(hps, CLR_BLACK);
      LONG y = r.yTop;
      DrawLines(hps, 1, "System Monospaced", MonoLines(), &y);
      GpiSetColor(hps, CLR_BLUE);
      DrawLines(hps, 2, "System Proportional", ProportionalLines(), &y);
      WinEndPaint(hps);
      return 0;
    }
    case WM_QUERYWINDOWPARAMS: {
      // All lines, one a line, for whoever asks for the text.
      auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
      const std::string all = AllLines();
      if (wp->fsStatus & WPM_CCHTEXT) wp->cchText = static_cast<ULONG>(all.size());
      if ((wp->fsStatus & WPM_TEXT) && wp->pszText && wp->cchText > 0) {
        // One byte is kept for the terminator: a cchText of 10 copies at most 9 bytes and then
        // reports 9. The test for zero above keeps cchText - 1 from wrapping.
        const size_t n = std::min<size_t>(all.size(), wp->cchText - 1);
        std::memcpy(wp->pszText, all.data(), n);
        wp->pszText[n] = '\0';
        wp->cchText = static_cast<ULONG>(n);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_CHAR: {
      const USHORT fs = SHORT1FROMMP(mp1);
      const USHORT ch = SHORT1FROMMP(mp2);
      const USHORT vk = SHORT2FROMMP(mp2);
      // Releases arrive as WM_CHAR too; without this test one press of Enter would be recorded
      // twice.
      if (fs & KC_KEYUP) return MRFROMLONG(FALSE);
      if ((fs & KC_VIRTUALKEY) && vk == VK_HOME && (fs & KC_CTRL)) {
        g.typed += "<Ctrl+Home>";
      } else if ((fs & KC_VIRTUALKEY) && vk == VK_NEWLINE) {
        g.typed += "<Enter>";
      } else if ((fs & KC_CHAR) && ch >= ' ' && !(fs & (KC_CTRL | KC_ALT))) {
        g.typed += static_cast<char>(ch);
      } else {
        // Keys not recorded go to the default procedure and leave without a repaint, as g has not
        // changed.
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
      }
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON1DBLCLK: {
      const char* what = msg == WM_BUTTON1DOWN ? "b1" : msg == WM_BUTTON2DOWN ? "b2" : "dbl";
      // mp1 packs the pointer position, x in the low half and y in the high half, relative to the
      // window's lower left corner.
      g.clicks += std::string(" ") + what + "@" + std::to_string(SHORT1FROMMP(mp1)) + "," +
                  std::to_string(SHORT2FROMMP(mp1));
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case WM_INITMENU:
      // The menu shows the parity of the ticks when it opens, so a script
      // can see that its owner was asked first.
      if (SHORT1FROMMP(mp1) == IDM_FILE)
        WinSendMsg(HWNDFROMMP(mp2), MM_SETITEMATTR, MPFROM2SHORT(IDM_CHECKED, TRUE),
                   MPFROM2SHORT(MIA_CHECKED, (g.ticks % 2) ? MIA_CHECKED : 0));
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IDM_DIALOG: {
          // Blocks until the dialog is dismissed, but messages are still dispatched, so the ticks
          // go on meanwhile. Any result other than DID_OK, a failure to open included, sets the
          // Cancel title.
          const ULONG result = WinDlgBox(HWND_DESKTOP, g.frame, DialogProc, NULLHANDLE, kDialogId, nullptr);
          WinSetWindowText(g.frame, result == DID_OK ? "Demo - OK" : "Demo - Cancel");
          WinInvalidateRect(hwnd, nullptr, FALSE);
          return 0;
        }
        case IDM_BEEP:
          DosBeep(440, 100);
          DosBeep(880, 50);
          return 0;
        case IDM_COPY: {
          // The lines as OS/2 text, in giveable shared memory the clipboard
          // takes over.
          std::string text;
          // Only the monospaced lines are copied, and here the last one keeps its line end, unlike
          // in AllLines.
          for (const auto& l : MonoLines()) text += l + "\r\n";
          PVOID mem = nullptr;
          if (DosAllocSharedMem(&mem, nullptr, static_cast<ULONG>(text.size() + 1),
                                PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE) == NO_ERROR) {
            std::memcpy(mem, text.c_str(), text.size() + 1);
            if (WinOpenClipbrd(g.hab)) {
              // Emptying drops what was there in other formats, so a paste cannot pick up older
              // data. It needs the clipboard open, as does setting the data.
              WinEmptyClipbrd(g.hab);
              WinSetClipbrdData(g.hab, reinterpret_cast<ULONG_PTR>(mem), CF_TEXT, CFI_POINTER);
              WinCloseClipbrd(g.hab);
            }
          }
          return 0;
        }
        case IDM_EXIT:
          // The default handling of WM_CLOSE posts WM_QUIT, which makes WinGetMsg return FALSE and
          // lets main clean up.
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
    std::fprintf(stderr, "demo: no message queue\n");
    return 1;
  }
  WinRegisterMenu(&kMenu);
  WinRegisterDialogTemplate(&kDialog);
  // CS_SIZEREDRAW repaints the whole client on a resize, needed because the lines hang from the
  // top edge while y counts from the bottom.
  WinRegisterClass(g.hab, "DemoClient", ClientProc, CS_SIZEREDRAW, 0);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX;
  g.frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "DemoClient", "Demo", 0, NULLHANDLE, kFrameId, &g.client);
  if (!g.frame) {
    std::fprintf(stderr, "demo: no frame window\n");
    return 1;
  }
  // The frame is created without WS_VISIBLE, so it first appears here, already at its final place
  // and size.
  WinSetWindowPos(g.frame, HWND_TOP, 40, 360, 360, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);

  QMSG qmsg;
  while (WinGetMsg(g.hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(g.hab, &qmsg);

  WinDestroyWindow(g.frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(g.hab);
  return 0;
}
