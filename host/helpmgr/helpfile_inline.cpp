// Inline markup: a single pass over the text, no fixed buffers, so a block
// of any length reads in time proportional to it.
#include "host/helpmgr/helpfile_inline.h"

#include <algorithm>
#include <charconv>

namespace os2host::help {

void SourceText::Append(std::string_view piece, int line) {
  if (!text.empty()) text += ' ';
  starts.emplace_back(text.size(), line);
  text += piece;
}

int SourceText::LineAt(size_t offset) const {
  auto it = std::upper_bound(starts.begin(), starts.end(), offset,
                             [](size_t o, const std::pair<size_t, int>& s) { return o < s.first; });
  return it == starts.begin() ? (starts.empty() ? 0 : starts.front().second) : std::prev(it)->second;
}

namespace {

// Text with its escapes taken out.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

// Offset of the first "]]" at or after from that no backslash escapes.
size_t FindLinkEnd(std::string_view s, size_t from) {
  for (size_t i = from; i + 1 < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
      continue;
    }
    if (s[i] == ']' && s[i + 1] == ']') return i;
  }
  return std::string_view::npos;
}

bool ReadPanelId(std::string_view digits, uint16_t* id) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The end check refuses leftovers such as "12a"; empty digits already fail in from_chars. The id
  // is written only on success.
  if (ec != std::errc() || end != digits.data() + digits.size() || value < 1 || value > 65535) return false;
  *id = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

size_t FindKeySeparator(std::string_view s) {
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
      continue;
    }
    // In "F1 :: Help" this holds at offset 3. A separator at the very start never counts, since it
    // has no blank before it.
    if (s[i] == ':' && s[i + 1] == ':' && i > 0 && s[i - 1] == ' ' && (i + 2 == s.size() || s[i + 2] == ' '))
      return i;
  }
  return std::string_view::npos;
}

Spans ParseInline(const SourceText& source, const std::function<void(int, std::string)>& report,
                  const std::function<void(size_t, int)>& linkLine) {
  std::string_view s = source.text;
  Spans spans;
  std::string run;
  bool strong = false;
  size_t strongAt = 0;
  auto flush = [&] {
    if (run.empty()) return;
    Span::Kind kind = strong ? Span::Kind::Strong : Span::Kind::Text;
    // An empty strong stretch leaves two neighbours of one kind, which merge: "a****b" becomes the
    // single Text span "ab".
    if (!spans.empty() && spans.back().kind == kind) {
      spans.back().text += run;
    } else {
      spans.push_back(Span{kind, std::move(run), 0});
    }
    run.clear();
  };
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\\') {
      run += i + 1 < s.size() ? s[++i] : '\\';
    } else if (c == '*' && i + 1 < s.size() && s[i + 1] == '*') {
      flush();
      strong = !strong;
      // A closing '**' sets this too, but it is read only if strong is still on at the end, and
      // then it marks the opener.
      strongAt = i;
      ++i;
    } else if (c == '[' && i + 1 < s.size() && s[i + 1] == '[') {
      size_t end = FindLinkEnd(s, i + 2);
      std::string_view inner = end == std::string_view::npos ? std::string_view() : s.substr(i + 2, end - i - 2);
      size_t bar = inner.find('|');
      uint16_t target = 0;
      if (end == std::string_view::npos || !ReadPanelId(inner.substr(0, bar), &target)) {
        report(source.LineAt(i), "a link reads [[PANEL]] or [[PANEL|text]]");
        // Only the brackets become text. The scan goes on right after them, so markup inside the
        // broken link still counts.
        run += "[[";
        ++i;
        continue;
      }
      flush();
      std::string label = bar == std::string_view::npos ? std::string() : Unescape(inner.substr(bar + 1));
      spans.push_back(Span{Span::Kind::Link, std::move(label), target});
      linkLine(spans.size() - 1, source.LineAt(i));
      // This is the second ']'; the loop's own step moves past it.
      i = end + 1;
    } else {
      run += c;
    }
  }
  flush();
  if (strong) report(source.LineAt(strongAt), "'**' is not closed");
  return spans;
}

}  // namespace os2host::help
