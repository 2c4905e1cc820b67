// The help viewer control.
#include "host/helpmgr/viewer.h"

#include <algorithm>
#include <cstring>

#include "host/pmgpi/ps.h"
#include "host/pmwin/control_common.h"

namespace os2host::help {

namespace {

// Shows one help page as rows of text runs, scrolls it, and lets the user pick links by key or
// mouse. ViewerProc keeps a ViewerState for each window from WM_CREATE to WM_DESTROY. HVM_SETPAGE
// stores a page, and LayOut turns it into the rows and links that painting, scrolling and hit
// testing read. A followed link or Escape is reported to the owner, which decides what to show
// next. The page is held by pointer and laid out again on a resize, so the owner must keep it
// alive while it is set.
constexpr LONG kLinkColor = 0x0000C0;
constexpr LONG kTextColor = 0x000000;

// Measuring and painting both take their fonts from here, so the widths used for layout match the
// text drawn.
const char* FaceSpec(Face f) {
  switch (f) {
    case Face::Strong: return "10.Helv.Bold";
    case Face::Title: return "14.Helv.Bold";
    case Face::Heading: return "12.Helv.Bold";
    case Face::Subheading: return "10.Helv.Bold";
    case Face::Example: return "10.System Monospaced";
    case Face::Link: return "10.Helv.Underscore";
    default: return "10.Helv";
  }
}

// top is an index into layout.rows and focus one into layout.links, with -1 for no link. Both must
// be brought back into range whenever layout is replaced.
struct ViewerState {
  const Panel* page = nullptr;
  PageFonts fonts;
  bool measured = false;
  PageLayout layout;
  int top = 0;     // the first row shown
  int focus = -1;  // the highlighted link
  HWND scroll = 0;
};

ControlStates<ViewerState>& States() {
  static ControlStates<ViewerState> s;
  return s;
}

LONG ScrollWidth() { return WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL); }

RECTL TextRect(HWND hwnd) {
  RECTL r = ClientRect(hwnd);
  // The scroll bar's strip is left out; in a window narrower than the bar the width becomes 0, not
  // negative.
  r.xRight = std::max(r.xLeft, r.xRight - ScrollWidth());
  return r;
}

int Height(HWND hwnd) {
  RECTL r = ClientRect(hwnd);
  return r.yTop - r.yBottom;
}

// The last top row that still fills the window.
int MaxTop(const ViewerState& s, int height) {
  const auto& rows = s.layout.rows;
  // With rows at 0, 20, 40 and 60, a page height of 80 and a window of 50, row 1 leaves 60 and row
  // 2 leaves 40, so the result is 2. If even the last row is too tall, that row is the limit.
  for (size_t i = 0; i < rows.size(); ++i)
    if (s.layout.height - rows[i].y <= height) return static_cast<int>(i);
  return rows.empty() ? 0 : static_cast<int>(rows.size()) - 1;
}

// Counts the rows that fit whole from top on: rows of 20 in a window of 50 give 2. The result is
// at least 1, even for an empty page or a row taller than the window.
int RowsShown(const ViewerState& s, int height) {
  const auto& rows = s.layout.rows;
  if (rows.empty()) return 1;
  int n = 0;
  for (size_t i = static_cast<size_t>(s.top); i < rows.size(); ++i, ++n)
    if (rows[i].y + rows[i].height - rows[static_cast<size_t>(s.top)].y > height) break;
  return std::max(n, 1);
}

void UpdateScrollBar(HWND hwnd, const ViewerState& s) {
  int max = MaxTop(s, Height(hwnd));
  WinSendMsg(s.scroll, SBM_SETSCROLLBAR, MPFROMSHORT(s.top), MPFROM2SHORT(0, max));
  WinSendMsg(s.scroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(RowsShown(s, Height(hwnd)), s.layout.rows.size()), MPVOID);
  WinEnableWindow(s.scroll, max > 0);
}

void LayOut(HWND hwnd, ViewerState& s) {
  // Measuring needs a presentation space and goes through every face, so it is done once for each
  // window and kept.
  if (!s.measured) {
    HPS hps = WinGetPS(hwnd);
    s.fonts = MeasurePageFonts(hps);
    WinReleasePS(hps);
    s.measured = true;
  }
  RECTL r = TextRect(hwnd);
  s.layout = s.page ? LayOutPage(*s.page, r.xRight - r.xLeft, s.fonts) : PageLayout{};
  // The new layout must be in place first, because MaxTop reads its rows. A taller window or a
  // shorter page can lower the limit.
  s.top = std::min(s.top, MaxTop(s, Height(hwnd)));
  if (s.focus >= static_cast<int>(s.layout.links.size())) s.focus = -1;
  UpdateScrollBar(hwnd, s);
}

void ScrollTo(HWND hwnd, ViewerState& s, int top) {
  top = std::clamp(top, 0, MaxTop(s, Height(hwnd)));
  // This return also covers an empty page: top and the limit are both 0 there, so the row lookups
  // below are not reached.
  if (top == s.top) return;
  const auto& rows = s.layout.rows;
  // Window y grows upward, so scrolling forward gives a positive distance: from a row at 20 to one
  // at 60 the picture moves up by 40.
  LONG dy = rows[static_cast<size_t>(top)].y - rows[static_cast<size_t>(s.top)].y;
  // Set before the scroll, because the painting that follows places rows relative to the new top.
  s.top = top;
  RECTL r = TextRect(hwnd);
  // The rows that stay are moved, only the strip that comes into view is
  // painted anew.
  WinScrollWindow(hwnd, 0, dy, &r, &r, NULLHANDLE, nullptr, SW_INVALIDATERGN);
  WinSendMsg(s.scroll, SBM_SETPOS, MPFROMSHORT(s.top), MPVOID);
  WinUpdateWindow(hwnd);
}

// Window y (from the bottom) of the top of a row.
LONG RowTop(HWND hwnd, const ViewerState& s, const Row& row) {
  int origin = s.layout.rows.empty() ? 0 : s.layout.rows[static_cast<size_t>(s.top)].y;
  // In a window 200 high whose top row lies at page y 40, a row at 60 has its top at 200 - 20 =
  // 180.
  return Height(hwnd) - (row.y - origin);
}

void InvalidateLink(HWND hwnd, const ViewerState& s, int link) {
  if (link < 0 || link >= static_cast<int>(s.layout.links.size())) return;
  RECTL text = TextRect(hwnd);
  // A link broken over several rows needs each of them repainted.
  for (size_t r : s.layout.links[static_cast<size_t>(link)].rows) {
    const Row& row = s.layout.rows[r];
    LONG top = RowTop(hwnd, s, row);
    RECTL rc{text.xLeft, top - row.height, text.xRight, top};
    WinInvalidateRect(hwnd, &rc, FALSE);
  }
}

void Focus(HWND hwnd, ViewerState& s, int link) {
  if (link == s.focus) return;
  // The old link is marked for repainting before any scroll, as RowTop depends on the current top
  // row. focus is changed before ScrollTo too, since that paints at once.
  InvalidateLink(hwnd, s, s.focus);
  s.focus = link;
  if (link >= 0) {
    // Scrolled so that the link's first row is in view.
    int row = static_cast<int>(s.layout.links[static_cast<size_t>(link)].rows.front());
    int shown = RowsShown(s, Height(hwnd));
    if (row < s.top) ScrollTo(hwnd, s, row);
    else if (row >= s.top + shown) ScrollTo(hwnd, s, row - shown + 1);
  }
  InvalidateLink(hwnd, s, s.focus);
}

void Follow(HWND hwnd, const ViewerState& s, int link) {
  // Enter with no link highlighted arrives here as -1 and does nothing.
  if (link < 0 || link >= static_cast<int>(s.layout.links.size())) return;
  WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), HVN_FOLLOW),
             MPFROMSHORT(s.layout.links[static_cast<size_t>(link)].target));
}

