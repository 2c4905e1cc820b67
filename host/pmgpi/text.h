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

// WinDrawText on UTF-8 text; returns the number of bytes of `utf8` consumed.
LONG DrawTextUtf8(HPS hps, std::string_view utf8, RECTL* rect, LONG clr_fore, LONG clr_back, ULONG flags);
// GpiCharStringAt on UTF-8 text.
bool CharStringAtUtf8(HPS hps, POINTL at, std::string_view utf8);
// Width in pixels of the text in the PS's current font (mnemonic tildes not counted when asked).
LONG TextWidthUtf8(HPS hps, std::string_view utf8, bool mnemonic = false);

// The pixel columns (in the PS's x coordinates, right exclusive) that
// change when a one-line code page 850 text that WinDrawText draws in `rect`
// with the alignment of `flags` becomes another: one span for each run of
// characters that are not what they were at the same place, covering their
// cells and their ink in both texts, left to right, with the rows (top
// exclusive) of the line's box and of their ink. Empty when the two look
// alike. False when the PS has no font.
struct ColumnSpan {
  LONG left = 0;
  LONG right = 0;
  LONG bottom = 0;
  LONG top = 0;
};
bool ChangedTextColumns(HPS hps, std::string_view before, std::string_view after, const RECTL& rect, ULONG flags,
                        std::vector<ColumnSpan>* spans);
// The same in the font a new PS of a window has once its presentation-
// parameter font `pres_font` ("10.System Monospaced", null for none) is
// set, without making one: measured from the font's cached cells.
bool ChangedTextColumns(const char* pres_font, std::string_view before, std::string_view after, const RECTL& rect,
                        ULONG flags, std::vector<ColumnSpan>* spans);

}  // namespace os2host::gpi

#endif  // OS2HOST_PMGPI_TEXT_H
