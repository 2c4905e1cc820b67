// What an appended line does to the log window: the cheapest update that
// keeps the view right. A line on the first page repaints only its row; a
// line below the view scrolls by one row when AutoScroll is on, and the
// scroll ranges are brought up to date either way.
#include "log/logstore.h"
#include "log/private_messages.h"
#include "os2/pmwin.h"

namespace tarnvik {

void UpdateLogViewAfterAppend(LogView& view, LONG lineCount) {
  // Before the window has a font there are no whole rows to speak of.
  const LONG rows = view.LineHeight > 0 && view.ClientHeight > 0 ? view.ClientHeight / view.LineHeight : 0;
  const LONG excess = lineCount > rows ? lineCount - rows : 0;
  view.MaxTopLine = excess;

  if (excess == 0) {
    // Rows count down from the top; the new one is row lineCount - 1.
    RECTL row;
    row.xLeft = 0;
    row.xRight = view.ClientWidth;
    row.yBottom = view.ClientHeight - view.LineHeight * lineCount;
    row.yTop = view.ClientHeight - view.LineHeight * (lineCount - 1);
    WinInvalidateRect(view.Client, &row, FALSE);
    return;
  }

  if (view.AutoScroll != nullptr && *view.AutoScroll) {
    // One row on, even when the user had scrolled back: the view creeps
    // forward with the log. It never passes the last page.
    if (view.TopLine < excess) ++view.TopLine;
    WinScrollWindow(view.Client, 0, view.LineHeight, nullptr, nullptr, NULLHANDLE, nullptr, SW_INVALIDATERGN);
    WinSendMsg(view.VertScroll, SBM_SETPOS, MPFROMSHORT(view.TopLine), MPVOID);
    WinUpdateWindow(view.Client);
  }
  WinSendMsg(view.Client, WM_LOGRESIZE, MPVOID, MPVOID);
}

LogAppendResult AppendLogLine(LogStore& store, LogView& view, PCSZ text) {
  const SHORT before = store.LogLineCount;
  const LogAppendResult result = StoreLogLine(store, text);
  // The full line is a new row too.
  if (store.LogLineCount != before) UpdateLogViewAfterAppend(view, store.LogLineCount);
  return result;
}

}  // namespace tarnvik
