// Dialogs from templates: every control kind driven by keyboard only and by
// mouse only, focus movement, the modal loop with timers and WM_QUIT.
#include <functional>

#include "host/drivers/signals/end_signals.h"
#include "host/pmwin/control_automation.h"
#include "host/pmwin/control_test_support.h"

namespace os2host::wmtest {
namespace {

enum : USHORT {
  kDlg = 700,
  kLabel = 10,
  kEntry = 11,
  kCheck = 12,
  kGroup = 13,
  kOne = 14,
  kTwo = 15,
  kThree = 16,
  kList = 17,
  kScroll = 18,
  kHelpBtn = 108,
};

const DLGITEM_DATA kItems[] = {
    {kLabel, WC_STATIC, "~Name:", SS_TEXT | DT_LEFT | WS_VISIBLE, 4, 100, 40, 8},
    {kEntry, WC_ENTRYFIELD, "", ES_MARGIN | WS_TABSTOP | WS_VISIBLE, 50, 100, 60, 10},
    {kCheck, WC_BUTTON, "~Beep", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 4, 86, 60, 10},
    {kGroup, WC_STATIC, "Choice", SS_GROUPBOX | WS_GROUP | WS_VISIBLE, 2, 40, 80, 44},
    {kOne, WC_BUTTON, "~One", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 6, 68, 60, 10},
    {kTwo, WC_BUTTON, "T~wo", BS_AUTORADIOBUTTON | WS_VISIBLE, 6, 56, 60, 10},
    {kThree, WC_BUTTON, "T~hree", BS_AUTORADIOBUTTON | WS_VISIBLE, 6, 44, 60, 10},
    {kList, WC_LISTBOX, "", WS_TABSTOP | WS_GROUP | WS_VISIBLE, 90, 40, 60, 44},
    {kScroll, WC_SCROLLBAR, "", SBS_VERT | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 156, 40, 10, 44},
    {DID_OK, WC_BUTTON, "~OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 4, 4, 40, 14},
    {DID_CANCEL, WC_BUTTON, "~Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 50, 4, 40, 14},
    {kHelpBtn, WC_BUTTON, "Help", BS_PUSHBUTTON | BS_HELP | WS_TABSTOP | WS_VISIBLE, 96, 4, 40, 14},
};
const DLGTEMPLATE_DATA kTemplate{kDlg, FCF_TITLEBAR | FCF_DLGBORDER, WS_VISIBLE, "Test dialog", 10, 10, 180, 130,
                                 kItems, sizeof kItems / sizeof kItems[0]};

// What the dialog procedure saw, and what it does: a per-test script.
struct Seen {
  std::vector<std::pair<USHORT, USHORT>> controls;  // WM_CONTROL (id, code)
  std::vector<USHORT> commands;
  std::vector<std::pair<USHORT, USHORT>> scrolls;   // WM_VSCROLL (id, command)
  int helps = 0;
  std::function<void(HWND)> onInit;
  std::function<bool(HWND, USHORT)> onCommand;  // true: handled, do not dismiss
  std::function<void(HWND, USHORT)> onTimer;
  // States at the moment the dialog was dismissed.
  std::string entry;
  USHORT check = 0, one = 0, two = 0, three = 0;
  SHORT listSel = -1;
};
Seen* g_seen = nullptr;

MRESULT EXPENTRY TestDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Seen& s = *g_seen;
  switch (msg) {
    case WM_INITDLG:
      for (const char* row : {"Alpha", "Beta", "Gamma"})
        WinSendDlgItemMsg(hwnd, kList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(row));
      WinSendDlgItemMsg(hwnd, kScroll, SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, 10));
      if (s.onInit) s.onInit(hwnd);
      break;
    case WM_CONTROL:
      s.controls.push_back({SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)});
      return MRFROMLONG(0);
    case WM_VSCROLL:
      s.scrolls.push_back({SHORT1FROMMP(mp1), SHORT2FROMMP(mp2)});
      return MRFROMLONG(0);
    case WM_HELP:
      ++s.helps;
      return MRFROMLONG(0);
    case WM_TIMER:
      if (s.onTimer) s.onTimer(hwnd, SHORT1FROMMP(mp1));
      return MRFROMLONG(0);
    case WM_COMMAND: {
      USHORT id = SHORT1FROMMP(mp1);
      s.commands.push_back(id);
      if (s.onCommand && s.onCommand(hwnd, id)) return MRFROMLONG(0);
      char buf[64];
      WinQueryDlgItemText(hwnd, kEntry, sizeof buf, buf);
      s.entry = buf;
      s.check = WinQueryButtonCheckstate(hwnd, kCheck);
      s.one = WinQueryButtonCheckstate(hwnd, kOne);
      s.two = WinQueryButtonCheckstate(hwnd, kTwo);
      s.three = WinQueryButtonCheckstate(hwnd, kThree);
      s.listSel = static_cast<SHORT>(SHORT1FROMMR(WinSendDlgItemMsg(hwnd, kList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
      break;
    }
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class DialogTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    WinRegisterDialogTemplate(&kTemplate);
    g_seen = &seen;
  }
  ULONG Run(HWND owner = HWND_DESKTOP) { return WinDlgBox(HWND_DESKTOP, owner, TestDlgProc, NULLHANDLE, kDlg, nullptr); }
  Seen seen;
};

using Note = std::pair<USHORT, USHORT>;

TEST_F(DialogTest, KeyboardOnlyDrivesEveryControl) {
  seen.onInit = [&](HWND) {
    Type("ab");          // the entry field has the focus first
    Key(VK_TAB);         // -> check box
    Key(VK_SPACE);       // checks it
    Key(VK_TAB);         // -> radio group, none checked: its first button
    Key(VK_DOWN);        // -> "Two", chosen on the way
    Key(VK_TAB);         // -> list box
    Key(VK_DOWN);        // the cursor row moves from Alpha to Beta
    Key(VK_TAB);         // -> scroll bar
    Key(VK_DOWN);        // one line down
    Key(VK_TAB);         // -> OK
    Key(VK_NEWLINE);     // presses the focused push button
  };
  EXPECT_EQ(Run(), static_cast<ULONG>(DID_OK));
  EXPECT_EQ(seen.entry, "ab");
  EXPECT_EQ(seen.check, 1);
  EXPECT_EQ(seen.one, 0);
  EXPECT_EQ(seen.two, 1);
  EXPECT_EQ(seen.listSel, 1);
  EXPECT_EQ(seen.commands, std::vector<USHORT>{DID_OK});
  std::vector<Note> wanted = {{kEntry, EN_SETFOCUS}, {kEntry, EN_CHANGE}, {kEntry, EN_CHANGE}, {kEntry, EN_KILLFOCUS},
                              {kCheck, BN_CLICKED},  {kTwo, BN_CLICKED},   {kList, LN_SETFOCUS}, {kList, LN_SELECT},
                              {kList, LN_KILLFOCUS}};
  EXPECT_EQ(seen.controls, wanted);
  EXPECT_EQ(seen.scrolls, (std::vector<Note>{{kScroll, SB_LINEDOWN}}));
}

TEST_F(DialogTest, MouseOnlyDrivesEveryControl) {
  seen.onInit = [&](HWND dlg) {
    Click(WinWindowFromID(dlg, kCheck));
    Click(WinWindowFromID(dlg, kThree));
    HWND list = WinWindowFromID(dlg, kList);
    SWP sp;
    WinQueryWindowPos(list, &sp);
    InjectMouse(list, 10, sp.cy - 4 - 2 * RowHeightOf(list) - RowHeightOf(list) / 2, 1, MouseAction::Down);  // Gamma
    InjectMouse(list, 10, sp.cy - 4 - 2 * RowHeightOf(list) - RowHeightOf(list) / 2, 1, MouseAction::Up);
    HWND sb = WinWindowFromID(dlg, kScroll);
    WinQueryWindowPos(sb, &sp);
    InjectMouse(sb, sp.cx / 2, 2, 1, MouseAction::Down);  // the down arrow
    InjectMouse(sb, sp.cx / 2, 2, 1, MouseAction::Up);
    // A press that leaves the button before release does not click it.
    HWND ok = WinWindowFromID(dlg, DID_OK);
    InjectMouse(ok, 3, 3, 1, MouseAction::Down);
    InjectMouse(ok, -20, 3, 1, MouseAction::Move);
    InjectMouse(ok, -20, 3, 1, MouseAction::Up);
    Click(WinWindowFromID(dlg, DID_CANCEL));
  };
  EXPECT_EQ(Run(), static_cast<ULONG>(DID_CANCEL));
  EXPECT_EQ(seen.check, 1);
  EXPECT_EQ(seen.three, 1);
  EXPECT_EQ(seen.one + seen.two, 0);
  EXPECT_EQ(seen.listSel, 2);
  EXPECT_EQ(seen.commands, std::vector<USHORT>{DID_CANCEL});
  EXPECT_EQ(seen.scrolls, (std::vector<Note>{{kScroll, SB_LINEDOWN}, {kScroll, SB_ENDSCROLL}}));
  std::vector<Note> clicks;
  for (auto n : seen.controls)
    if (n.first != kEntry && n.second == BN_CLICKED) clicks.push_back(n);  // LN_SELECT has the same code
  EXPECT_EQ(clicks, (std::vector<Note>{{kCheck, BN_CLICKED}, {kThree, BN_CLICKED}, {kList, LN_SELECT}}));
}

TEST_F(DialogTest, EscEnterTabArrowsAndMnemonics) {
  // Esc: WinDefDlgProc dismisses with DID_CANCEL.
  seen.onInit = [&](HWND) { Key(VK_ESC); };
  EXPECT_EQ(Run(), static_cast<ULONG>(DID_CANCEL));

  // Enter in the entry field presses the default button.
  seen = Seen();
  seen.onInit = [&](HWND) { Key(VK_ENTER); };
  EXPECT_EQ(Run(), static_cast<ULONG>(DID_OK));

  // Focus walk: Backtab wraps to the last tab stop; arrows stay in a group
  // and wrap; a static's mnemonic goes to the control after it; a button's
  // mnemonic presses it.
  seen = Seen();
  std::vector<USHORT> focus;
  auto note = [&] { focus.push_back(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID)); };
  seen.onCommand = [&](HWND, USHORT id) { return id == kHelpBtn; };
  seen.onInit = [&](HWND dlg) {
    WinCheckButton(dlg, kThree, 1);
    Then([&] { Key(VK_BACKTAB); });  // entry -> Help (the last tab stop)
    Then(note);
    Then([&] { Key(VK_TAB); });      // wraps to the entry field
    Then(note);
    Then([&] { Key(VK_TAB); Key(VK_TAB); });  // radio group: lands on the checked "Three"
    Then(note);
    Then([&] { Key(VK_DOWN); });     // wraps to "One" and chooses it
    Then(note);
    Then([&] { Key(VK_UP); });       // back to "Three", chosen again
    Then(note);
    Then([&] { Key(VK_TAB); Key(VK_TAB); Key(VK_TAB); Type("n"); });  // OK, then "~Name:" -> the entry
    Then(note);
    Then([&] {
      Type("b");  // typed into the entry field, not the "~Beep" mnemonic
      Key(VK_TAB);
      Type("b");  // from the check box: "~Beep" toggles it
      Type("c");  // "~Cancel"
    });
  };
  EXPECT_EQ(Run(), static_cast<ULONG>(DID_CANCEL));
  EXPECT_EQ(focus, (std::vector<USHORT>{kHelpBtn, kEntry, kThree, kOne, kThree, kEntry}));
  EXPECT_EQ(seen.entry, "b");
  EXPECT_EQ(seen.check, 1);
  EXPECT_EQ(seen.three, 1);
  EXPECT_EQ(seen.commands, std::vector<USHORT>{DID_CANCEL});
  EXPECT_EQ(seen.one, 0);
}

TEST_F(DialogTest, TheDefaultEmphasisFollowsTheFocusedPushButton) {
  auto isDefault = [](HWND dlg, USHORT id) { return (WinQueryWindowULong(WinWindowFromID(dlg, id), QWL_STYLE) & BS_DEFAULT) != 0; };
  std::vector<std::pair<bool, bool>> states;  // (OK default, Cancel default)
  seen.onInit = [&](HWND dlg) {
    auto note = [&, dlg] { states.push_back({isDefault(dlg, DID_OK), isDefault(dlg, DID_CANCEL)}); };
    Then(note);
    Then([&, dlg] { WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DID_CANCEL)); });
    Then(note);
    Then([&, dlg] { WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, kEntry)); });
    Then(note);
    Then([&] { Key(VK_NEWLINE); });  // the template's default again
  };
  EXPECT_EQ(Run(), static_cast<ULONG>(DID_OK));
  EXPECT_EQ(states, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {true, false}}));
}