// Joins the pieces of a link that runs over several rows. The caller must pass a valid link index.
std::string LinkText(const ViewerState& s, int link) {
  std::string text;
  for (size_t r : s.layout.links[static_cast<size_t>(link)].rows)
    for (const Run& run : s.layout.rows[r].runs)
      if (run.link == link) text += run.text;
  return text;
}

// A letter moves the highlight to the next link that begins with it, so a
// long index is crossed in a few keys.
void JumpToLetter(HWND hwnd, ViewerState& s, char c) {
  int n = static_cast<int>(s.layout.links.size());
  auto lower = [](char x) { return static_cast<char>(x >= 'A' && x <= 'Z' ? x + 32 : x); };
  // Starts after the highlighted link and wraps, trying that link itself last. With focus -1 and 5
  // links, the first try is (-1 + 1 + 5) % 5 = 0. Without links the loop does not run, so nothing
  // is divided by 0.
  for (int k = 1; k <= n; ++k) {
    int link = (s.focus + k + n) % n;
    std::string t = LinkText(s, link);
    if (!t.empty() && lower(t[0]) == lower(c)) {
      Focus(hwnd, s, link);
      return;
    }
  }
}

// True means the key is used up; ViewerProc forwards the others to the owner, which is how Alt
// combinations reach the window around the viewer.
bool Key(HWND hwnd, ViewerState& s, const CHARMSG& m) {
  if (m.fs & KC_KEYUP) return false;
  int shown = RowsShown(s, Height(hwnd));
  int links = static_cast<int>(s.layout.links.size());
  if (m.fs & KC_VIRTUALKEY) {
    bool alt = m.fs & KC_ALT;
    if (alt) return false;
    switch (m.vkey) {
      case VK_UP: ScrollTo(hwnd, s, s.top - 1); return true;
      case VK_DOWN: ScrollTo(hwnd, s, s.top + 1); return true;
      // A page step is one row less than is shown, so one row stays in view for the reader, but it
      // is at least 1.
      case VK_PAGEUP: ScrollTo(hwnd, s, s.top - std::max(shown - 1, 1)); return true;
      case VK_PAGEDOWN: ScrollTo(hwnd, s, s.top + std::max(shown - 1, 1)); return true;
      case VK_HOME: ScrollTo(hwnd, s, 0); return true;
      case VK_END: ScrollTo(hwnd, s, MaxTop(s, Height(hwnd))); return true;
      case VK_TAB:
        // Tab wraps round: with 3 links it goes from 2 to 0. From no highlight (-1) it goes to the
        // first link, and with Shift to the last.
        if (links) Focus(hwnd, s, (m.fs & KC_SHIFT) ? (s.focus <= 0 ? links - 1 : s.focus - 1) : (s.focus + 1) % links);
        return true;
      case VK_BACKTAB:
        if (links) Focus(hwnd, s, s.focus <= 0 ? links - 1 : s.focus - 1);
        return true;
      case VK_ENTER:
      case VK_NEWLINE:
        Follow(hwnd, s, s.focus);
        return true;
      case VK_ESC:
        // The owner may answer by destroying this window, which erases s, so s must not be used
        // after this call.
        WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), WM_CONTROL,
                   MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), HVN_ESCAPE), MPVOID);
        return true;
      default:
        break;
    }
  }
  // A blank, a character above 0x7F, or any character on a page without links is left to the
  // owner.
  if ((m.fs & KC_CHAR) && !(m.fs & (KC_ALT | KC_CTRL)) && m.chr > ' ' && m.chr < 0x80 && links) {
    JumpToLetter(hwnd, s, static_cast<char>(m.chr));
    return true;
  }
  return false;
}

