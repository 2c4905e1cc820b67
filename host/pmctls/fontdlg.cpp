// The standard font dialog: the engine's public fonts that the caller
// allows as families, their styles and sizes, a preview in the chosen font,
// and OK, Cancel and the optional Reset and Help buttons. OK hands the
// choice back as font attributes that GpiCreateLogFont matches exactly;
// anything else leaves the caller's attributes alone.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "host/pmctls/fontlist.h"
#include "host/pmctls/stddlg_common.h"
#include "host/pmwin/wm.h"
#include "os2/os2.h"

namespace os2host::fontdlg {
namespace {

using stddlg::FillList;
using stddlg::SelectedRow;

// Dialog units. The three lists stand side by side over the sample, the
// buttons in a row at the bottom.
constexpr SHORT kListY = 68, kListCy = 64, kLabelY = kListY + kListCy + 2;
constexpr SHORT kButtonX = 6, kButtonStep = 44;

const DLGITEM_DATA kItems[] = {
    {DID_FONTDLG_NAME_LABEL, WC_STATIC, "~Name:", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_BOTTOM | DT_MNEMONIC, 6, kLabelY, 104, 9},
    {DID_FONTDLG_FACES, WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 6, kListY, 104, kListCy},
    {DID_FONTDLG_STYLE_LABEL, WC_STATIC, "S~tyle:", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_BOTTOM | DT_MNEMONIC, 114, kLabelY, 58, 9},
    {DID_FONTDLG_STYLES, WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 114, kListY, 58, kListCy},
    {DID_FONTDLG_SIZE_LABEL, WC_STATIC, "~Size:", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_BOTTOM | DT_MNEMONIC, 176, kLabelY, 44, 9},
    {DID_FONTDLG_SIZES, WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 176, kListY, 44, kListCy},
    {DID_FONTDLG_SAMPLE, WC_STATIC, "Sample", WS_VISIBLE | SS_GROUPBOX | WS_GROUP, 6, 22, 214, 42},
    {DID_FONTDLG_PREVIEW, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER, 10, 26, 206, 29},
    {DID_OK, WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, 6, 4, 40, 14},
    {DID_CANCEL, WC_BUTTON, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 50, 4, 40, 14},
    {DID_FONTDLG_RESET, WC_BUTTON, "~Reset", WS_TABSTOP | BS_PUSHBUTTON, 94, 4, 40, 14},
    {DID_FONTDLG_HELP, WC_BUTTON, "Help", WS_TABSTOP | BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS, 138, 4, 40, 14},
};

const DLGTEMPLATE_DATA kTemplate = {
    FONTDLG_ID, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, FS_DLGBORDER, "Font", 0, 0, 226, 158, kItems,
    sizeof kItems / sizeof kItems[0]};

constexpr char kDefaultTitle[] = "Font";
constexpr char kDefaultPreview[] = "abcdABCD";

struct FontDialog {
  PFONTDLG fd = nullptr;
  FontList fonts;
  Pick pick;      // what the lists show
  Pick initial;   // what Reset goes back to
  bool filling = false;  // the lists' notices of our own changes are no choice
  PFNWP staticProc = nullptr;
  std::string preview;
};

FontDialog* StateOf(HWND dlg) { return static_cast<FontDialog*>(WinQueryWindowPtr(dlg, QWL_USER)); }

const StyleChoice* StyleOf(const FontDialog& s, const Pick& p) {
  if (p.family < 0 || p.family >= static_cast<int>(s.fonts.size())) return nullptr;
  const FamilyChoice& f = s.fonts[static_cast<size_t>(p.family)];
  if (p.style < 0 || p.style >= static_cast<int>(f.styles.size())) return nullptr;
  return &f.styles[static_cast<size_t>(p.style)];
}

const SizeChoice* SizeOf(const FontDialog& s, const Pick& p) {
  const StyleChoice* st = StyleOf(s, p);
  if (!st || p.size < 0 || p.size >= static_cast<int>(st->sizes.size())) return nullptr;
  return &st->sizes[static_cast<size_t>(p.size)];
}

void SelectRow(HWND dlg, ULONG id, int row) {
  if (row < 0) return;
  WinSendDlgItemMsg(dlg, id, LM_SELECTITEM, MPFROMSHORT(row), MPFROMSHORT(TRUE));
  // Keep the chosen row in view when the list opens far down.
  const LONG top = SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, LM_QUERYTOPINDEX, MPVOID, MPVOID));
  if (row < top) WinSendDlgItemMsg(dlg, id, LM_SETTOPINDEX, MPFROMSHORT(row), MPVOID);
}