TEST_F(DialogTest, HelpButtonAsksForHelpWithoutClosing) {
  seen.onInit = [&](HWND dlg) {
    Click(WinWindowFromID(dlg, kHelpBtn));
    Click(WinWindowFromID(dlg, DID_OK));
  };
  EXPECT_EQ(Run(), static_cast<ULONG>(DID_OK));
  EXPECT_EQ(seen.helps, 1);
  EXPECT_EQ(seen.commands, std::vector<USHORT>{DID_OK});
}

TEST_F(DialogTest, TheOwnerIsDisabledMeanwhileAndActiveAfterwards) {
  HWND client = 0;
  HWND owner = Frame(300, FCF_TITLEBAR, &client);
  WinSetActiveWindow(HWND_DESKTOP, owner);
  bool ownerEnabled = true;
  HWND active = 0;
  seen.onInit = [&](HWND dlg) {
    Then([&, dlg] {
      ownerEnabled = WinIsWindowEnabled(owner);
      active = WinQueryActiveWindow(HWND_DESKTOP);
      WinDismissDlg(dlg, 3);
    });
  };
  EXPECT_EQ(Run(owner), 3u);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_NE(active, owner) << "the dialog was active while it ran";
  EXPECT_TRUE(WinIsWindowEnabled(owner));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner);
}

