/*
 * Checks the pure key, text, click, settings and monitor functions with literal values in place of
 * a live X server. The key and double-click tests run tables whose rows pair an input with the
 * wanted result, and a failed check prints the row's name, so the loop can carry on and report the
 * others. The settings test needs binary input, so a small builder assembles the property byte by
 * byte, keeping its own count of entries and its own padding.
 */
#include <gtest/gtest.h>

#include "host/drivers/x11/x11_input.h"

#include <X11/X.h>  // after GoogleTest, which has names that Xlib makes macros
#include <X11/keysym.h>

#include "os2/pmwinbase.h"

namespace os2host::x11 {
namespace {

TEST(TranslateKey, KeysAsWmCharWantsThem) {
  // Some rows give a text that must not be used as it stands: Ctrl+C arrives as 0x03 but wants
  // 'c', and Delete arrives as 0x7f but wants no character. The Cyrillic row is the reverse: its
  // keysym is neither Latin-1 nor in the 0x01xxxxxx range, so 0x436 has to come from the text.
  // Mod2Mask, set in the numlock row, must add no flag.
  struct Case {
    const char* what;
    KeyInput in;
    KeyChar want;
  } cases[] = {
      {"letter", {XK_a, "a", 0}, {0, 'a', KC_CHAR}},
      {"shifted letter", {XK_A, "A", ShiftMask}, {0, 'A', KC_CHAR | KC_SHIFT}},
      {"ctrl+c is the letter, not 0x03", {XK_c, "\x03", ControlMask}, {0, 'c', KC_CHAR | KC_CTRL}},
      {"alt+f", {XK_f, "f", Mod1Mask}, {0, 'f', KC_CHAR | KC_ALT}},
      {"enter types a carriage return", {XK_Return, "\r", 0}, {VK_NEWLINE, '\r', KC_CHAR | KC_VIRTUALKEY}},
      {"keypad enter", {XK_KP_Enter, "\r", 0}, {VK_ENTER, '\r', KC_CHAR | KC_VIRTUALKEY}},
      {"space", {XK_space, " ", 0}, {VK_SPACE, ' ', KC_CHAR | KC_VIRTUALKEY}},
      {"escape", {XK_Escape, "\x1b", 0}, {VK_ESC, 0x1b, KC_CHAR | KC_VIRTUALKEY}},
      {"backspace", {XK_BackSpace, "\b", 0}, {VK_BACKSPACE, 8, KC_CHAR | KC_VIRTUALKEY}},
      {"shift+tab is back tab", {XK_ISO_Left_Tab, "\t", ShiftMask},
       {VK_BACKTAB, '\t', KC_CHAR | KC_VIRTUALKEY | KC_SHIFT}},
      {"delete types nothing", {XK_Delete, "\x7f", 0}, {VK_DELETE, 0, KC_VIRTUALKEY}},
      {"F5", {XK_F5, "", 0}, {VK_F5, 0, KC_VIRTUALKEY}},
      {"ctrl+home", {XK_Home, "", ControlMask}, {VK_HOME, 0, KC_VIRTUALKEY | KC_CTRL}},
      {"keypad without numlock", {XK_KP_End, "", 0}, {VK_END, 0, KC_VIRTUALKEY}},
      {"keypad with numlock", {XK_KP_7, "7", Mod2Mask}, {0, '7', KC_CHAR}},
      {"cyrillic from the input method", {0x6d6 /* XK_Cyrillic_zhe */, "\xd0\xb6", 0}, {0, 0x436, KC_CHAR}},
      {"no input method: unicode keysym", {0x01000436, "", 0}, {0, 0x436, KC_CHAR}},
      {"shift alone", {XK_Shift_L, "", ShiftMask}, {VK_SHIFT, 0, KC_VIRTUALKEY | KC_SHIFT}},
  };
  for (const Case& c : cases) {
    const KeyChar got = TranslateKey(c.in);
    EXPECT_EQ(got.vk, c.want.vk) << c.what;
    EXPECT_EQ(got.ch, c.want.ch) << c.what;
    EXPECT_EQ(got.flags, c.want.flags) << c.what;
  }
}

TEST(Utf8, RoundTripAndLatin1) {
  // The literal is split after \x9f because a hex escape swallows every hex digit that follows,
  // and the 'e' would become part of it. It holds sequences of one, two and four bytes.
  const std::string text = "Gr\xc3\xb6\xc3\x9f" "e \xd0\xb6 \xf0\x9f\x98\x80";
  EXPECT_EQ(DecodeUtf8(text), (std::u32string{U'G', U'r', 0xf6, 0xdf, U'e', U' ', 0x436, U' ', 0x1f600}));
  EXPECT_EQ(EncodeUtf8(DecodeUtf8(text)), text);
  // One '?' per code point, not per byte: the two-byte and the four-byte character each leave a
  // single mark.
  EXPECT_EQ(Utf8ToLatin1(text), "Gr\xf6\xdf" "e ? ?");
  EXPECT_EQ(Latin1ToUtf8("Gr\xf6\xdf" "e"), "Gr\xc3\xb6\xc3\x9f" "e");
  // A truncated sequence at the end is kept as its bytes, not dropped.
  EXPECT_EQ(DecodeUtf8("a\xd0"), (std::u32string{U'a', 0xd0}));
}

TEST(DoubleClickTracker, SecondPressOnlyWhenCloseInTimeAndPlace) {
  // `dbl` is what Press must return for that press, with an interval of 500 ms. The limit is
  // inclusive: 1500 - 1000 passes, 1501 - 1000 does not. In the wrapping row the unsigned
  // difference 0x40 - 0xffffff00 is 0x140, or 320 ms, so it still counts.
  struct Press {
    uint32_t surface;
    int button, x, y;
    uint32_t time;
    bool dbl;
  };
  struct Case {
    const char* what;
    std::vector<Press> presses;
  } cases[] = {
      {"quick pair", {{1, 1, 10, 10, 1000, false}, {1, 1, 11, 9, 1300, true}}},
      {"third press starts over", {{1, 1, 10, 10, 0, false}, {1, 1, 10, 10, 100, true}, {1, 1, 10, 10, 200, false},
                                   {1, 1, 10, 10, 300, true}}},
      {"too slow", {{1, 1, 10, 10, 1000, false}, {1, 1, 10, 10, 1501, false}}},
      {"exactly the interval", {{1, 1, 10, 10, 1000, false}, {1, 1, 10, 10, 1500, true}}},
      {"moved away", {{1, 1, 10, 10, 0, false}, {1, 1, 20, 10, 100, false}}},
      {"other button", {{1, 1, 10, 10, 0, false}, {1, 2, 10, 10, 100, false}}},
      {"other surface", {{1, 1, 10, 10, 0, false}, {2, 1, 10, 10, 100, false}}},
      {"server time wraps", {{1, 1, 10, 10, 0xffffff00u, false}, {1, 1, 10, 10, 0x40, true}}},
  };
  for (const Case& c : cases) {
    // A new tracker for each case, so that a press left armed by one row cannot pair with the
    // first press of the next.
    DoubleClickTracker t;
    for (size_t i = 0; i < c.presses.size(); ++i) {
      const Press& p = c.presses[i];
      EXPECT_EQ(t.Press(p.surface, p.button, p.x, p.y, p.time, 500), p.dbl) << c.what << ", press " << i;
    }
  }
}

// Builds an _XSETTINGS_SETTINGS blob, little-endian.
class XSettingsBlob {
 public:
  XSettingsBlob& Int(const std::string& name, int32_t v) { return Head(0, name).U32(static_cast<uint32_t>(v)); }
  // The length written is that of the bare string; the padding after it is not counted, so a
  // reader has to round up by itself to find the next entry.
  XSettingsBlob& Str(const std::string& name, const std::string& v) {
    Head(1, name).U32(static_cast<uint32_t>(v.size()));
    body_ += v;
    Pad();
    return *this;
  }
  // A colour is eight bytes with no length in front, which keeps the body aligned without padding.
  XSettingsBlob& Color(const std::string& name) {
    Head(2, name);
    body_.append(8, '\x11');
    return *this;
  }
  std::string Data() const {
    // The first byte, 0, announces little-endian numbers; the other three are filler. The header
    // comes to 12 bytes, so padding body_ to multiples of four also aligns the finished blob.
    std::string d = {0, 0, 0, 0};
    AppendU32(&d, 7);  // serial
    AppendU32(&d, count_);
    return d + body_;
  }

