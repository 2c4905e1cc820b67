// The log window's creation, its procedure, the frame and extremes-bar
// subclasses, and the layout of the bar and the client.
#include "log/logwindow.h"

#include <cassert>
#include <initializer_list>

#include "log/logwindow_parts.h"
#include "log/private_messages.h"
#include "resources/log_resources.h"

namespace tarnvik {

namespace {

// The window procedures reach their state through this pointer, so they serve one log window at a
// time. While it is null they fall back to default handling.
LogWindow* g_logWindow = nullptr;

// Messages that belong to the log window's commands rather than to its
// display.
bool IsCommandMessage(ULONG msg) {
  switch (msg) {
    case WM_COMMAND:
    case WM_INITMENU:
    case WM_SYSCOMMAND:
    case WM_CLOSE:
    case WM_HELP:
    case HM_QUERY_KEYS_HELP:
    case WM_LOGCOMMAND:
      return true;
    default:
      return false;
  }
}

// The result of CommandProc is returned as it is, with no default handling afterwards, so
// CommandProc has to provide that itself for command messages it does not want.
MRESULT PassOn(LogWindow& w, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (w.CommandProc && IsCommandMessage(msg)) return w.CommandProc(hwnd, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Every resize of the frame lays the bar out anew; moves and z-order
// changes do not.
MRESULT EXPENTRY LogFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  LogWindow* w = g_logWindow;
  // FrameProc is still null until WinSubclassWindow has returned the previous procedure.
  if (!w || !w->FrameProc) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  // This message comes before the new size takes effect, so the flag is already set when the
  // client's WM_SIZE reaches SizeLogWindow.
  if (msg == WM_ADJUSTFRAMEPOS) {
    const SWP* swp = static_cast<const SWP*>(PVOIDFROMMP(mp1));
    w->View.BarLayoutPending = swp && (swp->fl & SWP_SIZE);
  }
  return w->FrameProc(hwnd, msg, mp1, mp2);
}

// Painting is taken over entirely and does not reach the static control's own procedure; every
// other message does.
MRESULT EXPENTRY ExtremaBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  LogWindow* w = g_logWindow;
  if (!w || !w->ExtremaBarProc) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (msg == WM_PAINT) {
    PaintExtremaBar(*w, hwnd);
    return MRFROMLONG(0);
  }
  return w->ExtremaBarProc(hwnd, msg, mp1, mp2);
}

void TrimExtensionMenu(const LogWindow& w) {
  if (!w.Menu) return;
  // Switched off takes precedence: the whole submenu goes, ready or not. When the extension is on
  // and ready, the menu stays as it was loaded.
  if (w.ExtensionOff) {
    WinSendMsg(w.Menu, MM_REMOVEITEM, MPFROM2SHORT(1002, TRUE), MPVOID);
  } else if (!w.ExtensionReady) {
    // The submenu stays, empty, so that opening it can say why.
    for (USHORT id : {1003, 1004, 1005, 1006}) WinSendMsg(w.Menu, MM_REMOVEITEM, MPFROM2SHORT(id, TRUE), MPVOID);
  }
}

// Runs inside WinCreateStdWindow, before CreateLogWindow has a frame handle, so the frame is found
// as the client's parent. The bar is created with no size; LayOut gives it one later.
MRESULT CreateClient(LogWindow& w, HWND client, MPARAM mp1, MPARAM mp2) {
  w.View.Client = client;
  w.Frame = WinQueryWindow(client, QW_PARENT);
  w.Menu = WinWindowFromID(w.Frame, FID_MENU);
  WinAssociateHelpInstance(w.HelpInstance, w.Frame);
  TrimExtensionMenu(w);
  w.View.AutoScroll = w.Settings.AutoScroll;
  if (w.Settings.LogFontMetrics->lMaxBaselineExt <= 0) {
    // Metrics that nobody filled in would leave the view without rows.
    HPS hps = WinGetPS(client);
    LoadLogFontMetrics(w, hps);
    WinReleasePS(hps);
  }
  // Has to come after the load above, so that the view takes over metrics that are filled in.
  TakeLogFontMetrics(w);
  w.View.HorzScroll = WinWindowFromID(w.Frame, FID_HORZSCROLL);
  w.View.VertScroll = WinWindowFromID(w.Frame, FID_VERTSCROLL);
  w.ExtremaBar = WinCreateWindow(w.Frame, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER, 0, 0, 0, 0,
                                 w.Frame, HWND_TOP, 0, nullptr, nullptr);
  // Until this returns, ExtremaBarProc is null and messages to the bar get default handling.
  if (w.ExtremaBar) w.ExtremaBarProc = WinSubclassWindow(w.ExtremaBar, ExtremaBarProc);
  return WinDefWindowProc(client, WM_CREATE, mp1, mp2);
}

// Divides the frame's inner area between the bar on top and the client below. The inner rectangle
// is worked out from the frame's own position, so it does not depend on the client's present size.
void LayOut(LogWindow& w) {
  LogView& v = w.View;
  SWP frame;
  WinQueryWindowPos(w.Frame, &frame);
  RECTL r{frame.x, frame.y, frame.x + frame.cx, frame.y + frame.cy};
  WinCalcFrameRect(w.Frame, &r, TRUE);
  // The frame's position is in desktop coordinates, while its children are placed in frame
  // coordinates. The rectangle is passed as its two corner points.
  WinMapWindowPoints(HWND_DESKTOP, w.Frame, reinterpret_cast<PPOINTL>(&r), 2);
  const LONG height = r.yTop - r.yBottom;
  const LONG width = r.xRight - r.xLeft;
  v.ExtremaBarHeight = ExtremaBarHeightFor(height, v.LineHeight, *w.Settings.ShowExtrema);
  // Cleared before the client is sized, because the client's WM_SIZE comes back through
  // SizeLogWindow and would otherwise start another layout.
  v.BarLayoutPending = false;
  WinSetWindowPos(w.ExtremaBar, HWND_TOP, r.xLeft, r.yTop - v.ExtremaBarHeight, width, v.ExtremaBarHeight,
                  SWP_MOVE | SWP_SIZE | SWP_ZORDER);
  SWP before;
  WinQueryWindowPos(v.Client, &before);
  const LONG clientHeight = height - v.ExtremaBarHeight;
  WinSetWindowPos(v.Client, NULLHANDLE, 0, 0, width, clientHeight, SWP_SIZE);
  // A new size reaches the scroll branch through the client's own WM_SIZE.
  // When the size stays, nothing would, and ranges computed for the old
  // font or the old bar would stay on the scroll bars.
  if (before.cx == width && before.cy == clientHeight) {
    v.ClientWidth = width;
    v.ClientHeight = clientHeight;
    UpdateLogScrollBars(w);
  }
}

void ToggleExtrema(LogWindow& w) {
  bool& show = *w.Settings.ShowExtrema;
  // Writes straight into the setting that the pointer refers to, so the change is visible to
  // everything that reads it.
  show = !show;
  if (w.Menu)
    WinSendMsg(w.Menu, MM_SETITEMATTR, MPFROM2SHORT(kCmdShowExtrema, TRUE),
               MPFROM2SHORT(MIA_CHECKED, show ? MIA_CHECKED : 0));
  // The bar's text depends on the setting even where its size does not.
  if (w.ExtremaBar) WinInvalidateRect(w.ExtremaBar, nullptr, FALSE);
  // The message alone would only refresh the scroll bars; the flag is what sends SizeLogWindow
  // into LayOut.
  w.View.BarLayoutPending = true;
  WinSendMsg(w.View.Client, WM_LOGRESIZE, MPVOID, MPVOID);
}

}  // namespace

// The bar takes the pixels that do not make a whole row, plus a tenth of the height when extremes
// are shown. With height 410 and rows of 20, hidden gives 410 % 20 = 10 and leaves 400, or 20
// rows. Shown gives 369 % 20 = 9 plus 41, so 50, and leaves 360, or 18 rows.
LONG ExtremaBarHeightFor(LONG height, LONG lineHeight, bool showExtrema) {
  // Without a row height the remainder below would divide by zero.
  if (lineHeight <= 0) return 0;
  const LONG show = showExtrema ? 1 : 0;
  const LONG k = showExtrema ? 9 : 10;
  return ((height * k) / 10) % lineHeight + (height / 10) * show;
}

void SizeLogWindow(LogWindow& w, LONG cx, LONG cy) {
  w.View.ClientWidth = cx;
  w.View.ClientHeight = cy;
  // With an empty client, as in a minimized window, the layout is put off. The flag stays set, so
  // the next size that is not empty carries it out.
  if (w.View.BarLayoutPending && cx * cy != 0) {
    LayOut(w);
    return;
  }
  UpdateLogScrollBars(w);
}

// Recomputes both ranges from the current size, widest line and line count, and pulls the
// positions back inside them before they are sent. With a widest line of 500 and a client width of
// 300 the limit is 200, so a HorzPos of 250 becomes 200.
void UpdateLogScrollBars(LogWindow& w) {
  LogView& v = w.View;
  v.MaxHorzPos = v.WidestLine > v.ClientWidth ? v.WidestLine - v.ClientWidth : 0;
  if (v.HorzPos > v.MaxHorzPos) v.HorzPos = v.MaxHorzPos;
  WinSendMsg(v.HorzScroll, SBM_SETSCROLLBAR, MPFROMSHORT(v.HorzPos), MPFROM2SHORT(0, v.MaxHorzPos));
  WinSendMsg(v.HorzScroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(v.ClientWidth, v.WidestLine), MPVOID);
  WinEnableWindow(v.HorzScroll, v.MaxHorzPos != 0);

  // Only whole rows count: 95 pixels with rows of 20 give 4 rows, so 10 lines leave a MaxTopLine
  // of 6.
  const LONG rows = v.LineHeight > 0 ? v.ClientHeight / v.LineHeight : 0;
  const LONG count = w.Store.LogLineCount;
  v.MaxTopLine = count > rows ? count - rows : 0;
  if (v.TopLine > v.MaxTopLine) v.TopLine = v.MaxTopLine;
  WinSendMsg(v.VertScroll, SBM_SETSCROLLBAR, MPFROMSHORT(v.TopLine), MPFROM2SHORT(0, v.MaxTopLine));
  WinSendMsg(v.VertScroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(rows, count), MPVOID);
  WinEnableWindow(v.VertScroll, v.MaxTopLine != 0);
}

LogWindow* CurrentLogWindow() { return g_logWindow; }

LogAppendResult AppendLogLine(LogWindow& w, PCSZ text) { return AppendLogLine(w.Store, w.View, text); }

HWND CreateLogWindow(HAB hab, LogWindow& w) {
  const LogSettingsRef& s = w.Settings;
  // The code behind the window dereferences these pointers without checking them, so all of them
  // must be set before this call.
  assert(s.ShowExtrema && s.LogVisible && s.LogMinimized && s.AutoScroll && s.LogFont && s.LogFontMetrics);
  RegisterLogResources();
  // Must be set before the window is created, because WM_CREATE arrives during WinCreateStdWindow
  // and needs it.
  g_logWindow = &w;
  if (!WinRegisterClass(hab, kLogClass, LogWindowProc, CS_SIZEREDRAW | CS_SYNCPAINT, 0)) return NULLHANDLE;
  ULONG flags = kLogFrameFlags;
  HWND client = NULLHANDLE;
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_ANIMATE, &flags, kLogClass, kLogTitle, 0, NULLHANDLE,
                                        kLogFrameId, &client);
  if (!frame) return NULLHANDLE;
  // Before the first sizing, which must already lay out the bar.
  w.FrameProc = WinSubclassWindow(frame, LogFrameProc);

