// System values, pointers, rectangles, the alarm and the hooks.
#include <algorithm>

#include "host/pmwin/wm_state.h"
#include "os2/bsedos.h"

namespace os2host {

// Screen size and double-click time come from the driver; the other values are fixed. An index not
// listed gives 0, which a caller cannot tell from a real value of 0.
extern "C" LONG APIENTRY WinQuerySysValue(HWND, LONG iSysValue) {
  Driver& d = Drv();
  switch (iSysValue) {
    case SV_SWAPBUTTON: return 0;
    case SV_DBLCLKTIME: return d.DoubleClickMs();
    case SV_CXDBLCLK:
    case SV_CYDBLCLK: return 4;
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER: return 4;
    case SV_ALARM: return 1;
    case SV_CURSORRATE: return 530;
    case SV_FIRSTSCROLLRATE: return 200;
    case SV_SCROLLRATE: return 50;
    case SV_CXSCREEN: return d.ScreenWidth();
    case SV_CYSCREEN: return d.ScreenHeight();
    case SV_CXVSCROLL:
    case SV_CYHSCROLL: return 16;
    case SV_CYVSCROLLARROW:
    case SV_CXHSCROLLARROW: return 16;
    case SV_CXBORDER:
    case SV_CYBORDER: return 1;
    case SV_CXDLGFRAME:
    case SV_CYDLGFRAME: return 3;
    case SV_CYTITLEBAR: return 20;
    case SV_CYVSLIDER:
    case SV_CXHSLIDER: return 16;
    case SV_CXMINMAXBUTTON:
    case SV_CYMINMAXBUTTON: return 20;
    case SV_CYMENU: return 20;
    case SV_CXFULLSCREEN: return d.ScreenWidth();
    // The screen height less 20, the same figure returned for SV_CYTITLEBAR, so the two should
    // change together. A screen 768 high gives 748.
    case SV_CYFULLSCREEN: return d.ScreenHeight() - 20;
    case SV_CXICON:
    case SV_CYICON:
    case SV_CXPOINTER:
    case SV_CYPOINTER: return 32;
    case SV_CMOUSEBUTTONS: return 3;
    case SV_MOUSEPRESENT: return 1;
    case SV_CXBYTEALIGN:
    case SV_CYBYTEALIGN: return 1;
    case SV_CTIMERS: return 0x7FFF;
    default: return 0;
  }
}

// System pointers are numbers in a range of their own; only their identity
// matters to the program, the driver draws them.
static constexpr HPOINTER kSysPointerBase = 0x7F000000;

extern "C" HPOINTER APIENTRY WinQuerySysPointer(HWND, LONG iptr, BOOL) {
  // The range check keeps handles within the span that WinSetPointer can turn back into a pointer
  // number.
  if (iptr < SPTR_ARROW || iptr > SPTR_PROGRAM) return 0;
  return kSysPointerBase + static_cast<HPOINTER>(iptr);
}

extern "C" BOOL APIENTRY WinSetPointer(HWND, HPOINTER hptrNew) {
  WindowManager& wm = WM();
  // Setting the current shape again is common while the mouse moves, and returning here spares the
  // driver a call.
  if (wm.pointer_shape == hptrNew) return TRUE;
  wm.pointer_shape = hptrNew;
  // Undoes the addition made in WinQuerySysPointer. A handle outside that range, 0 included,
  // reaches the driver as shape 0, but pointer_shape keeps the handle itself, so WinQueryPointer
  // returns what was set.
  int sptr = hptrNew > kSysPointerBase && hptrNew <= kSysPointerBase + SPTR_PROGRAM
                 ? static_cast<int>(hptrNew - kSysPointerBase)
                 : 0;
  Drv().SetPointerShape(sptr);
  return TRUE;
}

extern "C" HPOINTER APIENTRY WinQueryPointer(HWND) { return WM().pointer_shape; }

extern "C" BOOL APIENTRY WinQueryPointerPos(HWND, PPOINTL pptl) {
  if (!pptl) return FALSE;
  WindowManager& wm = WM();
  // Until a position has been recorded the driver is asked afresh on each call, and its answer is
  // not stored.
  if (!wm.pointer_known) {
    int x = 0, y = 0;
    Drv().PointerPosition(&x, &y);
    *pptl = POINTL{x, y};
    return TRUE;
  }
  *pptl = wm.pointer;
  return TRUE;
}

extern "C" BOOL APIENTRY WinSetPointerPos(HWND, LONG x, LONG y) {
  WM().pointer = POINTL{x, y};
  // From here on WinQueryPointerPos answers with the recorded position instead of asking the
  // driver.
  WM().pointer_known = true;
  return TRUE;
}

extern "C" BOOL APIENTRY WinAlarm(HWND, ULONG rgfType) {
  static const ULONG kFreq[] = {440, 880, 220};
  static const ULONG kMs[] = {100, 80, 150};
  // The type indexes both tables, so this check must stay in step with their length. ULONG rules
  // out negative values.
  if (rgfType > WA_ERROR) return FALSE;
  return DosBeep(kFreq[rgfType], kMs[rgfType]) == NO_ERROR ? TRUE : FALSE;
}

// --- Rectangles ------------------------------------------------------------------

extern "C" BOOL APIENTRY WinSetRect(HAB, PRECTL prcl, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop) {
  if (!prcl) return FALSE;
  *prcl = RECTL{xLeft, yBottom, xRight, yTop};
  return TRUE;
}
extern "C" BOOL APIENTRY WinSetRectEmpty(HAB, PRECTL prcl) {
  if (!prcl) return FALSE;
  *prcl = RECTL{0, 0, 0, 0};
  return TRUE;
}
// A null pointer counts as empty and gives TRUE, while the other rectangle calls answer null with
// FALSE.
extern "C" BOOL APIENTRY WinIsRectEmpty(HAB, PCRECTL prcl) { return !prcl || RectEmpty(*prcl) ? TRUE : FALSE; }
extern "C" BOOL APIENTRY WinCopyRect(HAB, PRECTL prclDst, PCRECTL prclSrc) {
  if (!prclDst || !prclSrc) return FALSE;
  *prclDst = *prclSrc;
  return TRUE;
}
extern "C" BOOL APIENTRY WinOffsetRect(HAB, PRECTL prcl, LONG cx, LONG cy) {
  if (!prcl) return FALSE;
  *prcl = RectOffset(*prcl, cx, cy);
  return TRUE;
}
// Moves each edge outwards, so the width grows by twice cx: 0 to 10 with cx 2 becomes -2 to 12.
// Negative amounts shrink, and the edges can cross: cx -6 gives 6 to 4.
extern "C" BOOL APIENTRY WinInflateRect(HAB, PRECTL prcl, LONG cx, LONG cy) {
  if (!prcl) return FALSE;
  *prcl = RECTL{prcl->xLeft - cx, prcl->yBottom - cy, prcl->xRight + cx, prcl->yTop + cy};
  return TRUE;
}
extern "C" BOOL APIENTRY WinIntersectRect(HAB, PRECTL prclDst, PCRECTL a, PCRECTL b) {
  if (!prclDst || !a || !b) return FALSE;
  *prclDst = RectIntersect(*a, *b);
  // FALSE means that nothing overlaps, as well as a null argument; in the first case the
  // destination has still been written.
  return RectEmpty(*prclDst) ? FALSE : TRUE;
}
extern "C" BOOL APIENTRY WinUnionRect(HAB, PRECTL prclDst, PCRECTL a, PCRECTL b) {
  if (!prclDst || !a || !b) return FALSE;
  // An empty rectangle adds nothing, wherever it lies. Joining {0,0,0,0} with {5,5,9,9} gives
  // {5,5,9,9}, not a rectangle stretched to the origin.
  if (RectEmpty(*a)) {
    *prclDst = *b;
  } else if (RectEmpty(*b)) {
    *prclDst = *a;
  } else {
    *prclDst = RECTL{std::min(a->xLeft, b->xLeft), std::min(a->yBottom, b->yBottom), std::max(a->xRight, b->xRight),
                     std::max(a->yTop, b->yTop)};
  }
  return RectEmpty(*prclDst) ? FALSE : TRUE;
}
extern "C" BOOL APIENTRY WinPtInRect(HAB, PCRECTL prcl, PPOINTL pptl) {
  if (!prcl || !pptl) return FALSE;
  // Left and bottom edges belong to the rectangle, right and top do not. In {0,0,10,10} the point
  // (9,9) is inside and (10,10) is outside, so adjoining rectangles never share a point.
  return pptl->x >= prcl->xLeft && pptl->x < prcl->xRight && pptl->y >= prcl->yBottom && pptl->y < prcl->yTop
             ? TRUE
             : FALSE;
}

// --- Hooks ---------------------------------------------------------------------

extern "C" BOOL APIENTRY WinSetHook(HAB, HMQ, LONG iHook, PFN pfnHook, HMODULE) {
  // Only the help hook has callers; a hook the window manager would never
  // call is refused rather than accepted and ignored.
  if (iHook != HK_HELP || !pfnHook) {
    SetError(PMERR_NOT_A_HOOK);
    return FALSE;
  }
  // Added at the end, which makes it the first to be called. Duplicates are not filtered: a hook
  // set twice is listed twice and needs two releases.
  WM().help_hooks.push_back(reinterpret_cast<PFNHELPHOOK>(reinterpret_cast<void (*)()>(pfnHook)));
  return TRUE;
}

extern "C" BOOL APIENTRY WinReleaseHook(HAB, HMQ, LONG iHook, PFN pfnHook, HMODULE) {
  auto& hooks = WM().help_hooks;
  // Cast the same way as in WinSetHook so that the pointers compare equal. With duplicates the
  // oldest entry is the one found.
  auto it = std::find(hooks.begin(), hooks.end(), reinterpret_cast<PFNHELPHOOK>(reinterpret_cast<void (*)()>(pfnHook)));
  if (iHook != HK_HELP || it == hooks.end()) {
    SetError(PMERR_HOOK_NOT_FOUND);
    return FALSE;
  }
  hooks.erase(it);
  return TRUE;
}

// Records who is asking for the duration of the hook calls, so that a hook can find out through
// HelpAsker. The previous asker is put back afterwards, which keeps an outer request intact when a
// hook triggers another.
bool RequestHelp(HWND asker, SHORT mode, USHORT topic, USHORT subtopic) {
  HWND before = WM().help_asker;
  WM().help_asker = asker;
  bool done = CallHelpHook(mode, topic, subtopic, nullptr);
  WM().help_asker = before;
  return done;
}

HWND HelpAsker() { return WM().help_asker; }

void DefaultFrameHelp(HWND frame) {
  // The subtopic is the control of the frame (or of its client) that holds
  // the focus, so F1 in a field asks for that field.
  HWND client = WinWindowFromID(frame, FID_CLIENT);
  USHORT control = 0;
  // Climbs from the focus window until it meets a direct child of the frame or client, so a focus
  // deep inside a compound control reports that control's id. If the client itself has the focus,
  // its own id is used; if the focus is outside this frame, control stays 0.
  for (HWND w = WinQueryFocus(HWND_DESKTOP); w && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_PARENT)) {
    HWND parent = WinQueryWindow(w, QW_PARENT);
    if (parent == frame || (client && parent == client)) {
      control = WinQueryWindowUShort(w, QWS_ID);
      break;
    }
  }
  RequestHelp(frame, HLPM_WINDOW, WinQueryWindowUShort(frame, QWS_ID), control);
}

bool CallHelpHook(SHORT mode, USHORT topic, USHORT subtopic, PRECTL position) {
  // Walks a copy, because a hook may set or release hooks while it runs and that would invalidate
  // the iterators. A hook released during the walk can therefore still be called once. The newest
  // goes first, and the first to return true ends the search.
  std::vector<PFNHELPHOOK> hooks = WM().help_hooks;
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
    if ((*it)(WM().hab, mode, topic, subtopic, position)) return true;
  return false;
}

}  // namespace os2host
