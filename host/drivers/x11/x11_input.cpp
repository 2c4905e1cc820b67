/*
 * Turns values the X server or a text setting supplies into key codes, characters, click counts,
 * settings and monitor rectangles, without calling the X connection itself. For a key press, the
 * driver's handler gathers keysym, modifier state and text, and TranslateKey joins the keysym
 * table, the decoded text and the keysym's own character into one result. The UTF-8 helpers sit
 * between X's byte strings and single characters. The two parsers give nothing at all when their
 * input is malformed. Only the double-click tracker keeps state from one call to the next.
 */
#include "host/drivers/x11/x11_input.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>

#include "os2/pmwinbase.h"

namespace os2host::x11 {

namespace {

struct KeysymVk {
  unsigned long keysym;
  uint16_t vk;
};

// Keypad keys without NumLock arrive as their own keysyms (XK_KP_Home) and
// mean the same as the grey keys; with NumLock they are digits and type.
const KeysymVk kKeysymVks[] = {
    {XK_BackSpace, VK_BACKSPACE}, {XK_Tab, VK_TAB},          {XK_ISO_Left_Tab, VK_BACKTAB},
    {XK_Return, VK_NEWLINE},      {XK_KP_Enter, VK_ENTER},   {XK_Escape, VK_ESC},
    {XK_space, VK_SPACE},         {XK_Pause, VK_PAUSE},      {XK_Break, VK_BREAK},
    {XK_Scroll_Lock, VK_SCRLLOCK}, {XK_Sys_Req, VK_SYSRQ},   {XK_Print, VK_PRINTSCRN},
    {XK_Insert, VK_INSERT},       {XK_KP_Insert, VK_INSERT}, {XK_Delete, VK_DELETE},
    {XK_KP_Delete, VK_DELETE},    {XK_Home, VK_HOME},        {XK_KP_Home, VK_HOME},
    {XK_End, VK_END},             {XK_KP_End, VK_END},       {XK_Prior, VK_PAGEUP},
    {XK_KP_Prior, VK_PAGEUP},     {XK_Next, VK_PAGEDOWN},    {XK_KP_Next, VK_PAGEDOWN},
    {XK_Left, VK_LEFT},           {XK_KP_Left, VK_LEFT},     {XK_Up, VK_UP},
    {XK_KP_Up, VK_UP},            {XK_Right, VK_RIGHT},      {XK_KP_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},           {XK_KP_Down, VK_DOWN},     {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},       {XK_Control_L, VK_CTRL},   {XK_Control_R, VK_CTRL},
    {XK_Alt_L, VK_ALT},           {XK_Alt_R, VK_ALT},        {XK_Meta_L, VK_ALT},
    {XK_ISO_Level3_Shift, VK_ALTGRAF}, {XK_Mode_switch, VK_ALTGRAF},
    {XK_Caps_Lock, VK_CAPSLOCK},  {XK_Num_Lock, VK_NUMLOCK},
};

// Virtual keys that type a character as well; all others type nothing, even
// where the X server offers one (Delete as 0x7f).
bool VkTypes(uint16_t vk) {
  switch (vk) {
    case VK_BACKSPACE: case VK_TAB: case VK_BACKTAB: case VK_NEWLINE: case VK_ENTER:
    case VK_ESC: case VK_SPACE:
      return true;
    default:
      return false;
  }
}

// The caller must have checked that four bytes exist at `at`. The cast through unsigned char keeps
// a byte such as 0x90 from being sign-extended over the others.
uint32_t Read32(std::string_view d, size_t at, bool big_endian) {
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(d[at + i])); };
  return big_endian ? (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3)) : (b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0));
}

uint16_t Read16(std::string_view d, size_t at, bool big_endian) {
  const auto b = [&](size_t i) { return static_cast<uint16_t>(static_cast<unsigned char>(d[at + i])); };
  return static_cast<uint16_t>(big_endian ? (b(0) << 8 | b(1)) : (b(1) << 8 | b(0)));
}

// Rounds up to a multiple of four: 19 gives 20, and 20 stays 20.
size_t Pad4(size_t n) { return (n + 3) & ~static_cast<size_t>(3); }

}  // namespace