// The owner under a running dialog shows a message box (the Help of a
// standard dialog reaches the dialog's owner, which says there is no
// help): once the box is answered, the activation goes back to the dialog,
// not to the owner that cannot take input.
TEST_F(DialogTest, AMessageBoxOfTheWaitingOwnerHandsTheActivationBackToTheDialog) {
  HWND client = 0;
  HWND owner = Frame(300, FCF_TITLEBAR, &client);
  WinSetActiveWindow(HWND_DESKTOP, owner);
  HWND dialog = 0, box = 0, after = 0;
  seen.onInit = [&](HWND dlg) {
    dialog = dlg;
    Then([&] {
      Then([&] {
        box = WinQueryActiveWindow(HWND_DESKTOP);
        WinDismissDlg(box, MBID_OK);
      });
      WinMessageBox(HWND_DESKTOP, owner, "No help here", "Box", 5, MB_OK);
      after = WinQueryActiveWindow(HWND_DESKTOP);
      WinDismissDlg(dialog, 3);
    });
  };
  EXPECT_EQ(Run(owner), 3u);
  EXPECT_NE(box, dialog) << "the box was not active while it was open";
  EXPECT_EQ(after, dialog);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner) << "the dialog's end gives the owner the activation";
}

// A window manager may hand the keyboard to the window a dialog waits on
// (when a message box over the dialog closed): the dialog takes it back,
// on the display too, so that its keys still reach it.
TEST_F(DialogTest, TheDisplaysFocusOnAWaitingOwnerGoesToItsDialog) {
  HWND client = 0;
  HWND owner = Frame(300, FCF_TITLEBAR, &client);
  WinSetActiveWindow(HWND_DESKTOP, owner);
  HWND dialog = 0, after = 0;
  SurfaceId dialog_surface = 0;
  std::vector<SurfaceId> activated;
  seen.onInit = [&](HWND dlg) {
    dialog = dlg;
    Then([&] {
      dialog_surface = drv->surface_of[dialog];
      InputEvent out;
      out.kind = InputEvent::Kind::FocusOut;
      out.surface = dialog_surface;
      InputEvent in;
      in.kind = InputEvent::Kind::FocusIn;
      in.surface = drv->surface_of[owner];
      drv->events.push_back(out);
      drv->events.push_back(in);
      drv->activated.clear();
      Then([&] {
        after = WinQueryActiveWindow(HWND_DESKTOP);
        activated = drv->activated;
        WinDismissDlg(dialog, 3);
      });
    });
  };
  EXPECT_EQ(Run(owner), 3u);
  EXPECT_EQ(after, dialog);
  EXPECT_EQ(activated, std::vector<SurfaceId>{dialog_surface}) << "the display was not asked to focus the dialog";
}

