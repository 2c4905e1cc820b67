// The graphics engine's state: every presentation space, bitmap, registered
// bitmap resource and the font catalogue live in one Engine object.
#ifndef OS2HOST_PMGPI_ENGINE_H
#define OS2HOST_PMGPI_ENGINE_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "os2def.h"
#include "pmgpi.h"
#include "host/pmgpi/fonts.h"
#include "host/pmgpi/framebuffer.h"
#include "host/pmgpi/handles.h"
#include "host/pmgpi/raster.h"

namespace os2host::gpi {

// A logical font created with GpiCreateLogFont under a local id.
struct LogicalFont {
  FATTRS attrs{};
  FontInstance* font = nullptr;
};

struct PresSpace {
  Framebuffer* fb = nullptr;
  POINTL origin{0, 0};
  Target target;  // clip already disjoint and inside fb
  HWND hwnd = 0;

  LONG color = CLR_DEFAULT;
  LONG back_color = CLR_DEFAULT;
  LONG mix = FM_DEFAULT;
  LONG back_mix = BM_DEFAULT;
  POINTL pos{0, 0};
  bool rgb_mode = false;
  std::map<LONG, uint32_t> custom_colors;  // logical colour table entries

  std::map<LONG, LogicalFont> lcids;
  LONG charset = LCID_DEFAULT;
  FontInstance* font = nullptr;  // current font; null means the default font
  USHORT selection = 0;          // FATTR_SEL_* of the current logical font
};

struct Bitmap {
  int cx = 0, cy = 0;
  std::vector<uint32_t> pixels;  // top row first
};

class Engine {
 public:
  Engine();

  HandleTable<PresSpace> spaces{0x3};
  HandleTable<Bitmap> bitmaps{0x4};
  std::map<std::pair<HMODULE, ULONG>, const BITMAPDATA*> bitmap_resources;
  std::function<uint32_t(LONG)> sys_colors;
  FontCatalog fonts;
  // Presentation-parameter fonts ("10.Helv.Bold") as read before: a window
  // with a font of its own is painted with it at every refresh.
  struct PresFont {
    FontInstance* font = nullptr;
    USHORT selection = 0;
  };
  std::map<std::string, PresFont, std::less<>> pres_fonts;

  PresSpace* Ps(HPS hps) const { return spaces.Get(hps); }
  // The font text is drawn and measured with.
  FontInstance* CurrentFont(PresSpace& ps);
  // Index or RGB value to 0x00RRGGBB; `background` chooses the meaning of CLR_DEFAULT.
  bool Resolve(const PresSpace& ps, LONG color, bool background, uint32_t* rgb) const;
};

Engine& TheEngine();
// A presentation-parameter font ("10.System Monospaced"), read once and
// kept; null when it names no font.
const Engine::PresFont* FindPresFont(const char* size_dot_face);

// The standard colours behind the default colour table, by index -2..15.
uint32_t DefaultColorRgb(LONG index);
uint32_t DefaultSysColorRgb(LONG sysclr);

// A PS's HDC is derived from its handle so that DevQueryCaps can check it.
HDC DeviceOfPS(HPS hps);
HPS PSOfDevice(HDC hdc);

Mix ForegroundMix(LONG fm);
Mix BackgroundMix(LONG bm);

// Window (PS) coordinates to framebuffer coordinates.
inline POINTL ToFb(const PresSpace& ps, POINTL p) { return {p.x + ps.origin.x, p.y + ps.origin.y}; }
inline RECTL ToFb(const PresSpace& ps, RECTL r) {
  return {r.xLeft + ps.origin.x, r.yBottom + ps.origin.y, r.xRight + ps.origin.x, r.yTop + ps.origin.y};
}

}  // namespace os2host::gpi

#endif  // OS2HOST_PMGPI_ENGINE_H
