/*
 * Checks the script reader from the bottom up: words of a line, whole scripts, dates, and the
 * quoting that goes the other way. Accepted and refused input sits in tables, and messages are
 * matched by a fragment only, so the rest of a reason can be reworded without touching the tests.
 */
#include "host/drivers/headless/script.h"

#include <gtest/gtest.h>

namespace os2host::headless {
namespace {

// Marks quoted words with "q:", so that one comparison of strings covers both the text and the
// quoted flag.
std::vector<std::string> Texts(const std::vector<Word>& words) {
  std::vector<std::string> out;
  for (const Word& w : words) out.push_back((w.quoted ? "q:" : "") + w.text);
  return out;
}

TEST(SplitWords, QuotingEscapesAndComments) {
  // Raw string literals hand the backslashes to SplitWords as a script file would hold them. The
  // row ending in \r stands for a line from a CR LF file.
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"   # only a comment", {}},
      {"wait 200", {"wait", "200"}},
      {"\twait\t 200 \r", {"wait", "200"}},
      {R"(set 101/106 "a b")", {"set", "101/106", "q:a b"}},
      {R"(set 1 "say \"hi\"")", {"set", "1", "q:say \"hi\""}},
      {R"(set 1 "C:\\OS2\\SWAPPER.DAT")", {"set", "1", "q:C:\\OS2\\SWAPPER.DAT"}},
      {R"(set 1 "one\ntwo")", {"set", "1", "q:one\ntwo"}},
      {R"(set 1 "")", {"set", "1", "q:"}},
      {R"(key 1 "#not a comment" # but this is)", {"key", "1", "q:#not a comment"}},
      {"key 1 a#b", {"key", "1", "a#b"}},
  };
  for (const Case& c : cases) {
    std::vector<Word> words;
    std::string reason;
    ASSERT_TRUE(SplitWords(c.line, &words, &reason)) << c.line << ": " << reason;
    EXPECT_EQ(Texts(words), c.words) << c.line;
  }
}

TEST(SplitWords, RejectsBrokenQuotes) {
  // The second line fails because \t is not an escape of the language; the last one ends in a
  // backslash with nothing after it.
  for (const char* line : {R"(set 1 "open)", R"(set 1 "bad \t escape")", R"(set 1 "a"b)", R"(set 1 a"b")",
                           R"(set 1 "ends in \)"}) {
    std::vector<Word> words;
    std::string reason;
    EXPECT_FALSE(SplitWords(line, &words, &reason)) << line;
    EXPECT_FALSE(reason.empty()) << line;
  }
}

TEST(ParseScript, ReadsCommandsWithTheirLineNumbers) {
  // Mixes a comment, an empty line, a CR LF ending and a last line without a line break.
  const char* text =
      "# start\n"
      "clock 2026-12-21 14:05:00\n"
      "\n"
      "wait 2000\r\n"
      "print text 100\n"
      "click 100 5 -3 button2 double\n"
      "host swap 20971520\n"
      "host free c: 104857600\n"
      "host file \"C:\\\\OS2\\\\SWAPPER.DAT\" 1\n"
      "quit";
  std::vector<ScriptCommand> cmds;
  ScriptError err;
  ASSERT_TRUE(ParseScript(text, &cmds, &err)) << err.line << ": " << err.reason;
  ASSERT_EQ(cmds.size(), 8u);
  EXPECT_EQ(cmds[0].name, "clock");
  EXPECT_EQ(cmds[0].line, 2);
  EXPECT_EQ(cmds[1].line, 4);
  EXPECT_EQ(cmds[1].args[0].text, "2000");
  EXPECT_EQ(cmds[3].args[2].text, "-3");
  // Four backslashes in this source are two in the script and one in the word.
  EXPECT_EQ(cmds[6].args[1].text, "C:\\OS2\\SWAPPER.DAT");
  EXPECT_EQ(cmds[7].name, "quit");
  EXPECT_EQ(cmds[7].line, 10);
}

