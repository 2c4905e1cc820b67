// Message boxes: what the driver is told, answers by key and by script, the
// Help button, and timers running while a box is open.
#include "host/pmwin/control_automation.h"
#include "host/pmwin/control_test_support.h"

namespace os2host::wmtest {
namespace {

// Runs real message boxes through WinMessageBox and checks the answer it returns. Box comes back
// only once the message box has been answered, so whatever answers it must be arranged first: a
// step queued with Then, the driver's onMessageBox callback, or a WM_TIMER handler of the owner.
// Those steps run while the box is open and look it up with TopMessageBox. Help requests are
// recorded by a hook that reaches the running test through a global pointer.
struct HookCall {
  SHORT mode;
  USHORT topic;
};
// The hook is a plain function without a context argument, so SetUp points this at the current
// fixture's vector; it must be set before a box can ask for help.
std::vector<HookCall>* g_hook_calls = nullptr;
BOOL g_hook_answer = TRUE;

BOOL EXPENTRY TestHelpHook(HAB, SHORT mode, USHORT topic, USHORT, PRECTL) {
  g_hook_calls->push_back({mode, topic});
  return g_hook_answer;
}

class MsgBoxTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    g_hook_calls = &hookCalls;
    owner = WinCreateWindow(HWND_DESKTOP, "Rec", "Owner", WS_VISIBLE, 10, 10, 100, 40, 0, HWND_TOP, 100, nullptr,
                            nullptr);
  }
  ULONG Box(ULONG style, const char* text = "Are you sure you want to terminate TARNVIK2 ?", ULONG id = 0) {
    return WinMessageBox(HWND_DESKTOP, owner, text, "Tarnvik v2.20", id, style);
  }
  std::vector<HookCall> hookCalls;
  HWND owner = 0;
};

