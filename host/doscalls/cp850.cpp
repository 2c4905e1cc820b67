/*
 * Converts text between code page 850 and UTF-8 by way of Unicode code points. kHigh is the one
 * source of the mapping; the table of UTF-8 bytes and the reverse table sorted by code point are
 * both built from it on first use. Both string converters return pure ASCII unchanged. Otherwise
 * Cp850ToUtf8 appends one table entry per byte, while Utf8ToCp850 decodes a sequence at a time and
 * searches the reverse table, writing '?' where nothing matches.
 */
#include "host/doscalls/cp850.h"

#include <algorithm>
#include <array>
#include <utility>

namespace os2host {

namespace {

// 0x80..0xFF; below 0x80 the code page is ASCII.
constexpr uint16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

std::array<Utf8Char, 256> MakeUtf8Table() {
  std::array<Utf8Char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const uint32_t u = Cp850ToUnicode(static_cast<unsigned char>(c));
    Utf8Char& e = t[c];
    if (u < 0x80) {
      e = {{static_cast<char>(u)}, 1};
    } else if (u < 0x800) {
      // For example 0xE9 becomes 0xC3 0xA9: the top bits, 3, go in the first byte and the low six,
      // 0x29, in the second.
      e = {{static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))}, 2};
    } else {
      // Three bytes are enough, as no entry of kHigh reaches 0x10000.
      e = {{static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
            static_cast<char>(0x80 | (u & 0x3F))},
           3};
    }
  }
  return t;
}

// Sorted by code point, for the way back.
std::array<std::pair<uint32_t, unsigned char>, 128> MakeReverse() {
  std::array<std::pair<uint32_t, unsigned char>, 128> r{};
  for (int c = 0x80; c < 0x100; ++c) r[c - 0x80] = {kHigh[c - 0x80], static_cast<unsigned char>(c)};
  std::sort(r.begin(), r.end());
  return r;
}

}  // namespace

uint32_t Cp850ToUnicode(unsigned char c) { return c < 0x80 ? c : kHigh[c - 0x80]; }

const Utf8Char& Cp850Utf8(unsigned char c) {
  static const std::array<Utf8Char, 256> table = MakeUtf8Table();
  return table[c];
}

unsigned char UnicodeToCp850(uint32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  static const auto reverse = MakeReverse();
  // Pairs compare by code point first, and the stored bytes are all 0x80 or more, so {cp, 0} lands
  // just before a match.
  auto it = std::lower_bound(reverse.begin(), reverse.end(), std::pair<uint32_t, unsigned char>{cp, 0});
  return it != reverse.end() && it->first == cp ? it->second : '?';
}

namespace {

// Both spell the first 128 characters alike, and most texts (titles, the
// transcript, file names) have nothing else.
bool Ascii(std::string_view text) {
  // Read as unsigned char: where char is signed, bytes from 0x80 up would be negative and pass for
  // ASCII.
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::string Cp850ToUtf8(std::string_view text) {
  if (Ascii(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    const Utf8Char& u = Cp850Utf8(c);
    out.append(u.bytes, u.size);
  }
  return out;
}

bool DecodeUtf8Char(std::string_view text, uint32_t* cp, size_t* length) {
  // The caller must pass at least one byte, since text[0] is read without a check.
  const unsigned char c = static_cast<unsigned char>(text[0]);
  size_t n;
  uint32_t v;
  if (c < 0x80) {
    *cp = c;
    *length = 1;
    return true;
  } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
    n = 2;
    v = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    v = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
    n = 4;
    v = c & 0x07;
  } else {
    *cp = 0xFFFD;
    *length = 1;
    return true;
  }
  for (size_t k = 1; k < n; ++k) {
    // Bytes are checked in order, so false means that those present were all continuation bytes.
    if (k >= text.size()) return false;
    const unsigned char cc = static_cast<unsigned char>(text[k]);
    if ((cc & 0xC0) != 0x80) {
      *cp = 0xFFFD;
      *length = 1;
      return true;
    }
    // Six bits come in per byte: E2 82 AC goes from 2 to 0x82 to 0x20AC.
    v = (v << 6) | (cc & 0x3F);
  }
  // Overlong forms and surrogates spell nothing.
  static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // E0 80 80 gives 0, below the 0x800 that three bytes must reach. The length stays n, so the
  // whole sequence is replaced at once.
  if (v < kMin[n] || (v >= 0xD800 && v < 0xE000) || v > 0x10FFFF) v = 0xFFFD;
  *cp = v;
  *length = n;
  return true;
}

std::string Utf8ToCp850(std::string_view text) {
  if (Ascii(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp;
    size_t n;
    // A sequence cut off by the end of the text becomes a single '?', however many of its bytes
    // are there.
    if (!DecodeUtf8Char(text.substr(i), &cp, &n)) {
      out += '?';
      break;
    }
    out += static_cast<char>(UnicodeToCp850(cp));
    i += n;
  }
  return out;
}

}  // namespace os2host