// Shows `p` in the lists: the style and size lists are filled anew when
// the family or style they show changes.
void Show(HWND dlg, FontDialog& s, Pick p) {
  s.filling = true;
  const bool newFamily = p.family != s.pick.family;
  const bool newStyle = newFamily || p.style != s.pick.style;
  if (newFamily) {
    std::vector<std::string> rows;
    if (p.family >= 0)
      for (const StyleChoice& st : s.fonts[static_cast<size_t>(p.family)].styles) rows.push_back(st.label);
    FillList(dlg, DID_FONTDLG_STYLES, rows);
    SelectRow(dlg, DID_FONTDLG_FACES, p.family);
  }
  if (newStyle) {
    std::vector<std::string> rows;
    if (const StyleChoice* st = StyleOf(s, p)) rows = SizeLabels(st->sizes);
    FillList(dlg, DID_FONTDLG_SIZES, rows);
    SelectRow(dlg, DID_FONTDLG_STYLES, p.style);
  }
  SelectRow(dlg, DID_FONTDLG_SIZES, p.size);
  s.pick = p;
  s.filling = false;
  WinEnableControl(dlg, DID_OK, SizeOf(s, p) != nullptr);
  WinInvalidateRect(WinWindowFromID(dlg, DID_FONTDLG_PREVIEW), nullptr, FALSE);
}

// A new family or style keeps the style's name and the size where the new
// one has them.
void ChooseFamily(HWND dlg, FontDialog& s, int family) {
  if (family < 0 || family >= static_cast<int>(s.fonts.size())) return;
  const StyleChoice* was = StyleOf(s, s.pick);
  const SizeChoice* wasSize = SizeOf(s, s.pick);
  Pick p{family, 0, -1};
  const FamilyChoice& f = s.fonts[static_cast<size_t>(family)];
  for (size_t i = 0; was && i < f.styles.size(); ++i)
    if (f.styles[i].label == was->label) p.style = static_cast<int>(i);
  if (f.styles.empty()) p.style = -1;
  if (const StyleChoice* st = StyleOf(s, p)) p.size = SizeByPoints(*st, wasSize ? wasSize->decipoints : 100);
  Show(dlg, s, p);
}

void ChooseStyle(HWND dlg, FontDialog& s, int style) {
  const SizeChoice* wasSize = SizeOf(s, s.pick);
  Pick p{s.pick.family, style, -1};
  const StyleChoice* st = StyleOf(s, p);
  if (!st) return;
  p.size = SizeByPoints(*st, wasSize ? wasSize->decipoints : 100);
  Show(dlg, s, p);
}

void ChooseSize(HWND dlg, FontDialog& s, int size) {
  Pick p = s.pick;
  p.size = size;
  if (!SizeOf(s, p)) return;
  Show(dlg, s, p);
}

// OK: the choice goes into the caller's record.
void HandBack(FontDialog& s) {
  const StyleChoice* st = StyleOf(s, s.pick);
  const SizeChoice* sz = SizeOf(s, s.pick);
  PFONTDLG fd = s.fd;
  const FONTMETRICS& m = sz->metrics;
  fd->fAttrs = AttrsOf(*st, *sz);
  fd->sNominalPointSize = sz->decipoints;
  fd->fxPointSize = static_cast<FIXED>((static_cast<LONG>(sz->decipoints) << 16) / 10);
  fd->lEmHeight = m.lEmHeight;
  fd->lXHeight = m.lXHeight;
  fd->lExternalLeading = m.lExternalLeading;
  fd->usWeight = m.usWeightClass;
  fd->usWidth = m.usWidthClass;
  if (fd->pszFamilyname && fd->usFamilyBufLen > 0) {
    const std::string& family = s.fonts[static_cast<size_t>(s.pick.family)].name;
    const size_t n = std::min<size_t>(family.size(), fd->usFamilyBufLen - 1u);
    std::memcpy(fd->pszFamilyname, family.data(), n);
    fd->pszFamilyname[n] = '\0';
  }
  fd->lReturn = DID_OK;
}

POINTL DialogPoint(HWND dlg, LONG x, LONG y) {
  POINTL p{x, y};
  WinMapDlgPoints(dlg, &p, 1, TRUE);
  return p;
}

