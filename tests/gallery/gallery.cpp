// The control gallery: one dialog that holds every kind of control the
// monitor's dialogs use (static text, a centred sample in the colours of its
// presentation parameters, group boxes, a bitmap, push buttons with a default
// and a help button, check boxes, a radio group, entry fields with limits, a
// list box) and two scroll bars; a list of long names that scrolls sideways; a menu bar with mnemonics, check marks, a
// disabled item and a submenu; a pop-up menu on mouse button 2; the four
// kinds of message box and the font dialog. Scripts work it by keyboard and
// by mouse; whatever reaches an owner is written down, and
// `print text 100/client` shows it: the notifications since the last print,
// then the state of the controls. Written as any program for the platform is
// written: only os2.h.
#include <os2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr ULONG kFrameId = 100;
constexpr ULONG kGalleryId = 200;
constexpr ULONG kNamesId = 300;

enum : USHORT {
  IDM_FILE = 10,
  IDM_GALLERY = 11,
  IDM_FONT = 12,
  IDM_EXIT = 13,
  IDM_NAMES = 14,
  IDM_OPTIONS = 20,
  IDM_AUTOSCROLL = 21,
  IDM_DISABLED = 22,
  IDM_FORMAT = 25,
  IDM_BYTE = 26,
  IDM_KB = 27,
  IDM_MB = 28,
  IDM_MESSAGES = 30,
  IDM_ERROR = 31,
  IDM_WARNING = 32,
  IDM_INFORMATION = 33,
  IDM_QUESTION = 34,
  IDM_POPUP = 40,
  IDM_POPUP_GALLERY = 41,
  IDM_LOGGING = 45,
  IDM_START = 46,
  IDM_STOP = 47,
  IDM_CLOSE = 48,
  IDM_HELP = 49,
  IDM_PRODUCT = 50,
};

enum : ULONG {
  IDD_REFRESH_LABEL = 201,
  IDD_REFRESH = 202,
  IDD_SEPARATOR_LABEL = 203,
  IDD_SEPARATOR = 204,
  IDD_DISPLAY_GROUP = 205,
  IDD_SWAP_ONLY = 206,
  IDD_FREE_ONLY = 207,
  IDD_ALTERNATING = 208,
  IDD_DRIVE_GROUP = 209,
  IDD_ALL_DRIVES = 210,
  IDD_LOCAL_ONLY = 211,
  IDD_BEEP = 212,
  IDD_COLORS_LABEL = 213,
  IDD_COLORS = 214,
  IDD_ICON = 215,
  IDD_VSCROLL = 216,
  IDD_HSCROLL = 217,
  IDD_POSITION = 218,
  IDD_SAMPLE = 219,
  IDD_HELP = 108,
  IDD_NAMES = 301,
};

constexpr ULONG kBitmapId = 128;

const MENUITEM_DATA kFileItems[] = {
    {IDM_GALLERY, MIS_TEXT, 0, "~Gallery..."},
    {IDM_FONT, MIS_TEXT, 0, "~Font..."},
    {IDM_NAMES, MIS_TEXT, 0, "~Long names..."},
    {0, MIS_SEPARATOR, 0, nullptr},
    {IDM_EXIT, MIS_TEXT, 0, "E~xit"},
};
const MENUITEM_DATA kFormatItems[] = {
    {IDM_BYTE, MIS_TEXT, 0, "~Byte"},
    {IDM_KB, MIS_TEXT, 0, "~KB"},
    {IDM_MB, MIS_TEXT, 0, "~MB"},
};
const MENUITEM_DATA kOptionItems[] = {
    {IDM_AUTOSCROLL, MIS_TEXT, MIA_CHECKED, "~Auto Scroll\tF8"},
    {IDM_DISABLED, MIS_TEXT, MIA_DISABLED, "~Disabled item"},
    {0, MIS_SEPARATOR, 0, nullptr},
    {IDM_FORMAT, MIS_TEXT | MIS_SUBMENU, 0, "Display ~Format", kFormatItems, 3},
};
const MENUITEM_DATA kMessageItems[] = {
    {IDM_ERROR, MIS_TEXT, 0, "~Error..."},
    {IDM_WARNING, MIS_TEXT, 0, "~Warning..."},
    {IDM_INFORMATION, MIS_TEXT, 0, "~Information..."},
    {IDM_QUESTION, MIS_TEXT, 0, "~Question..."},
};
const MENUITEM_DATA kBar[] = {
    {IDM_FILE, MIS_TEXT | MIS_SUBMENU, 0, "~File", kFileItems, 5},
    {IDM_OPTIONS, MIS_TEXT | MIS_SUBMENU, 0, "~Options", kOptionItems, 4},
    {IDM_MESSAGES, MIS_TEXT | MIS_SUBMENU, 0, "~Messages", kMessageItems, 4},
};
const MENU_DATA kMenu = {kFrameId, kBar, 3};

