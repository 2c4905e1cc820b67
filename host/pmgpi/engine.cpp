#include "host/pmgpi/engine.h"

namespace os2host::gpi {

namespace {

// Indices -2 (CLR_WHITE) to 15 (CLR_PALEGRAY).
constexpr uint32_t kDefaultTable[18] = {
    0xFFFFFF,  // CLR_WHITE
    0x000000,  // CLR_BLACK
    0xFFFFFF,  // CLR_BACKGROUND
    0x0000FF,  // CLR_BLUE
    0xFF0000,  // CLR_RED
    0xFF00FF,  // CLR_PINK
    0x00FF00,  // CLR_GREEN
    0x00FFFF,  // CLR_CYAN
    0xFFFF00,  // CLR_YELLOW
    0x000000,  // CLR_NEUTRAL
    0x808080,  // CLR_DARKGRAY
    0x000080,  // CLR_DARKBLUE
    0x800000,  // CLR_DARKRED
    0x800080,  // CLR_DARKPINK
    0x008000,  // CLR_DARKGREEN
    0x008080,  // CLR_DARKCYAN
    0x808000,  // CLR_BROWN
    0xCCCCCC,  // CLR_PALEGRAY
};

}  // namespace

uint32_t DefaultColorRgb(LONG index) {
  if (index < CLR_WHITE || index > CLR_PALEGRAY) return 0;
  return kDefaultTable[index - CLR_WHITE];
}

// The standard scheme of the window system's colours, SYSCLR -50 to -10.
uint32_t DefaultSysColorRgb(LONG sysclr) {
  switch (sysclr) {
    case -50: return 0xFFFFFF;  // shadow highlight background
    case -49: return 0x000000;  // shadow highlight foreground
    case -48: return 0x808080;  // shadow text
    case -47: return 0xFFFFFF;  // entry field
    case -46: return 0x808080;  // disabled menu text
    case -45: return 0xFFFFFF;  // menu highlight text
    case -44: return 0x808080;  // menu highlight background
    case -43: return 0xCCCCCC;  // notebook page
    case -42: return 0xCCCCCC;  // field background
    case -41: return 0xFFFFFF;  // button light
    case -40: return 0xCCCCCC;  // button middle
    case -39: return 0x808080;  // button dark
    case -38: return 0x000000;  // default button
    case -37: return 0xCCCCCC;  // title bottom
    case -36: return 0x808080;  // shadow
    case -35: return 0xFFFFFF;  // icon text
    case -34: return 0xCCCCCC;  // dialog background
    case -33: return 0xFFFFFF;  // highlight foreground
    case -32: return 0x000080;  // highlight background
    case -31: return 0xCCCCCC;  // inactive title text background
    case -30: return 0x000080;  // active title text background
    case -29: return 0x000000;  // inactive title text
    case -28: return 0xFFFFFF;  // active title text
    case -27: return 0x000000;  // output text
    case -26: return 0x000000;  // static text
    case -25: return 0xCCCCCC;  // scroll bar
    case -24: return 0x008080;  // desktop
    case -23: return 0x000080;  // active title
    case -22: return 0xCCCCCC;  // inactive title
    case -21: return 0xCCCCCC;  // menu
    case -20: return 0xFFFFFF;  // window
    case -19: return 0x000000;  // window frame
    case -18: return 0x000000;  // menu text
    case -17: return 0x000000;  // window text
    case -16: return 0xFFFFFF;  // title text
    case -15: return 0xCCCCCC;  // active border
    case -14: return 0xCCCCCC;  // inactive border
    case -13: return 0xFFFFFF;  // application workspace
    case -12: return 0xFFFFFF;  // help background
    case -11: return 0x000080;  // help text
    case -10: return 0x800000;  // help highlight
    default: return 0;
  }
}

Engine::Engine() = default;

Engine& TheEngine() {
  // Never destroyed: the window manager may release presentation spaces
  // from its own static state while the process exits.
  static Engine* engine = new Engine;
  return *engine;
}

FontInstance* Engine::CurrentFont(PresSpace& ps) { return ps.font ? ps.font : fonts.Default(); }

bool Engine::Resolve(const PresSpace& ps, LONG color, bool background, uint32_t* rgb) const {
  if (color == CLR_DEFAULT) {
    // The default colours stay the table's, in RGB mode too.
    LONG index = background ? CLR_BACKGROUND : CLR_NEUTRAL;
    auto it = ps.custom_colors.find(index);
    *rgb = it != ps.custom_colors.end() ? it->second : DefaultColorRgb(index);
    return true;
  }
  if (color == CLR_TRUE) {
    *rgb = 0xFFFFFF;
    return true;
  }
  if (color == CLR_FALSE) {
    *rgb = 0x000000;
    return true;
  }
  if (color >= -50 && color <= -10) {
    *rgb = sys_colors ? (sys_colors(color) & 0xFFFFFF) : DefaultSysColorRgb(color);
    return true;
  }
  if (auto it = ps.custom_colors.find(color); it != ps.custom_colors.end()) {
    *rgb = it->second;
    return true;
  }
  if (ps.rgb_mode) {
    if (color < 0) {
      if (color < CLR_WHITE) return false;
      *rgb = DefaultColorRgb(color);
      return true;
    }
    *rgb = static_cast<uint32_t>(color) & 0xFFFFFF;
    return true;
  }
  if (color < CLR_WHITE || color > CLR_PALEGRAY) return false;
  *rgb = DefaultColorRgb(color);
  return true;
}

HDC DeviceOfPS(HPS hps) { return hps ? (hps & 0x0FFFFFFFu) | 0x50000000u : 0; }
HPS PSOfDevice(HDC hdc) { return (hdc >> 28) == 0x5 ? (hdc & 0x0FFFFFFFu) | 0x30000000u : 0; }

Mix ForegroundMix(LONG fm) {
  switch (fm) {
    case FM_OR: return Mix::Or;
    case FM_XOR: return Mix::Xor;
    case FM_LEAVEALONE: return Mix::LeaveAlone;
    case FM_AND: return Mix::And;
    case FM_ZERO: return Mix::Zero;
    case FM_ONE: return Mix::One;
    case FM_INVERT: return Mix::Invert;
    default: return Mix::Overpaint;
  }
}

Mix BackgroundMix(LONG bm) {
  switch (bm) {
    case BM_OR: return Mix::Or;
    case BM_XOR: return Mix::Xor;
    case BM_OVERPAINT: return Mix::Overpaint;
    default: return Mix::LeaveAlone;
  }
}

}  // namespace os2host::gpi