// Function keys are mapped by offset, so the VK_F codes must stay consecutive. Zero means no
// virtual key, which TranslateKey takes as a key that may type a character.
uint16_t VkFromKeysym(unsigned long keysym) {
  if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<uint16_t>(VK_F1 + (keysym - XK_F1));
  if (keysym >= XK_KP_F1 && keysym <= XK_KP_F4) return static_cast<uint16_t>(VK_F1 + (keysym - XK_KP_F1));
  for (const KeysymVk& k : kKeysymVks)
    if (k.keysym == keysym) return k.vk;
  return 0;
}

uint32_t UnicodeFromKeysym(unsigned long keysym) {
  if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) return static_cast<uint32_t>(keysym);
  // Keysyms in this range are a Unicode code point plus 0x01000000, so 0x010020ac gives 0x20ac,
  // the euro sign.
  if (keysym >= 0x01000100 && keysym <= 0x0110ffff) return static_cast<uint32_t>(keysym - 0x01000000);
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<uint32_t>('0' + (keysym - XK_KP_0));
  switch (keysym) {
    case XK_BackSpace: return 8;
    case XK_Tab: case XK_ISO_Left_Tab: return '\t';
    case XK_Return: case XK_KP_Enter: return '\r';
    case XK_Escape: return 0x1b;
    case XK_KP_Space: return ' ';
    case XK_KP_Add: return '+';
    case XK_KP_Subtract: return '-';
    case XK_KP_Multiply: return '*';
    case XK_KP_Divide: return '/';
    case XK_KP_Decimal: return '.';
    case XK_KP_Separator: return ',';
    case XK_KP_Equal: return '=';
    default: return 0;
  }
}

uint16_t KeyFlagsFromState(unsigned int state) {
  uint16_t f = 0;
  if (state & ShiftMask) f |= KC_SHIFT;
  if (state & ControlMask) f |= KC_CTRL;
  if (state & Mod1Mask) f |= KC_ALT;
  return f;
}

KeyChar TranslateKey(const KeyInput& in) {
  KeyChar k;
  k.vk = VkFromKeysym(in.keysym);
  k.flags = KeyFlagsFromState(in.state);
  if (k.vk == VK_BACKTAB) k.flags |= KC_SHIFT;
  uint32_t ch = 0;
  // A virtual key outside VkTypes keeps ch at 0 whatever text came with it.
  if (k.vk == 0 || VkTypes(k.vk)) {
    const std::u32string typed = DecodeUtf8(in.text);
    if (typed.size() == 1) ch = typed[0];
    // The server turns Ctrl+C into 0x03 and Delete into 0x7f; WM_CHAR wants
    // the key itself.
    if (ch == 0 || ch < 0x20 || ch == 0x7f) {
      // Ctrl+C arrives as text 0x03 with keysym 0x63, so ch becomes 'c'. Where the keysym has no
      // character of its own, a control character from the text stays.
      const uint32_t own = UnicodeFromKeysym(in.keysym);
      if (own != 0) ch = own;
    }
    if (ch == 0x7f) ch = 0;
  }
  k.ch = ch;
  if (k.vk) k.flags |= KC_VIRTUALKEY;
  if (k.ch) k.flags |= KC_CHAR;
  return k;
}

// Never fails: a byte that doesn't start a complete sequence becomes the character of the same
// number. This lets the Latin-1 bytes XLookupString returns pass through, so a lone 0xe9 comes out
// as U+00E9.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // n counts the continuation bytes. It is 0 for ASCII as well, which therefore takes the
    // single-byte branch below.
    const size_t n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 0;
    bool ok = n > 0 && i + n < s.size();
    // The mask keeps the lead byte's payload bits. For C3 A9, n is 1 and cp starts as 3; the next
    // byte makes it 3 << 6 | 0x29, which is 0xe9.
    uint32_t cp = b & (0x3f >> n);
    for (size_t k = 1; ok && k <= n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xc0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3f);
    }
    if (ok) {
      out.push_back(cp);
      i += n + 1;
    } else {
      out.push_back(b);
      ++i;
    }
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xc0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xe0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return out;
}