// The pop-up menu of mouse button 2, shaped like the monitor's: a submenu
// whose items the owner enables by its state as it opens.
const MENUITEM_DATA kLoggingItems[] = {
    {IDM_START, MIS_TEXT, 0, "~Start"},
    {IDM_STOP, MIS_TEXT, 0, "S~top"},
};
// Help items that are system commands reach the owner as WM_SYSCOMMAND. An
// item id is 16 bits; the system commands lie above the signed range.
constexpr SHORT SysCommandId(USHORT sc) { return static_cast<SHORT>(sc); }
const MENUITEM_DATA kHelpItems[] = {
    {SysCommandId(SC_HELPINDEX), MIS_TEXT | MIS_SYSCOMMAND, 0, "Help ~index"},
    {SysCommandId(SC_HELPKEYS), MIS_TEXT | MIS_SYSCOMMAND, 0, "~Keys help"},
    {0, MIS_SEPARATOR, 0, nullptr},
    {IDM_PRODUCT, MIS_TEXT, 0, "~Product information"},
};
const MENUITEM_DATA kPopupItems[] = {
    {IDM_POPUP_GALLERY, MIS_TEXT, 0, "~Gallery..."},
    {IDM_LOGGING, MIS_TEXT | MIS_SUBMENU, 0, "~Logging", kLoggingItems, 2},
    {0, MIS_SEPARATOR, 0, nullptr},
    {IDM_CLOSE, MIS_TEXT, 0, "~Close"},  // only written down
    {0, MIS_SEPARATOR, 0, nullptr},
    {IDM_HELP, MIS_TEXT | MIS_SUBMENU, 0, "~Help", kHelpItems, 4},
};
const MENU_DATA kPopup = {IDM_POPUP, kPopupItems, 6};

