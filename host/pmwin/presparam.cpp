// Presentation parameters: per window, inherited by children that do not
// set their own, announced with WM_PRESPARAMCHANGED.
#include <algorithm>
#include <cstring>

#include "host/pmgpi/ps.h"
#include "host/pmwin/wm_state.h"
#include "os2/pmgpi.h"

namespace os2host {

namespace {

// The result points into the window's own vector, so adding or erasing a parameter there can leave
// it dangling.
const PresParam* Own(const Window* w, ULONG id) {
  for (const PresParam& p : w->pres)
    if (p.id == id) return &p;
  return nullptr;
}

// Tells w and every descendant that inherits the value.
void Announce(HWND hwnd, ULONG id, bool origin) {
  Window* w = WinQuiet(hwnd);
  if (!w) return;
  // The origin is exempt because after a set it owns the value itself, and this test would
  // otherwise end the walk before anyone was told.
  if (!origin && Own(w, id)) return;  // its own value hides the change
  WinSendMsg(hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(id), MPVOID);
  // The window procedure just called may have destroyed the window, so the old pointer can't be
  // trusted and the handle is looked up again.
  w = WinQuiet(hwnd);
  if (!w) return;
  // Iterates over a copy, since a child's handler may create or destroy siblings; handles that
  // died meanwhile are dropped by the lookup at the top.
  std::vector<HWND> kids = w->children;
  for (HWND k : kids) Announce(k, id, false);
}

bool IsIndexParam(ULONG id) {
  switch (id) {
    case PP_FOREGROUNDCOLORINDEX:
    case PP_BACKGROUNDCOLORINDEX:
    case PP_HILITEFOREGROUNDCOLORINDEX:
    case PP_HILITEBACKGROUNDCOLORINDEX:
    case PP_DISABLEDFOREGROUNDCOLORINDEX:
    case PP_DISABLEDBACKGROUNDCOLORINDEX:
    case PP_ACTIVECOLORINDEX:
    case PP_INACTIVECOLORINDEX:
    case PP_ACTIVETEXTFGNDCOLORINDEX:
    case PP_ACTIVETEXTBGNDCOLORINDEX:
    case PP_INACTIVETEXTFGNDCOLORINDEX:
    case PP_INACTIVETEXTBGNDCOLORINDEX:
    case PP_BORDERCOLORINDEX:
      return true;
    default:
      return false;
  }
}

}  // namespace

// A failure yields 0, which callers can't tell from black.
uint32_t ColorIndexToRgb(LONG index) {
  static Framebuffer scratch;
  HPS hps = gpi::CreatePS(&scratch, POINTL{0, 0}, {}, 0);
  if (!hps) return 0;
  LONG rgb = GpiQueryRGBColor(hps, 0, index);
  gpi::DestroyPS(hps);
  return rgb < 0 ? 0 : static_cast<uint32_t>(rgb);
}

// Walks up the parents but stops short of the desktop and the object window. The pointer refers to
// the stored value, so use it before anything changes that window's parameters.
const std::vector<uint8_t>* PresParamValue(HWND hwnd, ULONG id, bool inherit) {
  for (Window* w = WinQuiet(hwnd); w && w != Desktop() && w->hwnd != HWND_OBJECT; w = WinQuiet(w->parent)) {
    if (const PresParam* p = Own(w, id)) return &p->value;
    if (!inherit) break;
  }
  return nullptr;
}

// Pass a null value to test only for presence; when nothing is found, the caller's vector keeps
// its contents.
bool FindPresParam(HWND hwnd, ULONG id, std::vector<uint8_t>* value, bool inherit) {
  const std::vector<uint8_t>* found = PresParamValue(hwnd, id, inherit);
  if (found && value) *value = *found;
  return found != nullptr;
}

extern "C" BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG idAttrType, ULONG cbAttrValue, PVOID pAttrValue) {
  Window* w = Win(hwnd);
  // A null pointer is accepted with a length of zero, which stores an empty value.
  if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT || (!pAttrValue && cbAttrValue)) return FALSE;
  std::vector<uint8_t> v(static_cast<const uint8_t*>(pAttrValue),
                         static_cast<const uint8_t*>(pAttrValue) + cbAttrValue);
  auto it = std::find_if(w->pres.begin(), w->pres.end(), [&](const PresParam& p) { return p.id == idAttrType; });
  if (it != w->pres.end()) {
    if (it->value == v) return TRUE;  // nothing changes, nobody is told
    it->value = std::move(v);
  } else {
    w->pres.push_back(PresParam{idAttrType, std::move(v)});
  }
  // Raised before the announcement, so handlers run by it already see the new serial.
  ++WM().pres_serial;
  Announce(hwnd, idAttrType, true);
  SyncPaint();
  return TRUE;
}

extern "C" BOOL APIENTRY WinRemovePresParam(HWND hwnd, ULONG idAttrType) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  auto it = std::find_if(w->pres.begin(), w->pres.end(), [&](const PresParam& p) { return p.id == idAttrType; });
  // Only the window's own value counts: one it merely inherits gives FALSE.
  if (it == w->pres.end()) return FALSE;
  w->pres.erase(it);
  ++WM().pres_serial;
  // With the entry gone, a handler that queries now gets an ancestor's value, or none.
  Announce(hwnd, idAttrType, true);
  SyncPaint();
  return TRUE;
}

extern "C" ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG idAttrType1, ULONG idAttrType2,
                                           PULONG pidAttrTypeFound, ULONG cbAttrValueLen, PVOID pAttrValue,
                                           ULONG fs) {
  if (pidAttrTypeFound) *pidAttrTypeFound = 0;
  if (!Win(hwnd) || !pAttrValue) return 0;
  bool inherit = !(fs & QPF_NOINHERIT);
  // At each window the first id wins over the second; nearer windows win
  // over farther ones.
  for (Window* w = WinQuiet(hwnd); w && w != Desktop() && w->hwnd != HWND_OBJECT; w = WinQuiet(w->parent)) {
    for (ULONG id : {idAttrType1, idAttrType2}) {
      // An id of 0 marks an unused slot.
      if (!id) continue;
      const PresParam* p = Own(w, id);
      if (!p) continue;
      // Works on a copy, so converting an index to RGB leaves the stored value as it was set.
      std::vector<uint8_t> v = p->value;
      bool index = (id == idAttrType1 && (fs & QPF_ID1COLORINDEX)) || (id == idAttrType2 && (fs & QPF_ID2COLORINDEX));
      if (index && IsIndexParam(id) && v.size() >= 4) {
        LONG i;
        std::memcpy(&i, v.data(), 4);
        uint32_t rgb = ColorIndexToRgb(i);
        std::memcpy(v.data(), &rgb, 4);
        v.resize(4);
      }
      // A short buffer truncates: a 4-byte value with room for 2 copies 2 and returns 2. An empty
      // value also returns 0, and then only the reported id shows it was found.
      ULONG n = std::min<ULONG>(cbAttrValueLen, static_cast<ULONG>(v.size()));
      std::memcpy(pAttrValue, v.data(), n);
      if (pidAttrTypeFound) *pidAttrTypeFound = id;
      return n;
    }
    if (!inherit) break;
  }
  return 0;
}

}  // namespace os2host
