/*
 * Reads profile text into applications, keys and byte values, edits them in memory, and writes
 * them out again. ParseProfile goes line by line and stores through ProfileData::Set, so a
 * repeated [application] adds to the first one and a repeated key keeps its place but takes the
 * later value. FormatProfile picks quoted text or hex from the bytes of a value, in forms that
 * ParseProfile reads. The vectors and their NameIndex must change together: Set pushes the item
 * that FindOrAdd has just counted, and a deletion rebuilds the index because later positions move
 * down.
 */
#include "host/pmshapi/profile_text.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace os2host {

// The pointer leads into apps, so it holds only until a Set or a deletion moves the elements; the
// same goes for the value pointer from Find.
const ProfileData::App* ProfileData::FindApp(std::string_view app) const {
  size_t i = app_index.Find(apps, app);
  return i == NameIndex::npos ? nullptr : &apps[i];
}

const std::string* ProfileData::Find(std::string_view app, std::string_view key) const {
  const App* a = FindApp(app);
  if (!a) return nullptr;
  size_t i = a->key_index.Find(a->keys, key);
  return i == NameIndex::npos ? nullptr : &a->keys[i].value;
}

void ProfileData::Set(std::string_view app, std::string_view key, std::string value) {
  size_t ai = app_index.FindOrAdd(apps, app);
  // FindOrAdd has already entered this name at position apps.size(), so the push must follow at
  // once, with the same name.
  if (ai == apps.size()) apps.push_back(App{std::string(app), {}, {}});
  // Taken only after the push, which may move the whole vector.
  App& a = apps[ai];
  size_t ki = a.key_index.FindOrAdd(a.keys, key);
  if (ki == a.keys.size()) a.keys.push_back({std::string(key), std::move(value)});
  else a.keys[ki].value = std::move(value);
}

bool ProfileData::DeleteKey(std::string_view app, std::string_view key) {
  size_t ai = app_index.Find(apps, app);
  if (ai == NameIndex::npos) return false;
  App& a = apps[ai];
  size_t ki = a.key_index.Find(a.keys, key);
  if (ki == NameIndex::npos) return false;
  a.keys.erase(a.keys.begin() + static_cast<std::ptrdiff_t>(ki));
  // The index stores positions, and the erase moved each later key down by one.
  a.key_index.Rebuild(a.keys);
  // An application lives only as long as it has keys, as on the original.
  if (a.keys.empty()) {
    // This destroys the application that `a` refers to, so `a` must not be used from here on.
    apps.erase(apps.begin() + static_cast<std::ptrdiff_t>(ai));
    app_index.Rebuild(apps);
  }
  return true;
}

bool ProfileData::DeleteApp(std::string_view app) {
  size_t ai = app_index.Find(apps, app);
  if (ai == NameIndex::npos) return false;
  apps.erase(apps.begin() + static_cast<std::ptrdiff_t>(ai));
  app_index.Rebuild(apps);
  return true;
}

namespace {

// Only spaces and tabs count as blank here; ParseProfile takes off a line's trailing '\r' itself
// before trimming.
std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}
std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted string at the start of s (s[0] == '"'); the rest after the closing
// quote goes to *rest. nullopt with *problem when it does not read.
std::optional<std::string> ReadQuoted(std::string_view s, std::string_view* rest, std::string* problem) {
  std::string out;
  size_t i = 1;
  for (; i < s.size() && s[i] != '"'; ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    // A backslash as the last character leaves the loop with i at the end, and is then reported as
    // an unclosed quote.
    if (++i >= s.size()) break;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case '0': out += '\0'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // The digits stand at i + 1 and i + 2, and a missing one counts as a bad digit. For \x41,
        // hi is 4 and lo is 1, giving 65, 'A'.
        int hi = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
        int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
          *problem = "\\x needs two hex digits";
          return std::nullopt;
        }
        out += static_cast<char>(hi * 16 + lo);
        // Stops on the second digit; the loop's own ++i then steps past it.
        i += 2;
        break;
      }
      default:
        *problem = std::string("unknown escape \\") + s[i];
        return std::nullopt;
    }
  }
  if (i >= s.size()) {
    *problem = "a quote is not closed";
    return std::nullopt;
  }
  *rest = s.substr(i + 1);
  return out;
}

// Hex lines may end in a comment (the writer puts the bytes as text there).
std::string_view HexPart(std::string_view s) { return s.substr(0, s.find(';')); }

// Digits must pair up within each blank-separated token: "0A0b 0c" gives three bytes, while "1 2"
// fails. On failure *out may already hold the bytes before the bad token, so callers pass a fresh
// string and drop it.
bool AppendHex(std::string_view s, std::string* out) {
  s = Trim(HexPart(s));
  while (!s.empty()) {
    size_t end = s.find_first_of(" \t");
    std::string_view tok = s.substr(0, end);
    if (tok.size() % 2 != 0) return false;
    for (size_t i = 0; i < tok.size(); i += 2) {
      int hi = HexDigit(tok[i]), lo = HexDigit(tok[i + 1]);
      if (hi < 0 || lo < 0) return false;
      out->push_back(static_cast<char>(hi * 16 + lo));
    }
    s = end == std::string_view::npos ? std::string_view() : TrimLeft(s.substr(end));
  }
  return true;
}