// Laid out as the settings dialog is: labels beside their fields, option
// groups in boxes, the buttons along the bottom.
const ULONG kStatic = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC;
// The sample starts in the monitor's default title colours, blue on cyan.
const LONG kSampleFore = CLR_BLUE, kSampleBack = CLR_CYAN;
const PRESPARAM_DATA kSampleColors[] = {
    {PP_FOREGROUNDCOLORINDEX, sizeof kSampleFore, &kSampleFore},
    {PP_BACKGROUNDCOLORINDEX, sizeof kSampleBack, &kSampleBack},
    {0, 0, nullptr},
};
const DLGITEM_DATA kGalleryItems[] = {
    {IDD_REFRESH_LABEL, WC_STATIC, "~Refresh time in seconds:", kStatic, 8, 164, 104, 10},
    {IDD_REFRESH, WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_MARGIN | ES_RIGHT, 116, 165, 20, 8},
    {IDD_SEPARATOR_LABEL, WC_STATIC, "~Thousand separator:", kStatic, 8, 150, 104, 10},
    {IDD_SEPARATOR, WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_MARGIN | ES_CENTER, 116, 151, 12, 8},
    {IDD_DISPLAY_GROUP, WC_STATIC, "Display options", WS_VISIBLE | SS_GROUPBOX, 6, 94, 142, 50},
    {IDD_SWAP_ONLY, WC_BUTTON, "Display ~swap size only", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 12,
     122, 132, 10},
    {IDD_FREE_ONLY, WC_BUTTON, "Display free space ~only", WS_VISIBLE | BS_AUTORADIOBUTTON, 12, 110, 132, 10},
    {IDD_ALTERNATING, WC_BUTTON, "Display both, ~alternating", WS_VISIBLE | BS_AUTORADIOBUTTON, 12, 98, 132, 10},
    {IDD_DRIVE_GROUP, WC_STATIC, "Drive options", WS_VISIBLE | SS_GROUPBOX, 6, 48, 142, 40},
    {IDD_ALL_DRIVES, WC_BUTTON, "Display free space on all ~drives", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX,
     12, 64, 132, 10},
    {IDD_LOCAL_ONLY, WC_BUTTON, "Display ~local drives only", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 12, 52, 132,
     10},
    {IDD_BEEP, WC_BUTTON, "~Beep if size changes", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 8, 32, 140,
     10},
    {IDD_COLORS_LABEL, WC_STATIC, "~Colors:", kStatic, 158, 164, 60, 10},
    {IDD_COLORS, WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 158, 98, 84, 64},
    {IDD_ICON, WC_STATIC, "#128", WS_VISIBLE | SS_BITMAP, 262, 142, 22, 20},
    {IDD_VSCROLL, WC_SCROLLBAR, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | SBS_VERT, 246, 98, 9, 64},
    {IDD_HSCROLL, WC_SCROLLBAR, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | SBS_HORZ, 158, 86, 97, 8},
    {IDD_POSITION, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER, 158, 70, 97, 10},
    {IDD_SAMPLE, WC_STATIC, "Tarnvik v2.20", WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER, 158, 32, 97, 30, nullptr,
     kSampleColors},
    {DID_OK, WC_BUTTON, "~Ok", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, 8, 6, 46, 14},
    {DID_CANCEL, WC_BUTTON, "~Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 60, 6, 46, 14},
    {IDD_HELP, WC_BUTTON, "Help", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS, 112, 6, 46,
     14},
};
const DLGTEMPLATE_DATA kGallery = {kGalleryId,
                                   FCF_TITLEBAR | FCF_DLGBORDER,
                                   FS_DLGBORDER | WS_VISIBLE,
                                   "Control gallery",
                                   40,
                                   30,
                                   290,
                                   190,
                                   kGalleryItems,
                                   sizeof kGalleryItems / sizeof kGalleryItems[0]};

// Names longer than their list is wide, as the file dialog shows them: the
// list scrolls sideways.
const DLGITEM_DATA kNamesItems[] = {
    {IDD_NAMES, WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | LS_HORZSCROLL, 6, 24, 92, 60},
    {DID_OK, WC_BUTTON, "~Ok", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, 6, 4, 40, 14},
};
const DLGTEMPLATE_DATA kNames = {kNamesId, FCF_TITLEBAR | FCF_DLGBORDER, FS_DLGBORDER | WS_VISIBLE, "Long names",
                                 60, 40, 104, 100, kNamesItems, sizeof kNamesItems / sizeof kNamesItems[0]};
const char* const kLongNames[] = {"short.log", "a name far longer than the list is wide.log", "middle-sized.txt",
                                  "swap-2024-12-21.log"};

// The colours of the list, as the colour dialog offers them, with their
// indices in the default colour table.
const LONG kColorIndex[] = {CLR_WHITE,    CLR_BLACK,    CLR_BLUE,    CLR_RED,      CLR_PINK,      CLR_GREEN,
                            CLR_CYAN,     CLR_YELLOW,   CLR_DARKGRAY, CLR_DARKBLUE, CLR_DARKRED,   CLR_DARKPINK,
                            CLR_DARKGREEN, CLR_DARKCYAN, CLR_BROWN,   CLR_PALEGRAY};
const char* const kColors[] = {"White", "Black", "Blue", "Red", "Pink", "Green", "Cyan", "Yellow",
                               "Dark gray", "Dark blue", "Dark red", "Dark pink", "Dark green", "Dark cyan",
                               "Brown", "Pale gray"};

constexpr SHORT kVertLast = 20, kVertPage = 5;
constexpr SHORT kHorzLast = 100, kHorzPage = 10;

// A circle of arrows in dark blue on pale grey with a light cyan highlight,
// 32 x 32, drawn once at start.
const ULONG kIconPalette[] = {0xCCCCCC, 0x000080, 0x00FFFF, 0x000000};
char g_iconPixels[32][33];
const char* g_iconRows[32];
const BITMAPDATA kIcon = {32, 32, 4, kIconPalette, g_iconRows};

void DrawIcon() {
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double dx = x - 15.5, dy = y - 15.5;
      const double r2 = dx * dx + dy * dy;
      char c = '0';
      if (r2 >= 8.5 * 8.5 && r2 <= 13.5 * 13.5) {
        // Three gaps make three arrows; the upper-right one is lit.
        const bool gap = (dx > 0 && std::abs(dy) < 2.0) || (dx < 0 && dy > 0 && std::abs(dy + 0.577 * dx) < 2.0) ||
                         (dx < 0 && dy < 0 && std::abs(dy - 0.577 * dx) < 2.0);
        if (!gap) c = (dx > 0 && dy < 0) ? '2' : '1';
      }
      g_iconPixels[y][x] = c;
    }
    g_iconPixels[y][32] = '\0';
    g_iconRows[y] = g_iconPixels[y];
  }
}

