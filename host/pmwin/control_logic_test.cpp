// The window-free logic of the controls: texts, accelerator matching,
// message-box forms and wrapping, entry-field editing, scroll-bar geometry.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/pmwin/accel_table.h"
#include "host/pmwin/control_text.h"
#include "host/pmwin/entryfield_edit.h"
#include "host/pmwin/msgbox_layout.h"
#include "host/pmwin/scrollbar_geometry.h"

namespace os2host {
namespace {

// Index -1 goes with mnemonic 0: an escaped "~~" and a mark with nothing after it both leave the
// label without a mnemonic. The index counts in the shown text, not the input, so "Help ~index"
// gives 5, where the removed mark stood.
TEST(ControlText, MnemonicsAndKeyText) {
  struct Case { const char* in; const char* shown; int underline; char mnemonic; };
  const Case cases[] = {
      {"~Start logging", "Start logging", 0, 'S'},
      {"S~top", "Stop", 1, 'T'},
      {"Help ~index", "Help index", 5, 'I'},
      {"No mark", "No mark", -1, 0},
      {"a~~b", "a~b", -1, 0},
      {"trailing~", "trailing", -1, 0},
      {"~a~b", "ab", 0, 'A'},  // only the first mark counts
  };
  for (const Case& c : cases) {
    MnemonicText m = ParseMnemonic(c.in);
    EXPECT_EQ(m.shown, c.shown) << c.in;
    EXPECT_EQ(m.underline, c.underline) << c.in;
    EXPECT_EQ(MnemonicChar(c.in), c.mnemonic) << c.in;
  }
  auto [label, key] = SplitKeyText("S~tart\tCtrl+T");
  EXPECT_EQ(label, "S~tart");
  EXPECT_EQ(key, "Ctrl+T");
  // Text without a tab is all label; the key part comes back empty.
  EXPECT_TRUE(SplitKeyText("~Hide").second.empty());
  EXPECT_TRUE(SameShownText("~Ok", "OK"));
  EXPECT_FALSE(SameShownText("~Ok", "Cancel"));
}

// Builds a key event with repeat count 1 and scan code 0, so that cases differ only in flags,
// character and virtual key.
CHARMSG Key(USHORT fs, USHORT chr, USHORT vk) { return CHARMSG{fs, 1, 0, chr, vk}; }

TEST(Accelerators, MatchesTheLogWindowKinds) {
  // The entries for 'S' and 's' share one command, so the cases below show that Ctrl+S is matched,
  // not which of the two entries did it.
  const std::vector<ACCEL> table = {
      {AF_VIRTUALKEY, VK_F2, 154},
      {AF_VIRTUALKEY | AF_CONTROL, VK_HOME, 159},
      {AF_VIRTUALKEY | AF_SHIFT, VK_DELETE, 137},
      {AF_CHAR | AF_VIRTUALKEY | AF_CONTROL, 'S', 1003},
      {AF_CHAR | AF_VIRTUALKEY | AF_CONTROL, 's', 1003},
      {AF_VIRTUALKEY | AF_SYSCOMMAND, VK_F4, SC_CLOSE},
      {AF_VIRTUALKEY | AF_HELP, VK_F1, 1},
  };
  struct Case { const char* what; CHARMSG key; ULONG msg; USHORT cmd; };
  // Shift counts for virtual keys, so Shift+F2 misses the plain F2 entry, but not for characters,
  // where Ctrl+Shift+S still hits. The "Alt+s" case also holds Ctrl, so Alt alone makes it miss.
  // Ctrl+S may also arrive as a control code without KC_CHAR: 'S' is 0x53, and 0x53 & 0x1F is
  // 0x13.
  const Case cases[] = {
      {"F2", Key(KC_VIRTUALKEY, 0, VK_F2), WM_COMMAND, 154},
      {"F2 released", Key(KC_VIRTUALKEY | KC_KEYUP, 0, VK_F2), 0, 0},
      {"Shift+F2", Key(KC_VIRTUALKEY | KC_SHIFT, 0, VK_F2), 0, 0},
      {"Ctrl+Home", Key(KC_VIRTUALKEY | KC_CTRL, 0, VK_HOME), WM_COMMAND, 159},
      {"Home", Key(KC_VIRTUALKEY, 0, VK_HOME), 0, 0},
      {"Shift+Delete", Key(KC_VIRTUALKEY | KC_SHIFT, 0, VK_DELETE), WM_COMMAND, 137},
      {"Delete", Key(KC_VIRTUALKEY, 0, VK_DELETE), 0, 0},
      {"Ctrl+s", Key(KC_CHAR | KC_CTRL, 's', 0), WM_COMMAND, 1003},
      {"Ctrl+Shift+S", Key(KC_CHAR | KC_CTRL | KC_SHIFT, 'S', 0), WM_COMMAND, 1003},
      {"Ctrl+S as control code", Key(KC_CTRL, 0x13, 0), WM_COMMAND, 1003},
      {"plain s", Key(KC_CHAR, 's', 0), 0, 0},
      {"Alt+s", Key(KC_CHAR | KC_ALT | KC_CTRL, 's', 0), 0, 0},
      {"system command", Key(KC_VIRTUALKEY, 0, VK_F4), WM_SYSCOMMAND, SC_CLOSE},
      {"help", Key(KC_VIRTUALKEY, 0, VK_F1), WM_HELP, 1},
  };
  for (const Case& c : cases) {
    auto hit = MatchAccel(table, c.key);
    // A message of 0 marks a key that must match no entry.
    if (c.msg == 0) {
      EXPECT_FALSE(hit.has_value()) << c.what;
    } else {
      // An assertion rather than an expectation, because the next lines dereference hit.
      ASSERT_TRUE(hit.has_value()) << c.what;
      EXPECT_EQ(hit->msg, c.msg) << c.what;
      EXPECT_EQ(hit->cmd, c.cmd) << c.what;
    }
  }
}

TEST(MessageBoxForm, ButtonsIconsAndDefaults) {
  // def is a zero-based index into the buttons. esc is the expected cancelId: Cancel where the
  // form has it, the lone OK or Enter otherwise, and 0 for Yes/No and Abort/Retry/Ignore. An added
  // Help button does not change it.
  struct Case { ULONG style; const char* buttons; const char* icon; size_t def; USHORT esc; };
  const Case cases[] = {
      {MB_OK | MB_ERROR | MB_HELP, "OK|Help", "error", 0, MBID_OK},
      {MB_YESNO | MB_ICONQUESTION | MB_HELP, "Yes|No|Help", "question", 0, 0},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, "Yes|No|Cancel", "none", 2, MBID_CANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON3, "OK|Cancel", "none", 0, MBID_CANCEL},  // no third button
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2 | MB_WARNING, "Abort|Retry|Ignore", "warning", 1, 0},
      {MB_ENTERCANCEL | MB_INFORMATION, "Enter|Cancel", "information", 0, MBID_CANCEL},
      {MB_RETRYCANCEL, "Retry|Cancel", "none", 0, MBID_CANCEL},
      {MB_CANCEL, "Cancel", "none", 0, MBID_CANCEL},
      {MB_ENTER, "Enter", "none", 0, MBID_ENTER},
  };
  for (const Case& c : cases) {
    MsgBoxForm s = MsgBoxFormFor(c.style);
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(ButtonList(s), c.buttons) << c.style;
    EXPECT_STREQ(s.icon, c.icon) << c.style;
    EXPECT_EQ(s.defaultIndex, c.def) << c.style;
    EXPECT_EQ(s.cancelId, c.esc) << c.style;
  }
  // An unknown button combination is reported through valid instead of being replaced by some
  // default form.
  EXPECT_FALSE(MsgBoxFormFor(0x000C).valid);
}