void Paint(HWND hwnd, const ViewerState& s) {
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (!hps) return;
  UseRgb(hps);
  RECTL text = TextRect(hwnd);
  RECTL area = update;
  // Keeps the background fill off the scroll bar, which is a window of its own.
  area.xRight = std::min(area.xRight, text.xRight);
  Fill(hps, area, look::kWindow);
  // Only the rows in the update rectangle are drawn.
  for (size_t i = static_cast<size_t>(s.top); i < s.layout.rows.size(); ++i) {
    const Row& row = s.layout.rows[i];
    LONG top = RowTop(hwnd, s, row);
    // Rows run downward while y grows upward: rows above the update area are skipped, and the
    // first one below it ends the loop.
    if (top - row.height >= update.yTop) continue;
    if (top <= update.yBottom) break;
    // The baseline lies the descender's height above the row's bottom: top 180, height 16 and
    // descender 3 give 167.
    LONG baseline = top - row.height + row.descender;
    for (const Run& run : row.runs) {
      gpi::SetPSFontFromPresParam(hps, FaceSpec(run.face));
      GpiSetColor(hps, run.face == Face::Link ? kLinkColor : kTextColor);
      POINTL at{text.xLeft + run.x, baseline};
      GpiCharStringAt(hps, &at, static_cast<LONG>(run.text.size()), run.text.c_str());
      // The frame is drawn only while the viewer has the keyboard focus, though the highlighted
      // link is remembered without it.
      if (run.link >= 0 && run.link == s.focus && WinQueryFocus(HWND_DESKTOP) == hwnd) {
        RECTL box{text.xLeft + run.x - 1, top - row.height, text.xLeft + run.x + s.fonts.Width(run.face, run.text) + 1,
                  top};
        FocusFrame(hps, box);
      }
    }
  }
  WinEndPaint(hps);
}

MRESULT QueryText(const ViewerState& s, PWNDPARAMS wp) {
  if (!wp) return MRFROMLONG(FALSE);
  std::string text = PlainText(s.layout);
  if (wp->fsStatus & WPM_CCHTEXT) wp->cchText = static_cast<ULONG>(text.size());
  if ((wp->fsStatus & WPM_TEXT) && wp->pszText && wp->cchText > 0) {
    ULONG n = std::min<ULONG>(static_cast<ULONG>(text.size()), wp->cchText - 1);
    std::memcpy(wp->pszText, text.data(), n);
    wp->pszText[n] = '\0';
    wp->cchText = n;
  }
  return MRFROMLONG(TRUE);
}

