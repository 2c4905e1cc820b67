/*
 * Loads a bitmap resource by its number, draws it into a static control and steps that control's
 * counter, so that repeated calls play the frames in a ring.
 */
#include "settings/animate_icons.h"

#include "resources/dialog_ids.h"

namespace tarnvik {

namespace {

void DrawNextFrame(HWND icon, ULONG& frame, const POINTL& origin) {
  HPS hps = WinGetPS(icon);
  // Without a presentation space nothing is loaded, so hbm alone decides whether to draw and
  // delete.
  HBITMAP hbm = hps ? GpiLoadBitmap(hps, NULLHANDLE, frame, 0, 0) : NULLHANDLE;
  frame = frame == IDB_ICON_LAST ? IDB_ICON_FIRST : frame + 1;
  if (hbm) {
    WinDrawBitmap(hps, hbm, nullptr, &origin, CLR_NEUTRAL, CLR_BACKGROUND, DBM_NORMAL);
    GpiDeleteBitmap(hbm);
  }
  if (hps) WinReleasePS(hps);
}

}  // namespace

void AnimateIcons(HWND dialog, IconAnimation& a) {
  DrawNextFrame(WinWindowFromID(dialog, IDC_ICON_LEFT), a.LeftFrame, a.Origin);
  DrawNextFrame(WinWindowFromID(dialog, IDC_ICON_RIGHT), a.RightFrame, a.Origin);
}

}  // namespace tarnvik
