/*
 * Turns the key words of a script into keystrokes of virtual key, character and KC_ flags. An
 * unquoted word is one key name with optional modifiers, while quoted text is split into code
 * points, one stroke for each. Both paths share the same UTF-8 decoder, and the first bad name
 * stops the parse with a reason.
 */
#include "host/drivers/headless/keys.h"

#include <cctype>

#include "os2/pmwinbase.h"

namespace os2host::headless {

namespace {

struct NamedKey {
  const char* name;
  uint16_t vk;
  uint32_t ch;  // the character the key types as well, or 0
};

// Keys that type a character carry it as well, as the keyboard does: a
// dialog sees Enter both as VK_NEWLINE and as a carriage return.
const NamedKey kNamedKeys[] = {
    {"enter", VK_NEWLINE, '\r'},   {"esc", VK_ESC, 0x1b},       {"escape", VK_ESC, 0x1b},
    {"tab", VK_TAB, '\t'},         {"space", VK_SPACE, ' '},    {"backspace", VK_BACKSPACE, 8},
    {"up", VK_UP, 0},              {"down", VK_DOWN, 0},        {"left", VK_LEFT, 0},
    {"right", VK_RIGHT, 0},        {"home", VK_HOME, 0},        {"end", VK_END, 0},
    {"pageup", VK_PAGEUP, 0},      {"pgup", VK_PAGEUP, 0},      {"pagedown", VK_PAGEDOWN, 0},
    {"pgdn", VK_PAGEDOWN, 0},      {"insert", VK_INSERT, 0},    {"ins", VK_INSERT, 0},
    {"delete", VK_DELETE, 0},      {"del", VK_DELETE, 0},       {"break", VK_BREAK, 0},
    {"pause", VK_PAUSE, 0},        {"printscreen", VK_PRINTSCRN, 0},
    {"padenter", VK_ENTER, '\r'},
};

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 0x7f can be where char is signed.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Decodes one UTF-8 sequence at *i; a malformed byte is taken as Latin-1 so
// that nothing typed is ever lost.
uint32_t NextCodePoint(std::string_view s, size_t* i) {
  const auto b = static_cast<unsigned char>(s[*i]);
  // n is the number of continuation bytes the lead byte promises; 0 covers ASCII and bytes that
  // cannot lead.
  const size_t n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 0;
  if (n == 0 || *i + n >= s.size()) {
    ++*i;
    return b;
  }
  // Keeps the payload bits of the lead byte. For C3 A9, n is 1, so C3 & 1f gives 3, and (3 << 6) |
  // 29 gives E9.
  uint32_t cp = b & (0x3f >> n);
  for (size_t k = 1; k <= n; ++k) {
    const auto c = static_cast<unsigned char>(s[*i + k]);
    if ((c & 0xc0) != 0x80) {
      // Only the lead byte is consumed, so the bytes after it are decoded afresh.
      ++*i;
      return b;
    }
    cp = (cp << 6) | (c & 0x3f);
  }
  *i += n + 1;
  return cp;
}

}  // namespace

// Writes *key only on success. Modifiers, function keys and named keys ignore case; a single
// character keeps its own.
bool ParseKeyName(std::string_view name, KeyStroke* key, std::string* reason) {
  KeyStroke k;
  uint16_t mods = 0;
  std::string_view rest = name;
  // Modifiers come first; the key itself may be '+' ("Ctrl++").
  for (;;) {
    const size_t plus = rest.find('+');
    // A '+' that is first or last in the rest separates nothing. "Ctrl++" leaves "+", which is
    // then the key.
    if (plus == std::string_view::npos || plus == 0 || plus + 1 >= rest.size()) break;
    const std::string mod = Lower(rest.substr(0, plus));
    if (mod == "ctrl" || mod == "control")
      mods |= KC_CTRL;
    else if (mod == "shift")
      mods |= KC_SHIFT;
    else if (mod == "alt")
      mods |= KC_ALT;
    else {
      *reason = "unknown modifier " + std::string(rest.substr(0, plus)) + " in " + std::string(name);
      return false;
    }
    rest = rest.substr(plus + 1);
  }
  if (rest.empty()) {
    *reason = "no key in " + std::string(name);
    return false;
  }

  const std::string lower = Lower(rest);
  if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f' &&
      lower.find_first_not_of("0123456789", 1) == std::string::npos) {
    // At most two digits get here, so stoi cannot overflow. "f13" falls through and ends as an
    // unknown key.
    const int n = std::stoi(lower.substr(1));
    if (n >= 1 && n <= 12) {
      k.vk = static_cast<uint16_t>(VK_F1 + n - 1);
      k.flags = KC_VIRTUALKEY | mods;
      *key = k;
      return true;
    }
  }
  for (const NamedKey& nk : kNamedKeys) {
    if (lower != nk.name) continue;
    k.vk = nk.vk;
    k.ch = nk.ch;
    // Shift+Tab is its own key on this platform.
    if (k.vk == VK_TAB && (mods & KC_SHIFT)) k.vk = VK_BACKTAB;
    k.flags = static_cast<uint16_t>(KC_VIRTUALKEY | (k.ch ? KC_CHAR : 0) | mods);
    *key = k;
    return true;
  }
  size_t i = 0;
  const uint32_t cp = NextCodePoint(rest, &i);
  // Anything longer than one code point is no key.
  if (i != rest.size()) {
    *reason = "unknown key " + std::string(name);
    return false;
  }
  k.ch = cp;
  if ((mods & KC_SHIFT) && cp >= 'a' && cp <= 'z') k.ch = cp - 'a' + 'A';
  // Tests cp, the character as written, so a plain "A" gains KC_SHIFT just as "Shift+a" yields
  // 'A'.
  if (cp >= 'A' && cp <= 'Z') mods |= KC_SHIFT;
  k.flags = static_cast<uint16_t>(KC_CHAR | mods);
  *key = k;
  return true;
}

// On failure, keys still holds the strokes parsed before the bad word.
bool ParseKeys(const std::vector<Word>& words, std::vector<KeyStroke>* keys, std::string* reason) {
  keys->clear();
  for (const Word& w : words) {
    if (!w.quoted) {
      KeyStroke k;
      if (!ParseKeyName(w.text, &k, reason)) return false;
      keys->push_back(k);
      continue;
    }
    for (size_t i = 0; i < w.text.size();) {
      const uint32_t cp = NextCodePoint(w.text, &i);
      KeyStroke k;
      // A line break in quoted text becomes the same stroke as the key name "enter".
      if (cp == '\n') {
        k.vk = VK_NEWLINE;
        k.ch = '\r';
        k.flags = KC_VIRTUALKEY | KC_CHAR;
      } else {
        k.ch = cp;
        k.flags = KC_CHAR;
        if (cp >= 'A' && cp <= 'Z') k.flags |= KC_SHIFT;
      }
      keys->push_back(k);
    }
  }
  return true;
}

}  // namespace os2host::headless
