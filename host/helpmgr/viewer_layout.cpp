// Laying out a help page: words flow into rows between a left and a right
// edge, list items hang from their markers, key rows share one column.
#include "host/helpmgr/viewer_layout.h"

#include <algorithm>

namespace os2host::help {

// Indexing with unsigned char keeps bytes from 128 up in the table's upper half instead of going
// negative. Widths simply add up, which lets Flow join pieces into one run without measuring
// again.
int PageFonts::Width(Face f, std::string_view text) const {
  const FaceMetrics& m = of(f);
  int w = 0;
  for (unsigned char c : text) w += m.advance[c];
  return w;
}

namespace {

constexpr int kIndentStep = 20;

// A piece of a word in one face; a word is the pieces between blanks, and
// rows break only between words.
struct Piece {
  Face face;
  std::string text;
  int link;
};
// The pieces may come from different spans: a Strong "F1" followed directly by a Body "," is one
// word and cannot be split at a row's end. The width leaves out the blank before it.
struct Word {
  std::vector<Piece> pieces;
  int width = 0;
};

// Builds one page. y_ is where the next new row goes, gap_ waits for the next NewRow to take it,
// and keyColumn_ lasts over neighbouring key rows. Finish moves the result out, so call it last.
class PageBuilder {
 public:
  PageBuilder(int width, const PageFonts& fonts) : fonts_(fonts) {
    out_.width = width;
    // A very narrow page still gets a right edge past its left margin: width 10 gives 9, not 2.
    right_ = std::max(width - kPageMargin, kPageMargin + 1);
    y_ = kPageMargin;
  }

  void AddBlock(const Panel& panel, size_t i);
  void Title(const std::string& title) { Flow(Words({Span{Span::Kind::Text, title, 0}}, Face::Title), kPageMargin, 0); }
  PageLayout Finish() {
    out_.height = y_ + kPageMargin;
    return std::move(out_);
  }

 private:
  std::vector<Word> Words(const Spans& spans, Face base);
  // Rows of the words between left and the right edge; returns how many.
  // leftChars: the left edge in characters, for the plain text.
  size_t Flow(const std::vector<Word>& words, int left, int leftChars, size_t firstRow = SIZE_MAX);
  Row& NewRow(Face base);
  void KeyRows(const Panel& panel, size_t i);