// The buttons that are shown stand side by side from the left, so a missing
// Reset leaves no gap before Help.
void ArrangeButtons(HWND dlg, ULONG fl) {
  WinShowWindow(WinWindowFromID(dlg, DID_FONTDLG_RESET), (fl & FNTS_RESETBUTTON) != 0);
  WinShowWindow(WinWindowFromID(dlg, DID_FONTDLG_HELP), (fl & FNTS_HELPBUTTON) != 0);
  int slot = 0;
  for (ULONG id : {static_cast<ULONG>(DID_OK), static_cast<ULONG>(DID_CANCEL), static_cast<ULONG>(DID_FONTDLG_RESET),
                   static_cast<ULONG>(DID_FONTDLG_HELP)}) {
    const HWND b = WinWindowFromID(dlg, id);
    if (!(WinQueryWindowULong(b, QWL_STYLE) & WS_VISIBLE)) continue;
    SWP swp;
    WinQueryWindowPos(b, &swp);
    const POINTL p = DialogPoint(dlg, kButtonX + slot * kButtonStep, 0);
    WinSetWindowPos(b, NULLHANDLE, p.x, swp.y, 0, 0, SWP_MOVE);
    ++slot;
  }
}

// Lists of whole rows: each keeps its top and loses the part row at the
// bottom. The rows are as high as the list's font and a pixel.
void FitLists(HWND dlg) {
  constexpr LONG kInside = 4;  // the list's frame and bevel, above and below
  for (ULONG id : {DID_FONTDLG_FACES, DID_FONTDLG_STYLES, DID_FONTDLG_SIZES}) {
    const HWND list = WinWindowFromID(dlg, id);
    const HPS hps = WinGetPS(list);
    FONTMETRICS fm{};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    const LONG row = std::max<LONG>(1, fm.lMaxBaselineExt + 1);
    WinSendMsg(list, LM_SETITEMHEIGHT, MPFROMLONG(row), MPVOID);
    SWP swp;
    WinQueryWindowPos(list, &swp);
    const LONG cy = std::max<LONG>(1, (swp.cy - kInside) / row) * row + kInside;
    WinSetWindowPos(list, NULLHANDLE, swp.x, swp.y + swp.cy - cy, swp.cx, cy, SWP_MOVE | SWP_SIZE);
  }
}

// The preview shows its text in the chosen font and the caller's colours.
MRESULT EXPENTRY PreviewProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  FontDialog* s = StateOf(WinQueryWindow(hwnd, QW_PARENT));
  CLASSINFO ci{};
  if (!s) {
    WinQueryClassInfo(WinQueryAnchorBlock(hwnd), WC_STATIC, &ci);
    return ci.pfnWindowProc ? ci.pfnWindowProc(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  if (msg != WM_PAINT) return s->staticProc(hwnd, msg, mp1, mp2);
  const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (!hps) return MRFROMLONG(0);
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  LONG fore = s->fd->clrFore, back = s->fd->clrBack;
  // A record that leaves both colours 0 would get invisible text.
  if (fore == back) {
    fore = CLR_BLACK;
    back = CLR_WHITE;
  }
  WinFillRect(hps, &r, back);
  if (const SizeChoice* sz = SizeOf(*s, s->pick)) {
    const FATTRS a = AttrsOf(*StyleOf(*s, s->pick), *sz);
    GpiCreateLogFont(hps, nullptr, 1, &a);
    GpiSetCharSet(hps, 1);
    WinDrawText(hps, -1, s->preview.c_str(), &r, fore, back, DT_CENTER | DT_VCENTER);
    GpiSetCharSet(hps, LCID_DEFAULT);
    GpiDeleteSetId(hps, 1);
  }
  WinEndPaint(hps);
  return MRFROMLONG(0);
}

MRESULT EXPENTRY FontDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      auto* s = static_cast<FontDialog*>(PVOIDFROMMP(mp2));
      WinSetWindowPtr(dlg, QWL_USER, s);
      const FONTDLG& fd = *s->fd;
      WinSetWindowText(dlg, fd.pszTitle ? fd.pszTitle : kDefaultTitle);
      ArrangeButtons(dlg, fd.fl);
      FitLists(dlg);
      stddlg::PlaceDialog(dlg, fd.x, fd.y, (fd.fl & FNTS_CENTER) != 0);
      std::vector<std::string> names;
      for (const FamilyChoice& f : s->fonts) names.push_back(f.name);
      s->filling = true;
      FillList(dlg, DID_FONTDLG_FACES, names);
      s->filling = false;
      s->staticProc = WinSubclassWindow(WinWindowFromID(dlg, DID_FONTDLG_PREVIEW), PreviewProc);
      if (fd.fl & FNTS_INITFROMFATTRS)
        s->initial = PickForAttrs(s->fonts, fd.fAttrs);
      else
        s->initial = PickForFamily(s->fonts, fd.pszFamilyname, fd.fxPointSize > 0 ? (fd.fxPointSize * 10 + 0x8000) >> 16 : 0);
      Show(dlg, *s, s->initial);
      return MRFROMLONG(FALSE);
    }
    case WM_CONTROL: {
      FontDialog* s = StateOf(dlg);
      if (!s || s->filling || SHORT2FROMMP(mp1) != LN_SELECT) return MRFROMLONG(0);
      const ULONG id = SHORT1FROMMP(mp1);
      const int row = SelectedRow(dlg, id);
      if (id == DID_FONTDLG_FACES && row != s->pick.family) ChooseFamily(dlg, *s, row);
      if (id == DID_FONTDLG_STYLES && row != s->pick.style) ChooseStyle(dlg, *s, row);
      if (id == DID_FONTDLG_SIZES && row != s->pick.size) ChooseSize(dlg, *s, row);
      return MRFROMLONG(0);
    }
    case WM_COMMAND: {
      FontDialog* s = StateOf(dlg);
      if (!s) break;
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          if (!SizeOf(*s, s->pick)) return MRFROMLONG(0);  // nothing to hand back
          HandBack(*s);
          WinDismissDlg(dlg, DID_OK);
          return MRFROMLONG(0);
        case DID_CANCEL:
          s->fd->lReturn = DID_CANCEL;
          WinDismissDlg(dlg, DID_CANCEL);
          return MRFROMLONG(0);
        case DID_FONTDLG_RESET:
          Show(dlg, *s, s->initial);
          return MRFROMLONG(0);
        default:
          return MRFROMLONG(0);
      }
    }
    case WM_HELP:
      if (FontDialog* s = StateOf(dlg); s && (s->fd->fl & FNTS_HELPBUTTON))
        stddlg::ForwardHelp(dlg, FONTDLG_ID, mp1, mp2);
      return MRFROMLONG(0);
    case WM_DESTROY:
      WinSetWindowPtr(dlg, QWL_USER, nullptr);
      break;
    default:
      break;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

