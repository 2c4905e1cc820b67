// The control messages the program sends: entry-field limits, selection and
// the clipboard; list-box insertion, selection and queries; buttons' check
// states and groups.
#include "host/pmwin/control_test_support.h"

namespace os2host {
uint32_t ColorIndexToRgb(LONG index);  // the window manager's default colour table
}

namespace os2host::wmtest {
namespace {

// One owner window stands in for the dialog. Controls made with Make report to it, and Notes reads
// their reports back from the message log.
class ControlMessagesTest : public ControlTest {
 protected:
  void SetUp() override {
    // The base set-up starts the window manager on the fake driver, so it has to run before any
    // window is made.
    ControlTest::SetUp();
    owner = Child(HWND_DESKTOP, 1, 10, 10, 300, 200);
  }
  // The same window is parent and owner, so WM_CONTROL and WM_COMMAND arrive where the log is
  // searched. All controls are 120 by 60 and may overlap; the tests here drive them by messages
  // and keys, not by mouse position.
  HWND Make(PCSZ cls, ULONG style, ULONG id, PCSZ text = "", LONG y = 10) {
    return WinCreateWindow(owner, cls, text, style | WS_VISIBLE, 10, y, 120, 60, owner, kNewControlPlace, id, nullptr,
                           nullptr);
  }
  // Returns (control id, notification code) pairs in the order they were logged. Tests clear the
  // log first when earlier notifications, such as those from a focus change, must not count.
  std::vector<std::pair<USHORT, USHORT>> Notes() {
    std::vector<std::pair<USHORT, USHORT>> out;
    // The class is checked along with the code because each control class numbers its
    // notifications on its own: the value of LN_SCROLL can mean something else when an entry field
    // sends it.
    for (const Rec& r : Log())
      if (r.hwnd == owner && r.msg == WM_CONTROL && !(ClassIs(HWNDFROMMP(r.mp2), "#7") && SHORT2FROMMP(r.mp1) == LN_SCROLL))
        out.push_back({SHORT1FROMMP(r.mp1), SHORT2FROMMP(r.mp1)});  // a list scrolling into view is noise here
    return out;
  }
  HWND owner = 0;
};

// Reads at most 79 characters and the terminator; longer text would come back cut.
std::string TextOf(HWND h) {
  char buf[80];
  WinQueryWindowText(h, sizeof buf, buf);
  return buf;
}

TEST_F(ControlMessagesTest, EntryFieldLimitSelectionAndChanged) {
  HWND ef = Make(WC_ENTRYFIELD, ES_MARGIN, 119, "abc");
  EXPECT_EQ(TextOf(ef), "abc");
  // The text given at creation does not count as a change.
  EXPECT_FALSE(WinSendMsg(ef, EM_QUERYCHANGED, MPVOID, MPVOID));
  WinSendMsg(ef, EM_SETTEXTLIMIT, MPFROMSHORT(1), MPVOID);
  EXPECT_EQ(TextOf(ef), "a");
  WinSetFocus(HWND_DESKTOP, ef);  // selects the whole text
  MRESULT sel = WinSendMsg(ef, EM_QUERYSEL, MPVOID, MPVOID);
  EXPECT_EQ(SHORT1FROMMR(sel), 0);
  EXPECT_EQ(SHORT2FROMMR(sel), 1);
  Log().clear();
  Type("xy");  // x replaces the selection, y does not fit
  Pump();
  EXPECT_EQ(TextOf(ef), "x");
  // Only the accepted character reports a change. The rejected one reports an overflow and leaves
  // the text alone.
  EXPECT_EQ(Notes(), (std::vector<std::pair<USHORT, USHORT>>{{119, EN_CHANGE}, {119, EN_OVERFLOW}}));
  EXPECT_TRUE(WinSendMsg(ef, EM_QUERYCHANGED, MPVOID, MPVOID));
  EXPECT_FALSE(WinSendMsg(ef, EM_QUERYCHANGED, MPVOID, MPVOID)) << "the query resets it";
  // Editing keys.
  WinSendMsg(ef, EM_SETTEXTLIMIT, MPFROMSHORT(10), MPVOID);
  WinSetWindowText(ef, "free");
  // From the end of "free", Backspace leaves "fre" and Home with Delete leaves "re". End with
  // Shift+Left then selects the "e", which the typed "D" replaces.
  WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(4, 4), MPVOID);
  Key(VK_BACKSPACE);
  Key(VK_HOME);
  Key(VK_DELETE);
  Key(VK_END);
  Key(VK_LEFT, KC_SHIFT);
  Type("D");
  Pump();
  EXPECT_EQ(TextOf(ef), "rD");
}

TEST_F(ControlMessagesTest, EntryFieldClipboardAndReadOnly) {
  HWND ef = Make(WC_ENTRYFIELD, 0, 3, "hello");
  // Selection ends are positions between characters, so 1 to 4 of "hello" is "ell".
  WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(1, 4), MPVOID);
  EXPECT_TRUE(WinSendMsg(ef, EM_COPY, MPVOID, MPVOID));
  EXPECT_EQ(drv->clipboard, "ell");
  EXPECT_TRUE(WinSendMsg(ef, EM_CUT, MPVOID, MPVOID));
  EXPECT_EQ(TextOf(ef), "ho");
  WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(2, 2), MPVOID);
  WinSetFocus(HWND_DESKTOP, ef);
  // Taking the focus selected the whole text, so the cursor is put back at the end; otherwise the
  // paste would replace "ho" instead of adding to it.
  WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(2, 2), MPVOID);
  Key(VK_INSERT, KC_SHIFT);  // paste
  Pump();
  EXPECT_EQ(TextOf(ef), "hoell");
  // Only the first line of clipboard text goes into a one-line field.
  drv->clipboard = "one\r\ntwo";
  WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(0, 5), MPVOID);
  WinSendMsg(ef, EM_PASTE, MPVOID, MPVOID);
  EXPECT_EQ(TextOf(ef), "one");
  // Read-only: no typing, no cut, copy still works.
  WinSendMsg(ef, EM_SETREADONLY, MPFROMSHORT(TRUE), MPVOID);
  // With everything selected and the focus still here, a single accepted key would wipe the text,
  // so an unchanged "one" shows that typing was refused.
  WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(0, 3), MPVOID);
  Type("zz");
  Pump();
  EXPECT_FALSE(WinSendMsg(ef, EM_PASTE, MPVOID, MPVOID));
  EXPECT_EQ(TextOf(ef), "one");
}

