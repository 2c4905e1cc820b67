/*
 * Holds the shared links and acts on them; without a monitor window a refresh is dropped, and
 * without help or a callback the help request is just answered with 0.
 */
#include "settings/dialog_links.h"

namespace tarnvik {

namespace {
constexpr USHORT kRefreshTimer = 9;
}  // namespace

DialogLinks& Links() {
  static DialogLinks links;
  return links;
}

void PostRefresh(const DialogLinks& l) {
  if (l.MonitorWindow) WinPostMsg(l.MonitorWindow, WM_TIMER, MPFROMSHORT(kRefreshTimer), MPVOID);
}

MRESULT DialogHelpRequest(const DialogLinks& l, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (l.HelpAvailable) return WinDefDlgProc(hwnd, msg, mp1, mp2);
  if (l.ShowHelpUnavailable) l.ShowHelpUnavailable(hwnd);
  return MRFROMLONG(0);
}

}  // namespace tarnvik
