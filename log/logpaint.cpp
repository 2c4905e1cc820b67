// Painting the log: the rows that meet the update rectangle, the extremes
// bar, and the client's text for whoever asks for it.
#include <algorithm>
#include <cstring>
#include <limits>

#include "log/logwindow_parts.h"
#include "log/private_messages.h"

namespace tarnvik {

namespace {

constexpr LONG kLogFontId = 1;
// Scroll bars count in 16-bit positions; a wider row is cut there.
constexpr LONG kWidestScrollable = std::numeric_limits<SHORT>::max();

}  // namespace

// Only rows that are painted get measured, so the horizontal range grows as wider lines come into
// view.
void PaintLogClient(LogWindow& w) {
  LogView& v = w.View;
  RECTL update{};
  const HPS hps = WinBeginPaint(v.Client, NULLHANDLE, &update);
  if (!hps) return;
  GpiErase(hps);
  GpiCreateLogFont(hps, nullptr, kLogFontId, w.Settings.LogFont);
  GpiSetCharSet(hps, kLogFontId);

  if (v.LineHeight > 0) {
    // Window y runs upward, so the rectangle's top gives the first row. With a client 200 high,
    // rows of 20, TopLine 5 and an update from y 100 to 150, first is 50 / 20 + 5 = 7 and end is
    // 100 / 20 + 5 + 1 = 11.
    const LONG first = std::max<LONG>(0, (v.ClientHeight - update.yTop) / v.LineHeight + v.TopLine);
    const LONG end =
        std::min<LONG>(w.Store.LogLineCount, (v.ClientHeight - update.yBottom) / v.LineHeight + v.TopLine + 1);
    for (LONG i = first; i < end; ++i) {
      const PCSZ text = LogLine(w.Store, i);
      const LONG length = static_cast<LONG>(std::strlen(text));
      // The y is the baseline: the row's bottom edge raised by the descender. For the top row of a
      // client 200 high, with rows of 20 and a descender of 4, that is 184.
      POINTL at{v.EmIncrement - v.HorzPos, v.ClientHeight + v.MaxDescender - v.LineHeight * (i - v.TopLine + 1)};
      GpiCharStringAt(hps, &at, length, text);
      POINTL box[TXTBOX_COUNT]{};
      GpiQueryTextBox(hps, length, text, TXTBOX_COUNT, box);
      // One em of margin on either side of the text.
      const LONG wide = std::min(kWidestScrollable, 2 * v.EmIncrement + box[TXTBOX_CONCAT].x);
      if (wide > v.WidestLine) {
        v.WidestLine = wide;
        WinSendMsg(v.Client, WM_LOGRESIZE, MPVOID, MPVOID);
      }
    }
  }

  // The font must not be the current set when its id is deleted.
  GpiSetCharSet(hps, LCID_DEFAULT);
  GpiDeleteSetId(hps, kLogFontId);
  WinEndPaint(hps);
}

void PaintExtremaBar(LogWindow& w, HWND bar) {
  RECTL update{};
  const HPS hps = WinBeginPaint(bar, NULLHANDLE, &update);
  if (!hps) return;
  RECTL r{};
  WinQueryWindowRect(bar, &r);
  // With the extremes hidden the text stays empty, and the draw call below only erases the bar.
  char text[100] = "";
  const bool show = *w.Settings.ShowExtrema;
  if (show) WinQueryWindowText(bar, sizeof text, text);
  WinDrawText(hps, -1, text, &r, 0, 0, DT_CENTER | DT_VCENTER | DT_ERASERECT | DT_TEXTATTRS);
  if (show) {
    GpiSetColor(hps, CLR_PALEGRAY);
    POINTL from{r.xLeft, r.yBottom};
    POINTL to{r.xRight - 1, r.yBottom};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
  }
  WinEndPaint(hps);
}

MRESULT QueryLogText(LogWindow& w, HWND hwnd, MPARAM mp1, MPARAM mp2) {
  auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
  if (!wp) return MRFROMLONG(FALSE);
  const LONG count = w.Store.LogLineCount;
  if (wp->fsStatus & WPM_CCHTEXT) {
    // The terminator is not counted: "ab" and "c" give 1 + 2 + 1 = 4.
    ULONG total = count > 0 ? static_cast<ULONG>(count - 1) : 0;  // a line break between lines
    for (LONG i = 0; i < count; ++i) total += static_cast<ULONG>(std::strlen(LogLine(w.Store, i)));
    wp->cchText = total;
  }
  if ((wp->fsStatus & WPM_TEXT) && wp->pszText && wp->cchText > 0) {
    // One byte is kept for the terminator. The loop's test n < room leaves space for the line
    // break, after which take may be 0: for "ab" and "c" with cchText 4, room is 3 and the result
    // is "ab" and a break.
    const ULONG room = wp->cchText - 1;
    ULONG n = 0;
    for (LONG i = 0; i < count && n < room; ++i) {
      if (i > 0) wp->pszText[n++] = '\n';
      const PCSZ line = LogLine(w.Store, i);
      const ULONG take = std::min<ULONG>(static_cast<ULONG>(std::strlen(line)), room - n);
      std::memcpy(wp->pszText + n, line, take);
      n += take;
    }
    wp->pszText[n] = '\0';
    wp->cchText = n;
  }
  // Anything else asked for is the window's ordinary business.
  const ULONG rest = wp->fsStatus & ~static_cast<ULONG>(WPM_TEXT | WPM_CCHTEXT);
  if (rest == 0) return MRFROMLONG(TRUE);
  // The default procedure gets a copy without the text flags, so the text and length set above
  // stay; only the two other sizes are copied back.
  WNDPARAMS other = *wp;
  other.fsStatus = rest;
  const MRESULT result = WinDefWindowProc(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&other), mp2);
  wp->cbPresParams = other.cbPresParams;
  wp->cbCtlData = other.cbCtlData;
  return result;
}

}  // namespace tarnvik
