// Text drawing for code inside the host (controls, frames): the same layout
// as WinDrawText and GpiCharStringAt, on Unicode text given as UTF-8.
#ifndef OS2HOST_PMGPI_TEXT_H
#define OS2HOST_PMGPI_TEXT_H

#include <string>
#include <string_view>
#include <vector>

#include "os2def.h"

namespace os2host::gpi {

// UTF-8 to code points; a malformed sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
// Code page 850 bytes to code points.
std::u32string DecodeCp850(std::string_view cp850);

// WinDrawText on UTF-8 text; returns the number of bytes of `utf8` consumed.
LONG DrawTextUtf8(HPS hps, std::string_view utf8, RECTL* rect, LONG clr_fore, LONG clr_back, ULONG flags);
// GpiCharStringAt on UTF-8 text.
bool CharStringAtUtf8(HPS hps, POINTL at, std::string_view utf8);
// Width in pixels of the text in the PS's current font (mnemonic tildes not counted when asked).
LONG TextWidthUtf8(HPS hps, std::string_view utf8, bool mnemonic = false);

// Where WinDrawText puts each character of a one-line code page 850 text in
// `rect` with the horizontal alignment of `flags`: the pixels from left to
// right (exclusive) that the character's cell and its ink cover, in the
// PS's x coordinates. False when the PS has no font.
struct CharSpan {
  LONG pen = 0;    // where the character starts
  LONG left = 0;   // its cell and ink together
  LONG right = 0;
};
bool TextSpans(HPS hps, std::string_view cp850, const RECTL& rect, ULONG flags, std::vector<CharSpan>* spans);

}  // namespace os2host::gpi

#endif  // OS2HOST_PMGPI_TEXT_H