// Everything the gallery knows, in one place.
struct Gallery {
  HAB hab = 0;
  HWND frame = 0;
  HWND client = 0;
  HWND dialog = 0;  // while the gallery dialog is open
  HWND popup = 0;
  bool logging = false;
  std::vector<std::string> unread;  // notifications since the last print
  std::vector<std::string> recent;  // the last few, painted in the client
  USHORT format = IDM_KB;
  bool quiet = false;  // while the gallery sets up its own controls
};
Gallery g;

void Note(const std::string& line) {
  if (g.quiet) return;
  g.unread.push_back(line);
  g.recent.push_back(line);
  if (g.recent.size() > 12) g.recent.erase(g.recent.begin());
  if (g.client) WinInvalidateRect(g.client, nullptr, FALSE);
}

std::string Num(long v) { return std::to_string(v); }

const char* ButtonCode(USHORT code) {
  switch (code) {
    case BN_CLICKED: return "BN_CLICKED";
    case BN_DBLCLICKED: return "BN_DBLCLICKED";
    default: return nullptr;
  }
}
const char* EntryCode(USHORT code) {
  switch (code) {
    case EN_SETFOCUS: return "EN_SETFOCUS";
    case EN_KILLFOCUS: return "EN_KILLFOCUS";
    case EN_CHANGE: return "EN_CHANGE";
    case EN_SCROLL: return "EN_SCROLL";
    case EN_MEMERROR: return "EN_MEMERROR";
    case EN_OVERFLOW: return "EN_OVERFLOW";
    case EN_INSERTMODETOGGLE: return "EN_INSERTMODETOGGLE";
    default: return nullptr;
  }
}
const char* ListCode(USHORT code) {
  switch (code) {
    case LN_SELECT: return "LN_SELECT";
    case LN_SETFOCUS: return "LN_SETFOCUS";
    case LN_KILLFOCUS: return "LN_KILLFOCUS";
    case LN_SCROLL: return "LN_SCROLL";
    case LN_ENTER: return "LN_ENTER";
    default: return nullptr;
  }
}
const char* ScrollCode(bool vert, USHORT cmd) {
  switch (cmd) {
    case SB_LINEUP: return vert ? "SB_LINEUP" : "SB_LINELEFT";
    case SB_LINEDOWN: return vert ? "SB_LINEDOWN" : "SB_LINERIGHT";
    case SB_PAGEUP: return vert ? "SB_PAGEUP" : "SB_PAGELEFT";
    case SB_PAGEDOWN: return vert ? "SB_PAGEDOWN" : "SB_PAGERIGHT";
    case SB_SLIDERTRACK: return "SB_SLIDERTRACK";
    case SB_SLIDERPOSITION: return "SB_SLIDERPOSITION";
    case SB_ENDSCROLL: return "SB_ENDSCROLL";
    default: return nullptr;
  }
}
const char* Source(USHORT src) {
  switch (src) {
    case CMDSRC_PUSHBUTTON: return "pushbutton";
    case CMDSRC_MENU: return "menu";
    case CMDSRC_ACCELERATOR: return "accelerator";
    case CMDSRC_FONTDLG: return "fontdlg";
    case CMDSRC_OTHER: return "other";
    default: return nullptr;
  }
}
std::string Named(const char* name, long value) { return name ? std::string(name) : "code " + Num(value); }

std::string DlgText(HWND dlg, ULONG id) {
  char text[64] = {};
  WinQueryDlgItemText(dlg, id, sizeof text, text);
  return text;
}

SHORT ScrollPos(HWND dlg, ULONG id) {
  return static_cast<SHORT>(SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, SBM_QUERYPOS, MPVOID, MPVOID)));
}

void ShowPosition(HWND dlg) {
  const std::string text = "Position " + Num(ScrollPos(dlg, IDD_VSCROLL)) + ", " + Num(ScrollPos(dlg, IDD_HSCROLL));
  WinSetDlgItemText(dlg, IDD_POSITION, text.c_str());
}