// An owner that puts itself on top while its dialog runs (the monitor does
// at every refresh) goes just under the dialog, still above the others.
TEST_F(DialogTest, TheOwnerRaisingItselfStaysUnderItsDialog) {
  HWND client = 0;
  HWND other = Frame(301, FCF_TITLEBAR, &client);
  HWND owner = Frame(300, FCF_TITLEBAR, &client);
  HWND top = 0, next = 0;
  seen.onInit = [&](HWND dlg) {
    Then([&, dlg] {
      WinSetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
      top = WinQueryWindow(HWND_DESKTOP, QW_TOP);
      next = WinQueryWindow(dlg, QW_NEXT);
      WinDismissDlg(dlg, 3);
    });
  };
  EXPECT_EQ(Run(owner), 3u);
  EXPECT_NE(top, owner);
  EXPECT_NE(top, other);
  EXPECT_EQ(next, owner);
  WinSetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), owner) << "the dialog's end frees the owner";
}

TEST_F(DialogTest, TimersOfEveryWindowRunInsideTheModalLoop) {
  HWND owner = Child(HWND_OBJECT, 1, 0, 0, 0, 0, 0);
  int ownerTicks = 0;
  Handlers()[{owner, WM_TIMER}] = [&](HWND, ULONG, MPARAM, MPARAM) {
    ++ownerTicks;
    return MRFROMLONG(0);
  };
  WinStartTimer(hab, owner, 9, 100);
  int dialogTicks = 0;
  seen.onInit = [&](HWND dlg) { WinStartTimer(hab, dlg, 9, 166); };
  seen.onTimer = [&](HWND dlg, USHORT) {
    if (++dialogTicks == 6) WinDismissDlg(dlg, 42);
  };
  int64_t t0 = drv->now;
  EXPECT_EQ(Run(), 42u);
  EXPECT_EQ(drv->now - t0, 6 * 166);
  EXPECT_EQ(ownerTicks, 6 * 166 / 100);
  EXPECT_FALSE(drv->starved);
}