  SWP place{};
  WinQueryTaskSizePos(hab, 0, &place);
  // SWP_DEACTIVATE keeps the log from becoming the active window when it opens. A hidden log is
  // still given its size and place, and the minimized setting counts only for a visible one.
  ULONG fl = SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_DEACTIVATE;
  if (*s.LogVisible) {
    fl |= SWP_SHOW;
    if (*s.LogMinimized) fl |= SWP_MINIMIZE;
  }
  WinSetWindowPos(frame, HWND_TOP, place.x, place.y, place.cx, place.cy, fl);
  return frame;
}

MRESULT EXPENTRY LogWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  LogWindow* lw = g_logWindow;
  if (!lw) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  LogWindow& w = *lw;
  switch (msg) {
    case WM_CREATE:
      return CreateClient(w, hwnd, mp1, mp2);
    case WM_SIZE:
      SizeLogWindow(w, static_cast<SHORT>(SHORT1FROMMP(mp2)), static_cast<SHORT>(SHORT2FROMMP(mp2)));
      return MRFROMLONG(0);
    case WM_LOGRESIZE:
      // Runs the size handling again with the size already known, to take in a new line count or a
      // pending change of the bar.
      SizeLogWindow(w, w.View.ClientWidth, w.View.ClientHeight);
      return MRFROMLONG(0);
    case WM_PAINT:
      PaintLogClient(w);
      return MRFROMLONG(0);
    case WM_VSCROLL:
      return ScrollLogVertically(w, mp2);
    case WM_HSCROLL:
      return ScrollLogHorizontally(w, mp2);
    case WM_CHAR: {
      MRESULT result = MRFROMLONG(0);
      if (ScrollLogByKey(w, mp1, mp2, &result)) return result;
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_QUERYWINDOWPARAMS:
      return QueryLogText(w, hwnd, mp1, mp2);
    case WM_LOGAPPEND:
      // The first parameter carries the text pointer. The append's result is dropped, so the
      // sender does not learn whether the line was refused.
      AppendLogLine(w, static_cast<PCSZ>(PVOIDFROMMP(mp1)));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DBLCLK:
      // A double click anywhere in the client shows or hides the bar.
      WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(kCmdShowExtrema), MPVOID);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_COMMAND:
      // Display commands end here, including the one posted by a double click; other ids go on to
      // CommandProc if there is one.
      switch (SHORT1FROMMP(mp1)) {
        case kCmdFont:
          RunLogFontCommand(w);
          return MRFROMLONG(0);
        case kCmdShowExtrema:
          ToggleExtrema(w);
          return MRFROMLONG(0);
        case kCmdLogStart:
          JumpLog(w, false);
          return MRFROMLONG(0);
        case kCmdLogEnd:
          JumpLog(w, true);
          return MRFROMLONG(0);
        default:
          return PassOn(w, hwnd, msg, mp1, mp2);
      }
    case WM_DESTROY:
      // Clears these handles so that later checks find no window. The store is left alone, so the
      // logged text outlives the window.
      w.View.Client = NULLHANDLE;
      w.Frame = NULLHANDLE;
      w.ExtremaBar = NULLHANDLE;
      w.Menu = NULLHANDLE;
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default:
      return PassOn(w, hwnd, msg, mp1, mp2);
  }
}

}  // namespace tarnvik