 private:
  // Shifts make the order the same on any host: 380 is 0x17c and goes out as 7c 01 00 00.
  static void AppendU32(std::string* s, uint32_t v) {
    for (int i = 0; i < 4; ++i) *s += static_cast<char>((v >> (8 * i)) & 0xff);
  }
  XSettingsBlob& U32(uint32_t v) {
    AppendU32(&body_, v);
    return *this;
  }
  void Pad() {
    while (body_.size() % 4) body_ += '\0';
  }
  // The part all entries share: type, a filler byte, the name's length in 16 bits, the padded name
  // and a serial. The value must be appended straight after it.
  XSettingsBlob& Head(char type, const std::string& name) {
    ++count_;
    body_ += type;
    body_ += '\0';
    body_ += static_cast<char>(name.size() & 0xff);
    body_ += static_cast<char>(name.size() >> 8);
    body_ += name;
    Pad();
    return U32(0);  // last-change serial
  }
  std::string body_;
  uint32_t count_ = 0;
};

TEST(XSettings, FindsTheDoubleClickTimeAmongOtherSettings) {
  // The wanted entry is last, so the parser must step over a string, a colour and an integer by
  // their right sizes to reach it, and any shorter prefix of the blob cuts into it.
  const std::string d = XSettingsBlob()
                            .Str("Net/ThemeName", "Grey")
                            .Color("Gtk/Colour")
                            .Int("Net/CursorBlinkTime", 1200)
                            .Int("Net/DoubleClickTime", 380)
                            .Data();
  EXPECT_EQ(XSettingsDoubleClickTime(d), 380);
  EXPECT_EQ(XSettingsDoubleClickTime(XSettingsBlob().Int("Net/CursorBlinkTime", 1200).Data()), std::nullopt);
  // Cut short anywhere, it is never read past its end.
  for (size_t n = 0; n < d.size(); ++n) EXPECT_EQ(XSettingsDoubleClickTime(d.substr(0, n)), std::nullopt) << n;
}

TEST(MonitorList, ReadsGeometriesAndRefusesAnyMalformedEntry) {
  const auto two = ParseMonitorList("800x600+0+0,1024x768+800+-100");
  // Fatal, unlike the checks below, because they dereference the list and index its second entry.
  ASSERT_TRUE(two);
  ASSERT_EQ(two->size(), 2u);
  EXPECT_EQ((*two)[1].x, 800);
  EXPECT_EQ((*two)[1].y, -100);
  EXPECT_EQ((*two)[1].width, 1024);
  EXPECT_EQ((*two)[1].height, 768);
  // A good first entry does not save the list: a trailing comma or a bad second entry refuses all
  // of it.
  for (const char* bad : {"", ",", "800x600", "800x600+0", "800x600+0+0,", "0x600+0+0", "800x600+0+0x", "800x-6+0+0",
                          "800x600-0-0", "800x600+0+0,junk"})
    EXPECT_EQ(ParseMonitorList(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace os2host::x11