TEST(ParseScript, BadLinesGiveTheirNumberAndReason) {
  // Where a value breaks a limit, the fragment tells which test spoke: 9223372036854775807 is a
  // valid number and meets the limit of wait, while the 23-digit one already fails as a number.
  struct Case {
    const char* line;
    const char* reason_part;
  } cases[] = {
      {"jump 100", "unknown command jump"},
      {"\"wait\" 10", "unknown command wait"},
      {"wait", "expects 1 argument"},
      {"wait soon", "not a number"},
      {"wait -5", "not a number"},
      {"wait 99999999999999999999999", "not a number"},
      {"wait 9223372036854775807", "at most 31536000000"},
      {"key 100 F99999999999", "unknown key"},
      {"key 100 F13", "unknown key"},
      {"click 100 2147483648 0", "x is from"},
      {"drag 100 0 0 -9999999 0", "x2 is from"},
      {"select 100/5 4294967296", "at most 2147483647"},
      {"clock 2026-02-29 10:00:00", "not a date"},
      {"clock 2026-12-21 24:00:00", "not a date"},
      {"clock 2026-12-21", "expects 2 arguments"},
      {"command 100", "expects 2 arguments"},
      {"command 100 abc", "not a number"},
      {"menu 100 65536", "at most 65535"},
      {"click 100 1", "expects at least 3"},
      {"click 100 1 2 button4", "expects button1"},
      {"drag 100 1 2 3", "expects 5"},
      {"check 101/120 yes", "expects on or off"},
      {"key 100 Hyper+x", "unknown modifier"},
      {"key 100", "expects at least 2"},
      {"host swap", "expects at least 2"},
      {"host free 1 100", "not a drive letter"},
      {"host disk 1 2", "expects swap, free or file"},
      {"print log", "expects text WIN, state WIN or clipboard"},
      {"print text", "expects 2 arguments"},
      {"set \"100\" x", "window path"},
      {"quit now", "expects 0 arguments"},
      {"answer", "expects 1 argument"},
      {"run ls", "one quoted text"},
      {"run \"\"", "one quoted text"},
      {"run \"a\" \"b\"", "expects 1 argument"},
  };
  for (const Case& c : cases) {
    // The bad line is the third, after a command and a comment. A count that left out comments
    // would give 2.
    const std::string text = std::string("wait 1\n# fine\n") + c.line + "\nquit\n";
    std::vector<ScriptCommand> cmds;
    ScriptError err;
    EXPECT_FALSE(ParseScript(text, &cmds, &err)) << c.line;
    EXPECT_EQ(err.line, 3) << c.line;
    EXPECT_NE(err.reason.find(c.reason_part), std::string::npos) << c.line << " -> " << err.reason;
  }
}

TEST(ParseDateTime, CountsFromTheEpochWithoutTimeZones) {
  int64_t ms = 0;
  ASSERT_TRUE(ParseDateTime("2000-01-01", "00:00:00", &ms));
  // 10957 days of 86400000 ms each.
  EXPECT_EQ(ms, 946684800000);
  ASSERT_TRUE(ParseDateTime("2024-02-29", "23:59:59", &ms));
  EXPECT_EQ(ms, 1709251199000);
  ASSERT_TRUE(ParseDateTime("1969-12-31", "23:59:59", &ms));
  // One second before the epoch: times before 1970 are valid and negative.
  EXPECT_EQ(ms, -1000);
  // 2023 is no leap year. The rows after it break the month range, the field width and the minute
  // range.
  EXPECT_FALSE(ParseDateTime("2023-02-29", "00:00:00", &ms));
  EXPECT_FALSE(ParseDateTime("2023-13-01", "00:00:00", &ms));
  EXPECT_FALSE(ParseDateTime("2023-1-01", "00:00:00", &ms));
  EXPECT_FALSE(ParseDateTime("2023-01-01", "00:60:00", &ms));
}

TEST(Quote, EscapesWhatTheScriptReaderUnescapes) {
  EXPECT_EQ(Quote("plain"), "\"plain\"");
  EXPECT_EQ(Quote("a \"b\" \\ c"), R"("a \"b\" \\ c")");
  // LF, CR LF and a lone CR each come out as one \n.
  EXPECT_EQ(Quote("one\ntwo\r\nthree\rfour"), R"("one\ntwo\nthree\nfour")");
  // What Quote writes, SplitWords reads back.
  const std::string tricky = "x \"y\" \\z\nw";
  // The round trip holds for text whose line breaks are LF, as here; a CR would come back as LF.
  std::vector<Word> words;
  std::string reason;
  ASSERT_TRUE(SplitWords(Quote(tricky), &words, &reason));
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].text, tricky);
}

}  // namespace
}  // namespace os2host::headless
