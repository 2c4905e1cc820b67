/*
 * Checks the reader of help libraries by turning its result back into text. Most inputs go through
 * one parameterized test, which reads a snippet with ReadHelpText and compares two strings: the
 * panels as Dump spells them and the line faults as Faults lists them. The separate tests cover
 * what a snippet table shows badly: refusal of a whole file, a very long line, the order of the
 * index, and the example in the documentation. Expected strings hold code page 850 bytes, because
 * the reader converts its UTF-8 input.
 */
#include "host/helpmgr/helpfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace os2host::help {
namespace {

// One line per block: its kind, then its spans, strong text in *stars* and
// links as {target:text}; panels head their blocks with their directives.
std::string Spell(const Spans& spans) {
  std::string out;
  for (const Span& s : spans) {
    if (s.kind == Span::Kind::Strong) out += "*" + s.text + "*";
    else if (s.kind == Span::Kind::Link) out += "{" + std::to_string(s.target) + ":" + s.text + "}";
    else out += s.text;
  }
  return out;
}

std::string Dump(const HelpText& h) {
  // Indexed by the numeric value of the block's kind, so the order here must follow the
  // declaration of BlockKind. A new kind needs its entry at the same place, or blocks are spelled
  // under the wrong letter.
  static const char* const kinds[] = {"H1", "H2", "P", "-", "N", "K", "X"};
  std::string out;
  for (const Panel& p : h.panels) {
    out += "@" + std::to_string(p.id) + " " + p.title;
    // Level 1, like the other defaults, is left out, so a panel without directives heads its
    // blocks with just "@1 One".
    if (p.level != 1) out += " level" + std::to_string(p.level);
    if (p.hidden) out += " hidden";
    if (!p.name.empty()) out += " name=" + p.name;
    out += "\n";
    for (const Block& b : p.blocks) {
      out += kinds[static_cast<int>(b.kind)];
      if (!b.marker.empty()) out += b.marker;
      out += "|";
      // A key row has two columns, so it spells as "K|F1|Help"; other kinds have one.
      if (b.kind == BlockKind::KeyRow) out += Spell(b.key) + "|";
      out += b.kind == BlockKind::Example ? b.example : Spell(b.text);
      out += "\n";
    }
  }
  return out;
}

std::string Faults(const HelpText& h) {
  std::string out;
  for (const Diagnostic& d : h.diagnostics) out += std::to_string(d.line) + ": " + d.reason + "\n";
  return out;
}

// One snippet with the exact Dump and Faults output it must give. An empty faults string demands
// that nothing is reported.
struct Case {
  const char* what;
  std::string text;
  std::string panels;
  std::string faults;
};

// GoogleTest finds this overload by argument lookup and prints the case's name for a parameter
// instead of its raw contents.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class ReadHelpTextCase : public testing::TestWithParam<Case> {};

TEST_P(ReadHelpTextCase, GivesPanelsAndFaults) {
  const Case& c = GetParam();
  HelpText h = ReadHelpText(c.text);
  // A bad line is a diagnostic and leaves ok() true; only a file refused as a whole sets error.
  // Cases with faults must therefore pass this check too.
  ASSERT_TRUE(h.ok()) << h.error;
  EXPECT_EQ(Dump(h), c.panels);
  EXPECT_EQ(Faults(h), c.faults);
}

// In the first case an example loses its two-blank indent before its tab is widened: "  deeper"
// then ends at column 8, and eight blanks follow. In the last case \xFF gives one replacement and
// \xC0\xAF two, as neither of those two bytes can start a sequence. The cut-off \xE2\x82 gives
// one, and the blank that broke it is kept. A surrogate, or a whole character that code page 850
// lacks, gives one for all its bytes.
const Case kCases[] = {
    {"every block kind",
     "@panel 10 Refresh\n"
     "@level 2\n@hidden\n@name refresh\n"
     "= Heading\n== Sub\n"
     "A paragraph\nof two lines.\n\n"
     "- first item\n  continued\n- second\n"
     "1. one\n12. twelve\n"
     "F1 :: Help\n**Alt+F4** :: Close the\n  window\n\n"
     "  12/21 14:05:07  Logging stopped.\n    deeper\tx\n",
     "@10 Refresh level2 hidden name=refresh\n"
     "H1|Heading\nH2|Sub\nP|A paragraph of two lines.\n-|first item continued\n-|second\n"
     "N1.|one\nN12.|twelve\nK|F1|Help\nK|*Alt+F4*|Close the window\n"
     "X|12/21 14:05:07  Logging stopped.\nX|  deeper        x\n",
     ""},
    {"strong, links forward and back, labels",
     "@panel 1 One\nSee [[2]] and [[2|the \\]] second]], **Ok** then [[1]].\n@panel 2 Two\nBack to [[1|one]].\n",
     "@1 One\nP|See {2:Two} and {2:the ]] second}, *Ok* then {1:One}.\n@2 Two\nP|Back to {1:one}.\n", ""},
    {"escapes keep markup as text",
     "@panel 1 One\n\\- not an item\n\\@panel 2 not a panel\nstar \\*\\* \\[[3]] a\\:: b \\\\ end\\\n",
     "@1 One\nP|- not an item @panel 2 not a panel star ** [[3]] a:: b \\ end\\\n", ""},
    {"CRLF lines and comments",
     "// header\r\n@panel 1 One\r\n// inside\r\nfirst\r\n// between\r\nsecond\r\n",
     "@1 One\nP|first second\n", ""},
    {"an indented line after a paragraph is an example",
     "@panel 1 One\ntext\n  C:\\> dir\nmore\n",
     "@1 One\nP|text\nX|C:\\> dir\nP|more\n", ""},
    {"bad lines are reported once each and the rest loads",
     "stray\nstray too\n@level 2\n@panel 1 One\n@level 9\n@hidden now\n@index\n@name two words\n@bogus\n"
     "=== deep\nbad [[link and [[x|y]] **open\n",
     "@1 One\nH2|deep\nP|bad [[link and [[x|y]] *open*\n",
     "1: text before the first @panel line\n3: @level before the first @panel line\n"
     "5: @level takes a number from 1 to 6\n6: @hidden takes nothing after it\n7: @index needs a term\n"
     "8: @name needs one word\n9: unknown directive @bogus\n10: a heading is '= ' or '== '\n"
     "11: a link reads [[PANEL]] or [[PANEL|text]]\n11: a link reads [[PANEL]] or [[PANEL|text]]\n"
     "11: '**' is not closed\n"},
    {"a repeated id keeps the first panel; a panel that does not start drops its lines",
     "@panel 1 One\nfirst\n@panel 1 Again\nlost\n@panel 0 Zero\nlost\n@panel 70000 Big\n@panel 3\nlost\n@panel 2 Two\nkept\n",
     "@1 One\nP|first\n@2 Two\nP|kept\n",
     "3: panel 1 is repeated; the first, on line 1, is kept\n5: @panel needs an id from 1 to 65535 and a title\n"
     "7: @panel needs an id from 1 to 65535 and a title\n8: @panel 3 has no title\n"},
    {"a dead link is reported on its own line and stays as words",
     "@panel 1 One\nfirst line\nsee [[99]] or\n[[98|this]]\n",
     "@1 One\nP|first line see panel 99 or this\n",
     "3: link to panel 99, which the library lacks\n4: link to panel 98, which the library lacks\n"},
    {"invalid UTF-8 and characters outside code page 850 show as one replacement each",
     "@panel 1 Caf\xC3\xA9\n\xEF\xBB\xBFok \xC3\xA9 \xFF \xC0\xAF \xE2\x82 x \xED\xA0\x80 \xE2\x82\xAC \xF0\x9F\x98\x80 \x01\n",
     "@1 Caf\x82\nP|ok \x82 ? ?? ? x ? ? ? ?\n", ""},
};

INSTANTIATE_TEST_SUITE_P(Snippets, ReadHelpTextCase, testing::ValuesIn(kCases));

TEST(ReadHelpText, RefusesWhatIsNoHelpLibrary) {
  EXPECT_FALSE(ReadHelpText("").ok());
  EXPECT_FALSE(ReadHelpText("// only a comment\n\n").ok());
  // The id is not a number, so the line starts no panel and the file ends up with none.
  HelpText stray = ReadHelpText("words but\n@panel x no id\n");
  EXPECT_FALSE(stray.ok());
  EXPECT_NE(stray.error.find("no @panel"), std::string::npos);
  // The header line adds 13 bytes to a body already kMaxHelpFileBytes long, so the size is just
  // over what the reader takes.
  std::string big = "@panel 1 Big\n" + std::string(kMaxHelpFileBytes, 'a');
  EXPECT_FALSE(ReadHelpText(big).ok());
}

TEST(ReadHelpText, ReadsALineOfAMegabyte) {
  std::string line(1 << 20, 'w');
  // Blanks at 7, 15, 23 and so on make words of seven letters. The length is a multiple of 8, so
  // the last character is a blank too, and the size check below shows that it survives before the
  // link.
  for (size_t i = 7; i < line.size(); i += 8) line[i] = ' ';
  HelpText h = ReadHelpText("@panel 1 Long\n" + line + "[[1]]\n");
  ASSERT_TRUE(h.ok());
  ASSERT_EQ(h.panels[0].blocks.size(), 1u);
  const Spans& spans = h.panels[0].blocks[0].text;
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].text.size(), line.size());
  EXPECT_EQ(spans[1].kind, Span::Kind::Link);
}