TEST_F(DialogTest, QuitEndsNestedLoopsAndDestroysTheDialog) {
  HWND dlgSeen = 0;
  ULONG inner = 0;
  HWND frame = Child(HWND_OBJECT, 2, 0, 0, 0, 0, 0);
  Handlers()[{frame, WM_USER}] = [&](HWND, ULONG, MPARAM, MPARAM) {
    // A message box inside the dialog; WM_QUIT arrives while it is open.
    WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID);
    inner = WinMessageBox(HWND_DESKTOP, dlgSeen, "Inner", "Box", 5, MB_OK);
    return MRFROMLONG(0);
  };
  seen.onInit = [&](HWND dlg) {
    dlgSeen = dlg;
    Record(dlg);
    WinPostMsg(frame, WM_USER, MPVOID, MPVOID);
  };
  EXPECT_EQ(Run(), static_cast<ULONG>(DID_ERROR));
  EXPECT_EQ(inner, static_cast<ULONG>(MBID_ERROR));
  EXPECT_FALSE(WinIsWindow(hab, dlgSeen));
  std::vector<ULONG> msgs = MessagesOf(dlgSeen);
  EXPECT_NE(std::find(msgs.begin(), msgs.end(), static_cast<ULONG>(WM_DESTROY)), msgs.end());
  EXPECT_FALSE(drv->starved);
}

// An end asked for (a signal) while a program without a main window yet
// asks a question: the question ends, a box deaf to WM_CLOSE (Yes and No,
// no Cancel) as WM_QUIT ends it, the dialog under it with it; the end then
// waits for the main window, which gets the close request once it exists.
TEST_F(DialogTest, AnEndBeforeTheMainWindowEndsTheQuestionsThenReachesIt) {
  ULONG box = 0;
  seen.onInit = [&](HWND dlg) {
    Then([&, dlg] {
      Then([] { ASSERT_TRUE(RequestEnd()); });
      box = WinMessageBox(HWND_DESKTOP, dlg, "Go on?", "Box", 5, MB_YESNO);
    });
  };
  EXPECT_EQ(Run(), static_cast<ULONG>(DID_ERROR));
  EXPECT_EQ(box, static_cast<ULONG>(MBID_ERROR));
  HWND client = 0;
  Frame(300, FCF_TITLEBAR | FCF_TASKLIST, &client);  // a recording client
  QMSG q;
  for (int i = 0; i < 1000 && WinGetMsg(hab, &q, NULLHANDLE, 0, 0); ++i) WinDispatchMsg(hab, &q);
  const std::vector<ULONG> got = MessagesOf(client);
  EXPECT_EQ(std::count(got.begin(), got.end(), static_cast<ULONG>(WM_CLOSE)), 1);
  EXPECT_FALSE(drv->starved);
}

