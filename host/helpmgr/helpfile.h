// A help library as the host reads it: a UTF-8 text file in our own line
// markup (docs/help-format.md), read at run time with no compile step.
//
// ReadHelpText is a pure function of the text: panels, contents and index
// come out, together with the lines that did not read. Nothing in a help
// file runs, opens or loads anything; a link leads only to a panel of the
// same library. Texts come out in code page 850, the code page the host
// draws in; what is not in it shows as one replacement character.
#ifndef OS2HOST_HELPMGR_HELPFILE_H
#define OS2HOST_HELPMGR_HELPFILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace os2host::help {

// Larger files are refused before they are read: a help library is text a
// person writes, and this keeps a mistaken path from filling the memory.
inline constexpr size_t kMaxHelpFileBytes = 8u << 20;

// What stands for a character that is not valid UTF-8 or not in code page 850.
inline constexpr char kReplacementChar = '?';

struct Span {
  enum class Kind : uint8_t { Text, Strong, Link };
  Kind kind = Kind::Text;
  std::string text;     // code page 850
  uint16_t target = 0;  // Link: the panel it leads to
};
using Spans = std::vector<Span>;

enum class BlockKind : uint8_t { Heading, Subheading, Paragraph, Bullet, Numbered, KeyRow, Example };

struct Block {
  BlockKind kind = BlockKind::Paragraph;
  Spans text;          // the text; for a key row its second column
  Spans key;           // KeyRow: the first column
  std::string marker;  // Numbered: the number as written, with its dot ("1.")
  std::string example; // Example: the line as it stands
  int indent = 0;      // steps of indentation (the help window's Contents)
  bool entry = false;  // an entry of Contents or the Index: no gap to the next
};

struct Panel {
  uint16_t id = 0;
  std::string title;
  int level = 1;
  bool hidden = false;
  std::string name;
  std::vector<Block> blocks;
  int line = 0;  // of its @panel line
};

struct IndexEntry {
  std::string term;
  uint16_t panel = 0;
};

struct Diagnostic {
  int line = 0;
  std::string reason;
};

struct HelpText {
  std::vector<Panel> panels;          // in file order
  std::vector<IndexEntry> index;      // case-blind order of the terms
  std::vector<Diagnostic> diagnostics;  // one per fault, in line order
  std::string error;                  // set when the text is no help library

  bool ok() const { return error.empty(); }
  // nullptr when the library has no such panel.
  const Panel* Find(uint16_t id) const;
  const Panel* FindName(std::string_view name) const;
};

HelpText ReadHelpText(std::string_view utf8);

// One line of UTF-8 in code page 850: invalid sequences (overlong forms,
// surrogates, stray bytes, cut-off sequences) and characters outside the code
// page become kReplacementChar each; control characters too, except tab.
std::string Utf8LineToCp850(std::string_view utf8);

// Case-blind ordering of index terms in code page 850.
bool TermLess(std::string_view a, std::string_view b);

}  // namespace os2host::help

#endif  // OS2HOST_HELPMGR_HELPFILE_H
