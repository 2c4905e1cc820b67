// The two animated icons of the settings and product information dialogs:
// each tick draws the next of bitmaps 128 to 130 into both static controls.
#ifndef TARNVIK_SETTINGS_ANIMATE_ICONS_H
#define TARNVIK_SETTINGS_ANIMATE_ICONS_H

#include "os2/os2.h"

namespace tarnvik {

// One pair a dialog, kept for the whole run so that a dialog opened again
// goes on where it stopped.
struct IconAnimation {
  ULONG LeftFrame = 129;   // the bitmap icon 144 shows next
  ULONG RightFrame = 129;  // the bitmap icon 127 shows next
  POINTL Origin = {0, 0};
};

// The dialog's timer period.
inline constexpr ULONG kAnimationPeriod = 166;

// Draws the next frame into icons 144 and 127 of the dialog and advances
// both counters (130 is followed by 128). A frame that cannot be drawn is
// skipped; its counter still advances.
void AnimateIcons(HWND dialog, IconAnimation& a);

}  // namespace tarnvik

#endif  // TARNVIK_SETTINGS_ANIMATE_ICONS_H