TEST_F(ControlMessagesTest, ListBoxInsertSelectAndQuery) {
  HWND lb = Make(WC_LISTBOX, 0, 203);
  // Sorting ignores case: "blue" goes before "Cyan", although lower-case letters have higher
  // codes. The next two inserts name their place, so they are not sorted in.
  for (const char* name : {"Pink", "blue", "Cyan"})
    WinSendMsg(lb, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(name));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(lb, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("Aqua"))), 3);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(lb, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP("First"))), 0);
  char buf[16];
  std::vector<std::string> rows;
  LONG n = LONGFROMMR(WinSendMsg(lb, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  for (LONG i = 0; i < n; ++i) {
    // The low half of mp1 is the row and the high half the buffer size, terminator included.
    WinSendMsg(lb, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), MPFROMP(buf));
    rows.push_back(buf);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"First", "blue", "Cyan", "Pink", "Aqua"}));
  // LIT_NONE is negative while SHORT1FROMMR yields an unsigned value, so without the cast the two
  // would never compare equal.
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(lb, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID))),
            LIT_NONE);
  Log().clear();
  EXPECT_TRUE(WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE)));
  EXPECT_TRUE(WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE)));  // again: notifies again
  EXPECT_TRUE(WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(3), MPFROMSHORT(TRUE)));  // single selection moves
  EXPECT_FALSE(WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(9), MPFROMSHORT(TRUE)));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(lb, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)), 3);
  // Three successful selections give three notifications, the repeated one included; the row that
  // does not exist adds none.
  EXPECT_EQ(Notes().size(), 3u);
  // The prefix search ignores case and finds "Cyan" in row 2. With LSS_CASESENSITIVE, "cyan" finds
  // nothing.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(lb, LM_SEARCHSTRING, MPFROM2SHORT(LSS_PREFIX, LIT_FIRST), MPFROMP("cy"))), 2);
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(lb, LM_SEARCHSTRING, MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST),
                                                       MPFROMP("cyan")))),
            LIT_NONE);
  // Keyboard: Down moves the selection; Enter reports LN_ENTER.
  WinSetFocus(HWND_DESKTOP, lb);
  // Cleared after the focus change, so that only what the two keys cause is compared.
  Log().clear();
  Key(VK_DOWN);
  Key(VK_NEWLINE);
  Pump();
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(lb, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)), 4);
  EXPECT_EQ(Notes(), (std::vector<std::pair<USHORT, USHORT>>{{203, LN_SELECT}, {203, LN_ENTER}}));
  // The same through the call-style macros.
  EXPECT_EQ(WinQueryLboxCount(lb), 5);
  EXPECT_EQ(WinQueryLboxSelectedItem(lb), 4);
  // The result is the length of the copied text, without the terminator.
  EXPECT_EQ(WinQueryLboxItemText(lb, 1, buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "blue");
  // Deleting returns the number of rows left.
  EXPECT_EQ(WinDeleteLboxItem(lb, 0), 4);
  WinSendMsg(lb, LM_DELETEALL, MPVOID, MPVOID);
  EXPECT_EQ(WinQueryLboxSelectedItem(lb), LIT_NONE);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(lb, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 0u);
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(lb, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID))),
            LIT_NONE);
}

