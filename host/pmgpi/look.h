// The three-dimensional look of the window system's controls.
//
// Each function draws one element into a presentation space from a
// rectangle (the PS's coordinates, right and top edges exclusive), a
// palette and state flags. They know nothing about windows, so controls,
// frames and menus share them and tests can hash what they draw.
#ifndef OS2HOST_PMGPI_LOOK_H
#define OS2HOST_PMGPI_LOOK_H

#include <cstdint>

#include "os2def.h"

namespace os2host::gpi::look {

struct Palette {
  uint32_t face = 0xCCCCCC;           // buttons, dialogs, menus
  uint32_t light = 0xFFFFFF;          // lit edges
  uint32_t dark = 0x808080;           // shadowed edges
  uint32_t frame = 0x000000;          // outlines, default button frame
  uint32_t text = 0x000000;
  uint32_t disabled_text = 0x808080;
  uint32_t field = 0xFFFFFF;          // entry fields, list boxes, check boxes
  uint32_t selection = 0x000080;
  uint32_t selection_text = 0xFFFFFF;
  uint32_t active_title = 0x000080;
  uint32_t inactive_title = 0xCCCCCC;
  uint32_t active_title_text = 0xFFFFFF;
  uint32_t inactive_title_text = 0x000000;
};

enum State : unsigned {
  kNormal = 0,
  kPressed = 1,
  kDisabled = 2,
  kFocused = 4,
  kChecked = 8,
  kDefault = 16,
  kActive = 32,
};

enum class Arrow { Up, Down, Left, Right };

// Edges only: raised (light top-left, dark bottom-right) or sunken.
void Bevel(HPS hps, const RECTL& r, const Palette& p, bool sunken, int thickness = 1);
// A push button's body: face, bevel, and for the default button a frame.
void Button(HPS hps, const RECTL& r, const Palette& p, unsigned state);
// The square of a check box with its mark when checked.
void CheckBox(HPS hps, const RECTL& box, const Palette& p, unsigned state);
// The circle of a radio button with its dot when checked.
void RadioButton(HPS hps, const RECTL& box, const Palette& p, unsigned state);
// A solid triangle centred in r.
void ArrowGlyph(HPS hps, const RECTL& r, Arrow dir, uint32_t color);
// A scroll-bar or spin button: a button with an arrow.
void ArrowButton(HPS hps, const RECTL& r, Arrow dir, const Palette& p, unsigned state);
// A window border `width` pixels wide; sizing borders get a second bevel.
void Frame(HPS hps, const RECTL& r, const Palette& p, int width, bool sizing);
// The title bar's background, in the active or inactive colour.
void TitleBarBackground(HPS hps, const RECTL& r, const Palette& p, bool active);
// A dotted focus rectangle (every second pixel).
void FocusRect(HPS hps, const RECTL& r, uint32_t color);
// A group box frame: an etched line (dark, then light) around r.
void GroupFrame(HPS hps, const RECTL& r, const Palette& p);

}  // namespace os2host::gpi::look

#endif  // OS2HOST_PMGPI_LOOK_H