// The controls as a user sees them: texts, marks, what is disabled, the
// selected row, the thumbs and where the focus is.
std::string State(HWND dlg) {
  // Appended piece by piece: chains of literal + temporary set off a false
  // -Wrestrict of GCC 12 when optimising.
  std::string s = "state focus=";
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  s += focus && WinQueryWindow(focus, QW_PARENT) == dlg ? Num(WinQueryWindowUShort(focus, QWS_ID)) : "none";
  s.append(" refresh=\"").append(DlgText(dlg, IDD_REFRESH)).append("\"");
  s.append(" separator=\"").append(DlgText(dlg, IDD_SEPARATOR)).append("\"");
  const SHORT radio = static_cast<SHORT>(
      SHORT1FROMMR(WinSendDlgItemMsg(dlg, IDD_SWAP_ONLY, BM_QUERYCHECKINDEX, MPVOID, MPVOID)));
  s.append(" display=").append(radio >= 0 ? Num(IDD_SWAP_ONLY + radio) : "none");
  for (ULONG id : {IDD_ALL_DRIVES, IDD_LOCAL_ONLY, IDD_BEEP}) {
    s.append(" ").append(Num(id)).append("=").append(Num(WinQueryButtonCheckstate(dlg, id)));
    if (!WinIsControlEnabled(dlg, id)) s.append("(disabled)");
  }
  const LONG row = WinQueryLboxSelectedItem(WinWindowFromID(dlg, IDD_COLORS));
  s.append(" color=").append(row >= 0 ? kColors[row] : "none");
  s.append(" top=").append(Num(SHORT1FROMMR(WinSendDlgItemMsg(dlg, IDD_COLORS, LM_QUERYTOPINDEX, MPVOID, MPVOID))));
  s.append(" vscroll=").append(Num(ScrollPos(dlg, IDD_VSCROLL)));
  s.append(" hscroll=").append(Num(ScrollPos(dlg, IDD_HSCROLL)));
  return s;
}

// The owner of a scroll bar moves its thumb: the bar only says what the
// user asked for.
void Scroll(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const USHORT id = SHORT1FROMMP(mp1);
  const SHORT pos = static_cast<SHORT>(SHORT1FROMMP(mp2));
  const USHORT cmd = SHORT2FROMMP(mp2);
  const bool vert = msg == WM_VSCROLL;
  Note(std::string(vert ? "vscroll " : "hscroll ") + Num(id) + " " + Named(ScrollCode(vert, cmd), cmd) + " " +
       Num(pos));
  const SHORT last = vert ? kVertLast : kHorzLast, page = vert ? kVertPage : kHorzPage;
  SHORT now = ScrollPos(dlg, id);
  switch (cmd) {
    case SB_LINEUP: now = static_cast<SHORT>(now - 1); break;
    case SB_LINEDOWN: now = static_cast<SHORT>(now + 1); break;
    case SB_PAGEUP: now = static_cast<SHORT>(now - page); break;
    case SB_PAGEDOWN: now = static_cast<SHORT>(now + page); break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION: now = pos; break;
    default: return;
  }
  now = std::clamp<SHORT>(now, 0, last);
  WinSendDlgItemMsg(dlg, id, SBM_SETPOS, MPFROMSHORT(now), MPVOID);
  ShowPosition(dlg);
}

// The list's own horizontal bar, found as any program finds a child: its
// thumb is how far the rows are scrolled, in pixels.
HWND SidewaysBar(HWND list) {
  for (HWND c = WinQueryWindow(list, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) {
    char cls[8] = "";
    WinQueryClassName(c, sizeof cls, cls);
    if (std::strcmp(cls, "#8") == 0 && !(WinQueryWindowULong(c, QWL_STYLE) & SBS_VERT)) return c;
  }
  return NULLHANDLE;
}

std::string NamesState(HWND dlg) {
  const HWND list = WinWindowFromID(dlg, IDD_NAMES);
  const HWND bar = SidewaysBar(list);
  std::string s = "names";
  if (!bar) return s + " no sideways bar";
  const MRESULT range = WinSendMsg(bar, SBM_QUERYRANGE, MPVOID, MPVOID);
  s.append(" left=").append(Num(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, MPVOID, MPVOID)))));
  s.append(" of ").append(Num(static_cast<SHORT>(SHORT2FROMMR(range))));
  s.append(WinIsWindowEnabled(bar) ? "" : " (disabled)");
  const LONG row = WinQueryLboxSelectedItem(list);
  s.append(" row=").append(row >= 0 ? kLongNames[row] : "none");
  return s;
}

MRESULT EXPENTRY NamesProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      g.quiet = true;
      for (const char* n : kLongNames) (void)WinInsertLboxItem(WinWindowFromID(dlg, IDD_NAMES), LIT_END, n);
      g.quiet = false;
      return MRFROMLONG(FALSE);
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == IDD_NAMES)
        Note("control " + Num(IDD_NAMES) + " " + Named(ListCode(SHORT2FROMMP(mp1)), SHORT2FROMMP(mp1)) + " " +
             NamesState(dlg));
      return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) {
        Note("ok " + NamesState(dlg));
        WinDismissDlg(dlg, DID_OK);
      }
      return 0;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

