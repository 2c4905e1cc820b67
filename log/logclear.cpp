// Clear, the store's side: the lines, the bar's text and the view go; the
// program's side (the question, the extremes, the refresh) is the caller's.
#include "log/logcommands.h"
#include "log/private_messages.h"

namespace tarnvik {

void ClearLogLines(LogWindow& w) {
  w.View.WidestLine = 0;
  w.View.TopLine = 0;
  w.View.HorzPos = 0;
  if (w.ExtremaBar) WinSetWindowText(w.ExtremaBar, "");
  ReleaseLogStore(w.Store);
  if (w.View.Client) {
    WinSendMsg(w.View.Client, WM_LOGRESIZE, MPVOID, MPVOID);
    WinInvalidateRect(w.View.Client, nullptr, FALSE);
  }
}

}  // namespace tarnvik
