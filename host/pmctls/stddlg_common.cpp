/*
 * Runs modal dialogs from in-memory templates and gives their procedures helpers for placement,
 * list boxes and help. RunDialog blocks until the dialog is dismissed, so whatever `state` points
 * to must live that long, and it is the way for answers to get back. The other functions work on
 * the open dialog's handle and keep nothing between calls.
 */
#include "host/pmctls/stddlg_common.h"

#include <algorithm>

#include "host/pmwin/screens.h"
#include "host/pmwin/wm.h"

namespace os2host::stddlg {

HWND RunDialog(const DLGTEMPLATE_DATA& tmpl, HWND parent, HWND owner, PFNWP proc, PVOID state) {
  WinRegisterDialogTemplateFor(kHostResources, &tmpl);
  const HWND dlg = WinLoadDlg(parent ? parent : HWND_DESKTOP, owner, proc, kHostResources, tmpl.id, state);
  if (!dlg) return NULLHANDLE;
  WinProcessDlg(dlg);
  // The procedure may already have destroyed its window. The handle returned is dead either way
  // and only tells that the dialog ran.
  if (WinIsWindow(NULLHANDLE, dlg)) WinDestroyWindow(dlg);
  return dlg;
}

void PlaceDialog(HWND dlg, LONG x, LONG y, bool center) {
  SWP swp;
  WinQueryWindowPos(dlg, &swp);
  // Kept on the monitor of its owner (or the pointer's), not across two.
  const HWND owner = WinQueryWindow(dlg, QW_OWNER);
  const RECTL screen = ScreenForOwner(owner);
  if (center) {
    RECTL area = screen;
    const HWND top = owner ? TopLevelOf(owner) : NULLHANDLE;
    if (top && top != HWND_DESKTOP && WinIsWindowVisible(top)) {
      WinQueryWindowRect(top, &area);
      WinMapWindowPoints(top, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&area), 2);
    }
    x = (area.xLeft + area.xRight - swp.cx) / 2;
    y = (area.yBottom + area.yTop - swp.cy) / 2;
  }
  // The lower bound is applied last: a dialog 700 wide on a screen from 0 to 640 gets min(x, -60),
  // then 0, so its left and bottom edges stay visible.
  x = std::max<LONG>(screen.xLeft, std::min<LONG>(x, screen.xRight - swp.cx));
  y = std::max<LONG>(screen.yBottom, std::min<LONG>(y, screen.yTop - swp.cy));
  WinSetWindowPos(dlg, NULLHANDLE, x, y, 0, 0, SWP_MOVE);
}

void FillList(HWND dlg, ULONG id, const std::vector<std::string>& rows) {
  WinSendDlgItemMsg(dlg, id, LM_DELETEALL, MPVOID, MPVOID);
  for (const std::string& r : rows)
    WinSendDlgItemMsg(dlg, id, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(r.c_str()));
}

int SelectedRow(HWND dlg, ULONG id) {
  // The cast makes the 16-bit "none" answer, 0xFFFF, come out as -1.
  return static_cast<SHORT>(
      SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
}

void ForwardHelp(HWND dlg, ULONG dialogId, MPARAM mp1, MPARAM mp2) {
  if (CallHelpHook(HLPM_WINDOW, static_cast<USHORT>(dialogId), SHORT1FROMMP(mp1), nullptr)) return;
  if (const HWND owner = WinQueryWindow(dlg, QW_OWNER)) WinSendMsg(owner, WM_HELP, mp1, mp2);
}

}  // namespace os2host::stddlg
