// The reader of help libraries: lines into panels, panels into blocks.
// It never trusts the text: every fault is reported with its line and the
// rest still loads, so one typing mistake costs a line, not the library.
#include "host/helpmgr/helpfile.h"

#include <algorithm>
#include <charconv>

#include "host/helpmgr/helpfile_inline.h"

namespace os2host::help {

// The pointer leads into `panels`, so it is good only until that vector next grows. StartPanel
// refuses a repeated id, so in a library read here at most one panel matches.
const Panel* HelpText::Find(uint16_t id) const {
  for (const Panel& p : panels)
    if (p.id == id) return &p;
  return nullptr;
}

// Unnamed panels are passed over, so an empty name finds nothing. Nothing refuses a repeated name;
// the first panel in file order wins.
const Panel* HelpText::FindName(std::string_view name) const {
  for (const Panel& p : panels)
    if (!p.name.empty() && p.name == name) return &p;
  return nullptr;
}

namespace {

// The message for a bad @level spells this limit out, so the two change together.
constexpr int kMaxLevel = 6;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The whole of `s` must be digits: for "12x" the parse stops at the x and the result is false, as
// it is for empty text, a sign or a number too large for unsigned. *value may already be
// overwritten when the range check fails, so use it only after true.
bool ReadNumber(std::string_view s, unsigned lo, unsigned hi, unsigned* value) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *value);
  return ec == std::errc() && end == s.data() + s.size() && *value >= lo && *value <= hi;
}

// An example keeps its own indentation after the two blanks that mark it;
// tabs stop every eight columns, as they do in the editor that wrote it.
std::string ExampleText(std::string_view line) {
  if (line.substr(0, 2) == "  ") line.remove_prefix(2);
  else if (!line.empty() && line.front() == '\t') line.remove_prefix(1);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  std::string out;
  for (char c : line) {
    if (c != '\t') {
      out += c;
      continue;
    }
    // A tab gives at least one blank even when it stands on a stop. "ab\tc" puts c at column 8,
    // counted after the marking indentation has gone.
    do out += ' ';
    while (out.size() % 8 != 0);
  }
  return out;
}

// Places are kept as indices because the vectors of panels and blocks still grow while links are
// collected, which would leave pointers dangling.
struct LinkRef {
  size_t panel, block;
  bool key;
  size_t span;
  int line;
};

// Good for one Read, which moves the result out. Each line goes through Line to Directive or Body;
// a block gathers its source text while open and becomes part of the panel in Close.
class Reader {
 public:
  HelpText Read(std::string_view utf8);

 private:
  void Report(int line, std::string reason) { out_.diagnostics.push_back(Diagnostic{line, std::move(reason)}); }
  void Line(std::string_view raw, int line);
  void Directive(std::string_view text, int line);
  void StartPanel(std::string_view args, int line);
  void Body(std::string_view text, int line);
  void OpenBlock(BlockKind kind, std::string_view text, int line, std::string marker = {});
  void Close();
  void ResolveLinks();
  void BuildIndex();

  HelpText out_;
  // The last panel, which lines go to; set again whenever one is added.
  Panel* panel_ = nullptr;
  bool skipping_ = false;    // the lines of a panel that did not start
  bool strayReported_ = false;
  // The block that later lines may continue.
  bool open_ = false;
  Block block_;
  // Source text of the open block, gathered over all its lines and parsed for inline markup only
  // in Close.
  SourceText key_, text_;
  int blockLine_ = 0;
  std::vector<LinkRef> links_;
  std::vector<std::pair<size_t, std::string>> terms_;  // (panel, term) of @index lines
};

HelpText Reader::Read(std::string_view utf8) {
  if (utf8.size() > kMaxHelpFileBytes) {
    out_.error = "larger than 8 MiB, so no help library";
    return std::move(out_);
  }
  int line = 0;
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t nl = utf8.find('\n', pos);
    std::string_view raw = utf8.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? utf8.size() : nl + 1;
    // Must go before Line sees it: Trim does not strip a carriage return, so a blank line of a
    // CRLF file would not count as blank.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    Line(raw, ++line);
  }
  // The last block may have no blank line after it. It has to be closed before ResolveLinks, since
  // Close is what records its links.
  Close();
  if (out_.panels.empty()) {
    out_.error = "no @panel line, so no help library";
    return std::move(out_);
  }
  ResolveLinks();
  BuildIndex();
  // ResolveLinks reports after all lines are read, so its faults come last until sorted. Faults of
  // one line keep the order they were found in.
  std::stable_sort(out_.diagnostics.begin(), out_.diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  return std::move(out_);
}

