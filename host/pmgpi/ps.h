// Presentation spaces as the window manager makes them.
//
// A presentation space draws into the framebuffer of a top-level window. The
// window manager says where the window sits in that framebuffer and which
// rectangles of it the window may touch (its visible part, or the update
// region while it paints); the engine never draws outside them. Coordinates
// given to the Gpi calls are the window's own, origin at its lower left.
#ifndef OS2HOST_PMGPI_PS_H
#define OS2HOST_PMGPI_PS_H

#include <cstdint>
#include <functional>
#include <vector>

#include "os2def.h"
#include "host/pmgpi/framebuffer.h"

namespace os2host::gpi {

// A presentation space drawing into *fb. `origin`: the window's lower-left corner in framebuffer
// coordinates (PM: origin at the framebuffer's lower left). `clip`: rectangles in framebuffer
// coordinates; nothing is drawn outside their union. hwnd: the window it belongs to (0 for memory PS).
HPS CreatePS(Framebuffer* fb, POINTL origin, std::vector<RECTL> clip, HWND hwnd);
void SetPSClip(HPS hps, POINTL origin, std::vector<RECTL> clip);
bool DestroyPS(HPS hps);
HWND WindowOfPS(HPS hps);
void ForgetFramebuffer(Framebuffer* fb);  // the window manager frees fb: its PSs become invalid
// Presentation-parameter font "10.System Monospaced" -> select as the PS's current font. false if unknown.
bool SetPSFontFromPresParam(HPS hps, const char* size_dot_face);
// Copy pixels inside the framebuffer (for WinScrollWindow). `src` in framebuffer coordinates; the
// copy lands at src moved by (dx, dy) and only inside `clip`.
void BlitWithin(Framebuffer* fb, RECTL src, int dx, int dy, const std::vector<RECTL>& clip);

// Resets a PS's attributes to their defaults (colour, back colour, mixes, font, position), as a
// cached PS is handed out again.
void ResetPSAttributes(HPS hps);

// The window system's colours (SYSCLR_*, -50 to -10) as 0x00RRGGBB. The window manager may install
// its own source; without one the engine uses the standard scheme.
void SetSysColorSource(std::function<uint32_t(LONG sysclr)> source);

}  // namespace os2host::gpi

#endif  // OS2HOST_PMGPI_PS_H
