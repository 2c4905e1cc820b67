/*
 * Checks the profile text form in both directions and the name index behind the lookups. Data
 * built with Set goes through FormatProfile and ParseProfile and must come back equal,
 * hand-written text must load, and broken input must give the right kind, line and surviving keys.
 * The last test mixes additions, changes and deletions, then compares the lookups with what simple
 * arithmetic on the key numbers predicts.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/pmshapi/profile_text.h"

namespace {

using os2host::FormatProfile;
using os2host::ParsedProfile;
using os2host::ParseProfile;
using os2host::ProfileData;

// Since 37 is odd, the 165 bytes all differ; they begin 11, 48, 85. The length makes ten full hex
// lines and a last one of five bytes.
std::string Bytes165() {
  std::string r;
  for (int i = 0; i < 165; ++i) r += static_cast<char>((i * 37 + 11) & 0xff);
  return r;
}

TEST(ProfileText, RoundTripKeepsEveryByte) {
  ProfileData d;
  // 19 characters and 131 zeros make 150 bytes, so index 140 lies among the zeros. More than one
  // trailing zero already forces the hex form.
  std::string ini_path = std::string("C:\\OS2\\TARNVIK2.INI") + std::string(131, '\0');
  ini_path[140] = 'x';  // bytes after the terminator mean nothing, but stay
  d.Set("Tarnvik", "Profile", Bytes165());
  d.Set("Tarnvik", "IniPath", ini_path);
  d.Set("Tarnvik", "Text", std::string("C:\\OS2\\HELP \"quoted\"", 20) + '\0');
  d.Set("Tarnvik", "NoZero", "plain");
  d.Set("Tarnvik", "Empty", "");
  d.Set("Tarnvik", "Short", std::string("\x01\x02\0", 3));
  // These names would be misread if written bare, so they test the quoting: ']' and '=' inside,
  // outer spaces, a leading quote or '#', and bytes beyond ASCII.
  d.Set("Odd ] [name", "key = with equals", "v");
  d.Set(" spaced ", "\"q\"", "v");
  d.Set("Umlaut \xc3\xa4", "#hash", std::string(1, '\0'));
  std::string text = FormatProfile(d);
  ParsedProfile back = ParseProfile(text);
  ASSERT_EQ(back.kind, ParsedProfile::Kind::kProfile) << back.bad_line << ": " << back.problem << "\n" << text;
  // Equality covers names, values and their order, but not the indexes.
  EXPECT_EQ(back.data, d) << text;
  // A person reads text as text and the rest as hex.
  EXPECT_NE(text.find("NoZero = \"plain\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Text = \"C:\\\\OS2\\\\HELP \\\"quoted\\\"\\0\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Short = hex: 01 02 00\n"), std::string::npos) << text;
  // A value over sixteen bytes leaves nothing after "hex:"; its first sixteen bytes follow on a
  // line of their own, with their text.
  EXPECT_NE(text.find("IniPath = hex:\n  43 3a 5c 4f 53 32 5c 54 41 52 4e 56 49 4b 32 2e  ; C:\\OS2\\TARNVIK2.\n"), std::string::npos)
      << text;
}

TEST(ProfileText, HandEditedTextLoads) {
  ParsedProfile p = ParseProfile(
      "; written by hand\r\n"
      "\r\n"
      "  [ Tarnvik ]  \r\n"
      "# a comment\r\n"
      "IniPath   =   \"D:\\\\DATA\\\\TARNVIK2.INI\\0\"\r\n"
      "Flags = HEX: 0A0b 0c  ; a comment\r\n"
      "; a comment between the lines\r\n"
      "   0d\t0e ; ..\r\n"
      "key with spaces = \"tab\\there \\x41\\n\"\r\n"
      "[\"Quoted ] App\"]\n"
      "\"k=1\" = \"\"\n");
  ASSERT_EQ(p.kind, ParsedProfile::Kind::kProfile) << p.bad_line << ": " << p.problem;
  ASSERT_NE(p.data.Find("Tarnvik", "IniPath"), nullptr);
  // 20 characters and the zero from the \0 escape; the length is given because a plain literal
  // would stop at that zero.
  EXPECT_EQ(*p.data.Find("Tarnvik", "IniPath"), std::string("D:\\DATA\\TARNVIK2.INI\0", 21));
  // The bytes come from two lines, with unspaced digits, a tab and a whole comment line between
  // them.
  EXPECT_EQ(*p.data.Find("Tarnvik", "Flags"), "\x0a\x0b\x0c\x0d\x0e");
  EXPECT_EQ(*p.data.Find("Tarnvik", "key with spaces"), "tab\there A\n");
  // An empty value is still a key that exists, so Find returns a pointer to an empty string.
  EXPECT_EQ(*p.data.Find("Quoted ] App", "k=1"), "");
}

TEST(ProfileText, DamageAndOtherFilesAreTold) {
  struct Case {
    const char* what;
    // A std::string with a given length, as the binary case has zeros inside its 9 bytes.
    std::string text;
    ParsedProfile::Kind kind;
    int bad_line;
    size_t keys_kept;  // keys of application A that were read
  } cases[] = {
      {"empty", "", ParsedProfile::Kind::kProfile, 0, 0},
      {"comments only", "; nothing yet\n", ParsedProfile::Kind::kProfile, 0, 0},
      {"other text", "hello world\n[A]\nk = \"v\"\n", ParsedProfile::Kind::kNotProfile, 1, 0},
      {"binary", std::string("\x7f" "ELF\0\0[A]", 9), ParsedProfile::Kind::kNotProfile, 0, 0},
      {"a broken line", "[A]\nk = \"v\"\nk2 = v2\nk3 = hex: 01\n", ParsedProfile::Kind::kDamaged, 3, 2},
      {"odd hex", "[A]\nk = hex: 012\nk3 = \"x\"\n", ParsedProfile::Kind::kDamaged, 2, 1},
      {"odd hex on a continued line", "[A]\nk = hex: 01\n  02 abc\nk3 = \"x\"\n", ParsedProfile::Kind::kDamaged, 3, 1},
      {"open quote", "[A]\nk = \"v\nk3 = \"x\"\n", ParsedProfile::Kind::kDamaged, 2, 1},
      {"bad escape", "[A]\nk = \"\\q\"\n", ParsedProfile::Kind::kDamaged, 2, 0},
      {"truncated section", "[A]\nk = \"v\"\n[B\nx = \"y\"\n", ParsedProfile::Kind::kDamaged, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParsedProfile p = ParseProfile(c.text);
    EXPECT_EQ(p.kind, c.kind);
    if (c.bad_line) {
      EXPECT_EQ(p.bad_line, c.bad_line) << p.problem;
    }
    const ProfileData::App* a = p.data.FindApp("A");
    EXPECT_EQ(a ? a->keys.size() : 0u, c.keys_kept);
  }
}

}  // namespace

namespace os2host {
namespace {

// The index behind the lookups stays true through additions, changes and
// deletions, also of names that differ only in their tails.
TEST(ProfileIndex, LookupsStayTrueThroughChanges) {
  ProfileData d;
  // Each application gets 1000 keys, so its index has to grow many times from its first 8 slots.
  for (int i = 0; i < 3000; ++i) d.Set("App" + std::to_string(i % 3), "Key" + std::to_string(i), std::to_string(i));
  // Removes the even numbers and leaves 500 odd ones in each application.
  for (int i = 0; i < 3000; i += 2) EXPECT_TRUE(d.DeleteKey("App" + std::to_string(i % 3), "Key" + std::to_string(i)));
  d.Set("App1", "Key1", "changed");
  // App0 stands first, so its removal shifts the other two; the Set below then adds it again at
  // the end.
  EXPECT_TRUE(d.DeleteApp("App0"));
  d.Set("App0", "Key0", "again");
  for (int i = 0; i < 3000; ++i) {
    const std::string app = "App" + std::to_string(i % 3), key = "Key" + std::to_string(i);
    const std::string* v = d.Find(app, key);
    // Tested first, because 0 also meets the condition for deleted keys below, yet was written
    // again.
    if (i == 0) {
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(*v, "again");
    } else if (i % 2 == 0 || i % 3 == 0) {
      EXPECT_EQ(v, nullptr) << app << " " << key;
    } else {
      ASSERT_NE(v, nullptr) << app << " " << key;
      EXPECT_EQ(*v, i == 1 ? "changed" : std::to_string(i));
    }
  }
  // A copy and a profile read back from its text agree with it.
  ProfileData copy = d;
  // The index holds positions and not pointers, so a copied one fits the copied vectors.
  EXPECT_EQ(copy.Find("App2", "Key5") ? *copy.Find("App2", "Key5") : "", "5");
  ParsedProfile back = ParseProfile(FormatProfile(d));
  EXPECT_EQ(back.data, d);
  EXPECT_NE(back.data.Find("App1", "Key7"), nullptr);
}

}  // namespace
}  // namespace os2host
