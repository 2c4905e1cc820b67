// Script names, transcript notes, keys, the clipboard, the switch list and
// the help hook.
#include <cstring>

#include "host/pmwin/wm_test_support.h"

namespace os2host::wmtest {
namespace {

// Checks the window manager's smaller services by calling them and reading what reached the test
// driver or the message log. Most tests build a frame and its client, act on them, and compare
// drv's notes, clipboard or task bar titles. Input runs the other way: keys are injected or events
// pushed onto drv->events, and Pump has to run before the log shows the resulting messages.
// Creating windows leaves entries of its own, so tests that compare notes or messages clear them
// just before acting.
class MiscTest : public WmTest {};

TEST_F(MiscTest, ScriptNamesResolveBothWays) {
  HWND client;
  HWND f = Frame(257, FCF_TITLEBAR, &client);
  HWND control = Child(client, 106, 0, 0, 5, 5);
  // Same id as the frame but style 0, so it is not visible; a lookup by id alone could pick
  // either.
  HWND hidden_twin = WinCreateWindow(HWND_DESKTOP, "Rec", "", 0, 0, 0, 5, 5, 0, HWND_BOTTOM, 257, nullptr, nullptr);
  struct Case {
    HWND hwnd;
    const char* name;
  } cases[] = {
      {f, "257"},
      {client, "257/client"},
      {WinWindowFromID(f, FID_TITLEBAR), "257/titlebar"},
      {control, "257/client/106"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ScriptName(c.hwnd), c.name);
    EXPECT_EQ(FindScriptWindow(c.name), c.hwnd);  // the visible 257 wins over the hidden one
  }
  EXPECT_NE(hidden_twin, f);
  EXPECT_EQ(FindScriptWindow("257/nosuch"), 0u);
  EXPECT_EQ(FindScriptWindow("x1"), 0u);
  // The name "active" depends on the current active window, so the frame is activated before the
  // lookup.
  WinSetActiveWindow(HWND_DESKTOP, f);
  EXPECT_EQ(FindScriptWindow("active/client"), client);
  // A registered name is answered by its callback, here with a window whose own name is
  // 257/client/106.
  RegisterScriptResolver("msgbox", [&] { return control; });
  EXPECT_EQ(FindScriptWindow("msgbox"), control);
}

TEST_F(MiscTest, TopLevelTextAndStateChangesAreNoted) {
  HWND client;
  HWND f = Frame(100, FCF_TITLEBAR, &client);
  drv->notes.clear();
  WinSetWindowText(f, "20\x84KB");  // code page 850 a-umlaut
  WinSetWindowText(f, "20\x84KB");  // unchanged: not noted again
  WinSetWindowText(client, "not noted");
  WinShowWindow(f, FALSE);
  WinDestroyWindow(f);
  // Notes are UTF-8, so the single byte 0x84 turns into C3 A4. The list is compared whole, which
  // also proves that the repeated text and the client's text left no note.
  std::vector<std::string> expected{"text 100 20\xC3\xA4KB", "state 100 hidden", "state 100 destroyed"};
  EXPECT_EQ(drv->notes, expected);
}

TEST_F(MiscTest, WindowTextGoesThroughWindowParams) {
  HWND client;
  HWND f = Frame(100, FCF_TITLEBAR, &client);
  WinSetWindowText(f, "Tarnvik v2.20");
  char buf[99];
  // The returned length leaves out the terminating zero.
  EXPECT_EQ(WinQueryWindowText(f, sizeof buf, buf), 13);
  EXPECT_STREQ(buf, "Tarnvik v2.20");
  EXPECT_EQ(WinQueryWindowTextLength(f), 13);
  EXPECT_EQ(WinQueryWindowText(f, 5, buf), 4);  // cut to the buffer
  EXPECT_STREQ(buf, "Tarn");
  // The title bar shows the frame's text.
  HWND tb = WinWindowFromID(f, FID_TITLEBAR);
  EXPECT_EQ(WinQueryWindowText(tb, sizeof buf, buf), 13);
}

// A window procedure of a program's own may answer the text query without
// the zero, or fill the buffer and then fail: the caller still gets a
// terminated text inside its buffer, and nothing beyond it is touched.
MRESULT EXPENTRY FillsWithoutZero(HWND, ULONG msg, MPARAM mp1, MPARAM) {
  if (msg != WM_QUERYWINDOWPARAMS) return 0;
  auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
  std::memset(wp->pszText, 'x', wp->cchText);
  // A nonzero result reports success. A size of 3 reports failure although the buffer has already
  // been filled.
  return MRFROMLONG(wp->fsStatus == WPM_TEXT && wp->cchText != 3);
}

TEST_F(MiscTest, AQueriedTextStaysInsideTheCallersBuffer) {
  HWND client;
  Frame(100, FCF_TITLEBAR, &client);
  // From here on the client's text comes from FillsWithoutZero instead of its own procedure.
  WinSubclassWindow(client, FillsWithoutZero);
  struct Case {
    LONG size;
    LONG length;
    const char* text;
  } cases[] = {{5, 4, "xxxx"}, {1, 0, ""}, {3, 0, ""}};  // 3: the window fails after writing
  for (const Case& c : cases) {
    char buf[8];
    // The guard letter shows which bytes were written. With a size of 5, bytes 5 to 7 must still
    // be G.
    std::memset(buf, 'G', sizeof buf);
    EXPECT_EQ(WinQueryWindowText(client, c.size, buf), c.length) << c.size;
    EXPECT_STREQ(buf, c.text) << c.size;
    for (size_t i = static_cast<size_t>(c.size); i < sizeof buf; ++i) EXPECT_EQ(buf[i], 'G') << c.size << " " << i;
  }
}

TEST_F(MiscTest, KeysReachTheFocusWindowAsWmChar) {
  HWND client;
  HWND f = Frame(100, FCF_TITLEBAR, &client);
  // Activating the frame gives its client the focus, which is where the keys are expected.
  WinSetActiveWindow(HWND_DESKTOP, f);
  Pump();
  Log().clear();
  InjectKey(0, VK_DOWN, 0, 0);
  InjectKey(0, 0, 0xE4, 0);  // a-umlaut arrives as code page 850
  Pump();
  std::vector<Rec> chars;
  // Other messages may be logged along with the keys, so only WM_CHAR is kept, in order of
  // arrival.
  for (const Rec& r : Log())
    if (r.msg == WM_CHAR) chars.push_back(r);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].hwnd, client);
  EXPECT_EQ(SHORT2FROMMP(chars[0].mp2), VK_DOWN);
  EXPECT_TRUE(SHORT1FROMMP(chars[0].mp1) & KC_VIRTUALKEY);
  // The key went in as Unicode 0xE4; the same letter is 0x84 in code page 850.
  EXPECT_EQ(SHORT1FROMMP(chars[1].mp2), 0x84);
  EXPECT_TRUE(SHORT1FROMMP(chars[1].mp1) & KC_CHAR);
}