// Tells whether an indented line continues a hex value. It does not ask for pairs: "02 abc"
// passes, so that AppendHex then refuses it and the value is dropped, instead of the line being
// taken for a key.
bool OnlyHex(std::string_view s) {
  s = Trim(HexPart(s));
  if (s.empty()) return false;
  for (char c : s)
    if (c != ' ' && c != '\t' && HexDigit(c) < 0) return false;
  return true;
}

}  // namespace

ParsedProfile ParseProfile(std::string_view text) {
  ParsedProfile out;
  // The writer escapes zero bytes, so a raw one means that this is no profile text.
  if (text.find('\0') != std::string_view::npos) {
    out.kind = ParsedProfile::Kind::kNotProfile;
    out.problem = "binary data";
    return out;
  }
  std::string app;
  bool in_app = false;
  // The hex value that indented lines continue, while there is one.
  std::string pending_key;
  // An optional, because "hex:" with no bytes yet is a value too, and differs from having none
  // open.
  std::optional<std::string> pending_hex;
  // Stores under the current `app`, so it has to run before a header changes that name.
  auto flush = [&] {
    if (pending_hex) out.data.Set(app, pending_key, std::move(*pending_hex));
    pending_hex.reset();
  };
  // Only the first bad line is kept for the report; later ones are skipped without changing it.
  auto bad = [&](int line, std::string problem) {
    if (out.kind == ParsedProfile::Kind::kProfile) {
      out.kind = ParsedProfile::Kind::kDamaged;
      out.bad_line = line;
      out.problem = std::move(problem);
    }
  };

  int number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string_view line = Trim(raw);
    // Skipped before the flush below, so blank lines and comments may stand between the lines of
    // one hex value.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;

    // raw[0] exists, since the trimmed line is not empty.
    bool indented = raw[0] == ' ' || raw[0] == '\t';
    if (pending_hex && indented && OnlyHex(line)) {
      std::string more;
      if (!AppendHex(line, &more)) {
        // A value with a hole in it is not the value: it goes, and the file
        // is kept aside as damaged.
        pending_hex.reset();
        bad(number, "hex digits come in pairs");
        continue;
      }
      *pending_hex += more;
      continue;
    }
    flush();

    if (line[0] == '[') {
      std::string name;
      std::string problem;
      if (line.size() > 1 && line[1] == '"') {
        std::string_view rest;
        std::optional<std::string> q = ReadQuoted(line.substr(1), &rest, &problem);
        if (!q || Trim(rest) != "]") {
          if (!in_app) return {ParsedProfile::Kind::kNotProfile, {}, number, "no [application] first"};
          bad(number, q ? "text after the application name" : problem);
          // Otherwise the keys that follow would be filed under the previous application.
          in_app = false;
          continue;
        }
        name = *q;
      } else if (line.back() == ']') {
        name = std::string(Trim(line.substr(1, line.size() - 2)));
      }
      // A header without its closing ']', such as "[B", leaves the name empty and ends up here as
      // well.
      if (name.empty() || name.find('\0') != std::string::npos) {
        if (!in_app) return {ParsedProfile::Kind::kNotProfile, {}, number, "no [application] first"};
        bad(number, "an application needs a name");
        in_app = false;
        continue;
      }
      // Only the name is noted. The application enters out.data with its first Set, so a header
      // without keys leaves nothing behind.
      app = name;
      in_app = true;
      continue;
    }

    if (!in_app) {
      // Before the first application only a profile's comments may stand;
      // anything else is some other kind of file.
      if (out.data.apps.empty() && out.kind == ParsedProfile::Kind::kProfile)
        return {ParsedProfile::Kind::kNotProfile, {}, number, "no [application] first"};
      bad(number, "a key outside an application");
      continue;
    }

    std::string key;
    std::string_view rest;
    std::string problem;
    if (line[0] == '"') {
      std::optional<std::string> q = ReadQuoted(line, &rest, &problem);
      if (!q) {
        bad(number, problem);
        continue;
      }
      key = *q;
      rest = TrimLeft(rest);
      if (rest.empty() || rest[0] != '=') {
        bad(number, "'=' missing after the key");
        continue;
      }
    } else {
      // The first '=' ends a bare key, so a key that contains one has to be quoted.
      size_t eq = line.find('=');
      if (eq == std::string_view::npos) {
        bad(number, "'=' missing after the key");
        continue;
      }
      key = std::string(Trim(line.substr(0, eq)));
      // Keeps the '=' at the front, as the quoted branch does, so that one substr(1) below serves
      // both.
      rest = line.substr(eq);
    }
    // Raw zeros were refused at the start, so one in a key can only come from an escape.
    if (key.empty() || key.find('\0') != std::string::npos) {
      bad(number, "a key needs a name");
      continue;
    }
    rest = Trim(rest.substr(1));
    if (!rest.empty() && rest[0] == '"') {
      std::string_view after;
      std::optional<std::string> value = ReadQuoted(rest, &after, &problem);
      if (!value || !Trim(after).empty()) {
        bad(number, value ? "text after the value" : problem);
        continue;
      }
      out.data.Set(app, key, std::move(*value));
    } else if (rest.size() >= 4 && (rest.substr(0, 4) == "hex:" || rest.substr(0, 4) == "HEX:")) {
      std::string bytes;
      if (!AppendHex(rest.substr(4), &bytes)) {
        bad(number, "hex digits come in pairs");
        continue;
      }
      // Not stored yet, as indented lines may still add bytes; flush stores it once another kind
      // of line or the end of the text comes.
      pending_key = key;
      pending_hex = std::move(bytes);
    } else {
      bad(number, "a value is \"text\" or hex: bytes");
    }
  }
  // A hex value on the last lines has no later line to flush it.
  flush();
  return out;
}