MRESULT EXPENTRY GalleryProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      g.dialog = dlg;
      // What the set-up itself causes is not the user's doing.
      g.quiet = true;
      WinSendDlgItemMsg(dlg, IDD_REFRESH, EM_SETTEXTLIMIT, MPFROMSHORT(2), MPVOID);
      WinSendDlgItemMsg(dlg, IDD_SEPARATOR, EM_SETTEXTLIMIT, MPFROMSHORT(1), MPVOID);
      WinSetDlgItemText(dlg, IDD_REFRESH, "5");
      WinSetDlgItemText(dlg, IDD_SEPARATOR, ",");
      WinCheckButton(dlg, IDD_SWAP_ONLY, 1);
      WinCheckButton(dlg, IDD_BEEP, 1);
      WinEnableControl(dlg, IDD_LOCAL_ONLY, FALSE);
      const HWND list = WinWindowFromID(dlg, IDD_COLORS);
      for (const char* c : kColors) (void)WinInsertLboxItem(list, LIT_END, c);
      WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
      WinSendDlgItemMsg(dlg, IDD_VSCROLL, SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, kVertLast));
      WinSendDlgItemMsg(dlg, IDD_VSCROLL, SBM_SETTHUMBSIZE, MPFROM2SHORT(kVertPage, kVertLast + kVertPage), MPVOID);
      WinSendDlgItemMsg(dlg, IDD_HSCROLL, SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, kHorzLast));
      WinSendDlgItemMsg(dlg, IDD_HSCROLL, SBM_SETTHUMBSIZE, MPFROM2SHORT(kHorzPage, kHorzLast + kHorzPage), MPVOID);
      ShowPosition(dlg);
      g.quiet = false;
      return MRFROMLONG(FALSE);
    }
    case WM_CONTROL: {
      const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      const char* name = id == IDD_REFRESH || id == IDD_SEPARATOR ? EntryCode(code)
                         : id == IDD_COLORS                        ? ListCode(code)
                                                                   : ButtonCode(code);
      Note("control " + Num(id) + " " + Named(name, code));
      // As in the colour dialog editing the text colour: the sample's text
      // takes the chosen row's colour.
      if (id == IDD_COLORS && code == LN_SELECT) {
        const LONG row = WinQueryLboxSelectedItem(WinWindowFromID(dlg, IDD_COLORS));
        if (row >= 0) {
          LONG fore = kColorIndex[row];
          WinSetPresParam(WinWindowFromID(dlg, IDD_SAMPLE), PP_FOREGROUNDCOLORINDEX, sizeof fore, &fore);
        }
      }
      // As in the settings dialog: the second box makes sense only with the
      // first, and loses its mark whichever way the first went.
      if (id == IDD_ALL_DRIVES && code == BN_CLICKED) {
        WinEnableControl(dlg, IDD_LOCAL_ONLY, WinQueryButtonCheckstate(dlg, IDD_ALL_DRIVES) != 0);
        WinCheckButton(dlg, IDD_LOCAL_ONLY, 0);
      }
      return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
      Scroll(dlg, msg, mp1, mp2);
      return 0;
    case WM_HELP:
      Note("help " + Num(SHORT1FROMMP(mp1)) + " " + Named(Source(SHORT1FROMMP(mp2)), SHORT1FROMMP(mp2)));
      return 0;
    case WM_COMMAND: {
      const USHORT id = SHORT1FROMMP(mp1);
      Note("command " + Num(id) + " " + Named(Source(SHORT1FROMMP(mp2)), SHORT1FROMMP(mp2)));
      if (id == DID_OK || id == DID_CANCEL) {
        if (id == DID_OK) Note("ok " + State(dlg).substr(6));
        WinDismissDlg(dlg, id);
      }
      return 0;
    }
    case WM_DESTROY:
      g.dialog = 0;
      break;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

struct Box {
  USHORT item;
  ULONG id;
  const char* text;
  ULONG style;
};
// The program's own messages, one of each icon.
const Box kBoxes[] = {
    {IDM_ERROR, 301, "Sorry, could not find TARNVIK2.HLP in any directory of the HELP environment variable.",
     MB_OK | MB_ERROR | MB_SYSTEMMODAL},
    {IDM_WARNING, 148, "Sorry, MIRAVEL2 is not active on this computer\nor it is not properly installed.",
     MB_OK | MB_WARNING | MB_HELP},
    {IDM_INFORMATION, 303, "This file already exits. Overwrite ?", MB_YESNO | MB_INFORMATION},
    {IDM_QUESTION, 304, "Are you sure you want to terminate TARNVIK2 ?", MB_YESNO | MB_QUERY | MB_HELP},
};

const char* Answer(ULONG r) {
  switch (r) {
    case MBID_OK: return "OK";
    case MBID_CANCEL: return "Cancel";
    case MBID_YES: return "Yes";
    case MBID_NO: return "No";
    case MBID_HELP: return "Help";
    case MBID_ERROR: return "error";
    default: return nullptr;
  }
}

void ChooseFont(HWND owner) {
  FONTDLG fd = {};
  fd.cbSize = FONTDLG_CBSIZE_32BIT;
  char family[32] = "";
  fd.pszTitle = const_cast<PSZ>("Font Selection");
  fd.pszPreview = const_cast<PSZ>("Tarnvik v2.20");
  fd.pszFamilyname = family;
  fd.usFamilyBufLen = sizeof family;
  fd.fl = FNTS_CENTER | FNTS_HELPBUTTON | FNTS_RESETBUTTON | FNTS_BITMAPONLY | FNTS_FIXEDWIDTHONLY;
  fd.clrFore = CLR_BLACK;
  fd.clrBack = CLR_WHITE;
  const HWND r = WinFontDlg(HWND_DESKTOP, owner, &fd);
  if (!r) {
    Note("font dialog failed " + Num(fd.lSRC));
    return;
  }
  if (fd.lReturn != DID_OK) {
    Note("font " + Named(fd.lReturn == DID_CANCEL ? "Cancel" : nullptr, fd.lReturn));
    return;
  }
  // What the log would be drawn with: the face must give back a font that
  // exists as a bitmap of fixed width.
  const HPS hps = WinGetPS(owner);
  FATTRS fat = fd.fAttrs;
  fat.usRecordLength = sizeof fat;
  const LONG match = GpiCreateLogFont(hps, nullptr, 1, &fat);
  GpiSetCharSet(hps, 1);
  FONTMETRICS fm = {};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  GpiSetCharSet(hps, LCID_DEFAULT);
  GpiDeleteSetId(hps, 1);
  WinReleasePS(hps);
  Note(std::string("font \"") + fd.fAttrs.szFacename + "\" " + Num(fd.sNominalPointSize / 10) + "pt" +
       ((fd.fAttrs.fsSelection & FATTR_SEL_BOLD) ? " bold" : "") +
       (fd.fAttrs.fsFontUse & FATTR_FONTUSE_OUTLINE ? " outline" : " bitmap") +
       (match == FONT_MATCH ? " matched" : " unmatched") + ((fm.fsType & FM_TYPE_FIXED) ? " fixed" : " proportional"));
}

// Help asked for where nobody answers it by a message (the Help button and
// F1 of a message box): written down and taken as handled.
BOOL EXPENTRY HelpHook(HAB, SHORT mode, USHORT topic, USHORT subtopic, PRECTL) {
  const char* where = mode == HLPM_WINDOW ? "window" : mode == HLPM_FRAME ? "frame" : mode == HLPM_MENU ? "menu" : nullptr;
  Note("helphook " + Named(where, mode) + " " + Num(topic) + " " + Num(subtopic));
  return TRUE;
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      RECTL update;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
      RECTL r;
      WinQueryWindowRect(hwnd, &r);
      WinFillRect(hps, &r, CLR_WHITE);
      FONTMETRICS fm = {};
      GpiQueryFontMetrics(hps, sizeof fm, &fm);
      GpiSetColor(hps, CLR_BLACK);
      LONG y = r.yTop - 4;
      for (const std::string& line : g.recent) {
        y -= fm.lMaxBaselineExt;
        POINTL at = {6, y + fm.lMaxDescender};
        GpiCharStringAt(hps, &at, static_cast<LONG>(line.size()), line.c_str());
      }
      WinEndPaint(hps);
      return 0;
    }
    case WM_QUERYWINDOWPARAMS: {
      // The notifications since the last reading, then the state of the
      // controls; a reading of the text takes the notifications away.
      auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
      std::string all;
      for (const std::string& l : g.unread) all += l + "\n";
      all += g.dialog ? State(g.dialog) : std::string("state closed");
      if (wp->fsStatus & WPM_CCHTEXT) wp->cchText = static_cast<ULONG>(all.size());
      if ((wp->fsStatus & WPM_TEXT) && wp->pszText && wp->cchText > 0) {
        const size_t n = std::min<size_t>(all.size(), wp->cchText - 1);
        std::memcpy(wp->pszText, all.data(), n);
        wp->pszText[n] = '\0';
        wp->cchText = static_cast<ULONG>(n);
        g.unread.clear();
      }
      return MRFROMLONG(TRUE);
    }
    case WM_INITMENU: {
      const USHORT id = SHORT1FROMMP(mp1);
      Note("initmenu " + Num(id));
      if (id == IDM_LOGGING) {
        const HWND menu = HWNDFROMMP(mp2);
        (void)WinEnableMenuItem(menu, IDM_START, !g.logging);
        (void)WinEnableMenuItem(menu, IDM_STOP, g.logging);
      }
      if (id == IDM_FORMAT) {
        const HWND menu = HWNDFROMMP(mp2);
        for (USHORT item : {IDM_BYTE, IDM_KB, IDM_MB}) (void)WinCheckMenuItem(menu, item, item == g.format);
      }
      return 0;
    }
    case WM_SYSCOMMAND:
      Note("syscommand " + Num(SHORT1FROMMP(mp1)) + " " + Named(Source(SHORT1FROMMP(mp2)), SHORT1FROMMP(mp2)));
      return 0;
    case WM_BUTTON2DOWN:
      WinPopupMenu(hwnd, hwnd, g.popup, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)),
                   0, PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_KEYBOARD);
      return MRFROMLONG(TRUE);
    case WM_HELP:
      Note("help " + Num(SHORT1FROMMP(mp1)) + " " + Named(Source(SHORT1FROMMP(mp2)), SHORT1FROMMP(mp2)));
      return 0;
    case WM_COMMAND: {
      const USHORT id = SHORT1FROMMP(mp1);
      Note("command " + Num(id) + " " + Named(Source(SHORT1FROMMP(mp2)), SHORT1FROMMP(mp2)));
      switch (id) {
        case IDM_START:
        case IDM_STOP:
          g.logging = id == IDM_START;
          return 0;
        case IDM_GALLERY:
        case IDM_POPUP_GALLERY: {
          const ULONG result = WinDlgBox(HWND_DESKTOP, g.frame, GalleryProc, NULLHANDLE, kGalleryId, nullptr);
          Note("gallery " + Num(static_cast<long>(result)));
          return 0;
        }
        case IDM_FONT:
          ChooseFont(g.frame);
          return 0;
        case IDM_NAMES:
          WinDlgBox(HWND_DESKTOP, g.frame, NamesProc, NULLHANDLE, kNamesId, nullptr);
          return 0;
        case IDM_AUTOSCROLL: {
          const HWND menu = WinWindowFromID(g.frame, FID_MENU);
          (void)WinCheckMenuItem(menu, IDM_AUTOSCROLL, !WinIsMenuItemChecked(menu, IDM_AUTOSCROLL));
          return 0;
        }
        case IDM_BYTE:
        case IDM_KB:
        case IDM_MB:
          g.format = id;
          return 0;
        case IDM_EXIT:
          WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
          return 0;
      }
      for (const Box& b : kBoxes) {
        if (b.item != id) continue;
        const ULONG r = WinMessageBox(HWND_DESKTOP, g.frame, b.text, "Tarnvik v2.20", b.id, b.style | MB_MOVEABLE);
        Note("answer " + Named(Answer(r), static_cast<long>(r)));
      }
      return 0;
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main() {
  g.hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(g.hab, 0);
  if (!hmq) {
    std::fprintf(stderr, "gallery: no message queue\n");
    return 1;
  }
  WinSetHook(g.hab, hmq, HK_HELP, HelpHook, NULLHANDLE);
  DrawIcon();
  Os2hostRegisterBitmap(NULLHANDLE, kBitmapId, &kIcon);
  WinRegisterMenu(&kMenu);
  WinRegisterMenu(&kPopup);
  WinRegisterDialogTemplate(&kGallery);
  WinRegisterDialogTemplate(&kNames);
  WinRegisterClass(g.hab, "GalleryClient", ClientProc, CS_SIZEREDRAW, 0);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX;
  g.frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "GalleryClient", "Control gallery - notifications", 0,
                               NULLHANDLE, kFrameId, &g.client);
  if (!g.frame) {
    std::fprintf(stderr, "gallery: no frame window\n");
    return 1;
  }
  g.popup = WinLoadMenu(HWND_OBJECT, NULLHANDLE, IDM_POPUP);
  // Near the top right corner of the screen, whatever its size, so that a
  // small screen for pictures shows the menus that drop from it.
  const LONG cx = 440, cy = 300;
  const LONG sx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), sy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  WinSetWindowPos(g.frame, HWND_TOP, std::max<LONG>(0, sx - cx - 8), std::max<LONG>(0, sy - cy - 8), cx, cy,
                  SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);

  QMSG qmsg;
  while (WinGetMsg(g.hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(g.hab, &qmsg);

  WinDestroyWindow(g.frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(g.hab);
  return 0;
}
