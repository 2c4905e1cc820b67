// The colour dialog (template 200): the title's text and background colours,
// chosen from ColorTable with a live sample. While it is open the settings
// hold the colours being tried; Cancel puts back those it opened with.
#ifndef TARNVIK_SETTINGS_COLOR_DIALOG_H
#define TARNVIK_SETTINGS_COLOR_DIALOG_H

#include "os2/os2.h"

namespace tarnvik {

// A stored colour that ColorTable does not offer has no row.
inline constexpr LONG kNoColorRow = -1;

struct ColorDialogState {
  bool EditingForeground = true;
  LONG ForeRow = 0;
  LONG BackRow = 0;
  LONG SavedForeColor = 0;
  LONG SavedBackColor = 0;
};

// The one instance of the process, kept between openings. A test may assign
// a fresh one.
ColorDialogState& ColorDialog();

MRESULT EXPENTRY ColorDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The colours as they were when the dialog opened, back in the settings.
void RestoreSavedColors();

}  // namespace tarnvik

#endif  // TARNVIK_SETTINGS_COLOR_DIALOG_H
