// The log window: a sizable frame with a menu bar and two scroll bars, the
// extremes bar along its top and a client that shows the log's lines in a
// fixed-pitch font, newest at the bottom.
//
// It is created once, on the monitor window's first timer tick, and lives
// until the program ends. Its state is one LogWindow, owned by whoever
// creates it; the settings it reads and changes stay the settings module's
// and are reached through LogSettingsRef.
#ifndef TARNVIK_LOG_LOGWINDOW_H
#define TARNVIK_LOG_LOGWINDOW_H

#include "log/logstore.h"
#include "log/logview.h"
#include "os2/os2.h"

namespace tarnvik {

inline constexpr char kLogClass[] = "TarnvikClass";
inline constexpr char kLogTitle[] = "Tarnvik v2.20 - Logging Window";
inline constexpr ULONG kLogFrameId = 257;
// Title bar, system menu, menu, sizing border, minimize and maximize
// buttons, both scroll bars, icon and accelerators; no window-list entry.
inline constexpr ULONG kLogFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                                        FCF_MAXBUTTON | FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_ICON |
                                        FCF_ACCELTABLE;
static_assert(kLogFrameFlags == 0xC0FF);

// Commands the display handles itself.
enum : USHORT {
  kCmdFont = 141,
  kCmdShowExtrema = 154,
  kCmdLogStart = 159,  // Ctrl+Home
  kCmdLogEnd = 160,    // Ctrl+End
};

// The settings the log window reads and changes in place.
struct LogSettingsRef {
  bool* ShowExtrema = nullptr;
  bool* LogVisible = nullptr;
  bool* LogMinimized = nullptr;
  bool* AutoScroll = nullptr;
  FATTRS* LogFont = nullptr;
  FONTMETRICS* LogFontMetrics = nullptr;
};

// Settings held by value, for a log window that has no settings module
// behind it (tests, tools).
struct LogSettingsValues {
  bool ShowExtrema = true;
  bool LogVisible = true;
  bool LogMinimized = false;
  bool AutoScroll = true;
  FATTRS LogFont{};
  FONTMETRICS LogFontMetrics{};

  LogSettingsRef Ref() {
    return {&ShowExtrema, &LogVisible, &LogMinimized, &AutoScroll, &LogFont, &LogFontMetrics};
  }
};

struct LogWindow {
  LogSettingsRef Settings;
  // The extension's state when the window is created: the "~Miravel2"
  // submenu goes when the extension is off and is emptied when it is not
  // ready.
  bool ExtensionOff = false;
  bool ExtensionReady = false;
  // The program's help instance, associated with the frame at creation.
  HWND HelpInstance = NULLHANDLE;
  // Messages of the log window's commands that the display leaves alone
  // (other WM_COMMAND ids, WM_INITMENU, WM_SYSCOMMAND, WM_CLOSE, WM_HELP,
  // HM_QUERY_KEYS_HELP, WM_LOGCOMMAND); WinDefWindowProc when null.
  PFNWP CommandProc = nullptr;

  HWND Frame = NULLHANDLE;
  HWND Menu = NULLHANDLE;
  HWND ExtremaBar = NULLHANDLE;
  PFNWP FrameProc = nullptr;       // the frame's own procedure, under our subclass
  PFNWP ExtremaBarProc = nullptr;  // the static control's own procedure

  LogStore Store;
  LogView View;
};

// Registers TarnvikClass, creates the log window and places it where the
// shell puts a new task window: shown as LogVisible and LogMinimized say,
// never activated. `w` becomes the process's log window and must outlive
// the window. Returns the frame, or NULLHANDLE when it could not be made.
HWND CreateLogWindow(HAB hab, LogWindow& w);

// The log window created last, null before.
LogWindow* CurrentLogWindow();

// Stores a line and brings the window's view up to date.
LogAppendResult AppendLogLine(LogWindow& w, PCSZ text);

// The extremes bar's height for a frame client area `height` pixels high:
// with the bar hidden it takes only the remainder too small for a row, so
// the client holds whole rows; shown, it takes a tenth of the height plus
// the remainder of the other nine tenths.
LONG ExtremaBarHeightFor(LONG height, LONG lineHeight, bool showExtrema);

// The log window's procedure (the class procedure of TarnvikClass).
MRESULT EXPENTRY LogWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace tarnvik

#endif  // TARNVIK_LOG_LOGWINDOW_H