TEST_F(DialogTest, ItemHelpersReadAndWriteControls) {
  seen.onInit = [&](HWND dlg) {
    EXPECT_TRUE(WinSetDlgItemShort(dlg, kEntry, static_cast<USHORT>(-12), TRUE));
    SHORT v = 0;
    EXPECT_TRUE(WinQueryDlgItemShort(dlg, kEntry, &v, TRUE));
    EXPECT_EQ(v, -12);
    EXPECT_FALSE(WinQueryDlgItemShort(dlg, kEntry, &v, FALSE));  // negative, unsigned asked
    WinSetDlgItemText(dlg, kEntry, "12x");
    EXPECT_FALSE(WinQueryDlgItemShort(dlg, kEntry, &v, TRUE));
    EXPECT_EQ(WinQueryDlgItemTextLength(dlg, kEntry), 3);
    WinSendDlgItemMsg(dlg, kEntry, EM_SETTEXTLIMIT, MPFROMSHORT(2), MPVOID);
    EXPECT_EQ(WinQueryDlgItemTextLength(dlg, kEntry), 2);
    EXPECT_TRUE(WinEnableControl(dlg, kOne, FALSE));
    EXPECT_FALSE(WinIsControlEnabled(dlg, kOne));
    EXPECT_EQ(WinEnumDlgItem(dlg, 0, EDI_FIRSTTABITEM), WinWindowFromID(dlg, kEntry));
    WinDismissDlg(dlg, 7);
  };
  EXPECT_EQ(Run(), 7u);
}

TEST_F(DialogTest, ScriptFindsTheDialogAndItsControls) {
  seen.onInit = [&](HWND dlg) {
    Then([&, dlg] {
      EXPECT_EQ(TopDialog(), dlg);
      EXPECT_EQ(FindScriptWindow("dialog"), dlg);
      EXPECT_TRUE(SetTextAsUser(WinWindowFromID(dlg, kEntry), "typed"));
      EXPECT_TRUE(SetCheckAsUser(WinWindowFromID(dlg, kCheck), true));
      EXPECT_TRUE(SetCheckAsUser(WinWindowFromID(dlg, kCheck), true));  // already on: no click
      EXPECT_TRUE(SetCheckAsUser(WinWindowFromID(dlg, kTwo), true));
      EXPECT_FALSE(SetCheckAsUser(WinWindowFromID(dlg, kTwo), false));  // a radio button cannot be turned off
      EXPECT_TRUE(SelectRowAsUser(WinWindowFromID(dlg, kList), 1));
      EXPECT_FALSE(SelectRowAsUser(WinWindowFromID(dlg, kList), 9));
      EXPECT_FALSE(PressButtonByText(dlg, "Nonsense"));
      EXPECT_TRUE(PressButtonByText(dlg, "ok"));
    });
  };
  EXPECT_EQ(Run(), static_cast<ULONG>(DID_OK));
  EXPECT_EQ(seen.entry, "typed");
  EXPECT_EQ(seen.check, 1);
  EXPECT_EQ(seen.listSel, 1);
  int clicks = 0;
  for (auto n : seen.controls) clicks += n == Note{kCheck, BN_CLICKED};
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(seen.two, 1);
  EXPECT_EQ(TopDialog(), 0u);
}

TEST(DialogTemplateDeathTest, DuplicateControlIdsAreAProgrammersError) {
  static const DLGITEM_DATA items[] = {
      {5, WC_BUTTON, "A", BS_PUSHBUTTON | WS_VISIBLE, 0, 0, 10, 10},
      {5, WC_BUTTON, "B", BS_PUSHBUTTON | WS_VISIBLE, 0, 20, 10, 10},
  };
  static const DLGTEMPLATE_DATA tmpl{701, FCF_TITLEBAR, 0, "Dup", 0, 0, 50, 50, items, 2};
  EXPECT_DEATH(
      {
        ResetWindowManagerForTests();
        SetDriverForTests(std::make_unique<Driver>());
        WinInitialize(0);
        WinCreateMsgQueue(0x00A10001, 0);
        WinRegisterDialogTemplate(&tmpl);
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, NULLHANDLE, 701, nullptr);
      },
      "appears twice");
}

}  // namespace
}  // namespace os2host::wmtest
