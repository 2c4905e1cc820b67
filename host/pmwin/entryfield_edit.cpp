/*
 * Implements the editing rules of a single line of text with a length limit, a cursor and an
 * anchor; the selection is what lies between these two. Edits that change the length by typing or
 * deleting end in ReplaceSelection, and each call reports its effect in an EditResult. Cursor and
 * anchor never pass the end of the text.
 */
#include "host/pmwin/entryfield_edit.h"

#include <algorithm>

namespace os2host {

EditResult EditBuffer::SetText(std::string_view t) {
  EditResult r;
  std::string next(t.substr(0, std::min(t.size(), limit_)));
  r.overflow = t.size() > limit_;
  r.changed = next != text_;
  text_ = std::move(next);
  r.moved = cursor_ != 0 || anchor_ != 0;
  cursor_ = anchor_ = 0;
  return r;
}

EditResult EditBuffer::SetLimit(size_t limit) {
  EditResult r;
  limit_ = limit;
  if (text_.size() > limit_) {
    text_.resize(limit_);
    r.changed = true;
  }
  // Both ends must follow a cut, as later calls index the text with them.
  cursor_ = std::min(cursor_, text_.size());
  anchor_ = std::min(anchor_, text_.size());
  return r;
}

EditResult EditBuffer::SetSel(size_t minSel, size_t maxSel) {
  EditResult r;
  size_t a = std::min(minSel, text_.size()), c = std::min(maxSel, text_.size());
  r.moved = a != anchor_ || c != cursor_;
  anchor_ = a;
  cursor_ = c;
  return r;
}

EditResult EditBuffer::ReplaceSelection(std::string_view s) {
  EditResult r;
  size_t lo = selMin(), hi = selMax();
  // Room counts the selection as already gone: limit 10, 9 characters and 2 selected leave 3, so
  // "wxyz" goes in as "wxy" with overflow. The inner min keeps the unsigned subtraction from
  // wrapping.
  size_t room = limit_ - std::min(limit_, text_.size() - (hi - lo));
  std::string_view put = s.substr(0, std::min(s.size(), room));
  r.overflow = put.size() < s.size();
  if (put.empty() && lo == hi) return r;
  std::string next = text_.substr(0, lo);
  next += put;
  next += text_.substr(hi);
  // Replacing text with the same text moves the cursor but is no change.
  r.changed = next != text_;
  text_ = std::move(next);
  cursor_ = anchor_ = lo + put.size();
  r.moved = true;
  return r;
}

EditResult EditBuffer::Type(std::string_view s) {
  // Overwriting keeps the length, so the limit is not checked. At the end of the text, or for a
  // longer string, overwrite mode inserts.
  if (!insert_ && !hasSelection() && s.size() == 1 && cursor_ < text_.size()) {
    EditResult r;
    r.changed = text_[cursor_] != s[0];
    text_[cursor_] = s[0];
    anchor_ = ++cursor_;
    r.moved = true;
    return r;
  }
  return ReplaceSelection(s);
}

EditResult EditBuffer::Backspace() {
  if (!hasSelection()) {
    if (cursor_ == 0) return {};
    // Selects the one character before the cursor, so that the common path removes it.
    anchor_ = cursor_ - 1;
  }
  return ReplaceSelection({});
}

EditResult EditBuffer::Delete() {
  if (!hasSelection()) {
    if (cursor_ >= text_.size()) return {};
    anchor_ = cursor_ + 1;
  }
  return ReplaceSelection({});
}

EditResult EditBuffer::Clear() {
  if (!hasSelection()) return {};
  return ReplaceSelection({});
}

EditResult EditBuffer::MoveCursor(Move m, bool extend) {
  size_t c = cursor_;
  auto isWord = [&](size_t i) { return text_[i] != ' '; };
  switch (m) {
    case Move::Left:
      // Without extend, a selection first collapses to its near end instead of moving one further.
      if (!extend && hasSelection()) c = selMin();
      else if (c > 0) --c;
      break;
    case Move::Right:
      if (!extend && hasSelection()) c = selMax();
      else if (c < text_.size()) ++c;
      break;
    // Skips spaces, then the word: in "ab cd" the cursor goes from 5 to 3, then to 0.
    case Move::WordLeft:
      while (c > 0 && !isWord(c - 1)) --c;
      while (c > 0 && isWord(c - 1)) --c;
      break;
    // Skips the word, then the spaces, and so stops at the next word's start: from 0 to 3 in "ab
    // cd".
    case Move::WordRight:
      while (c < text_.size() && isWord(c)) ++c;
      while (c < text_.size() && !isWord(c)) ++c;
      break;
    case Move::Home: c = 0; break;
    case Move::End: c = text_.size(); break;
  }
  EditResult r;
  // Extending keeps the anchor; otherwise it joins the cursor and the selection ends.
  size_t a = extend ? anchor_ : c;
  r.moved = c != cursor_ || a != anchor_;
  cursor_ = c;
  anchor_ = a;
  return r;
}

}  // namespace os2host
