// The log font: choosing it in the standard font dialog and taking the
// view's row height, margin and baseline from its metrics.
#include <cstring>

#include "log/logfont.h"
#include "log/logwindow_parts.h"
#include "log/private_messages.h"

namespace tarnvik {

namespace {

constexpr LONG kLogFontId = 1;

char kFontTitle[] = "Font Selection";
char kFontPreview[] = "Tarnvik v2.20";

}  // namespace

HWND ChooseLogFont(HPS, PFONTDLG dialog, PFATTRS attrs, HWND owner) {
  char family[32] = "";
  std::memset(dialog, 0, sizeof *dialog);
  dialog->cbSize = FONTDLG_CBSIZE_32BIT;  // 168, the record's size as the program knows it
  dialog->pszTitle = kFontTitle;
  dialog->pszPreview = kFontPreview;
  dialog->pszFamilyname = family;
  dialog->usFamilyBufLen = sizeof family;
  dialog->fl = FNTS_CENTER | FNTS_HELPBUTTON | FNTS_RESETBUTTON | FNTS_INITFROMFATTRS | FNTS_BITMAPONLY |
               FNTS_FIXEDWIDTHONLY;
  dialog->clrFore = CLR_BLACK;
  dialog->clrBack = CLR_WHITE;
  dialog->fAttrs = *attrs;
  const HWND result = WinFontDlg(HWND_DESKTOP, owner, dialog);
  // The family buffer lives only as long as this call.
  dialog->pszFamilyname = nullptr;
  dialog->usFamilyBufLen = 0;
  if (result && dialog->lReturn == DID_OK) *attrs = dialog->fAttrs;
  return result;
}

void TakeLogFontMetrics(LogWindow& w) {
  const FONTMETRICS& m = *w.Settings.LogFontMetrics;
  w.View.LineHeight = m.lMaxBaselineExt;
  w.View.EmIncrement = m.lEmInc;
  w.View.MaxDescender = m.lMaxDescender;
}

void LoadLogFontMetrics(LogWindow& w, HPS hps) {
  GpiCreateLogFont(hps, nullptr, kLogFontId, w.Settings.LogFont);
  GpiSetCharSet(hps, kLogFontId);
  GpiQueryFontMetrics(hps, sizeof(FONTMETRICS), w.Settings.LogFontMetrics);
  GpiSetCharSet(hps, LCID_DEFAULT);
  GpiDeleteSetId(hps, kLogFontId);
}

void RunLogFontCommand(LogWindow& w) {
  const HPS hps = WinGetPS(w.View.Client);
  FONTDLG dialog;
  if (ChooseLogFont(hps, &dialog, w.Settings.LogFont, w.Frame) && dialog.lReturn == DID_OK) {
    *w.Settings.LogFont = dialog.fAttrs;
    LoadLogFontMetrics(w, hps);
    TakeLogFontMetrics(w);
    // The horizontal range is measured anew in the new font, and the rows
    // have a new height.
    w.View.WidestLine = 0;
    w.View.BarLayoutPending = true;
    WinSendMsg(w.View.Client, WM_LOGRESIZE, MPVOID, MPVOID);
  }
  WinInvalidateRect(w.View.Client, nullptr, FALSE);
  WinReleasePS(hps);
}

}  // namespace tarnvik
