/*
 * Runs a modal dialog whose timer plays the two icons; the frame counters live in the static
 * state, so they survive closing, and only the origin is reset at each opening.
 */
#include "settings/product_dialog.h"

#include "resources/dialog_ids.h"

namespace tarnvik {

ProductDialogState& ProductDialog() {
  static ProductDialogState state;
  return state;
}

MRESULT EXPENTRY ProductDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ProductDialogState& p = ProductDialog();
  switch (msg) {
    case WM_INITDLG:
      WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, TID_ANIMATION, kAnimationPeriod);
      p.Icons.Origin = POINTL{0, 0};
      return MRFROMLONG(FALSE);
    case WM_TIMER:
      // The timer id in mp1 is not looked at, so a second timer on this window would step the
      // icons too.
      AnimateIcons(hwnd, p.Icons);
      return MRFROMLONG(0);
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) {
        WinDismissDlg(hwnd, 1);
        return MRFROMLONG(0);
      }
      break;
  }
  // Esc among the rest: the default processing closes the dialog.
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void ShowProductInformation(HWND owner) {
  WinDlgBox(HWND_DESKTOP, owner, ProductDlgProc, NULLHANDLE, IDD_PRODUCTINFO, nullptr);
}

}  // namespace tarnvik