void Reader::Line(std::string_view raw, int line) {
  // Dropped before anything else, so a comment line inside a paragraph does not end it. Only a
  // mark in the first column counts.
  if (raw.substr(0, 2) == "//") return;
  std::string text = Utf8LineToCp850(raw);
  if (Trim(text).empty()) {
    Close();
    // A blank line arms the report again, so stray text costs one fault for each run of lines.
    strayReported_ = false;
    return;
  }
  if (text.front() == '@') {
    Close();
    Directive(text, line);
    return;
  }
  // Tested before panel_, which is also null after a refused @panel; otherwise its lines would be
  // reported as text before the first panel.
  if (skipping_) return;
  if (!panel_) {
    if (!strayReported_) Report(line, "text before the first @panel line");
    strayReported_ = true;
    return;
  }
  Body(text, line);
}

void Reader::Directive(std::string_view text, int line) {
  size_t blank = text.find_first_of(" \t");
  // The text starts with '@', so `blank` is at least 1. "@panel 5 Keys" has its blank at 6, which
  // gives the word "panel" and the arguments "5 Keys".
  std::string_view word = text.substr(1, blank == std::string_view::npos ? std::string_view::npos : blank - 1);
  std::string_view args = blank == std::string_view::npos ? std::string_view() : Trim(text.substr(blank));
  // Handled before the skipping test, because only another @panel line can end the skipping.
  if (word == "panel") {
    StartPanel(args, line);
    return;
  }
  if (skipping_) return;
  if (!panel_) {
    Report(line, "@" + std::string(word) + " before the first @panel line");
    return;
  }
  if (word == "level") {
    unsigned level = 0;
    if (ReadNumber(args, 1, kMaxLevel, &level)) panel_->level = static_cast<int>(level);
    else Report(line, "@level takes a number from 1 to 6");
  } else if (word == "hidden" && args.empty()) {
    panel_->hidden = true;
  } else if (word == "index" && !args.empty()) {
    terms_.emplace_back(out_.panels.size() - 1, std::string(args));
  } else if (word == "name" && !args.empty() && args.find_first_of(" \t") == std::string_view::npos) {
    panel_->name = std::string(args);
  } else if (word == "hidden" || word == "index" || word == "name") {
    Report(line, "@" + std::string(word) + (word == "hidden" ? " takes nothing after it" :
                                            word == "index" ? " needs a term" : " needs one word"));
  } else {
    Report(line, "unknown directive @" + std::string(word));
  }
}

void Reader::StartPanel(std::string_view args, int line) {
  // The failed state is set first, so every early return below leaves the panel's lines skipped.
  // Line has already called Close, which needs the old panel_.
  panel_ = nullptr;
  skipping_ = true;
  size_t blank = args.find_first_of(" \t");
  std::string_view id = args.substr(0, blank);
  std::string_view title = blank == std::string_view::npos ? std::string_view() : Trim(args.substr(blank));
  unsigned value = 0;
  // The upper bound makes the casts to uint16_t below lossless.
  if (!ReadNumber(id, 1, 65535, &value)) {
    Report(line, "@panel needs an id from 1 to 65535 and a title");
    return;
  }
  if (title.empty()) {
    Report(line, "@panel " + std::string(id) + " has no title");
    return;
  }
  if (const Panel* first = out_.Find(static_cast<uint16_t>(value))) {
    Report(line, "panel " + std::to_string(value) + " is repeated; the first, on line " +
                     std::to_string(first->line) + ", is kept");
    return;
  }
  skipping_ = false;
  Panel& p = out_.panels.emplace_back();
  p.id = static_cast<uint16_t>(value);
  p.title = std::string(title);
  p.line = line;
  panel_ = &p;
}