TEST_F(MiscTest, DriverInputBecomesMessagesForTheWindowUnderThePointer) {
  HWND client;
  HWND f = Frame(257, FCF_TITLEBAR | FCF_BORDER, &client, 100, 100, 200, 150);
  HWND control = Child(client, 106, 10, 10, 30, 20);
  Pump();
  // Looking up a missing frame in the map would give 0, hence the check before events are aimed at
  // the surface.
  SurfaceId s = drv->surface_of[f];
  ASSERT_NE(s, 0u);
  auto ev = [&](InputEvent::Kind k, int x, int y) {
    InputEvent e;
    e.kind = k;
    e.surface = s;
    e.x = x;
    e.y = y;
    e.button = 1;
    return e;
  };
  // Surface coordinates: the control's lower left is at client (10, 10),
  // the client at (1, 1) inside the one-pixel border.
  drv->events.push_back(ev(InputEvent::Kind::ButtonDown, 15, 16));
  drv->events.push_back(ev(InputEvent::Kind::ButtonUp, 15, 16));
  drv->events.push_back(ev(InputEvent::Kind::CloseRequest, 0, 0));
  Log().clear();
  Pump();
  std::vector<Rec> got;
  for (const Rec& r : Log())
    if (r.msg == WM_BUTTON1DOWN || r.msg == WM_BUTTON1UP || r.msg == WM_CLOSE) got.push_back(r);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].hwnd, control);
  // Surface position less the border and the control's offset: 15 - 1 - 10 = 4 across and 16 - 1 -
  // 10 = 5 up.
  EXPECT_EQ(SHORT1FROMMP(got[0].mp1), 4);
  EXPECT_EQ(SHORT2FROMMP(got[0].mp1), 5);
  EXPECT_EQ(got[1].hwnd, control);
  EXPECT_EQ(got[2].hwnd, client);  // a close request goes to the client
  // The test never activates the frame itself; the button press did.
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), f);
  POINTL p;
  WinQueryPointerPos(HWND_DESKTOP, &p);
  // The frame stands at 100, 100, so 15, 16 on its surface is 115, 116 on the desktop. The close
  // request's 0, 0 did not move the pointer.
  EXPECT_EQ(p.x, 115);
  EXPECT_EQ(p.y, 116);
}