TEST_F(ControlMessagesTest, ButtonsCheckStatesGroupsAndDefault) {
  // WS_GROUP opens a group that runs, in the order of making, up to the next control with that
  // style. So the first three radio buttons belong together, and the fourth starts a group of its
  // own.
  HWND a = Make(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, 121, "Move to top", 10);
  HWND b = Make(WC_BUTTON, BS_AUTORADIOBUTTON, 122, "Keep visible", 30);
  HWND c = Make(WC_BUTTON, BS_AUTORADIOBUTTON, 123, "None", 50);
  HWND other = Make(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, 110, "Other group", 70);
  HWND box = Make(WC_BUTTON, BS_CHECKBOX | WS_GROUP, 102, "Beep", 90);
  HWND push = Make(WC_BUTTON, BS_PUSHBUTTON, 1, "~Ok", 110);
  // Checked beforehand, so that clearing the wrong group by the click on c would show.
  WinSendMsg(other, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(a, BM_SETCHECK, MPFROMSHORT(1), MPVOID)), 0) << "returns the old state";
  WinSendMsg(c, BM_CLICK, MPVOID, MPVOID);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(a, BM_QUERYCHECK, MPVOID, MPVOID)), 0);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(c, BM_QUERYCHECK, MPVOID, MPVOID)), 1);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(other, BM_QUERYCHECK, MPVOID, MPVOID)), 1) << "another group";
  // Any button of the group can be asked; the answer is the zero-based place of the checked one,
  // here c.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(b, BM_QUERYCHECKINDEX, MPVOID, MPVOID)), 2);
  // A plain check box only reports the click; the program sets the state.
  Log().clear();
  WinSendMsg(box, BM_CLICK, MPVOID, MPVOID);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(box, BM_QUERYCHECK, MPVOID, MPVOID)), 0);
  EXPECT_EQ(Notes(), (std::vector<std::pair<USHORT, USHORT>>{{102, BN_CLICKED}}));
  // Push buttons post WM_COMMAND; disabled ones do nothing.
  WinSendMsg(push, BM_CLICK, MPVOID, MPVOID);
  WinEnableWindow(push, FALSE);
  WinSendMsg(push, BM_CLICK, MPVOID, MPVOID);
  // The commands are posted, not sent, so they reach the log only once the queue is pumped.
  Pump();
  std::vector<ULONG> cmds;
  // Packs the command id into the low half and its source into the high half, so one comparison
  // checks both, and the single entry proves that the disabled button stayed silent.
  for (const Rec& r : Log())
    if (r.hwnd == owner && r.msg == WM_COMMAND) cmds.push_back(SHORT1FROMMP(r.mp1) | (SHORT1FROMMP(r.mp2) << 16));
  EXPECT_EQ(cmds, (std::vector<ULONG>{1u | (CMDSRC_PUSHBUTTON << 16)}));
  WinSendMsg(push, BM_SETDEFAULT, MPFROMSHORT(TRUE), MPVOID);
  EXPECT_TRUE(WinQueryWindowULong(push, QWL_STYLE) & BS_DEFAULT);
  EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(push, WM_QUERYDLGCODE, MPVOID, MPVOID)) & DLGC_DEFAULT);
}

TEST_F(ControlMessagesTest, StaticTextTakesItsColoursFromPresentationParameters) {
  // As the colour dialog's sample: text and background by colour index.
  HWND sample = Make(WC_STATIC, SS_TEXT | DT_CENTER | DT_VCENTER, 204, "Tarnvik v2.20");
  LONG fore = CLR_BLUE, back = CLR_CYAN;
  WinSetPresParam(sample, PP_FOREGROUNDCOLORINDEX, sizeof fore, &fore);
  WinSetPresParam(sample, PP_BACKGROUNDCOLORINDEX, sizeof back, &back);
  // Colours reach the framebuffer only when the queued paint is handled, so every pixel check
  // follows a Pump.
  Pump();
  POINTL origin{};
  Framebuffer* fb = WindowFramebuffer(sample, &origin);
  ASSERT_NE(fb, nullptr);
  // Control coordinates count up from the bottom-left corner, so rows are taken from the bottom
  // and shifted by the control's origin.
  auto pixel = [&](int x, int y) { return fb->RowFromBottom(origin.y + y)[origin.x + x]; };
  // The corner lies away from the centred text, so it shows plain background.
  EXPECT_EQ(pixel(1, 1), ColorIndexToRgb(CLR_CYAN));
  bool textInBlue = false;
  // Scans the full 120 by 60 area that Make gives a control; one pixel of the text colour is
  // enough, whatever the font.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) textInBlue |= pixel(x, y) == ColorIndexToRgb(CLR_BLUE);
  EXPECT_TRUE(textInBlue);
  // A new background colour shows at the next paint.
  back = CLR_YELLOW;
  WinSetPresParam(sample, PP_BACKGROUNDCOLORINDEX, sizeof back, &back);
  Pump();
  EXPECT_EQ(pixel(1, 1), ColorIndexToRgb(CLR_YELLOW));
}

}  // namespace
}  // namespace os2host::wmtest
