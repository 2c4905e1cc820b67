// The title bar (WC_TITLEBAR): shows the frame's text in the active or
// inactive colours of its presentation parameters, moves the frame when
// dragged with button 1, and maximizes or restores it on a double click.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/pmgpi/ps.h"
#include "host/pmwin/text_damage.h"
#include "host/pmwin/wm_state.h"
#include "os2/pmgpi.h"

namespace os2host {

namespace {

constexpr ULONG kTextFlags = DT_CENTER | DT_VCENTER;

// A colour from a pair of presentation parameters (RGB, then index), or the
// fallback when neither is set anywhere up the tree.
uint32_t PresColor(HWND hwnd, HPS hps, ULONG rgb_id, ULONG index_id, uint32_t fallback) {
  const std::vector<uint8_t>* v = PresParamValue(hwnd, rgb_id, true);
  if (v && v->size() >= 4) {
    uint32_t c;
    std::memcpy(&c, v->data(), 4);
    return c & 0xFFFFFF;
  }
  v = PresParamValue(hwnd, index_id, true);
  if (v && v->size() >= 4) {
    LONG index;
    std::memcpy(&index, v->data(), 4);
    LONG rgb = GpiQueryRGBColor(hps, 0, index);
    if (rgb >= 0) return static_cast<uint32_t>(rgb) & 0xFFFFFF;
  }
  return fallback;
}

// An inactive title must still be read: dark grey on the pale face is over
// 6:1, where the mid grey of the disabled look was 2.5:1.
constexpr uint32_t kInactiveTitleText = 0x404040;

// What a title bar reads of its presentation parameters, kept while none
// changes anywhere and the bar keeps its parent: a clock in the title
// paints a few digits at every tick, and would otherwise walk the
// parameters of the bar and its frame eight times for them.
struct Look {
  uint64_t serial = 0;
  HWND parent = 0;
  bool has_font = false;
  std::string font;  // "10.System Monospaced"
  struct Colors {
    bool known = false;
    uint32_t back = 0, text_back = 0, text_fore = 0;
  } state[2];  // inactive, active
};

std::map<HWND, Look>& Looks() {
  static std::map<HWND, Look> looks;
  return looks;
}

Look& LookOf(Window* w) {
  Look& look = Looks()[w->hwnd];
  if (look.serial == WM().pres_serial + 1 && look.parent == w->parent) return look;
  look = Look{};
  look.serial = WM().pres_serial + 1;  // never 0, the count of a look not yet read
  look.parent = w->parent;
  const std::vector<uint8_t>* v = PresParamValue(w->hwnd, PP_FONTNAMESIZE, true);
  if (v && !v->empty() && (*v)[0] != '\0') {
    look.has_font = true;
    auto end = std::find(v->begin(), v->end(), '\0');
    look.font.assign(v->begin(), end);
  }
  return look;
}

// The presentation-parameter font ("10.System Monospaced"), or null.
const char* FontName(Window* w) {
  const Look& look = LookOf(w);
  return look.has_font ? look.font.c_str() : nullptr;
}

const Look::Colors& ColorsOf(Window* w, HPS hps, bool active) {
  Look::Colors& c = LookOf(w).state[active ? 1 : 0];
  if (c.known) return c;
  const HWND hwnd = w->hwnd;
  c.back = active ? PresColor(hwnd, hps, PP_ACTIVECOLOR, PP_ACTIVECOLORINDEX, 0x000080)
                  : PresColor(hwnd, hps, PP_INACTIVECOLOR, PP_INACTIVECOLORINDEX, 0xCCCCCC);
  c.text_back = active ? PresColor(hwnd, hps, PP_ACTIVETEXTBGNDCOLOR, PP_ACTIVETEXTBGNDCOLORINDEX, c.back)
                       : PresColor(hwnd, hps, PP_INACTIVETEXTBGNDCOLOR, PP_INACTIVETEXTBGNDCOLORINDEX, c.back);
  c.text_fore = active ? PresColor(hwnd, hps, PP_ACTIVETEXTFGNDCOLOR, PP_ACTIVETEXTFGNDCOLORINDEX, 0xFFFFFF)
                       : PresColor(hwnd, hps, PP_INACTIVETEXTFGNDCOLOR, PP_INACTIVETEXTFGNDCOLORINDEX,
                                   kInactiveTitleText);
  c.known = true;
  return c;
}

void Paint(HWND hwnd) {
  HPS hps = WinBeginPaint(hwnd, 0, nullptr);
  if (!hps) return;
  Window* w = WinQuiet(hwnd);
  if (w) {
    const Look::Colors& c = ColorsOf(w, hps, w->hilite);
    if (const char* font = FontName(w)) gpi::SetPSFontFromPresParam(hps, font);
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    RECTL all = MakeRect(0, 0, w->cx, w->cy);
    WinFillRect(hps, &all, static_cast<LONG>(c.back));
    if (!w->text.empty()) {
      // The fill above already gave the text's box its background when
      // both are alike: the text need not fill it again.
      GpiSetBackMix(hps, c.text_back == c.back ? BM_LEAVEALONE : BM_OVERPAINT);
      WinDrawText(hps, static_cast<LONG>(w->text.size()), w->text.c_str(), &all, static_cast<LONG>(c.text_fore),
                  static_cast<LONG>(c.text_back), kTextFlags);
    }
  }
  WinEndPaint(hps);
}

}  // namespace

MRESULT EXPENTRY TitleBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Win(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_SETWINDOWPARAMS: {
      const auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
      // Kept from call to call: a clock's title is set at every tick. Only
      // read before the paints that the change may cause.
      static std::string before;
      before = w->text;
      MRESULT r = DefWindowParams(w, msg, static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1)));
      w = WinQuiet(hwnd);
      if (!w) return r;
      if (!wp || (wp->fsStatus & ~static_cast<ULONG>(WPM_TEXT | WPM_CCHTEXT))) {
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return r;
      }
      // A clock in the title changes a digit or two at a time.
      InvalidateChangedText(hwnd, FontName(w), MakeRect(0, 0, w->cx, w->cy), kTextFlags, before, w->text);
      return r;
    }
    case TBM_SETHILITE:
      if (w->hilite != (SHORT1FROMMP(mp1) != 0)) {
        w->hilite = SHORT1FROMMP(mp1) != 0;
        WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return MRFROMLONG(TRUE);
    case TBM_QUERYHILITE:
      return MRFROMLONG(w->hilite ? TRUE : FALSE);
    case WM_PRESPARAMCHANGED:
      Looks().erase(hwnd);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_CREATE:
    case WM_DESTROY:
      // A handle may come back for a new bar, which starts with nothing
      // read, whether or not the old one was destroyed with a message.
      Looks().erase(hwnd);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN: {
      // Activate the frame, then follow the pointer until button 1 goes up.
      WinDefWindowProc(hwnd, msg, mp1, mp2);
      w = WinQuiet(hwnd);
      if (w && WinQuiet(w->parent) && !(WinQuiet(w->parent)->style & WS_MAXIMIZED))
        WinSendMsg(w->parent, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), MPVOID);
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DBLCLK: {
      Window* f = WinQuiet(w->parent);
      if (f && f->is_frame && (f->fcf & FCF_MAXBUTTON))
        WinSetWindowPos(f->hwnd, 0, 0, 0, 0, 0, (f->style & WS_MAXIMIZED) ? SWP_RESTORE : SWP_MAXIMIZE);
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1MOTIONEND:
      return MRFROMLONG(TRUE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

void RegisterBuiltinClasses() {
  HAB hab = WM().hab;
  WinRegisterClass(hab, WC_FRAME, FrameWndProc, CS_FRAME, 2 * sizeof(void*));
  WinRegisterClass(hab, WC_TITLEBAR, TitleBarWndProc, 0, sizeof(void*));
}

}  // namespace os2host
