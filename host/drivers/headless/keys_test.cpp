/*
 * Checks how key words become keystrokes. Single names go through ParseKeyName, with virtual key,
 * character and flags compared one by one so that a failure names the field; argument lists go
 * through ParseKeys and are compared as a whole.
 */
#include "host/drivers/headless/keys.h"

#include <gtest/gtest.h>

#include "os2/pmwinbase.h"

namespace os2host::headless {
namespace {

TEST(ParseKeyName, NamesAndModifiers) {
  // A letter's case and Shift go together: "Ctrl+S" expects KC_SHIFT though no Shift is written,
  // and "Shift+a" expects 'A'. In "Ctrl++" the second '+' is the key itself.
  struct Case {
    const char* name;
    KeyStroke want;
  } cases[] = {
      {"F2", {VK_F2, 0, KC_VIRTUALKEY}},
      {"f12", {VK_F12, 0, KC_VIRTUALKEY}},
      {"Ctrl+Home", {VK_HOME, 0, KC_VIRTUALKEY | KC_CTRL}},
      {"Shift+Delete", {VK_DELETE, 0, KC_VIRTUALKEY | KC_SHIFT}},
      {"Ctrl+Shift+End", {VK_END, 0, KC_VIRTUALKEY | KC_CTRL | KC_SHIFT}},
      {"Alt+F4", {VK_F4, 0, KC_VIRTUALKEY | KC_ALT}},
      {"Enter", {VK_NEWLINE, '\r', KC_VIRTUALKEY | KC_CHAR}},
      {"Esc", {VK_ESC, 0x1b, KC_VIRTUALKEY | KC_CHAR}},
      {"Up", {VK_UP, 0, KC_VIRTUALKEY}},
      {"PageDown", {VK_PAGEDOWN, 0, KC_VIRTUALKEY}},
      {"Tab", {VK_TAB, '\t', KC_VIRTUALKEY | KC_CHAR}},
      {"Shift+Tab", {VK_BACKTAB, '\t', KC_VIRTUALKEY | KC_CHAR | KC_SHIFT}},
      {"Ctrl+s", {0, 's', KC_CHAR | KC_CTRL}},
      {"Ctrl+S", {0, 'S', KC_CHAR | KC_CTRL | KC_SHIFT}},
      {"Shift+a", {0, 'A', KC_CHAR | KC_SHIFT}},
      {"Ctrl++", {0, '+', KC_CHAR | KC_CTRL}},
      {"+", {0, '+', KC_CHAR}},
      {"\xc3\xa4", {0, 0xe4, KC_CHAR}},
  };
  for (const Case& c : cases) {
    KeyStroke k;
    std::string reason;
    ASSERT_TRUE(ParseKeyName(c.name, &k, &reason)) << c.name << ": " << reason;
    EXPECT_EQ(k.vk, c.want.vk) << c.name;
    EXPECT_EQ(k.ch, c.want.ch) << c.name;
    EXPECT_EQ(k.flags, c.want.flags) << c.name;
  }
}

// Modifiers must stand before the key, so "Home+Ctrl" fails. "ab" fails because an unquoted word
// is not typed as text.
TEST(ParseKeyName, RejectsUnknownNames) {
  for (const char* name : {"F13", "F0", "Hyper+a", "Ctrl+", "Ctrl+Foo", "ab", "Home+Ctrl"}) {
    KeyStroke k;
    std::string reason;
    EXPECT_FALSE(ParseKeyName(name, &k, &reason)) << name;
    EXPECT_FALSE(reason.empty()) << name;
  }
}

TEST(ParseKeys, QuotedTextIsTypedOneCharacterAtATime) {
  std::vector<KeyStroke> keys;
  std::string reason;
  ASSERT_TRUE(ParseKeys({{"Ctrl+Home", false}, {"aB\n\xc3\xbc", true}, {"Esc", false}}, &keys, &reason)) << reason;
  const std::vector<KeyStroke> want = {
      {VK_HOME, 0, KC_VIRTUALKEY | KC_CTRL},
      {0, 'a', KC_CHAR},
      {0, 'B', KC_CHAR | KC_SHIFT},
      {VK_NEWLINE, '\r', KC_VIRTUALKEY | KC_CHAR},
      {0, 0xfc, KC_CHAR},
      {VK_ESC, 0x1b, KC_VIRTUALKEY | KC_CHAR},
  };
  EXPECT_EQ(keys, want);
  // A quoted word is text even when it spells a key name.
  ASSERT_TRUE(ParseKeys({{"F2", true}}, &keys, &reason));
  // The vector still held the six strokes of the first call, so a size of 2 also shows that
  // ParseKeys replaces the old content instead of appending.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].ch, 'F');
  EXPECT_EQ(keys[1].ch, '2');
}

}  // namespace
}  // namespace os2host::headless
