/*
 * Edits the title colours directly in the settings: InitColors saves the opening pair, and each
 * valid selection in the list then writes one colour and refreshes the sample. One list serves
 * both colours; EditingForeground says which one a selection changes, and each colour keeps its
 * own row so that switching the mode can select it again. Ok only closes, as the settings are
 * already current, while Cancel first copies the saved pair back. The state outlives the dialog,
 * so WM_INITDLG has to refill it at every opening.
 */
#include "settings/color_dialog.h"

#include "resources/color_table.h"
#include "resources/dialog_ids.h"
#include "settings/dialog_links.h"
#include "settings/settings_state.h"

namespace tarnvik {

ColorDialogState& ColorDialog() {
  static ColorDialogState state;
  return state;
}

void RestoreSavedColors() {
  const ColorDialogState& c = ColorDialog();
  SettingsState& s = Settings();
  s.TitleForeColor = c.SavedForeColor;
  s.TitleBackColor = c.SavedBackColor;
}

namespace {

// Searches the table from the top, so the first match wins: cyan gives row 6, while CLR_NEUTRAL
// matches nothing and gives kNoColorRow.
LONG RowOf(LONG color) {
  for (LONG row = 0; row < kColorTableRows; ++row)
    if (ColorTable[row].ColorIndex == color) return row;
  return kNoColorRow;
}

void ColorSample(HWND hwnd) {
  const SettingsState& s = Settings();
  HWND sample = WinWindowFromID(hwnd, IDC_COLOR_SAMPLE);
  LONG fore = s.TitleForeColor;
  LONG back = s.TitleBackColor;
  WinSetPresParam(sample, PP_FOREGROUNDCOLORINDEX, sizeof fore, &fore);
  WinSetPresParam(sample, PP_BACKGROUNDCOLORINDEX, sizeof back, &back);
}

// A row that does not exist selects nothing, so the list's notification
// finds no row and a colour the table lacks is kept.
void SelectRow(HWND list, LONG row) {
  if (row == kNoColorRow)
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
  else
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(row), MPFROMSHORT(TRUE));
}

MRESULT InitColors(HWND hwnd) {
  ColorDialogState& c = ColorDialog();
  const SettingsState& s = Settings();
  // Set before a row is selected below, because that selection comes back through ListChanged,
  // which writes to the colour this flag names.
  c.EditingForeground = true;
  c.SavedForeColor = s.TitleForeColor;
  c.SavedBackColor = s.TitleBackColor;
  c.ForeRow = RowOf(s.TitleForeColor);
  c.BackRow = RowOf(s.TitleBackColor);
  HWND list = WinWindowFromID(hwnd, IDC_COLOR_LIST);
  for (const ColorTableRow& row : ColorTable) (void)WinInsertLboxItem(list, LIT_END, row.Name);
  if (c.ForeRow != kNoColorRow) SelectRow(list, c.ForeRow);
  ColorSample(hwnd);
  return MRFROMLONG(FALSE);
}

void ListChanged(HWND hwnd) {
  ColorDialogState& c = ColorDialog();
  SettingsState& s = Settings();
  const LONG row = WinQueryLboxSelectedItem(WinWindowFromID(hwnd, IDC_COLOR_LIST));
  // LIT_NONE is negative, so a cleared selection ends here with colour and row unchanged.
  if (row < 0 || row >= kColorTableRows) return;
  if (c.EditingForeground) {
    s.TitleForeColor = ColorTable[row].ColorIndex;
    c.ForeRow = row;
  } else {
    s.TitleBackColor = ColorTable[row].ColorIndex;
    c.BackRow = row;
  }
  ColorSample(hwnd);
}

void Control(HWND hwnd, USHORT id) {
  ColorDialogState& c = ColorDialog();
  switch (id) {
    case IDC_COLOR_LIST:
      ListChanged(hwnd);
      break;
    case IDC_FOREGROUND:
    case IDC_BACKGROUND:
      // The mode has to change before the selection: its notification would otherwise store the
      // new row under the colour just left.
      c.EditingForeground = id == IDC_FOREGROUND;
      SelectRow(WinWindowFromID(hwnd, IDC_COLOR_LIST), c.EditingForeground ? c.ForeRow : c.BackRow);
      break;
  }
}

}  // namespace

MRESULT EXPENTRY ColorDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      return InitColors(hwnd);
    case WM_HELP:
      return DialogHelpRequest(Links(), hwnd, msg, mp1, mp2);
    case WM_CONTROL:
      Control(hwnd, SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          WinDismissDlg(hwnd, 1);
          return MRFROMLONG(0);
        case DID_CANCEL:
          RestoreSavedColors();
          WinDismissDlg(hwnd, 0);
          return MRFROMLONG(0);
      }
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace tarnvik
