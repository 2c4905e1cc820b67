// Code page 850, the single-byte code page the program's text is in, and
// UTF-8, which the Linux side speaks: file names, text files, the display.
#ifndef OS2HOST_DOSCALLS_CP850_H
#define OS2HOST_DOSCALLS_CP850_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace os2host {

uint32_t Cp850ToUnicode(unsigned char c);
// One character of code page 850 for a Unicode code point; '?' if none.
unsigned char UnicodeToCp850(uint32_t cp);

std::string Cp850ToUtf8(std::string_view text);
// A character that code page 850 cannot spell, and a byte that is no part
// of a UTF-8 sequence, each become '?'.
std::string Utf8ToCp850(std::string_view text);

// The UTF-8 bytes of one character of code page 850 (1 to 3 of them).
struct Utf8Char {
  char bytes[3];
  uint8_t size;
};
const Utf8Char& Cp850Utf8(unsigned char c);

// Decodes the UTF-8 sequence at text[0..]: its code point and length, or
// false when the sequence is cut short by the end of `text` (a stream
// should wait for more) . A byte that starts no valid sequence decodes as
// U+FFFD with length 1.
bool DecodeUtf8Char(std::string_view text, uint32_t* cp, size_t* length);

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_CP850_H