TEST(ReadHelpText, IndexHoldsTitlesAndTermsInCaseBlindOrder) {
  // Panel 3 gives "Apple" and "apple", which count as one term and keep the first spelling.
  // Apple/3 stands before Apple/2 because equal terms stay in the order of the library, and the
  // hidden panel 1 is still listed. É folds to U+00E9, above 'z' at U+007A, and is \x90 in code
  // page 850.
  HelpText h = ReadHelpText(
      "@panel 3 zebra\n@index Apple\n@index apple\n@panel 1 Mango\n@hidden\n@index \xC3\x89tude\n"
      "@panel 2 banana\n@index Apple\n");
  ASSERT_TRUE(h.ok());
  std::string order;
  for (const IndexEntry& e : h.index) order += e.term + "/" + std::to_string(e.panel) + " ";
  // The same term for the same panel is listed once; É sorts after the letters.
  EXPECT_EQ(order, "Apple/3 Apple/2 banana/2 Mango/1 zebra/3 \x90tude/1 ");
  EXPECT_EQ(h.FindName("x"), nullptr);
  EXPECT_EQ(h.Find(2)->title, "banana");
  EXPECT_EQ(h.Find(4), nullptr);
}

// The whole example of the format's documentation reads without a fault.
TEST(ReadHelpText, TheDocumentedExampleReads) {
  // The path is joined by literal concatenation, so OS2HOST_SOURCE_DIR must be defined as a quoted
  // string. If the document cannot be opened, the text is empty and the search for the heading
  // fails the test.
  std::ifstream doc(OS2HOST_SOURCE_DIR "/docs/help-format.md");
  std::stringstream all;
  all << doc.rdbuf();
  std::string text = all.str();
  size_t at = text.find("## A whole example");
  ASSERT_NE(at, std::string::npos);
  // The 4 steps over the three backquotes and the line end, to the first character of the example.
  size_t begin = text.find("```\n", at) + 4;
  std::string example = text.substr(begin, text.find("```", begin) - begin);
  HelpText h = ReadHelpText(example);
  ASSERT_TRUE(h.ok()) << h.error;
  EXPECT_EQ(Faults(h), "");
  // Spell puts one star on each side of strong text, so the doubled stars around Ok on the last
  // page include stars that stayed characters.
  EXPECT_EQ(Dump(h),
            "@100 Using the clock\nH1|The clock window\n"
            "P|The window shows the time and the date. It is refreshed every {110:refresh interval}; the colours "
            "follow the settings.\nH2|Menu\n-|*Settings* opens the {110:Settings} dialog.\n"
            "-|*Close* ends the program. A long item continues on indented lines.\n"
            "@110 Settings level2 name=settings\nN1.|Type the refresh time in seconds.\nN2.|Choose *Ok*.\n"
            "K|Tab|next field\nK|Alt+F4|closes the dialog without keeping the changes\nP|A log line looks like this:\n"
            "X|12/21 14:05:07  Logging stopped.\n"
            "@10001 Already running hidden\nP|Only one copy of the program may run at a time. Press **Ok** to end.\n");
  std::string index;
  for (const IndexEntry& e : h.index) index += e.term + ";";
  EXPECT_EQ(index, "Already running;clock;refresh interval;Settings;Using the clock;");
}

}  // namespace
}  // namespace os2host::help
