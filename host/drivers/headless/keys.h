// Key names of the automation language, turned into what WM_CHAR carries.
//
// A key word is modifiers and a key joined by '+': "F2", "Ctrl+Home",
// "Shift+Delete", "Ctrl+s", "Alt+F4", "Enter". A quoted word is text: one
// keystroke per character, a line break typed as Enter.
#ifndef OS2HOST_DRIVERS_HEADLESS_KEYS_H
#define OS2HOST_DRIVERS_HEADLESS_KEYS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/drivers/headless/script.h"

namespace os2host::headless {

struct KeyStroke {
  uint16_t vk = 0;     // VK_* or 0
  uint32_t ch = 0;     // Unicode character or 0
  uint16_t flags = 0;  // KC_CHAR, KC_VIRTUALKEY, KC_SHIFT, KC_CTRL, KC_ALT

  bool operator==(const KeyStroke&) const = default;
};

// One key word. False with a reason for an unknown name or modifier.
bool ParseKeyName(std::string_view name, KeyStroke* key, std::string* reason);

// The key words of a `key` command, in order. Quoted words are typed.
bool ParseKeys(const std::vector<Word>& words, std::vector<KeyStroke>* keys, std::string* reason);

}  // namespace os2host::headless

#endif  // OS2HOST_DRIVERS_HEADLESS_KEYS_H
