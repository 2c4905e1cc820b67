/*
 * Turns the text of a drive map into a table of 26 optional entries, and writes single entries
 * back as lines. ParseDriveMap cuts the text into lines, Tokenize cuts a line into words and notes
 * which were quoted, and the helpers read the kind, the directory and the key=value pairs. A line
 * with an error is reported and dropped whole, and parsing goes on with the next.
 * FormatDriveMapLine and FormatMountKey write what this reader accepts, so a change to quoting on
 * one side needs its match on the other.
 */
#include "host/doscalls/drivemap.h"

#include <cctype>
#include <cstdlib>

#include "host/doscalls/mounts.h"

namespace os2host {

namespace {

struct KindName {
  DriveKind kind;
  const char* name;
};
// Read in both directions, by DriveKindName and ParseDriveKind, so a kind added here can be both
// written and read.
constexpr KindName kKinds[] = {
    {DriveKind::kLocal, "local"},   {DriveKind::kRemote, "remote"},
    {DriveKind::kRemovable, "removable"}, {DriveKind::kPseudo, "pseudo"},
    {DriveKind::kNotReady, "notready"},   {DriveKind::kSwap, "swap"},
};

// CR counts as a blank, so a file with CR LF line ends leaves no stray CR on the last word of a
// line.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

struct Token {
  std::string text;
  bool quoted = false;
};

// The caller must have checked the character with isxdigit. Setting bit 0x20 folds upper case to
// lower: 'B' becomes 'b', which gives 11.
int HexDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10; }

// Splits a line into words; "..." keeps spaces, with \" \\ \n \r \t and
// \xHH inside (any other backslash stands for itself). A # at the start of a
// word begins a comment, so directories may contain '#'.
bool Tokenize(std::string_view line, std::vector<Token>* out, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    if (i >= line.size() || line[i] == '#') break;
    Token t;
    if (line[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash that starts no known escape falls through and is added as it stands; the
        // character after it is then read normally on the next turn.
        if (c == '\\' && i < line.size()) {
          const char e = line[i];
          if (e == '"' || e == '\\') {
            c = e;
            ++i;
          } else if (e == 'n' || e == 'r' || e == 't') {
            c = e == 'n' ? '\n' : e == 'r' ? '\r' : '\t';
            ++i;
          } else if (e == 'x' && i + 2 < line.size() && std::isxdigit(static_cast<unsigned char>(line[i + 1])) &&
                     std::isxdigit(static_cast<unsigned char>(line[i + 2]))) {
            // Two hex digits make one byte, not one character: \x41 gives 'A', and \xff gives a
            // byte that need not be valid UTF-8.
            c = static_cast<char>(HexDigit(line[i + 1]) * 16 + HexDigit(line[i + 2]));
            i += 3;
          }
        }
        t.text += c;
      }
      if (!closed) {
        *error = "unterminated quote";
        return false;
      }
      // Without this test "/a"b would silently become two words.
      if (i < line.size() && !IsSpace(line[i])) {
        *error = "text after a closing quote";
        return false;
      }
    } else {
      while (i < line.size() && !IsSpace(line[i])) t.text += line[i++];
    }
    out->push_back(std::move(t));
  }
  return true;
}

// Only "~" and "~/..." mean the home directory; "~name" is taken as a relative path below base.
// With HOME unset, "~/x" becomes "/x".
std::string ExpandDir(const std::string& dir, const std::string& base) {
  if (dir.empty() || dir[0] == '/') return dir;
  if (dir == "~" || dir.rfind("~/", 0) == 0) {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + dir.substr(1);
  }
  return base + "/" + dir;
}

}  // namespace

const char* DriveKindName(DriveKind kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return k.name;
  return "?";
}

std::optional<DriveKind> ParseDriveKind(std::string_view word) {
  for (const auto& k : kKinds)
    if (word == k.name) return k.kind;
  return std::nullopt;
}

// Takes digits and at most one suffix letter in either case: "12K" gives 12 << 10 = 12288. A sign,
// a blank or an empty text fails because the first character must be a digit.
std::optional<uint64_t> ParseByteCount(std::string_view text) {
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
  uint64_t value = 0;
  size_t i = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    // Tested before the multiplication, since unsigned arithmetic would wrap without notice.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (i == text.size()) return value;
  if (i + 1 != text.size()) return std::nullopt;
  int shift = 0;
  switch (std::toupper(static_cast<unsigned char>(text[i]))) {
    case 'K': shift = 10; break;
    case 'M': shift = 20; break;
    case 'G': shift = 30; break;
    case 'T': shift = 40; break;
    default: return std::nullopt;
  }
  // Refuses a count whose top bits the shift would drop. For T the largest count is UINT64_MAX >>
  // 40 = 16777215.
  if (value > (UINT64_MAX >> shift)) return std::nullopt;
  return value << shift;
}

// The pointer leads into this map, so it is good only while the map lives and the slot is
// unchanged.
const DriveMapEntry* DriveMap::Find(char letter) const {
  // Asked for every drive at every refresh: ASCII, not the locale.
  const int c = letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter;
  if (c < 'A' || c > 'Z') return nullptr;
  const auto& e = drives[static_cast<size_t>(c - 'A')];
  return e ? &*e : nullptr;
}