int LinkAt(HWND hwnd, const ViewerState& s, LONG x, LONG y) {
  if (s.layout.rows.empty()) return -1;
  // Turns window y back into page y, the reverse of RowTop: with height 200 and a top row at 40, a
  // click at 180 is page y 60.
  int pageY = s.layout.rows[static_cast<size_t>(s.top)].y + (Height(hwnd) - y);
  int r = RowAt(s.layout, pageY);
  if (r < 0) return -1;
  for (const Run& run : s.layout.rows[static_cast<size_t>(r)].runs)
    if (run.link >= 0 && x >= run.x && x < run.x + s.fonts.Width(run.face, run.text)) return run.link;
  return -1;
}

MRESULT EXPENTRY ViewerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ViewerState* s = States().Get(hwnd);
  switch (msg) {
    case WM_CREATE: {
      s = States().Create(hwnd);
      s->scroll = WinCreateWindow(hwnd, WC_SCROLLBAR, "", SBS_VERT | WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, 1,
                                  nullptr, nullptr);
      return 0;
    }
    case WM_DESTROY:
      States().Erase(hwnd);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default:
      break;
  }
  // Messages that come before WM_CREATE or after WM_DESTROY find no state and get the default
  // handling.
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case HVM_SETPAGE:
      s->page = static_cast<const Panel*>(PVOIDFROMMP(mp1));
      // Cleared before LayOut, so the old page's position and highlight do not carry over to the
      // new one.
      s->top = 0;
      s->focus = -1;
      LayOut(hwnd, *s);
      // Set directly instead of through Focus, as the whole window is repainted next anyway.
      if (LONGFROMMP(mp2) && !s->layout.links.empty()) s->focus = 0;
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case WM_SIZE: {
      RECTL r = ClientRect(hwnd);
      WinSetWindowPos(s->scroll, HWND_TOP, r.xRight - ScrollWidth(), 0, ScrollWidth(), r.yTop,
                      SWP_MOVE | SWP_SIZE | SWP_SHOW);
      // The width may have changed, so the rows are broken anew and the scroll range set again.
      LayOut(hwnd, *s);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_VSCROLL: {
      int shown = RowsShown(*s, Height(hwnd));
      switch (SHORT2FROMMP(mp2)) {
        case SB_LINEUP: ScrollTo(hwnd, *s, s->top - 1); break;
        case SB_LINEDOWN: ScrollTo(hwnd, *s, s->top + 1); break;
        case SB_PAGEUP: ScrollTo(hwnd, *s, s->top - std::max(shown - 1, 1)); break;
        case SB_PAGEDOWN: ScrollTo(hwnd, *s, s->top + std::max(shown - 1, 1)); break;
        case SB_SLIDERTRACK:
        // The slider position is a row index, because UpdateScrollBar gives the bar the range 0 to
        // MaxTop.
        case SB_SLIDERPOSITION: ScrollTo(hwnd, *s, static_cast<SHORT>(SHORT1FROMMP(mp2))); break;
        default: break;
      }
      return 0;
    }
    case WM_CHAR:
      if (Key(hwnd, *s, CHARMSG_FROM(mp1, mp2))) return MRFROMLONG(TRUE);
      return ForwardToOwner(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN: {
      WinSetFocus(HWND_DESKTOP, hwnd);
      int link = LinkAt(hwnd, *s, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
      if (link >= 0) {
        Focus(hwnd, *s, link);
        // Follow comes last because the owner may set another page during it, after which link no
        // longer means the same link.
        Follow(hwnd, *s, link);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_SETFOCUS:
      // The highlighted link is repainted on gaining and on losing the focus, and Paint then adds
      // or leaves out the frame.
      InvalidateLink(hwnd, *s, s->focus);
      return 0;
    case WM_QUERYWINDOWPARAMS:
      return QueryText(*s, static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1)));
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

PageFonts MeasurePageFonts(HPS hps) {
  PageFonts fonts;
  for (size_t f = 0; f < static_cast<size_t>(Face::kCount); ++f) {
    gpi::SetPSFontFromPresParam(hps, FaceSpec(static_cast<Face>(f)));
    FONTMETRICS fm{};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    FaceMetrics& m = fonts.face[f];
    m.height = static_cast<int>(fm.lMaxBaselineExt);
    m.descender = static_cast<int>(fm.lMaxDescender);
    // Each byte value is measured alone as a one-character string; 0 is left out, as it ends a
    // string.
    for (int c = 1; c < 256; ++c) {
      char ch = static_cast<char>(c);
      m.advance[static_cast<size_t>(c)] = static_cast<unsigned short>(TextWidth(hps, std::string_view(&ch, 1)));
    }
  }
  return fonts;
}

// Must run before a dialog with a viewer in it is loaded, or the control's class is unknown.
void RegisterViewerClass(HAB hab) { WinRegisterClass(hab, kViewerClass, ViewerProc, CS_SIZEREDRAW, 0); }

}  // namespace os2host::help
