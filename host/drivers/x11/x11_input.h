// What the X server says about keys, clicks and settings, turned into what
// the window manager wants. Pure functions, so they are tested without a
// server.
#ifndef OS2HOST_DRIVERS_X11_X11_INPUT_H
#define OS2HOST_DRIVERS_X11_X11_INPUT_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os2host::x11 {

// The virtual key of an X keysym, or 0 for keys that only type characters.
uint16_t VkFromKeysym(unsigned long keysym);

// The character a keysym stands for when no input method is there to tell
// us: Latin-1 keysyms are their own code points, the 0x01xxxxxx range is
// Unicode. 0 for keysyms that type nothing.
uint32_t UnicodeFromKeysym(unsigned long keysym);

// X modifier state (ShiftMask, ControlMask, Mod1Mask) as KC_* flags.
uint16_t KeyFlagsFromState(unsigned int state);

struct KeyInput {
  unsigned long keysym = 0;
  std::string text;        // what the input method typed, UTF-8
  unsigned int state = 0;  // X modifier state
};

struct KeyChar {
  uint16_t vk = 0;
  uint32_t ch = 0;
  uint16_t flags = 0;  // KC_CHAR, KC_VIRTUALKEY, KC_SHIFT, KC_CTRL, KC_ALT
};

// One key press as WM_CHAR carries it. Keys that type a character carry it
// as well (Enter is VK_NEWLINE and '\r'); with Ctrl held the character is
// the key's own letter, not the control code the X server makes of it, so
// that accelerators such as Ctrl+C match.
KeyChar TranslateKey(const KeyInput& in);

// UTF-8 code points, decoded leniently: a malformed byte is taken as Latin-1.
std::u32string DecodeUtf8(std::string_view s);
std::string EncodeUtf8(std::u32string_view s);

// UTF-8 text as ISO Latin-1 for the STRING target; characters outside it
// become '?'. And back: Latin-1 bytes as UTF-8.
std::string Utf8ToLatin1(std::string_view s);
std::string Latin1ToUtf8(std::string_view s);

// Recognises the second press of a double click: the same button on the same
// surface, within `interval_ms` of the first press and a few pixels of it.
// A third press starts over, as the second one was used up.
class DoubleClickTracker {
 public:
  bool Press(uint32_t surface, int button, int x, int y, uint32_t time_ms, int interval_ms);
  void Reset() { armed_ = false; }

 private:
  bool armed_ = false;
  uint32_t surface_ = 0;
  int button_ = 0, x_ = 0, y_ = 0;
  uint32_t time_ = 0;
};

// Net/DoubleClickTime from the contents of an _XSETTINGS_SETTINGS property,
// if the settings manager publishes it.
std::optional<int> XSettingsDoubleClickTime(std::string_view data);

// A monitor of the desktop in X coordinates (origin at the top left).
struct MonitorRect {
  int x = 0, y = 0, width = 0, height = 0;
};
// OS2HOST_SCREENS: monitors the server does not describe (one framebuffer
// across two projectors, a virtual server), as X geometries separated by
// commas: "800x600+0+0,800x600+800+0" (an offset left of or above the
// root is "+-800"). Nothing when any entry is malformed
// or empty, so a mistyped value leaves the server's own list in force.
std::optional<std::vector<MonitorRect>> ParseMonitorList(std::string_view text);

}  // namespace os2host::x11

#endif  // OS2HOST_DRIVERS_X11_X11_INPUT_H