TEST(MessageBoxForm, WrapsAtNewlinesAndWords) {
  // Every character counts as one unit, so the limits below can be read as characters per line.
  auto width = [](std::string_view s) { return static_cast<int>(s.size()); };
  EXPECT_EQ(WrapText("TARNVIK2 is already running.\n\nPress Ok to exit.", 40, width),
            (std::vector<std::string>{"TARNVIK2 is already running.", "", "Press Ok to exit."}));
  // "one two three" would need 13 units and "three four" 10, both over 9, so "three" stands alone.
  EXPECT_EQ(WrapText("one two three four", 9, width),
            (std::vector<std::string>{"one two", "three", "four"}));
  // A word wider than the line is cut at the limit, since it has no space to break at.
  EXPECT_EQ(WrapText("abcdefghij", 4, width), (std::vector<std::string>{"abcd", "efgh", "ij"}));
  // A final newline adds no empty line, yet empty text still yields one line, so a caller gets at
  // least one row in both cases.
  EXPECT_EQ(WrapText("ends in newline\n", 40, width), (std::vector<std::string>{"ends in newline"}));
  EXPECT_EQ(WrapText("", 40, width), (std::vector<std::string>{""}));
  // Balanced: the greedy wrap at 60 leaves two words on the second line; the
  // balanced one shares them out evenly over the same two lines.
  const char* running = "TARNVIK2 is already running. Only one copy may be active at a time.";
  // The greedy first line ends with "at" at 59 characters; the next word would make it 61.
  EXPECT_EQ(WrapText(running, 60, width).back(), "a time.");
  const std::vector<std::string> even = WrapBalanced(running, 60, width);
  ASSERT_EQ(even.size(), 2u);
  // The text is 67 characters long, so a break after "Only" gives two lines of 33. The tolerance
  // leaves room for a break one short word away.
  EXPECT_LE(std::abs(static_cast<int>(even[0].size()) - static_cast<int>(even[1].size())), 6)
      << even[0] << " / " << even[1];
  EXPECT_EQ(WrapBalanced("short", 60, width), (std::vector<std::string>{"short"}));
}

