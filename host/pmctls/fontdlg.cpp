// The standard font dialog: the public fonts the caller allows, grouped by
// face, the sizes of the face that is selected, a preview in the chosen
// font, and OK, Cancel and the optional Reset and Help buttons. OK hands
// the choice back as the font attributes that GpiCreateLogFont matches
// exactly.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "os2/os2.h"

namespace {

// The host's own resources are registered under a module handle no loaded
// module gets.
constexpr HMODULE kHostResources = 0xFFFFFFF0u;

const DLGITEM_DATA kItems[] = {
    {0, WC_STATIC, "Name:", WS_VISIBLE | SS_TEXT | DT_LEFT, 6, 112, 100, 8},
    {DID_FONTDLG_FACES, WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP, 6, 56, 110, 56},
    {0, WC_STATIC, "Size:", WS_VISIBLE | SS_TEXT | DT_LEFT, 122, 112, 50, 8},
    {DID_FONTDLG_SIZES, WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP, 122, 56, 52, 56},
    {DID_FONTDLG_PREVIEW, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER, 6, 24, 168, 28},
    {DID_OK, WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 6, 4, 40, 14},
    {DID_CANCEL, WC_BUTTON, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 50, 4, 40, 14},
    {DID_FONTDLG_RESET, WC_BUTTON, "~Reset", WS_TABSTOP | BS_PUSHBUTTON, 94, 4, 40, 14},
    {DID_FONTDLG_HELP, WC_BUTTON, "Help", WS_TABSTOP | BS_PUSHBUTTON | BS_HELP, 138, 4, 36, 14},
};

const DLGTEMPLATE_DATA kTemplate = {
    FONTDLG_ID, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, FS_DLGBORDER, "Font", 40, 40, 180, 124, kItems,
    sizeof kItems / sizeof kItems[0]};

struct Face {
  std::string name;
  std::vector<FONTMETRICS> sizes;  // by growing height
};

struct FontDialog {
  PFONTDLG fd = nullptr;
  std::vector<Face> faces;
  FATTRS initial{};
  LONG face = -1;  // selected rows, -1 for none
  LONG size = -1;
  PFNWP previewProc = nullptr;
  std::string preview;
};

bool Allowed(const FONTMETRICS& m, ULONG fl) {
  const bool outline = (m.fsDefn & FM_DEFN_OUTLINE) != 0;
  const bool fixed = (m.fsType & FM_TYPE_FIXED) != 0;
  if ((fl & FNTS_BITMAPONLY) && outline) return false;
  if ((fl & FNTS_VECTORONLY) && !outline) return false;
  if ((fl & FNTS_FIXEDWIDTHONLY) && !fixed) return false;
  if ((fl & FNTS_PROPORTIONALONLY) && fixed) return false;
  return true;
}

std::vector<Face> ListFaces(ULONG fl) {
  std::vector<Face> faces;
  const HPS hps = WinGetPS(HWND_DESKTOP);
  LONG count = 0;
  count = GpiQueryFonts(hps, QF_PUBLIC, nullptr, &count, sizeof(FONTMETRICS), nullptr);
  std::vector<FONTMETRICS> all(static_cast<size_t>(std::max<LONG>(count, 0)));
  if (count > 0) GpiQueryFonts(hps, QF_PUBLIC, nullptr, &count, sizeof(FONTMETRICS), all.data());
  WinReleasePS(hps);
  for (const FONTMETRICS& m : all) {
    if (!Allowed(m, fl)) continue;
    auto it = std::find_if(faces.begin(), faces.end(), [&](const Face& f) { return f.name == m.szFacename; });
    if (it == faces.end()) it = faces.insert(faces.end(), Face{m.szFacename, {}});
    it->sizes.push_back(m);
  }
  for (Face& f : faces)
    std::stable_sort(f.sizes.begin(), f.sizes.end(),
                     [](const FONTMETRICS& a, const FONTMETRICS& b) { return a.lMaxBaselineExt < b.lMaxBaselineExt; });
  return faces;
}

FATTRS AttrsOf(const FONTMETRICS& m) {
  FATTRS a{};
  a.usRecordLength = sizeof a;
  a.lMatch = m.lMatch;
  std::memcpy(a.szFacename, m.szFacename, FACESIZE);
  a.idRegistry = m.idRegistry;
  a.usCodePage = m.usCodePage;
  a.lMaxBaselineExt = m.lMaxBaselineExt;
  a.lAveCharWidth = m.lAveCharWidth;
  if (m.fsDefn & FM_DEFN_OUTLINE) a.fsFontUse = FATTR_FONTUSE_OUTLINE;
  return a;
}

std::string SizeText(const FONTMETRICS& m) {
  char text[32];
  const int tenths = m.sNominalPointSize;
  if (tenths % 10)
    std::snprintf(text, sizeof text, "%d.%d", tenths / 10, tenths % 10);
  else
    std::snprintf(text, sizeof text, "%d", tenths / 10);
  return text;
}

FontDialog* StateOf(HWND dlg) { return static_cast<FontDialog*>(WinQueryWindowPtr(dlg, QWL_USER)); }

const FONTMETRICS* Chosen(const FontDialog& s) {
  if (s.face < 0 || s.face >= static_cast<LONG>(s.faces.size())) return nullptr;
  const Face& f = s.faces[static_cast<size_t>(s.face)];
  if (s.size < 0 || s.size >= static_cast<LONG>(f.sizes.size())) return nullptr;
  return &f.sizes[static_cast<size_t>(s.size)];
}

// The preview shows its text in the font that is chosen.
MRESULT EXPENTRY PreviewProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  FontDialog* s = StateOf(WinQueryWindow(hwnd, QW_PARENT));
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (msg != WM_PAINT) return s->previewProc(hwnd, msg, mp1, mp2);
  RECTL update{};
  const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (!hps) return MRFROMLONG(0);
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  if (const FONTMETRICS* m = Chosen(*s)) {
    const FATTRS a = AttrsOf(*m);
    GpiCreateLogFont(hps, nullptr, 1, &a);
    GpiSetCharSet(hps, 1);
  }
  WinDrawText(hps, -1, s->preview.c_str(), &r, s->fd->clrFore, s->fd->clrBack,
              DT_CENTER | DT_VCENTER | DT_ERASERECT);
  GpiSetCharSet(hps, LCID_DEFAULT);
  GpiDeleteSetId(hps, 1);
  WinEndPaint(hps);
  return MRFROMLONG(0);
}