TEST_F(MsgBoxTest, TellsTheDriverTitleTextButtonsAndIcon) {
  struct Case { ULONG style; const char* buttons; const char* icon; };
  const Case cases[] = {
      {MB_OK | MB_ERROR | MB_HELP, "OK|Help", "error"},
      {MB_YESNO | MB_ICONQUESTION | MB_HELP, "Yes|No|Help", "question"},
      {MB_OK | MB_WARNING, "OK", "warning"},
      {MB_YESNO | MB_INFORMATION, "Yes|No", "information"},
      {MB_OKCANCEL, "OK|Cancel", "none"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that a size of 1 and boxes[0] speak of this box alone.
    cdrv->boxes.clear();
    Then([&] {
      ASSERT_EQ(cdrv->boxes.size(), 1u);
      EXPECT_NE(TopMessageBox(), 0u);
      EXPECT_EQ(FindScriptWindow("msgbox"), TopMessageBox());
      // The first letter picks the button: "Yes|No|Help" starts with Y, so Yes is pressed and
      // MBID_YES expected; "OK|Cancel" leads to OK and MBID_OK.
      EXPECT_TRUE(PressButtonByText(TopMessageBox(), c.buttons[0] == 'Y' ? "Yes" : "OK"));
    });
    ULONG r = Box(c.style, "Text", 148);
    EXPECT_EQ(r, static_cast<ULONG>(c.buttons[0] == 'Y' ? MBID_YES : MBID_OK)) << c.buttons;
    // Checked again because an ASSERT inside the lambda leaves only the lambda, and boxes[0] is
    // read next.
    ASSERT_EQ(cdrv->boxes.size(), 1u);
    EXPECT_EQ(cdrv->boxes[0].id, 148u);
    EXPECT_EQ(cdrv->boxes[0].title, "Tarnvik v2.20");
    EXPECT_EQ(cdrv->boxes[0].text, "Text");
    EXPECT_EQ(cdrv->boxes[0].buttons, c.buttons);
    EXPECT_EQ(cdrv->boxes[0].icon, c.icon);
  }
  EXPECT_EQ(TopMessageBox(), 0u);
  // No step is queued here, so the call has to return without waiting for an answer.
  EXPECT_EQ(Box(0x000C), static_cast<ULONG>(MBID_ERROR));  // no such button set
}

TEST_F(MsgBoxTest, AScriptMayAnswerWhileTheDriverIsTold) {
  // The box must already be findable when the driver hears of it; this press is the only answer it
  // gets.
  cdrv->onMessageBox = [] { EXPECT_TRUE(PressButtonByText(TopMessageBox(), "No")); };
  EXPECT_EQ(Box(MB_YESNO | MB_ICONQUESTION), static_cast<ULONG>(MBID_NO));
  EXPECT_FALSE(drv->starved);
}

TEST_F(MsgBoxTest, AnswersByKey) {
  struct Case { const char* what; ULONG style; std::function<void(MsgBoxTest*)> keys; ULONG answer; };
  const Case cases[] = {
      {"Enter: the default button", MB_YESNO, [](MsgBoxTest* t) { t->Key(VK_NEWLINE); }, MBID_YES},
      {"Enter with MB_DEFBUTTON2", MB_YESNO | MB_DEFBUTTON2, [](MsgBoxTest* t) { t->Key(VK_NEWLINE); }, MBID_NO},
      {"mnemonic", MB_YESNO, [](MsgBoxTest* t) { t->Type("n"); }, MBID_NO},
      {"Esc with a Cancel button", MB_YESNOCANCEL, [](MsgBoxTest* t) { t->Key(VK_ESC); }, MBID_CANCEL},
      {"Esc on Yes/No does nothing, then Tab and space", MB_YESNO,
       [](MsgBoxTest* t) {
         // Had Esc ended the box, the answer could not be MBID_NO: Tab moves from Yes to No, and
         // space presses it.
         t->Key(VK_ESC);
         t->Key(VK_TAB);
         t->Key(VK_SPACE);
       },
       MBID_NO},
      {"Esc on OK", MB_OK, [](MsgBoxTest* t) { t->Key(VK_ESC); }, MBID_OK},
      {"Right arrow stays among the buttons", MB_ABORTRETRYIGNORE,
       [](MsgBoxTest* t) {
         // Two steps lead from Abort over Retry to Ignore, and Enter then answers the button
         // reached, not the initial default.
         t->Key(VK_RIGHT);
         t->Key(VK_RIGHT);
         t->Key(VK_NEWLINE);
       },
       MBID_IGNORE},
  };
  for (const Case& c : cases) {
    Then([&] { c.keys(this); });
    EXPECT_EQ(Box(c.style), c.answer) << c.what;
    EXPECT_FALSE(drv->starved) << c.what;
  }
}

TEST_F(MsgBoxTest, HelpButtonCallsTheHookAndTheBoxStays) {
  ASSERT_TRUE(WinSetHook(hab, hmq, HK_HELP, reinterpret_cast<PFN>(TestHelpHook), NULLHANDLE));
  Then([&] { EXPECT_TRUE(PressButtonByText(TopMessageBox(), "Help")); });
  Then([&] {
    EXPECT_NE(TopMessageBox(), 0u) << "help does not end the box";
    Key(VK_F1);  // F1 asks the same way
  });
  Then([&] { EXPECT_TRUE(PressButtonByText(TopMessageBox(), "No")); });
  EXPECT_EQ(Box(MB_YESNO | MB_HELP | MB_ICONQUESTION, "Sure?", 148), static_cast<ULONG>(MBID_NO));
  // One call from the Help button and one from F1; the box's id, 148, arrives as the topic.
  ASSERT_EQ(hookCalls.size(), 2u);
  EXPECT_EQ(hookCalls[0].mode, HLPM_WINDOW);
  EXPECT_EQ(hookCalls[0].topic, 148);
  // Without a Help button F1 asks nobody.
  hookCalls.clear();
  // The hook is still installed, so an empty list shows that the box itself did not ask.
  Then([&] { Key(VK_F1); Key(VK_NEWLINE); });
  EXPECT_EQ(Box(MB_OK), static_cast<ULONG>(MBID_OK));
  EXPECT_TRUE(hookCalls.empty());
}

TEST_F(MsgBoxTest, TimersKeepRunningAndTheOwnerIsDisabledMeanwhile) {
  int ticks = 0;
  bool ownerEnabled = true;
  Handlers()[{owner, WM_TIMER}] = [&](HWND, ULONG, MPARAM mp1, MPARAM) {
    if (SHORT1FROMMP(mp1) != 9) return MRFROMLONG(0);
    ++ticks;
    // Overwritten at each tick, so the value checked after the box is the one seen at the third
    // tick, with the box still open.
    ownerEnabled = WinIsWindowEnabled(owner);
    if (ticks == 3) PressButtonByText(TopMessageBox(), "OK");
    return MRFROMLONG(0);
  };
  WinStartTimer(hab, owner, 9, 5000);
  int64_t t0 = drv->now;
  EXPECT_EQ(Box(MB_OK | MB_ERROR), static_cast<ULONG>(MBID_OK));
  EXPECT_EQ(ticks, 3);
  // Three ticks of 5000 on the driver's clock make exactly 15000, so the open box delayed none.
  EXPECT_EQ(drv->now - t0, 15000);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(WinIsWindowEnabled(owner));
}

TEST_F(MsgBoxTest, LongTextIsWrappedAndTheBoxFitsTheScreen) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
  HWND box = 0;
  SWP sp{};
  size_t lines = 0;
  Then([&] {
    box = TopMessageBox();
    // Position and children are read inside the step, while the box still exists; Enter then ends
    // it.
    WinQueryWindowPos(box, &sp);
    for (HWND c = WinQueryWindow(box, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT))
      if (ClassIs(c, "#5")) ++lines;
    Key(VK_NEWLINE);
  });
  Box(MB_OK, text.c_str());
  EXPECT_GT(lines, 1u);
  EXPECT_LE(sp.cx, 800);
  EXPECT_GE(sp.x, 0);
  EXPECT_LE(sp.x + sp.cx, 800);
}

}  // namespace
}  // namespace os2host::wmtest