TEST_F(MiscTest, ClipboardConvertsCodePagesAndLineEndsBothWays) {
  EXPECT_FALSE(WinSetClipbrdData(hab, 0, CF_TEXT, CFI_POINTER));  // not open
  ASSERT_TRUE(WinOpenClipbrd(hab));
  // A second open fails while the clipboard is still open.
  EXPECT_FALSE(WinOpenClipbrd(hab));
  WinEmptyClipbrd(hab);
  char text[] = "Free \x84 space\r\n\r\nlast\r";
  ASSERT_TRUE(WinSetClipbrdData(hab, reinterpret_cast<ULONG_PTR>(text), CF_TEXT, CFI_POINTER));
  text[0] = 'X';  // the clipboard kept its own copy; the array stays ours
  WinCloseClipbrd(hab);
  // Each CR LF became a single LF, but the lone CR at the end is kept.
  EXPECT_EQ(drv->clipboard, "Free \xC3\xA4 space\n\nlast\r");
  EXPECT_EQ(drv->notes.back(), "clipboard Free \xC3\xA4 space\n\nlast\r");
  // Other programs' text comes in with CR LF, whichever line ends it had.
  drv->clipboard = "from outside \xC3\xA4\nnext\r\nend";
  ASSERT_TRUE(WinOpenClipbrd(hab));
  const char* got = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT));
  ASSERT_NE(got, nullptr);
  // The bare LF gained a CR, while the existing CR LF was not doubled.
  EXPECT_STREQ(got, "from outside \x84\r\nnext\r\nend");
  WinCloseClipbrd(hab);
}

TEST_F(MiscTest, ClipboardFreesAGivenObjectOnlyWhenItTookTheText) {
  // Allocates a shared object the clipboard can take over, unlike the stack array in the test
  // before.
  auto given = [](const char* text) {
    PVOID p = nullptr;
    EXPECT_EQ(DosAllocSharedMem(&p, nullptr, 4096, OBJ_GIVEABLE | PAG_COMMIT | PAG_WRITE), NO_ERROR);
    std::strcpy(static_cast<char*>(p), text);
    return p;
  };
  auto allocated = [](PVOID p) {
    ULONG cb = 1, flags = 0;
    // A freed object may show up either as a failed query or as PAG_FREE; both count as not
    // allocated.
    return DosQueryMem(p, &cb, &flags) == NO_ERROR && flags != PAG_FREE;
  };
  PVOID p = given("taken");
  ASSERT_TRUE(WinOpenClipbrd(hab));
  // Success hands the object over, so the test must not free p afterwards.
  ASSERT_TRUE(WinSetClipbrdData(hab, reinterpret_cast<ULONG_PTR>(p), CF_TEXT, CFI_POINTER));
  WinCloseClipbrd(hab);
  EXPECT_FALSE(allocated(p));
  EXPECT_EQ(drv->clipboard, "taken");

  // A display that gave the clipboard to another program: FALSE, the
  // object stays the caller's, and the clipboard is unchanged.
  drv->refuse_clipboard = true;
  PVOID q = given("refused");
  ASSERT_TRUE(WinOpenClipbrd(hab));
  EXPECT_FALSE(WinSetClipbrdData(hab, reinterpret_cast<ULONG_PTR>(q), CF_TEXT, CFI_POINTER));
  WinCloseClipbrd(hab);
  EXPECT_TRUE(allocated(q));
  EXPECT_EQ(drv->clipboard, "taken");
  // The refused object still belongs to the test, which has to free it.
  EXPECT_EQ(DosFreeMem(q), NO_ERROR);
}