namespace {

// True when the name can stand bare. Outer spaces would be trimmed on reading, a leading '"', '[',
// ';' or '#' would give the line another meaning, and an '=' would cut a key short.
bool PlainName(const std::string& s, bool key) {
  if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
  if (s.front() == '"' || s.front() == '[' || s.front() == ';' || s.front() == '#') return false;
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7e || c == ']' || (key && c == '=')) return false;
  return true;
}

void AppendQuoted(std::string* out, std::string_view s) {
  *out += '"';
  for (size_t i = 0; i < s.size(); ++i) {
    // Unsigned, so that bytes from 0x80 up compare and print as 80 to ff and not as negative
    // numbers.
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\\' || c == '"') {
      *out += '\\';
      *out += static_cast<char>(c);
    } else if (c == 0 && i + 1 == s.size()) {
      *out += "\\0";
    } else if (c < 0x20 || c > 0x7e) {
      // An escape takes four characters and the terminator.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      *out += hex;
    } else {
      *out += static_cast<char>(c);
    }
  }
  *out += '"';
}

// Text that a person reads as text: printable ASCII, perhaps with the one
// terminating zero that string values carry.
bool IsText(const std::string& v) {
  size_t n = v.size();
  // Just one zero is set aside: "ab\0" is text, "ab\0\0" goes out as hex. An empty value is text
  // and is written as "".
  if (n > 0 && v[n - 1] == '\0') --n;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(v[i]);
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

void AppendName(std::string* out, const std::string& name, bool key) {
  if (PlainName(name, key)) *out += name;
  else AppendQuoted(out, name);
}

}  // namespace

std::string FormatProfile(const ProfileData& data) {
  std::string out =
      "; os2host profile. [application] sections of key = value lines; a value is\n"
      "; \"text\" (escapes \\\\ \\\" \\0 \\n \\r \\t \\xHH) or hex: bytes. See the README.\n";
  static const char kDigits[] = "0123456789abcdef";
  for (const ProfileData::App& app : data.apps) {
    out += "\n[";
    AppendName(&out, app.name, false);
    out += "]\n";
    for (const ProfileData::Key& key : app.keys) {
      AppendName(&out, key.name, true);
      out += " = ";
      const std::string& v = key.value;
      if (IsText(v)) {
        AppendQuoted(&out, v);
        out += '\n';
        continue;
      }
      out += "hex:";
      // Up to sixteen bytes stay on the key's own line, with no text beside them.
      if (v.size() <= 16) {
        for (unsigned char c : v) {
          out += ' ';
          out += kDigits[c >> 4];
          out += kDigits[c & 15];
        }
        out += '\n';
        continue;
      }
      // Sixteen bytes a line, each line with its text beside it, as a dump.
      for (size_t line = 0; line < v.size(); line += 16) {
        std::string text;
        // With the space before each byte this makes an indent of two, and the parser needs an
        // indent to take the line as a continuation.
        out += "\n ";
        for (size_t i = line; i < line + 16; ++i) {
          if (i >= v.size()) {
            // Fills the place of a missing byte so that the text column lines up: 165 bytes leave
            // 5 on the last line and 11 such gaps.
            out += "   ";
            continue;
          }
          unsigned char c = static_cast<unsigned char>(v[i]);
          out += ' ';
          out += kDigits[c >> 4];
          out += kDigits[c & 15];
          text += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '.';
        }
        // The parser cuts a hex line at its first ';', so the text after it may hold anything
        // printable, even another ';'.
        out += "  ; ";
        out += text;
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace os2host
