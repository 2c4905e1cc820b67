/*
 * Splits a control or menu text at its tab and resolves its "~" marks byte by byte; MnemonicChar
 * and SameShownText both build on ParseMnemonic, so display, keys and comparison agree on what a
 * mark means.
 */
#include "host/pmwin/control_text.h"

#include <cctype>

namespace os2host {

MnemonicText ParseMnemonic(std::string_view text) {
  MnemonicText out;
  out.shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '~') {
      out.shown += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '~') {
      out.shown += '~';
      ++i;
    } else if (i + 1 < text.size() && out.underline < 0) {
      // The next character to be shown gets the underline, so "S~top" gives 1. Later or trailing
      // marks are dropped.
      out.underline = static_cast<int>(out.shown.size());
    }
  }
  return out;
}

char MnemonicChar(std::string_view text) {
  MnemonicText m = ParseMnemonic(text);
  if (m.underline < 0) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(m.shown[m.underline])));
}

// Both views point into text, so its storage must outlive them.
std::pair<std::string_view, std::string_view> SplitKeyText(std::string_view text) {
  size_t tab = text.find('\t');
  if (tab == std::string_view::npos) return {text, {}};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

bool SameShownText(std::string_view a, std::string_view b) {
  std::string x = ParseMnemonic(SplitKeyText(a).first).shown;
  std::string y = ParseMnemonic(SplitKeyText(b).first).shown;
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(x[i])) != std::tolower(static_cast<unsigned char>(y[i]))) return false;
  }
  return true;
}

}  // namespace os2host