std::string Utf8ToLatin1(std::string_view s) {
  std::string out;
  // One byte per character, so the result is as long as the character count, with '?' for what
  // Latin-1 lacks.
  for (char32_t c : DecodeUtf8(s)) out += static_cast<char>(c <= 0xff ? c : '?');
  return out;
}

std::string Latin1ToUtf8(std::string_view s) {
  std::u32string cps;
  for (char c : s) cps.push_back(static_cast<unsigned char>(c));
  return EncodeUtf8(cps);
}

bool DoubleClickTracker::Press(uint32_t surface, int button, int x, int y, uint32_t time_ms, int interval_ms) {
  constexpr int kSlop = 4;
  // The unsigned subtraction stays right when the server's millisecond clock wraps: from
  // 0xffffff9c to 0x64 is 200 ms.
  const bool dbl = armed_ && surface == surface_ && button == button_ &&
                   time_ms - time_ <= static_cast<uint32_t>(interval_ms) && std::abs(x - x_) <= kSlop &&
                   std::abs(y - y_) <= kSlop;
  // A double click disarms the tracker, so a third quick press starts a new pair. With a 500 ms
  // interval, presses at 0, 200 and 400 count as single, double, single.
  armed_ = !dbl;
  surface_ = surface;
  button_ = button;
  x_ = x;
  y_ = y;
  time_ = time_ms;
  return dbl;
}

std::optional<int> XSettingsDoubleClickTime(std::string_view d) {
  if (d.size() < 12) return std::nullopt;
  const bool be = d[0] != 0;
  const uint32_t count = Read32(d, 8, be);
  size_t at = 12;
  for (uint32_t i = 0; i < count; ++i) {
    if (at + 4 > d.size()) return std::nullopt;
    const auto type = static_cast<unsigned char>(d[at]);
    const size_t name_len = Read16(d, at + 2, be);
    const size_t name_at = at + 4;
    // Leaves `at` on the value. For the 19-byte name "Net/DoubleClickTime" in the first entry, the
    // name starts at 16, is padded to 20 bytes, and the value is at 40.
    at = name_at + Pad4(name_len) + 4;  // name, then last-change serial
    if (at > d.size()) return std::nullopt;
    const std::string_view name = d.substr(name_at, name_len);
    switch (type) {
      case 0:  // integer
        if (at + 4 > d.size()) return std::nullopt;
        if (name == "Net/DoubleClickTime") return static_cast<int>(Read32(d, at, be));
        at += 4;
        break;
      case 1: {  // string
        if (at + 4 > d.size()) return std::nullopt;
        at += 4 + Pad4(Read32(d, at, be));
        break;
      }
      case 2:  // colour: four 16-bit channels
        // No bounds check is needed here, since nothing is read; the next round checks `at` before
        // it reads.
        at += 8;
        break;
      default:
        // The size of an unknown type's value can't be known, so the entries after it can't be
        // found.
        return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace os2host::x11

namespace os2host::x11 {

// Reads entries such as "1920x1080+0+0,1280x1024+1920+0". One bad entry rejects the whole list,
// and so does a trailing comma, because it leaves an empty last entry.
std::optional<std::vector<MonitorRect>> ParseMonitorList(std::string_view text) {
  std::vector<MonitorRect> out;
  bool more = !text.empty();
  while (more) {
    const size_t comma = text.find(',');
    const std::string entry(text.substr(0, comma));
    more = comma != std::string_view::npos;
    text = more ? text.substr(comma + 1) : std::string_view();
    MonitorRect m;
    char sx = 0, sy = 0;
    int used = 0;
    // %n is not counted among the six conversions; comparing it with the entry's length refuses
    // trailing text. The separators must be '+', but a negative offset can follow one: "+-1280"
    // gives -1280.
    if (std::sscanf(entry.c_str(), "%dx%d%c%d%c%d%n", &m.width, &m.height, &sx, &m.x, &sy, &m.y, &used) != 6 ||
        used != static_cast<int>(entry.size()) || m.width <= 0 || m.height <= 0 || sx != '+' || sy != '+')
      return std::nullopt;
    out.push_back(m);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace os2host::x11