std::vector<FONTMETRICS> PublicFonts() {
  const HPS hps = WinGetPS(HWND_DESKTOP);
  LONG count = 0;
  count = GpiQueryFonts(hps, QF_PUBLIC, nullptr, &count, sizeof(FONTMETRICS), nullptr);
  std::vector<FONTMETRICS> all(static_cast<size_t>(std::max<LONG>(count, 0)));
  if (count > 0) GpiQueryFonts(hps, QF_PUBLIC, nullptr, &count, sizeof(FONTMETRICS), all.data());
  all.resize(static_cast<size_t>(std::max<LONG>(count, 0)));
  WinReleasePS(hps);
  return all;
}

}  // namespace
}  // namespace os2host::fontdlg

extern "C" HWND APIENTRY WinFontDlg(HWND hwndParent, HWND hwndOwner, PFONTDLG pfntd) {
  using namespace os2host::fontdlg;
  if (!pfntd) return NULLHANDLE;
  if (pfntd->cbSize != FONTDLG_CBSIZE_32BIT && pfntd->cbSize != sizeof(FONTDLG)) {
    // Too short a record has no room for the reason.
    if (pfntd->cbSize >= offsetof(FONTDLG, lSRC) + sizeof(LONG)) pfntd->lSRC = FNTS_ERR_INVALID_VERSION;
    return NULLHANDLE;
  }
  if (pfntd->fl & (FNTS_CUSTOM | FNTS_MODELESS)) {
    pfntd->lSRC = FNTS_ERR_INVALID_PARM;
    return NULLHANDLE;
  }
  FontDialog s;
  s.fd = pfntd;
  s.fonts = BuildFontList(PublicFonts(), pfntd->fl, pfntd->pszPtSizeList);
  s.preview = pfntd->pszPreview ? pfntd->pszPreview : kDefaultPreview;
  // A dialog that ends without an answer (the program is told to quit)
  // counts as cancelled.
  pfntd->lReturn = DID_CANCEL;
  pfntd->lSRC = FNTS_SUCCESSFUL;
  const HWND dlg = os2host::stddlg::RunDialog(kTemplate, hwndParent, hwndOwner, FontDlgProc, &s);
  if (!dlg) pfntd->lSRC = FNTS_ERR_DIALOG_LOAD_ERROR;
  return dlg;
}