std::optional<char> DriveMap::SwapLetter() const {
  for (const auto& e : drives)
    if (e && e->kind == DriveKind::kSwap) return e->letter;
  return std::nullopt;
}

// Gives at most one complaint per failing line, with lines counted from 1. A null errors drops the
// complaints but not the checks.
DriveMap ParseDriveMap(std::string_view text, const std::string& base,
                       std::vector<DriveMapError>* errors) {
  DriveMap map;
  int line_no = 0;
  auto fail = [&](std::string message) {
    if (errors) errors->push_back({line_no, std::move(message)});
  };
  while (!text.empty()) {
    ++line_no;
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);

    std::vector<Token> tokens;
    std::string error;
    if (!Tokenize(line, &tokens, &error)) {
      fail(error);
      continue;
    }
    if (tokens.empty()) continue;

    const std::string& drive = tokens[0].text;
    if (tokens[0].quoted || drive.size() != 2 || drive[1] != ':' ||
        !std::isalpha(static_cast<unsigned char>(drive[0]))) {
      fail("expected a drive letter and a colon, found \"" + drive + "\"");
      continue;
    }
    DriveMapEntry e;
    e.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
    e.line = line_no;
    if (tokens.size() < 2) {
      fail(std::string("drive ") + e.letter + ": has no kind");
      continue;
    }
    // A quoted kind is refused like an unknown one, so "C: \"local\"" is an error.
    auto kind = tokens[1].quoted ? std::nullopt : ParseDriveKind(tokens[1].text);
    if (!kind) {
      fail("unknown kind \"" + tokens[1].text +
           "\" (local, remote, removable, pseudo, notready or swap)");
      continue;
    }
    e.kind = *kind;

    bool ok = true;
    for (size_t i = 2; i < tokens.size() && ok; ++i) {
      const Token& t = tokens[i];
      // A quoted word is a directory even when it holds '=', which is why the writer quotes such
      // names.
      size_t eq = t.quoted ? std::string::npos : t.text.find('=');
      if (eq == std::string::npos) {
        // The directory must be the third word: "C: local free=1 /c" is refused, and so is a
        // second directory.
        if (!e.dir.empty() || i != 2) {
          fail("unexpected \"" + t.text + "\" (one directory, then key=value)");
          ok = false;
        } else {
          e.dir = ExpandDir(t.text, base);
          while (e.dir.size() > 1 && e.dir.back() == '/') e.dir.pop_back();
        }
        continue;
      }
      std::string key = t.text.substr(0, eq);
      std::string value = t.text.substr(eq + 1);
      // An empty mount= or one on a swap drive is not taken here. It goes on to the number check
      // below and ends as an error.
      if (key == "mount" && e.kind != DriveKind::kSwap && !value.empty()) {
        e.mount = UnescapeMountText(value);
        continue;
      }
      // The value is parsed before the key is known, so "colour=red" is reported as a bad number
      // and "colour=5" as a key that does not apply.
      auto number = ParseByteCount(value);
      if (!number) {
        fail("bad number in \"" + t.text + "\"");
        ok = false;
      } else if (key == "free") {
        e.free = number;
      } else if (key == "total") {
        e.total = number;
      } else if (key == "used" && e.kind == DriveKind::kSwap) {
        e.used = number;
      } else if (key == "delay" && *number <= 600000) {
        e.delay_ms = static_cast<uint32_t>(*number);
      } else {
        fail("key \"" + key + "\" does not apply here");
        ok = false;
      }
    }
    if (!ok) continue;
    // The slot is filled only after the whole line has passed, so a failed line leaves its letter
    // free for a later one.
    auto& slot = map.drives[static_cast<size_t>(e.letter - 'A')];
    if (slot) {
      fail(std::string("drive ") + e.letter + ": is already mapped on line " +
           std::to_string(slot->line));
      continue;
    }
    slot = std::move(e);
  }
  return map;
}

// The result has no line end; the caller adds it after any FormatMountKey text. An empty dir
// leaves just the letter and the kind.
std::string FormatDriveMapLine(char letter, DriveKind kind, const std::string& dir) {
  std::string line;
  line += letter;
  line += ": ";
  line += DriveKindName(kind);
  if (!dir.empty()) {
    // Every byte the reader takes as a separator, a line end or a comment
    // goes inside quotes, and the control characters as escapes: a mount
    // point with a line break must not become a line of its own.
    bool plain = dir.find_first_of(" \t\"\\#=") == std::string::npos;
    for (unsigned char c : dir)
      if (c < 0x20 || c == 0x7f) plain = false;
    line += ' ';
    if (plain) {
      line += dir;
    } else {
      line += '"';
      for (char c : dir) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
          line += '\\';
          line += c;
        } else if (c == '\n' || c == '\r' || c == '\t') {
          line += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
        } else if (u < 0x20 || u == 0x7f) {
          // Two digits are written each time because the reader needs exactly two: 0x7f becomes
          // \x7f.
          static const char kHex[] = "0123456789abcdef";
          line += "\\x";
          line += kHex[u >> 4];
          line += kHex[u & 15];
        } else {
          line += c;
        }
      }
      line += '"';
    }
  }
  return line;
}

// The leading blank lets the result be appended straight to a line from FormatDriveMapLine.
std::string FormatMountKey(const std::string& source) { return " mount=" + EscapeMountText(source); }

}  // namespace os2host
