/*
 * Handles the messages of static controls and paints them. StaticWndProc passes a message through
 * up to three switches: creation and destruction, which make and drop the per-window state; then
 * messages that work on that state or need an answer of their own; then painting and whatever goes
 * to the default procedure. PaintStatic picks a painter from the low four bits of the style. A
 * plain text change in an SS_TEXT control takes a narrower path, where the old and new text are
 * compared so that the whole window need not be repainted.
 */
#include "host/pmwin/static.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/pmgpi/look.h"
#include "host/pmwin/control_common.h"
#include "host/pmwin/text_damage.h"

namespace os2host {

namespace {

struct StaticState {
  ULONG handle = 0;  // SM_SETHANDLE: bitmap or icon; 0 = from the text ("#128")
};

ControlStates<StaticState>& States() {
  static ControlStates<StaticState> s;
  return s;
}

// Colours from presentation parameters, inherited, as RGB.
LONG PresColor(HWND hwnd, ULONG rgbId, ULONG indexId, LONG fallback) {
  ULONG found = 0;
  LONG value = 0;
  // Accepted only when exactly one LONG came back; a parameter that is absent or of another size
  // yields the fallback.
  if (WinQueryPresParam(hwnd, rgbId, indexId, &found, sizeof value, &value, QPF_ID2COLORINDEX) == sizeof value) {
    return value;
  }
  return fallback;
}

// The text as the window's procedure gives it, read into room on the stack
// when it fits: a status line set at every tick is read twice each time.
constexpr size_t kTextRoom = 160;
// The view returned points into room or longer, so both must outlive it and stay untouched while
// it is in use. Up to 159 characters fit in room with the terminator; from 160 on, longer is
// resized and used instead.
std::string_view QueryText(HWND hwnd, char (&room)[kTextRoom], std::string* longer) {
  const LONG n = std::max<LONG>(WinQueryWindowTextLength(hwnd), 0);
  char* into = room;
  if (static_cast<size_t>(n) + 1 > kTextRoom) {
    longer->resize(static_cast<size_t>(n) + 1);
    into = longer->data();
  }
  const LONG got = WinQueryWindowText(hwnd, n + 1, into);
  return std::string_view(into, static_cast<size_t>(std::max<LONG>(got, 0)));
}

// The WinDrawText flags of a text static's style.
ULONG TextFlags(ULONG style) {
  // The drawing flags share the style word with the control type, so the type bits and window
  // style bits are masked off before WinDrawText sees them.
  return style & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_MNEMONIC | DT_HALFTONE |
                  DT_UNDERSCORE | DT_STRIKEOUT);
}

void PaintText(HWND hwnd, HPS hps, RECTL r, ULONG style, const std::string& text) {
  LONG fore = WinIsWindowEnabled(hwnd) ? PresColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, look::kDark)
                                       : look::kDisabled;
  LONG back = PresColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, look::kFace);
  Fill(hps, r, back);
  ULONG flags = TextFlags(style);
  if (flags & DT_WORDBREAK) {
    // WinDrawText draws one line of a word-broken text; the rest follow.
    std::string rest = text;
    FontBox f = QueryFont(hps);
    RECTL line = r;
    // Each pass draws one line, removes the characters WinDrawText reports as drawn and lowers the
    // top edge by the font height, since y grows upwards. Spaces left at the break are dropped so
    // that the next line starts with a word. It ends when the text or the height runs out.
    while (!rest.empty() && line.yTop > line.yBottom) {
      LONG n = WinDrawText(hps, static_cast<LONG>(rest.size()), rest.c_str(), &line, fore, back, flags);
      // Without this, a call that draws nothing would leave the text unchanged and the loop could
      // spin without consuming it.
      if (n <= 0) break;
      rest.erase(0, static_cast<size_t>(n));
      while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      line.yTop -= f.height;
    }
  } else {
    DrawText(hps, text, r, fore, flags);
  }
}

// A dialog clips its controls, so nobody else paints the face inside a group
// box. It clips its siblings (see WM_CREATE), so the controls inside, which
// stand in front of it, keep their pixels.
void PaintGroupBox(HWND hwnd, HPS hps, RECTL r, const std::string& text) {
  Fill(hps, r, PresColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, look::kFace));
  FontBox f = QueryFont(hps);
  // The frame's top edge runs through the middle of the caption line. With yTop 100 and a font
  // height of 16, mid is 92 and the caption occupies 84 to 100.
  LONG mid = r.yTop - f.height / 2;
  RECTL box{r.xLeft, r.yBottom, r.xRight, mid + 1};
  gpi::look::GroupFrame(hps, box, gpi::look::Palette{});
  if (!text.empty()) {
    LONG w = TextWidth(hps, text);
    RECTL tr{r.xLeft + 6, r.yTop - f.height, r.xLeft + 6 + w + 4, r.yTop};
    // Has to follow GroupFrame: it wipes the piece of frame behind the caption, which leaves a gap
    // with 2 pixels of margin on each side of the text.
    Fill(hps, tr, look::kFace);
    DrawText(hps, text, RECTL{tr.xLeft + 2, tr.yBottom, tr.xRight, tr.yTop},
             WinIsWindowEnabled(hwnd) ? look::kDark : look::kDisabled, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
  }
}