  const PageFonts& fonts_;
  PageLayout out_;
  int right_;
  int y_;
  bool gap_ = false;
  int keyColumn_ = 0;
  size_t keyColumnChars_ = 0;
};

std::vector<Word> PageBuilder::Words(const Spans& spans, Face base) {
  // One empty word is there from the start, so back() is valid, and it stays open from span to
  // span: only a blank ends a word, not a change of span.
  std::vector<Word> words(1);
  for (const Span& s : spans) {
    Face face = s.kind == Span::Kind::Strong ? Face::Strong : s.kind == Span::Kind::Link ? Face::Link : base;
    int link = -1;
    if (s.kind == Span::Kind::Link) {
      link = static_cast<int>(out_.links.size());
      out_.links.push_back(PageLink{s.target, {}});
    }
    size_t pos = 0;
    while (pos <= s.text.size()) {
      size_t blank = s.text.find(' ', pos);
      std::string_view piece(s.text.data() + pos, (blank == std::string::npos ? s.text.size() : blank) - pos);
      if (!piece.empty()) {
        words.back().pieces.push_back(Piece{face, std::string(piece), link});
        words.back().width += fonts_.Width(face, piece);
      }
      if (blank == std::string::npos) break;
      // Several blanks in a row count as one, since a word without pieces is reused.
      if (!words.back().pieces.empty()) words.emplace_back();
      pos = blank + 1;
    }
  }
  if (words.back().pieces.empty()) words.pop_back();
  return words;
}

// Does not move y_; the caller does that once the row's height is final. The reference lasts only
// until the next row is added.
Row& PageBuilder::NewRow(Face base) {
  Row& r = out_.rows.emplace_back();
  r.y = y_;
  r.height = fonts_.of(base).height;
  r.descender = fonts_.of(base).descender;
  r.gap = gap_;
  gap_ = false;
  return r;
}

size_t PageBuilder::Flow(const std::vector<Word>& words, int left, int leftChars, size_t firstRow) {
  Face base = words.empty() || words.front().pieces.empty() ? Face::Body : words.front().pieces.front().face;
  // Strong and Link occur within other text, so a paragraph that begins with one still starts its
  // rows with the Body metrics; taller pieces raise them below.
  if (base == Face::Strong || base == Face::Link) base = Face::Body;
  // A key row's text starts on the row its key started on.
  size_t row = firstRow == SIZE_MAX ? out_.rows.size() : firstRow;
  // Without words a row is still made, so an empty paragraph keeps its line.
  if (row == out_.rows.size()) NewRow(base);
  int x = left;
  bool first = true;
  size_t made = 1;
  for (const Word& w : words) {
    int space = first ? 0 : fonts_.Width(w.pieces.front().face, " ");
    // A word may end exactly on the right edge: with right_ 100, x 60 and a blank of 4, a width of
    // 36 stays and 37 moves down. The first word of a row is never moved, so one that is too wide
    // runs past the edge instead of looping.
    if (!first && x + space + w.width > right_) {
      ++row;
      ++made;
      // Text beside a key first uses the rows the key has already made; only beyond the last of
      // them is a new one added.
      if (row == out_.rows.size()) {
        y_ = out_.rows.back().y + out_.rows.back().height;
        NewRow(base);
      }
      x = left;
      space = 0;
      first = true;
    }
    // Fetched again for each word, because NewRow may have moved the vector's storage.
    Row& r = out_.rows[row];
    x += space;
    bool spaceBefore = !first;
    for (const Piece& p : w.pieces) {
      // The first word of a row never joins a run already there: a key
      // row's text starts its own run in the second column.
      bool startsRow = first && &p == &w.pieces.front();
      const FaceMetrics& m = fonts_.of(p.face);
      r.height = std::max(r.height, m.height);
      r.descender = std::max(r.descender, m.descender);
      int width = fonts_.Width(p.face, p.text);
      if (!startsRow && !r.runs.empty() && r.runs.back().face == p.face && r.runs.back().link == p.link) {
        if (spaceBefore) r.runs.back().text += ' ';
        r.runs.back().text += p.text;
      } else {
        Run run;
        run.x = x;
        run.face = p.face;
        run.text = p.text;
        run.link = p.link;
        run.spaceBefore = spaceBefore;
        // Continuation rows start at left too, so their plain text is indented like the first
        // row's.
        if (x == left) run.col = leftChars;
        r.runs.push_back(std::move(run));
      }
      if (p.link >= 0) {
        auto& rows = out_.links[static_cast<size_t>(p.link)].rows;
        // Row indexes only rise, so comparing with the last one keeps each row listed once per
        // link.
        if (rows.empty() || rows.back() != row) rows.push_back(row);
      }
      x += width;
      spaceBefore = false;
    }
    first = false;
  }
  y_ = std::max(y_, out_.rows.back().y + out_.rows.back().height);
  return made;
}

void PageBuilder::KeyRows(const Panel& panel, size_t i) {
  // The column is as wide as the widest key of the rows that follow each
  // other, but never more than half the page.
  if (i == 0 || panel.blocks[i - 1].kind != BlockKind::KeyRow) {
    int widest = 0;
    size_t chars = 0;
    for (size_t k = i; k < panel.blocks.size() && panel.blocks[k].kind == BlockKind::KeyRow; ++k) {
      int w = 0;
      size_t n = 0;
      for (const Span& s : panel.blocks[k].key) {
        w += fonts_.Width(s.kind == Span::Kind::Strong ? Face::Strong : Face::Body, s.text);
        n += s.text.size();
      }
      widest = std::max(widest, w);
      chars = std::max(chars, n);
    }
    // With a widest key of 60, a Body blank of 4 and right_ 292, the column is 60 + 16 = 76; the
    // cap would be 142.
    keyColumn_ = std::min(widest + 2 * fonts_.Width(Face::Body, "  "), (right_ - kPageMargin) / 2);
    keyColumnChars_ = chars + 2;
  }
  const Block& b = panel.blocks[i];
  // Taken before the key is laid out, so that its text can start on the same row.
  size_t first = out_.rows.size();
  int top = y_;
  Flow(Words(b.key, Face::Body), kPageMargin, 0);
  int bottom = y_;
  y_ = top;
  Flow(Words(b.text, Face::Body), kPageMargin + keyColumn_, static_cast<int>(keyColumnChars_), first);
  y_ = std::max(y_, bottom);
}

void PageBuilder::AddBlock(const Panel& panel, size_t i) {
  const Block& b = panel.blocks[i];
  bool tight = i > 0 && panel.blocks[i - 1].kind == b.kind &&
               (b.kind == BlockKind::Bullet || b.kind == BlockKind::Numbered || b.kind == BlockKind::KeyRow ||
                b.kind == BlockKind::Example || b.entry || b.indent > 0 || panel.blocks[i - 1].indent > 0);
  // The first block is never tight, so it is set off from the title. The gap is half a line here
  // but a whole blank line in plain text.
  if (!tight && !out_.rows.empty()) {
    gap_ = true;
    y_ += fonts_.of(Face::Body).height / 2;
  }
  int left = kPageMargin + b.indent * kIndentStep;
  int chars = 2 * b.indent;
  switch (b.kind) {
    case BlockKind::Heading:
      Flow(Words(b.text, Face::Heading), left, chars);
      break;
    case BlockKind::Subheading:
      Flow(Words(b.text, Face::Subheading), left, chars);
      break;
    case BlockKind::Paragraph:
      Flow(Words(b.text, Face::Body), left, chars);
      break;
    case BlockKind::Bullet:
    case BlockKind::Numbered: {
      std::string marker = b.kind == BlockKind::Bullet ? "-" : b.marker;
      // Markers no wider than "00. " share one text edge; a wider one pushes only its own text
      // further right.
      int hang = std::max(fonts_.Width(Face::Body, marker + " "), fonts_.Width(Face::Body, "00. "));
      size_t first = out_.rows.size();
      int top = y_;
      Flow(Words({Span{Span::Kind::Text, marker, 0}}, Face::Body), left, chars);
      y_ = top;
      Flow(Words(b.text, Face::Body), left + hang, chars + static_cast<int>(marker.size()) + 1, first);
      break;
    }
    case BlockKind::KeyRow:
      KeyRows(panel, i);
      break;
    case BlockKind::Example: {
      // Bypasses Words and Flow, so the example keeps its blanks and never wraps, and y_ has to be
      // advanced by hand.
      Row& r = NewRow(Face::Example);
      if (!b.example.empty()) {
        Run run;
        run.x = left;
        run.face = Face::Example;
        run.text = b.example;
        run.col = chars;
        r.runs.push_back(std::move(run));
      }
      y_ = r.y + r.height;
      break;
    }
  }
}

}  // namespace

PageLayout LayOutPage(const Panel& page, int width, const PageFonts& fonts) {
  PageBuilder b(width, fonts);
  b.Title(page.title);
  for (size_t i = 0; i < page.blocks.size(); ++i) b.AddBlock(page, i);
  return b.Finish();
}

std::string PlainText(const PageLayout& layout) {
  std::string out;
  int open = -1;  // the link whose bracket is open
  for (size_t r = 0; r < layout.rows.size(); ++r) {
    const Row& row = layout.rows[r];
    if (row.gap) out += '\n';
    std::string line;
    for (const Run& run : row.runs) {
      // Pads to the run's column: "F1" with its text at column 9 gets seven blanks. If the line is
      // already that long, a single blank separates them.
      if (run.col >= 0 && line.size() < static_cast<size_t>(run.col)) line.resize(static_cast<size_t>(run.col), ' ');
      else if (run.spaceBefore || (run.col >= 0 && !line.empty())) line += ' ';
      if (run.link >= 0 && run.link != open) line += '[';
      line += run.text;
      open = run.link;
      // The bracket closes unless the same link goes on in the next run.
      const Run* next = nullptr;
      // Looking into the next row lets a link that wraps keep one pair of brackets, opened on one
      // line and closed on the next.
      if (&run != &row.runs.back()) next = &run + 1;
      else if (r + 1 < layout.rows.size() && !layout.rows[r + 1].runs.empty()) next = &layout.rows[r + 1].runs.front();
      if (open >= 0 && (!next || next->link != open)) {
        line += ']';
        open = -1;
      }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

int RowAt(const PageLayout& layout, int y) {
  // Needs rows sorted by y. Finds the first row starting below the point and steps back one; with
  // rows at 8 (height 16) and 32, y 20 gives row 0, and y 24 falls in the gap and gives -1.
  auto it = std::upper_bound(layout.rows.begin(), layout.rows.end(), y,
                             [](int v, const Row& r) { return v < r.y; });
  if (it == layout.rows.begin()) return -1;
  --it;
  return y < it->y + it->height ? static_cast<int>(it - layout.rows.begin()) : -1;
}

}  // namespace os2host::help