TEST(EntryFieldEdit, LimitOverflowAndSelection) {
  EditBuffer b;
  b.SetLimit(2);
  EditResult r = b.Type("5");
  EXPECT_TRUE(r.changed);
  r = b.Type("9");
  r = b.Type("9");  // the third character does not fit
  EXPECT_TRUE(r.overflow);
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(b.text(), "59");
  // Home without extending drops any selection and puts the cursor at 0; Right with extending then
  // selects just the "5".
  b.MoveCursor(EditBuffer::Move::Home, false);
  b.MoveCursor(EditBuffer::Move::Right, true);
  EXPECT_EQ(b.selected(), "5");
  // The selected character is removed before the limit is checked: 2 - 1 + 1 is still 2. The
  // cursor ends up behind the new character, at 1.
  r = b.Type("7");  // replaces the selection, so it fits
  EXPECT_TRUE(r.changed);
  EXPECT_FALSE(r.overflow);
  EXPECT_EQ(b.text(), "79");
  EXPECT_EQ(b.cursor(), 1u);
  // Text set from outside is cut to the limit and reported as overflow, not refused.
  r = b.SetText("12345");
  EXPECT_EQ(b.text(), "12");
  EXPECT_TRUE(r.overflow);
  // Lowering the limit also cuts text that is already there.
  b.SetLimit(1);
  EXPECT_EQ(b.text(), "1");
}

TEST(EntryFieldEdit, DeletingAndMoving) {
  EditBuffer b;
  b.SetText("free space");
  b.MoveCursor(EditBuffer::Move::End, false);
  // Moving with the extend flag keeps the anchor at the end, so the selection covers the last
  // word, and Backspace then removes all of it instead of one character.
  b.MoveCursor(EditBuffer::Move::WordLeft, true);
  EXPECT_EQ(b.selected(), "space");
  b.Backspace();
  EXPECT_EQ(b.text(), "free ");
  EXPECT_FALSE(b.Delete().changed);  // nothing after the cursor
  b.MoveCursor(EditBuffer::Move::Home, false);
  b.Delete();
  EXPECT_EQ(b.text(), "ree ");
  EXPECT_FALSE(b.Backspace().changed);  // nothing before the cursor
  // In overwrite mode the typed "t" takes the place of the "r" under the cursor, so the length
  // stays 4.
  b.setInsertMode(false);
  b.Type("t");
  EXPECT_EQ(b.text(), "tee ");
  // An end beyond the text is pulled back to its length, 4. Clear then deletes positions 1 to 4
  // and leaves the first character.
  b.SetSel(1, 99);
  EXPECT_EQ(b.selMax(), 4u);
  b.Clear();
  EXPECT_EQ(b.text(), "t");
}

TEST(ScrollBarGeometry, PartsAndThumbDrag) {
  ScrollRange r{0, 100, 0, 10, 110};
  // A bar 200 long with arrows of 20 leaves a trough of 160. The thumb gets the visible share of
  // it, 160 * 10 / 110, which is 14 in whole units, so at position 0 it covers 20 to 33 and a hit
  // at 25 lands on it.
  ScrollGeometry g = LayoutScrollBar(200, 20, r);
  EXPECT_EQ(g.arrow, 20);
  EXPECT_EQ(g.thumbStart, 20);
  EXPECT_EQ(g.thumbLength, 160 * 10 / 110);
  EXPECT_EQ(HitScrollBar(g, r, 5), ScrollPart::LineUp);
  EXPECT_EQ(HitScrollBar(g, r, 195), ScrollPart::LineDown);
  EXPECT_EQ(HitScrollBar(g, r, 25), ScrollPart::Thumb);
  EXPECT_EQ(HitScrollBar(g, r, 100), ScrollPart::PageDown);
  // At the last position the thumb starts at 166, so the same point, 100, now lies before it and
  // pages up instead of down.
  r.pos = 100;
  g = LayoutScrollBar(200, 20, r);
  EXPECT_EQ(g.thumbStart + g.thumbLength, 180);  // the end of the trough
  EXPECT_EQ(HitScrollBar(g, r, 100), ScrollPart::PageUp);
  // Dragging the thumb to either end reaches the ends of the range.
  EXPECT_EQ(PositionForThumb(g, r, 0), 0);
  // Thumb starts outside the trough are held to its ends, so a drag that leaves the bar cannot
  // leave the range.
  EXPECT_EQ(PositionForThumb(g, r, 500), 100);
  // The thumb can travel 160 - 14 = 146 units. Half of that, 73, puts its start at 93 and gives
  // the middle of the range.
  EXPECT_EQ(PositionForThumb(g, r, 20 + (160 - g.thumbLength) / 2), 50);
  // An empty range has no page areas and no thumb to hit.
  ScrollRange empty{0, 0, 0, 0, 0};
  ScrollGeometry ge = LayoutScrollBar(200, 20, empty);
  // The arrows keep their place when there is nothing to scroll; only the trough stops answering.
  EXPECT_EQ(HitScrollBar(ge, empty, 100), ScrollPart::None);
  EXPECT_EQ(HitScrollBar(ge, empty, 5), ScrollPart::LineUp);
  // Clamp brings a position past the end back to 100 and returns true.
  r.pos = 250;
  EXPECT_TRUE(r.Clamp());
  EXPECT_EQ(r.pos, 100);
}

}  // namespace
}  // namespace os2host
