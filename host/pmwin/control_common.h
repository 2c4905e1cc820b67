// What every standard control shares: its per-window state, notifications to
// the owner, the colours and bevels of the pale-gray look, text measuring,
// and dialog units.
//
// Each control keeps one typed state struct per window, made at WM_CREATE and
// freed at WM_DESTROY, in a map owned by the control's module. Painting only
// reads that state.
#ifndef OS2HOST_PMWIN_CONTROL_COMMON_H
#define OS2HOST_PMWIN_CONTROL_COMMON_H

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "os2/pmwin.h"

namespace os2host {

template <typename S>
class ControlStates {
 public:
  S* Get(HWND hwnd) {
    auto it = map_.find(hwnd);
    return it == map_.end() ? nullptr : it->second.get();
  }
  S* Create(HWND hwnd) {
    auto& slot = map_[hwnd];
    slot = std::make_unique<S>();
    return slot.get();
  }
  void Erase(HWND hwnd) { map_.erase(hwnd); }
  void Clear() { map_.clear(); }

 private:
  std::unordered_map<HWND, std::unique_ptr<S>> map_;
};

// WM_CONTROL (id, code) with the control as mp2, sent to the owner.
MRESULT NotifyOwner(HWND hwnd, USHORT code);
MRESULT NotifyOwner(HWND hwnd, USHORT code, MPARAM mp2);
// Keys a control does not use go to its owner (the dialog), as typed.
MRESULT ForwardToOwner(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Whether a WM_CHAR is a key press (not a release) of virtual key vk.
bool IsKeyDown(const CHARMSG& m, USHORT vk);

std::string WindowText(HWND hwnd);
// Keeps the window manager's copy of a control's text (transcripts, the
// default window procedure) in step with the control's own.
void StoreWindowText(HWND hwnd, const std::string& text);

// The children of a dialog in the order they were made. Each new control is
// put on top of its siblings, so a control inside a group box lies above the
// box and gets the clicks; the order of making is the tab order.
std::vector<HWND> ChildrenInOrder(HWND parent);
constexpr HWND kNewControlPlace = HWND_TOP;

USHORT WindowId(HWND hwnd);
ULONG WindowStyle(HWND hwnd);
bool ClassIs(HWND hwnd, const char* name);  // "#3" ...

// The look. Colours are 0x00RRGGBB; a painting PS is switched to RGB mode.
namespace look {
constexpr LONG kFace = 0xCCCCCC;       // dialog and control background
constexpr LONG kLight = 0xFFFFFF;      // lit bevel edge
constexpr LONG kShadow = 0x808080;     // shaded bevel edge
constexpr LONG kDark = 0x000000;       // outer frame, text
constexpr LONG kDisabled = 0x808080;   // grayed text
constexpr LONG kWindow = 0xFFFFFF;     // entry field, list box interior
constexpr LONG kHilite = 0x000080;     // selected rows and items
constexpr LONG kHiliteText = 0xFFFFFF;
constexpr LONG kTrough = 0xE0E0E0;     // scroll bar page areas
}  // namespace look

void UseRgb(HPS hps);
// One WM_PAINT of a control: WinBeginPaint's presentation space, switched to
// RGB, and WinEndPaint on every way out of the painting function.
class ControlPaint {
 public:
  explicit ControlPaint(HWND hwnd);
  ~ControlPaint();
  ControlPaint(const ControlPaint&) = delete;
  ControlPaint& operator=(const ControlPaint&) = delete;
  HPS hps() const { return hps_; }  // NULLHANDLE: nothing to paint with

 private:
  HPS hps_;
};
void Fill(HPS hps, const RECTL& r, LONG rgb);
void FrameRect(HPS hps, const RECTL& r, LONG rgb);
// Lit top-left and shaded bottom-right edges (reversed when sunken).
void Bevel(HPS hps, const RECTL& r, int width, bool sunken);
void Line(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG rgb);
// Dotted focus frame.
void FocusFrame(HPS hps, const RECTL& r);
// Text in r with DT_* flags (DT_MNEMONIC underlines the "~" character).
void DrawText(HPS hps, std::string_view text, RECTL r, LONG rgb, ULONG flags);
LONG TextWidth(HPS hps, std::string_view text);
struct FontBox {
  LONG height = 16;   // baseline-to-baseline
  LONG descender = 4;
  LONG avgWidth = 7;
};
FontBox QueryFont(HPS hps);
RECTL Inset(RECTL r, LONG dx, LONG dy);
RECTL ClientRect(HWND hwnd);

// Dialog units of the system font: x in quarters of the average character
// width, y in eighths of the character height.
struct DialogUnits {
  LONG charWidth = 7;
  LONG charHeight = 16;
  LONG X(LONG du) const { return du * charWidth / 4; }
  LONG Y(LONG du) const { return du * charHeight / 8; }
};
DialogUnits SystemDialogUnits();

}  // namespace os2host

#endif  // OS2HOST_PMWIN_CONTROL_COMMON_H