void FillSizes(HWND dlg, FontDialog& s, LONG wantHeight, LONG wantMatch) {
  WinSendDlgItemMsg(dlg, DID_FONTDLG_SIZES, LM_DELETEALL, MPVOID, MPVOID);
  s.size = -1;
  if (s.face < 0) return;
  const Face& f = s.faces[static_cast<size_t>(s.face)];
  // The very font when its match number is known, else one as high.
  LONG byMatch = -1, byHeight = -1;
  for (size_t i = 0; i < f.sizes.size(); ++i) {
    const FONTMETRICS& m = f.sizes[i];
    WinSendDlgItemMsg(dlg, DID_FONTDLG_SIZES, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(SizeText(m).c_str()));
    if (wantMatch != 0 && m.lMatch == wantMatch) byMatch = static_cast<LONG>(i);
    if (byHeight < 0 && m.lMaxBaselineExt == wantHeight) byHeight = static_cast<LONG>(i);
  }
  const LONG pick = byMatch >= 0 ? byMatch : byHeight >= 0 ? byHeight : 0;
  if (f.sizes.empty()) return;
  WinSendDlgItemMsg(dlg, DID_FONTDLG_SIZES, LM_SELECTITEM, MPFROMSHORT(pick), MPFROMSHORT(TRUE));
  s.size = pick;
}

// Selects the face and size of `a`, or the first of each.
void SelectAttrs(HWND dlg, FontDialog& s, const FATTRS& a) {
  LONG face = 0;
  for (size_t i = 0; i < s.faces.size(); ++i)
    if (s.faces[i].name == a.szFacename) face = static_cast<LONG>(i);
  if (s.faces.empty()) return;
  // The list's notice of the selection fills the sizes for the face; they
  // are filled again for the wanted size.
  WinSendDlgItemMsg(dlg, DID_FONTDLG_FACES, LM_SELECTITEM, MPFROMSHORT(face), MPFROMSHORT(TRUE));
  s.face = face;
  FillSizes(dlg, s, a.lMaxBaselineExt, a.lMatch);
}

void Choose(HWND dlg, FontDialog& s) {
  const FONTMETRICS* m = Chosen(s);
  if (!m) return;  // nothing to hand back
  PFONTDLG fd = s.fd;
  fd->fAttrs = AttrsOf(*m);
  fd->sNominalPointSize = m->sNominalPointSize;
  fd->fxPointSize = static_cast<FIXED>((m->sNominalPointSize << 16) / 10);
  fd->lEmHeight = m->lEmHeight;
  fd->lXHeight = m->lXHeight;
  fd->lExternalLeading = m->lExternalLeading;
  fd->usWeight = m->usWeightClass;
  fd->usWidth = m->usWidthClass;
  if (fd->pszFamilyname && fd->usFamilyBufLen > 0) {
    std::strncpy(fd->pszFamilyname, m->szFamilyname, fd->usFamilyBufLen - 1);
    fd->pszFamilyname[fd->usFamilyBufLen - 1] = '\0';
  }
  fd->lReturn = DID_OK;
  WinDismissDlg(dlg, DID_OK);
}