void Reader::Body(std::string_view text, int line) {
  std::string spaced(text);
  bool indented = text.substr(0, 2) == "  " || text.front() == '\t';
  if (indented) {
    // Bullets, numbered items and key rows take indented lines as continuation. After a paragraph,
    // or with nothing open, such a line is an example.
    bool continues = open_ && block_.kind != BlockKind::Paragraph;
    if (continues) {
      std::replace(spaced.begin(), spaced.end(), '\t', ' ');
      text_.Append(Trim(spaced), line);
      return;
    }
    Close();
    Block example;
    example.kind = BlockKind::Example;
    example.example = ExampleText(text);
    // Each example line is a block of its own and is never left open.
    panel_->blocks.push_back(std::move(example));
    return;
  }
  std::replace(spaced.begin(), spaced.end(), '\t', ' ');
  std::string_view t = Trim(spaced);
  size_t marks = t.find_first_not_of('=');
  // "= Keys" has one mark and is a heading, "== Keys" a subheading. "=== Keys" is reported but
  // still loads as a subheading, and "=Keys" falls through to the tests below.
  if (marks != 0 && marks != std::string_view::npos && t[marks] == ' ') {
    if (marks > 2) {
      Report(line, "a heading is '= ' or '== '");
    }
    OpenBlock(marks == 1 ? BlockKind::Heading : BlockKind::Subheading, Trim(t.substr(marks)), line);
    // Closed at once, so that the next line cannot continue the heading.
    Close();
    return;
  }
  if (t.substr(0, 2) == "- ") {
    OpenBlock(BlockKind::Bullet, Trim(t.substr(2)), line);
    return;
  }
  size_t digits = t.find_first_not_of("0123456789");
  if (digits != 0 && digits != std::string_view::npos && t.substr(digits, 2) == ". ") {
    // For "12. Open", `digits` is 2, the marker "12." and the text "Open". The number is kept as
    // written, not counted; "3.5 mm" fails the test for want of a blank after the dot.
    OpenBlock(BlockKind::Numbered, Trim(t.substr(digits + 2)), line, std::string(t.substr(0, digits + 1)));
    return;
  }
  size_t sep = FindKeySeparator(t);
  if (sep != std::string_view::npos) {
    OpenBlock(BlockKind::KeyRow, Trim(t.substr(sep + 2)), line);
    // Must follow OpenBlock, which clears key_.
    key_.Append(Trim(t.substr(0, sep)), line);
    return;
  }
  if (open_ && block_.kind == BlockKind::Paragraph) {
    text_.Append(t, line);
    return;
  }
  OpenBlock(BlockKind::Paragraph, t, line);
}

void Reader::OpenBlock(BlockKind kind, std::string_view text, int line, std::string marker) {
  Close();
  open_ = true;
  block_ = Block{};
  block_.kind = kind;
  block_.marker = std::move(marker);
  key_ = SourceText{};
  text_ = SourceText{};
  blockLine_ = line;
  if (!text.empty()) text_.Append(text, line);
}

void Reader::Close() {
  if (!open_) return;
  open_ = false;
  size_t panel = out_.panels.size() - 1;
  // The place the block takes when it is pushed below; the links found while parsing are recorded
  // under it.
  size_t index = panel_->blocks.size();
  auto report = [this](int line, std::string reason) { Report(line, std::move(reason)); };
  block_.key = ParseInline(key_, report, [&](size_t span, int line) {
    links_.push_back(LinkRef{panel, index, true, span, line});
  });
  block_.text = ParseInline(text_, report, [&](size_t span, int line) {
    links_.push_back(LinkRef{panel, index, false, span, line});
  });
  panel_->blocks.push_back(std::move(block_));
}

// Links are resolved once every panel is known, so a link may lead forward.
// A link to a panel the library lacks stays in the text as plain words.
void Reader::ResolveLinks() {
  for (const LinkRef& ref : links_) {
    Block& b = out_.panels[ref.panel].blocks[ref.block];
    Span& span = (ref.key ? b.key : b.text)[ref.span];
    if (const Panel* target = out_.Find(span.target)) {
      // A link written without words of its own shows the title of its panel.
      if (span.text.empty()) span.text = target->title;
      continue;
    }
    Report(ref.line, "link to panel " + std::to_string(span.target) + ", which the library lacks");
    if (span.text.empty()) span.text = "panel " + std::to_string(span.target);
    // Made plain text with no target, so nothing later takes it for a link.
    span.kind = Span::Kind::Text;
    span.target = 0;
  }
}

void Reader::BuildIndex() {
  // Titles go in before the @index terms, and the stable sort keeps them ahead of terms that
  // compare equal. Hidden panels are entered too.
  for (const Panel& p : out_.panels) out_.index.push_back(IndexEntry{p.title, p.id});
  for (auto& [panel, term] : terms_) out_.index.push_back(IndexEntry{std::move(term), out_.panels[panel].id});
  std::stable_sort(out_.index.begin(), out_.index.end(),
                   [](const IndexEntry& a, const IndexEntry& b) { return TermLess(a.term, b.term); });
  // Two terms are equal when neither sorts before the other, so case does not matter. The panel
  // must match as well, since one term may lead to several panels.
  auto same = [](const IndexEntry& a, const IndexEntry& b) {
    return a.panel == b.panel && !TermLess(a.term, b.term) && !TermLess(b.term, a.term);
  };
  out_.index.erase(std::unique(out_.index.begin(), out_.index.end(), same), out_.index.end());
}

}  // namespace

HelpText ReadHelpText(std::string_view utf8) { return Reader().Read(utf8); }

}  // namespace os2host::help
