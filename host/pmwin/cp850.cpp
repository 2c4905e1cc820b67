// Code page 850 text to UTF-8 and back, for the driver's side of the
// clipboard and the transcript.
#include <map>

#include "host/pmgpi/fonts.h"
#include "host/pmwin/wm.h"

namespace os2host {

std::string Cp850ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    uint32_t u = gpi::Cp850ToUnicode(c);
    // Writes one, two or three bytes by the size of the code point: 0xE9 becomes 0xC3 0xA9. Four
    // are not needed for the characters of this code page.
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

unsigned char UnicodeToCp850(uint32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  // The reverse table is built from the forward one on the first call that needs it, so both
  // directions stay in step.
  static const std::map<uint32_t, unsigned char> reverse = [] {
    std::map<uint32_t, unsigned char> m;
    for (int c = 0x80; c < 0x100; ++c) m[gpi::Cp850ToUnicode(static_cast<unsigned char>(c))] = static_cast<unsigned char>(c);
    return m;
  }();
  auto it = reverse.find(cp);
  // Characters the code page lacks become '?'.
  return it == reverse.end() ? '?' : it->second;
}

std::string Utf8ToCp850(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    uint32_t cp;
    size_t n;
    if (c < 0x80) {
      cp = c;
      n = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      n = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      n = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      n = 4;
    } else {
      out += '?';
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text gives one '?' and ends the conversion, which also
    // keeps the loop below inside the text.
    if (i + n > text.size()) {
      out += '?';
      break;
    }
    bool ok = true;
    for (size_t k = 1; k < n; ++k) {
      unsigned char cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out += ok ? static_cast<char>(UnicodeToCp850(cp)) : '?';
    // After a bad sequence only its first byte is skipped and the rest is read afresh: 0xC3 0x41
    // gives "?A".
    i += ok ? n : 1;
  }
  return out;
}

}  // namespace os2host
