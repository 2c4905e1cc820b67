/*
 * Sets three inactive presentation parameters of the title bar from two stored colour indices; the
 * background index serves the bar and its text.
 */
#include "monitor/title_colors.h"

namespace tarnvik {

void SetTitleBarColors(const SettingsState& s, HWND titleBar) {
  LONG back = s.TitleBackColor;
  LONG fore = s.TitleForeColor;
  WinSetPresParam(titleBar, PP_INACTIVECOLORINDEX, sizeof back, &back);
  WinSetPresParam(titleBar, PP_INACTIVETEXTBGNDCOLORINDEX, sizeof back, &back);
  WinSetPresParam(titleBar, PP_INACTIVETEXTFGNDCOLORINDEX, sizeof fore, &fore);
}

}  // namespace tarnvik