TEST_F(MiscTest, SwitchEntryPutsTheFrameInTheTaskBar) {
  HWND client;
  HWND f = Frame(100, FCF_TITLEBAR, &client);
  SWCNTRL sw{};
  sw.hwnd = f;
  // The process id is needed again below, to find the entry without a window.
  ASSERT_TRUE(WinQueryWindowProcess(f, &sw.idProcess, nullptr));
  sw.uchVisibility = SWL_VISIBLE;
  sw.fbJump = SWL_JUMPABLE;
  std::strcpy(sw.szSwtitle, "Tarnvik");
  HSWITCH h = WinAddSwitchEntry(&sw);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(WinQuerySwitchHandle(f, 0), h);
  // With no window given, the process id selects the entry.
  EXPECT_EQ(WinQuerySwitchHandle(0, sw.idProcess), h);
  ASSERT_EQ(drv->in_task_bar.size(), 1u);
  EXPECT_TRUE(drv->in_task_bar.begin()->second);
  EXPECT_EQ(drv->titles.begin()->second, "Tarnvik");
  WinSetWindowText(f, " 20.480 KB Swap 12/21 14:05  ");
  EXPECT_EQ(drv->titles.begin()->second, "Tarnvik");  // the task bar keeps the entry's title
  EXPECT_EQ(WinRemoveSwitchEntry(h), static_cast<ULONG>(NO_ERROR));
  // The driver's record stays in the map and only turns false, so begin() is still valid here.
  EXPECT_FALSE(drv->in_task_bar.begin()->second);
  EXPECT_EQ(WinQuerySwitchHandle(f, 0), 0u);
  // The handle died with the first removal, so using it again returns an error.
  EXPECT_NE(WinRemoveSwitchEntry(h), static_cast<ULONG>(NO_ERROR));
}

BOOL EXPENTRY Declines(HAB, SHORT, USHORT, USHORT, PRECTL) { return FALSE; }
// A hook is a plain function that cannot capture anything, so the topic it saw is passed out
// through a global.
int g_handled_topic = 0;
BOOL EXPENTRY Handles(HAB, SHORT, USHORT topic, USHORT, PRECTL) {
  g_handled_topic = topic;
  return TRUE;
}

TEST_F(MiscTest, HelpHooksRunNewestFirstUntilOneHandles) {
  g_handled_topic = 0;
  // With no hook set, nobody handles the call and the result is FALSE.
  EXPECT_FALSE(CallHelpHook(HLPM_WINDOW, 1, 2, nullptr));
  ASSERT_TRUE(WinSetHook(hab, hmq, HK_HELP, Handles, 0));
  ASSERT_TRUE(WinSetHook(hab, hmq, HK_HELP, Declines, 0));
  // Declines was set last and runs first. Its FALSE passes the call on to Handles, which records
  // 10001 and ends the chain.
  EXPECT_TRUE(CallHelpHook(HLPM_WINDOW, 10001, 0, nullptr));
  EXPECT_EQ(g_handled_topic, 10001);
  ASSERT_TRUE(WinReleaseHook(hab, hmq, HK_HELP, Handles, 0));
  // Only Declines is left, so the call goes unhandled again.
  EXPECT_FALSE(CallHelpHook(HLPM_WINDOW, 1, 2, nullptr));
  // Setting a hook of this other type is refused.
  EXPECT_FALSE(WinSetHook(hab, hmq, HK_INPUT, Handles, 0));
}

}  // namespace
}  // namespace os2host::wmtest