void PaintBitmap(HWND hwnd, HPS hps, RECTL r, const StaticState& s, const std::string& text) {
  Fill(hps, r, look::kFace);
  ULONG id = s.handle;
  HBITMAP hbm = 0;
  bool owned = false;
  // A handle set by SM_SETHANDLE wins over the text. Otherwise "#128" loads bitmap resource 128
  // for this one paint, and owned makes sure it is deleted afterwards; a handle supplied by the
  // program is never deleted here.
  if (!id && text.size() > 1 && text[0] == '#') {
    hbm = GpiLoadBitmap(hps, NULLHANDLE, static_cast<ULONG>(std::strtoul(text.c_str() + 1, nullptr, 10)), 0, 0);
    owned = true;
  } else {
    hbm = id;
  }
  // The face has been filled by now, so a control without a bitmap shows as a blank area.
  if (!hbm) return;
  POINTL at{0, 0};
  WinDrawBitmap(hps, hbm, nullptr, &at, CLR_NEUTRAL, CLR_BACKGROUND, DBM_NORMAL);
  if (owned) GpiDeleteBitmap(hbm);
  (void)hwnd;
}

void PaintStatic(HWND hwnd, const StaticState& s) {
  ControlPaint paint(hwnd);
  const HPS hps = paint.hps();
  if (!hps) return;
  RECTL r = ClientRect(hwnd);
  ULONG style = WindowStyle(hwnd);
  std::string text = WindowText(hwnd);
  switch (style & 0x000F) {
    case SS_TEXT: PaintText(hwnd, hps, r, style, text); break;
    case SS_GROUPBOX: PaintGroupBox(hwnd, hps, r, text); break;
    case SS_BITMAP:
    case SS_ICON:
    case SS_SYSICON: PaintBitmap(hwnd, hps, r, s, text); break;
    case SS_FGNDRECT: Fill(hps, r, look::kDark); break;
    case SS_HALFTONERECT: Fill(hps, r, look::kShadow); break;
    case SS_BKGNDRECT: Fill(hps, r, look::kFace); break;
    case SS_FGNDFRAME: FrameRect(hps, r, look::kDark); break;
    case SS_HALFTONEFRAME: FrameRect(hps, r, look::kShadow); break;
    case SS_BKGNDFRAME: FrameRect(hps, r, look::kFace); break;
    default: Fill(hps, r, look::kFace); break;
  }
}

}  // namespace

void ResetStatics() { States().Clear(); }

MRESULT EXPENTRY StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      States().Create(hwnd);
      // Without sibling clipping the face fill in PaintGroupBox would cover the controls standing
      // in front of the box.
      if ((WindowStyle(hwnd) & 0x000F) == SS_GROUPBOX) WinSetWindowBits(hwnd, QWL_STYLE, WS_CLIPSIBLINGS, WS_CLIPSIBLINGS);
      return MRFROMLONG(FALSE);
    case WM_DESTROY:
      States().Erase(hwnd);
      return MRFROMLONG(0);
    default:
      break;
  }
  StaticState* s = States().Get(hwnd);
  // Covers messages that arrive before WM_CREATE or after WM_DESTROY, when the window has no
  // state.
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case SM_SETHANDLE:
      s->handle = LONGFROMMP(mp1);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case SM_QUERYHANDLE:
      return MRFROMLONG(s->handle);
    case WM_QUERYDLGCODE:
      return MRFROMSHORT(DLGC_STATIC);
    case WM_HITTEST:
      // Clicks on a label belong to what lies under it.
      return MRFROMLONG(HT_TRANSPARENT);
    case WM_SETWINDOWPARAMS: {
      const auto* wp = static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1));
      const ULONG style = WindowStyle(hwnd);
      // Leaving here leads to the last switch, which invalidates the whole window. That is needed
      // for other parameters and for types such as SS_BITMAP, where the text names the picture.
      if (!wp || (wp->fsStatus & ~static_cast<ULONG>(WPM_TEXT | WPM_CCHTEXT)) || (style & 0x000F) != SS_TEXT)
        break;
      // A subclass that paints the text itself places it as the static does.
      char room[2][kTextRoom];
      std::string longer[2];
      // Must be read before the default procedure replaces the text. Both views are alive at once
      // in the comparison, so each has its own buffers.
      const std::string_view before = QueryText(hwnd, room[0], &longer[0]);
      MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
      InvalidateChangedText(hwnd, nullptr, ClientRect(hwnd), TextFlags(style), before,
                            QueryText(hwnd, room[1], &longer[1]));
      return r;
    }
    default:
      break;
  }
  switch (msg) {
    // Enabling and presentation parameters alter colours over the whole control, so all of it is
    // invalidated; the default procedure's result is still what the caller gets.
    case WM_SETWINDOWPARAMS:
    case WM_PRESPARAMCHANGED:
    case WM_ENABLE: {
      MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case WM_PAINT:
      PaintStatic(hwnd, *s);
      return MRFROMLONG(0);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace os2host
