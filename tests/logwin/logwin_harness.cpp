// Creates the log window the way the monitor window does, on its first
// timer tick, under a stand-in monitor window (id 100) that scripts drive:
//
//   command 100 2000+N   append N numbered lines through WM_LOGAPPEND
//   command 100 3000+K   append one line of K * 10 characters
//   command 100 4000+H   size the log frame so its client area is H high
//   command 100 5000+W   size the log frame so its client area is W wide
//   command 100 6000     write an extremes line into the extremes bar
//   command 100 7000     toggle AutoScroll
//   command 100 7001     minimize the log window, 7002 restore it
//   command 100 8000     write "SAVE-BEGIN" to standard error, 8001 "SAVE-END"
//                        (marks for a trace of the system calls between)
//
// The log window's Save (F4) and Copy (Ctrl+Insert) are the program's own.
//
// `print text 100/client` answers with the log window's view state, one
// field after another. Options: --hidden (LogVisible 0), --minimized
// (LogMinimized 1), --no-extrema (ShowExtrema 0), --font=H (the log font is
// System Monospaced H pixels high, default 16), --full (the log is filled
// to its limits as it is created, with the lines FullLogLine gives, then
// the full line; the extremes bar holds the line of command 6000).
#include <os2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "log/logcommands.h"
#include "log/logstore.h"
#include "log/logwindow.h"
#include "log/private_messages.h"

namespace {

using tarnvik::LogWindow;

constexpr ULONG kMonitorId = 100;
constexpr ULONG kRefreshTimer = 9;

struct Harness {
  HAB hab = NULLHANDLE;
  HWND monitor = NULLHANDLE;
  tarnvik::LogSettingsValues settings;
  LogWindow log;
  bool created = false;
  int appended = 0;
  bool fill = false;
};
Harness g;

constexpr char kExtremes[] = "Max : 20.480 KB 12/21 14:05:00   Min : 16.384 KB 12/21 14:00:00";

// Line N of a full log: 303 characters, numbered, with the code page 850
// characters a log holds (the box-drawing separator, an umlaut) so that
// every reader of it sees them converted. 32,767 of them with their zeros
// are 9,993,935 bytes; the full line takes the store over its 10,000,000.
std::string FullLogLine(int n) {
  char head[24];  // room for any int the format could be given
  std::snprintf(head, sizeof head, "%05d \xC4\xC4 B\x84r ", n);
  std::string line = head;
  while (line.size() < 303) line += "0123456789";
  line.resize(303);
  return line;
}

std::string ScrollBarState(HWND bar) {
  const MRESULT range = WinSendMsg(bar, SBM_QUERYRANGE, MPVOID, MPVOID);
  const SHORT pos = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, MPVOID, MPVOID)));
  return std::to_string(pos) + "/" + std::to_string(static_cast<SHORT>(SHORT1FROMMR(range))) + "-" +
         std::to_string(static_cast<SHORT>(SHORT2FROMMR(range))) + (WinIsWindowEnabled(bar) ? " on" : " off");
}

std::string State() {
  if (!g.created) return "no log window";
  const tarnvik::LogView& v = g.log.View;
  SWP client{}, bar{};
  WinQueryWindowPos(v.Client, &client);
  WinQueryWindowPos(g.log.ExtremaBar, &bar);
  const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
  char text[400];
  std::snprintf(text, sizeof text,
                "lines %d top %d/%d horz %d/%d widest %d | client %dx%d at %d,%d rows %d | bar %dx%d at %d,%d "
                "pending %d | vscroll %s | hscroll %s | active %lu",
                g.log.Store.LogLineCount, v.TopLine, v.MaxTopLine, v.HorzPos, v.MaxHorzPos, v.WidestLine, client.cx,
                client.cy, client.x, client.y, v.LineHeight > 0 ? client.cy / v.LineHeight : 0, bar.cx, bar.cy, bar.x,
                bar.y, v.BarLayoutPending ? 1 : 0, ScrollBarState(v.VertScroll).c_str(),
                ScrollBarState(v.HorzScroll).c_str(),
                static_cast<unsigned long>(active ? WinQueryWindowUShort(active, QWS_ID) : 0));
  return text;
}

void Append(const std::string& line) { WinSendMsg(g.log.View.Client, WM_LOGAPPEND, MPFROMP(line.c_str()), MPVOID); }

