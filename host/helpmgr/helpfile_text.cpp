// Characters of a help library: UTF-8 in, code page 850 out, and the
// case-blind order of index terms.
#include "host/helpmgr/helpfile.h"
#include "host/pmgpi/fonts.h"
#include "host/pmwin/wm.h"

namespace os2host::help {

namespace {

// Length of the sequence a lead byte starts, 0 for a byte that starts none.
size_t SequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// Unicode folded to lower case for the characters code page 850 has.
uint32_t FoldCase(unsigned char c) {
  uint32_t u = gpi::Cp850ToUnicode(c);
  if (u >= 'A' && u <= 'Z') return u + 0x20;
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return u + 0x20;
  return u;
}

}  // namespace

std::string Utf8LineToCp850(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    size_t n = SequenceLength(c);
    if (n == 1) {
      bool control = c < 0x20 && c != '\t';
      out += control || c == 0x7F ? kReplacementChar : static_cast<char>(c);
      ++i;
      continue;
    }
    if (n == 0) {
      out += kReplacementChar;
      ++i;
      continue;
    }
    uint32_t cp = c & (0x7F >> n);
    size_t k = 1;
    for (; k < n && i + k < in.size(); ++k) {
      unsigned char cc = static_cast<unsigned char>(in[i + k]);
      if ((cc & 0xC0) != 0x80) break;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // A cut-off sequence is one fault: the bytes that began it are skipped,
    // and the byte that broke it is read again on its own.
    bool whole = k == n;
    bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (!whole || overlong || surrogate || cp > 0x10FFFF) {
      out += kReplacementChar;
      i += whole ? n : k;
      continue;
    }
    i += n;
    if (cp == 0xFEFF) continue;  // a byte-order mark carries no text
    out += static_cast<char>(UnicodeToCp850(cp));
  }
  return out;
}

bool TermLess(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    uint32_t x = FoldCase(static_cast<unsigned char>(a[i]));
    uint32_t y = FoldCase(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

}  // namespace os2host::help