void Centre(HWND dlg) {
  SWP swp;
  WinQueryWindowPos(dlg, &swp);
  const LONG x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx) / 2;
  const LONG y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy) / 2;
  WinSetWindowPos(dlg, NULLHANDLE, x, y, 0, 0, SWP_MOVE);
}

MRESULT EXPENTRY FontDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      auto* s = static_cast<FontDialog*>(PVOIDFROMMP(mp2));
      WinSetWindowPtr(dlg, QWL_USER, s);
      PFONTDLG fd = s->fd;
      WinSetWindowText(dlg, fd->pszTitle ? fd->pszTitle : "Font");
      if (fd->fl & FNTS_RESETBUTTON) WinShowWindow(WinWindowFromID(dlg, DID_FONTDLG_RESET), TRUE);
      if (fd->fl & FNTS_HELPBUTTON) WinShowWindow(WinWindowFromID(dlg, DID_FONTDLG_HELP), TRUE);
      if (fd->fl & FNTS_CENTER) Centre(dlg);
      for (const Face& f : s->faces)
        WinSendDlgItemMsg(dlg, DID_FONTDLG_FACES, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(f.name.c_str()));
      const HWND preview = WinWindowFromID(dlg, DID_FONTDLG_PREVIEW);
      s->previewProc = WinSubclassWindow(preview, PreviewProc);
      SelectAttrs(dlg, *s, s->initial);
      return MRFROMLONG(FALSE);
    }
    case WM_CONTROL: {
      FontDialog* s = StateOf(dlg);
      if (!s || SHORT2FROMMP(mp1) != LN_SELECT) return MRFROMLONG(0);
      const LONG row = static_cast<SHORT>(SHORT1FROMMR(
          WinSendDlgItemMsg(dlg, SHORT1FROMMP(mp1), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
      if (SHORT1FROMMP(mp1) == DID_FONTDLG_FACES) {
        if (row == s->face) return MRFROMLONG(0);
        // Keep the height when the new face has it.
        const FONTMETRICS* was = Chosen(*s);
        const LONG height = was ? was->lMaxBaselineExt : 0;
        s->face = row;
        FillSizes(dlg, *s, height, 0);
      } else if (SHORT1FROMMP(mp1) == DID_FONTDLG_SIZES) {
        s->size = row;
      }
      WinInvalidateRect(WinWindowFromID(dlg, DID_FONTDLG_PREVIEW), nullptr, FALSE);
      return MRFROMLONG(0);
    }
    case WM_COMMAND: {
      FontDialog* s = StateOf(dlg);
      if (!s) break;
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          Choose(dlg, *s);
          return MRFROMLONG(0);
        case DID_CANCEL:
          s->fd->lReturn = DID_CANCEL;
          WinDismissDlg(dlg, DID_CANCEL);
          return MRFROMLONG(0);
        case DID_FONTDLG_RESET:
          SelectAttrs(dlg, *s, s->initial);
          WinInvalidateRect(WinWindowFromID(dlg, DID_FONTDLG_PREVIEW), nullptr, FALSE);
          return MRFROMLONG(0);
        default:
          return MRFROMLONG(0);
      }
    }
    case WM_DESTROY:
      WinSetWindowPtr(dlg, QWL_USER, nullptr);
      break;
    default:
      break;
  }
  return WinDefDlgProc(dlg, msg, mp1, mp2);
}

}  // namespace

extern "C" HWND APIENTRY WinFontDlg(HWND hwndParent, HWND hwndOwner, PFONTDLG pfntd) {
  if (!pfntd || pfntd->cbSize < sizeof(FONTDLG)) return NULLHANDLE;
  WinRegisterDialogTemplateFor(kHostResources, &kTemplate);
  FontDialog s;
  s.fd = pfntd;
  s.faces = ListFaces(pfntd->fl);
  if (pfntd->fl & FNTS_INITFROMFATTRS) s.initial = pfntd->fAttrs;
  s.preview = pfntd->pszPreview ? pfntd->pszPreview : "abcdABCD";
  pfntd->lReturn = DID_CANCEL;
  const ULONG result = WinDlgBox(hwndParent ? hwndParent : HWND_DESKTOP, hwndOwner, FontDlgProc, kHostResources,
                                 FONTDLG_ID, &s);
  if (result == DID_ERROR) return NULLHANDLE;
  // The dialog is gone when a modal run returns; any non-zero value says
  // that it ran.
  return hwndOwner ? hwndOwner : HWND_DESKTOP;
}