// Sizes the log frame so that the area inside its frame controls is cx by cy.
void SizeClientArea(LONG cx, LONG cy) {
  SWP swp;
  WinQueryWindowPos(g.log.Frame, &swp);
  RECTL r{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
  WinCalcFrameRect(g.log.Frame, &r, TRUE);
  r.xRight = r.xLeft + cx;
  r.yTop = r.yBottom + cy;
  WinCalcFrameRect(g.log.Frame, &r, FALSE);
  WinSetWindowPos(g.log.Frame, NULLHANDLE, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                  SWP_MOVE | SWP_SIZE);
}

LONG ClientArea(bool height) {
  SWP swp;
  WinQueryWindowPos(g.log.Frame, &swp);
  RECTL r{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
  WinCalcFrameRect(g.log.Frame, &r, TRUE);
  return height ? r.yTop - r.yBottom : r.xRight - r.xLeft;
}

void Command(USHORT id) {
  if (!g.created) return;
  if (id >= 2000 && id < 3000) {
    for (int i = 0; i < id - 2000; ++i) {
      char line[64];
      ++g.appended;
      std::snprintf(line, sizeof line, "%04d Swap size  : %7d KB", g.appended, 20480 + 4 * g.appended);
      Append(line);
    }
  } else if (id >= 3000 && id < 4000) {
    std::string line = "wide " + std::to_string(++g.appended) + " ";
    while (line.size() < static_cast<size_t>(id - 3000) * 10) line += "0123456789";
    line.resize(static_cast<size_t>(id - 3000) * 10);
    Append(line);
  } else if (id >= 4000 && id < 5000) {
    SizeClientArea(ClientArea(false), id - 4000);
  } else if (id >= 5000 && id < 6000) {
    SizeClientArea(id - 5000, ClientArea(true));
  } else if (id == 6000) {
    WinSetWindowText(g.log.ExtremaBar, kExtremes);
  } else if (id == 7000) {
    g.settings.AutoScroll = !g.settings.AutoScroll;
  } else if (id == 7001 || id == 7002) {
    WinSetWindowPos(g.log.Frame, NULLHANDLE, 0, 0, 0, 0, id == 7001 ? SWP_MINIMIZE : SWP_RESTORE);
  } else if (id == 8000 || id == 8001) {
    std::fputs(id == 8000 ? "SAVE-BEGIN\n" : "SAVE-END\n", stderr);
  }
}

// The commands of the log window that the harness answers: Save and Copy.
MRESULT EXPENTRY LogCommandProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 138) tarnvik::SaveLog(g.log);
  if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 143) tarnvik::CopyLog(g.log, g.hab);
  if (msg == WM_COMMAND) return MRFROMLONG(0);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY MonitorProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != kRefreshTimer) break;
      if (!g.created) {
        // The monitor's first tick: the log exists before anything is
        // written to it.
        g.created = tarnvik::CreateLogWindow(g.hab, g.log) != NULLHANDLE;
        if (!g.created) std::fprintf(stderr, "logwin_harness: no log window\n");
        if (g.created && g.fill) {
          WinSetWindowText(g.log.ExtremaBar, kExtremes);
          // Into the store, and the view brought up to date once: a view
          // update per line would make the start take minutes.
          for (int n = 1; !g.log.Store.Full; ++n) tarnvik::StoreLogLine(g.log.Store, FullLogLine(n).c_str());
          tarnvik::UpdateLogViewAfterAppend(g.log.View, g.log.Store.LogLineCount);
          // That update scrolls by the one row an append adds; every row
          // of a view filled at once is new.
          WinInvalidateRect(g.log.View.Client, nullptr, FALSE);
        }
      }
      WinStopTimer(g.hab, hwnd, kRefreshTimer);
      return MRFROMLONG(0);
    case WM_COMMAND:
      Command(SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case WM_PAINT: {
      RECTL r;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
      GpiErase(hps);
      WinEndPaint(hps);
      return MRFROMLONG(0);
    }
    case WM_QUERYWINDOWPARAMS: {
      auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
      const std::string state = State();
      if (wp->fsStatus & WPM_CCHTEXT) wp->cchText = static_cast<ULONG>(state.size());
      if ((wp->fsStatus & WPM_TEXT) && wp->pszText && wp->cchText > 0) {
        const size_t n = std::min<size_t>(state.size(), wp->cchText - 1);
        std::memcpy(wp->pszText, state.data(), n);
        wp->pszText[n] = '\0';
        wp->cchText = static_cast<ULONG>(n);
      }
      return MRFROMLONG(TRUE);
    }
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main(int argc, char** argv) {
  LONG fontHeight = 16;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--hidden") g.settings.LogVisible = false;
    else if (a == "--minimized") g.settings.LogMinimized = true;
    else if (a == "--no-extrema") g.settings.ShowExtrema = false;
    else if (a.rfind("--font=", 0) == 0) fontHeight = std::atoi(a.c_str() + 7);
    else if (a == "--full") g.fill = true;
    else {
      std::fprintf(stderr, "usage: logwin_harness [--hidden] [--minimized] [--no-extrema] [--font=H] [--full]\n");
      return 2;
    }
  }
  g.hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(g.hab, 0);
  if (!hmq) return 1;

  FATTRS& font = g.settings.LogFont;
  font.usRecordLength = sizeof font;
  std::strcpy(font.szFacename, "System Monospaced");
  font.lMaxBaselineExt = fontHeight;
  font.lAveCharWidth = fontHeight / 2;
  // Metrics stay empty: the log window reads them from the font itself.
  g.log.Settings = g.settings.Ref();
  g.log.CommandProc = LogCommandProc;

  WinRegisterClass(g.hab, "HarnessMonitor", MonitorProc, 0, 0);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU;
  HWND client = NULLHANDLE;
  g.monitor = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "HarnessMonitor", "Monitor", 0, NULLHANDLE, kMonitorId,
                                 &client);
  WinSetWindowPos(g.monitor, HWND_TOP, 600, 700, 300, 40, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
  WinStartTimer(g.hab, client, kRefreshTimer, 1000);

  QMSG qmsg;
  while (WinGetMsg(g.hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(g.hab, &qmsg);
  WinDestroyWindow(g.log.Frame);
  WinDestroyWindow(g.monitor);
  WinDestroyMsgQueue(hmq);
  WinTerminate(g.hab);
  return 0;
}
