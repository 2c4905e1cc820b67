// The text, cursor and selection of an entry field, without the window: every
// editing key and clipboard command is a call here that reports what changed,
// so the window only turns results into notifications and repaints.
#ifndef OS2HOST_PMWIN_ENTRYFIELD_EDIT_H
#define OS2HOST_PMWIN_ENTRYFIELD_EDIT_H

#include <string>
#include <string_view>

namespace os2host {

struct EditResult {
  bool changed = false;   // the text changed (EN_CHANGE)
  bool overflow = false;  // input was refused or cut at the limit (EN_OVERFLOW)
  bool moved = false;     // cursor or selection moved (repaint)
};

class EditBuffer {
 public:
  const std::string& text() const { return text_; }
  size_t limit() const { return limit_; }
  size_t cursor() const { return cursor_; }
  size_t anchor() const { return anchor_; }
  size_t selMin() const { return anchor_ < cursor_ ? anchor_ : cursor_; }
  size_t selMax() const { return anchor_ < cursor_ ? cursor_ : anchor_; }
  bool hasSelection() const { return anchor_ != cursor_; }
  std::string selected() const { return text_.substr(selMin(), selMax() - selMin()); }
  bool insertMode() const { return insert_; }
  void setInsertMode(bool on) { insert_ = on; }

  // Whole text from the program: cut to the limit, cursor at the start.
  EditResult SetText(std::string_view t);
  // A smaller limit cuts the text.
  EditResult SetLimit(size_t limit);
  EditResult SetSel(size_t minSel, size_t maxSel);

  // Typed text (one character or a paste): replaces the selection; in
  // overwrite mode a single character replaces the one under the cursor.
  EditResult Type(std::string_view s);
  EditResult Backspace();
  EditResult Delete();    // the selection or the character after the cursor
  EditResult Clear();     // the selection only
  enum class Move { Left, Right, WordLeft, WordRight, Home, End };
  EditResult MoveCursor(Move m, bool extend);

 private:
  EditResult ReplaceSelection(std::string_view s);
  std::string text_;
  size_t limit_ = 32;
  size_t cursor_ = 0;
  size_t anchor_ = 0;
  bool insert_ = true;
};

}  // namespace os2host

#endif  // OS2HOST_PMWIN_ENTRYFIELD_EDIT_H
