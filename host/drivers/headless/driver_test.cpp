// The headless driver against the real window manager: scripts drive a probe
// window whose procedure records what reaches it, with the time it came.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/doscalls/hostview.h"
#include "host/drivers/headless/headless_driver.h"
#include "host/drivers/headless/headless_test_support.h"
#include "host/pmwin/wm.h"
#include "os2.h"

namespace os2host {
namespace {

// Runs short scripts through the headless driver and checks what comes out: the messages a probe
// window received, the transcript, the end status and the driver's clock. The window procedures
// write to the log that g_log points at, which the fixture sets to its own vector for the length
// of a test. A fixture test calls Start, may add windows, timers or clipboard text, then
// dispatches messages until the run ends and compares the results. Setup between Start and the
// loop works because script commands run while messages are being fetched. The last tests use the
// options or the driver directly, without a window manager.
std::vector<std::string>* g_log = nullptr;

// The stamp is the window manager's time when the entry is made, so a test can check both order
// and time. With no log attached the entry is dropped.
void Log(const std::string& s) {
  if (g_log) g_log->push_back(s + " @" + std::to_string(WinGetCurrentTime(0)));
}

// Records timers, commands, keys and mouse buttons. Commands 2, 3, 4 and 7 also beep, open a
// message box, open dialog 400 or sleep; they are logged before they act and, except for the beep,
// once more when the call returns, so anything that arrives in between shows up between the two
// entries.
MRESULT EXPENTRY ProbeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_TIMER:
      Log("tick " + std::to_string(SHORT1FROMMP(mp1)));
      return 0;
    case WM_COMMAND: {
      const USHORT id = SHORT1FROMMP(mp1);
      Log("command " + std::to_string(id) + " src " + std::to_string(SHORT1FROMMP(mp2)));
      if (id == 2) DosBeep(440, 100);
      if (id == 7) {
        DosSleep(300);
        Log("slept");
      }
      if (id == 4) {
        const ULONG r = WinDlgBox(HWND_DESKTOP, hwnd, WinDefDlgProc, NULLHANDLE, 400, nullptr);
        Log("dialog " + std::to_string(r));
      }
      if (id == 3) {
        const ULONG r = WinMessageBox(HWND_DESKTOP, hwnd, "Really?", "Probe", 300,
                                      MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION);
        Log("answer " + std::to_string(r));
      }
      return 0;
    }
    case WM_CHAR:
      // Masks the flags down to those the tests compare, so that other bits in the word do not
      // change the expected text.
      Log("char fs " + std::to_string(SHORT1FROMMP(mp1) & (KC_CHAR | KC_VIRTUALKEY | KC_SHIFT | KC_CTRL | KC_ALT |
                                                          KC_KEYUP)) +
          " ch " + std::to_string(SHORT1FROMMP(mp2)) + " vk " + std::to_string(SHORT2FROMMP(mp2)));
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DOWN:
    case WM_BUTTON2UP:
    case WM_BUTTON2DBLCLK: {
      // Indexed by the distance from WM_BUTTON1DOWN, so the order must follow the six consecutive
      // message codes: WM_BUTTON2DOWN is 3 further on and gives "b2down".
      static const char* names[] = {"b1down", "b1up", "b1dbl", "b2down", "b2up", "b2dbl"};
      Log(std::string(names[msg - WM_BUTTON1DOWN]) + " " + std::to_string(static_cast<SHORT>(SHORT1FROMMP(mp1))) +
          "," + std::to_string(static_cast<SHORT>(SHORT2FROMMP(mp1))));
      return MRFROMLONG(TRUE);
    }
    case WM_QUERYWINDOWPARAMS: {
      auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
      // The line break and the quotes are there for the print text test, which checks how both are
      // written in a transcript line.
      const std::string all = "first line\nsecond \"line\"";
      if (wp->fsStatus & WPM_CCHTEXT) wp->cchText = static_cast<ULONG>(all.size());
      if ((wp->fsStatus & WPM_TEXT) && wp->pszText && wp->cchText) {
        const size_t n = std::min<size_t>(all.size(), wp->cchText - 1);
        all.copy(wp->pszText, n);
        wp->pszText[n] = 0;
        wp->cchText = static_cast<ULONG>(n);
      }
      return MRFROMLONG(TRUE);
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The focus starts in the entry field, so Enter means the default button.
const DLGITEM_DATA kProbeDialogItems[] = {
    {401, WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP, 4, 24, 80, 9},
    {DID_CANCEL, WC_BUTTON, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 4, 4, 40, 14},
    {DID_OK, WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 50, 4, 40, 14},
};
// The 400 is the id ProbeProc passes to WinDlgBox, and the final 3 is the number of items above;
// both must change together with their counterparts.
const DLGTEMPLATE_DATA kProbeDialog = {400, FCF_TITLEBAR | FCF_DLGBORDER, FS_DLGBORDER | WS_VISIBLE, "Probe dialog",
                                       10, 10, 100, 40, kProbeDialogItems, 3};

PFNWP g_old_titlebar = nullptr;
// Notes the end of a title bar drag and passes every message on to the procedure it replaced, so
// the title bar keeps its normal behaviour and the frame still moves.
MRESULT EXPENTRY TitleBarProbe(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_BUTTON1MOTIONEND) Log("motionend");
  return g_old_titlebar(hwnd, msg, mp1, mp2);
}

class HeadlessDriverTest : public headlesstest::HeadlessWmTest {
 protected:
  void SetUp() override {
    g_log = &log_;
    NameTranscript("headless_driver_test_");
  }
  void TearDown() override {
    // The base class is torn down while g_log still points at log_, so entries made on the way out
    // land in a live vector. The pointer is cleared afterwards, before the fixture and its log go
    // away.
    HeadlessWmTest::TearDown();
    g_log = nullptr;
  }

  // Starts the window manager on a headless driver with `script` (or none)
  // and a probe window with id 77 and a timer 1 of `tick_ms` (0: none).
  void Start(const std::string& script, bool scripted = true, ULONG tick_ms = 0) {
    ASSERT_TRUE(StartHeadless(script, scripted));
    ASSERT_TRUE(WinRegisterClass(hab_, "HeadlessProbe", ProbeProc, 0, 0));
    // The position matters to the click test, which adds 10 and 20 to window coordinates to get
    // the pointer's place on the screen.
    probe_ = WinCreateWindow(HWND_DESKTOP, "HeadlessProbe", "probe", WS_VISIBLE, 10, 20, 100, 50, 0, HWND_TOP, 77,
                             nullptr, nullptr);
    ASSERT_TRUE(probe_);
    if (tick_ms) WinStartTimer(hab_, probe_, 1, tick_ms);
  }

  // Until the run ends. A script that failed while it was read has ended
  // before there was a queue to tell.
  void Loop() {
    // A status of -1 means the run has not ended yet.
    if (status_ != -1) return;
    QMSG q;
    // The guard limits how many messages are dispatched. If it runs out, status_ is still -1 and
    // the test's status check fails.
    for (int guard = 0; guard < 200000 && WinGetMsg(hab_, &q, 0, 0, 0); ++guard) WinDispatchMsg(hab_, &q);
  }

  bool HasLine(const std::string& line) const {
    for (const std::string& l : Transcript())
      if (l == line) return true;
    return false;
  }

  std::vector<std::string> log_;
  HWND probe_ = 0;
};

TEST_F(HeadlessDriverTest, WaitRunsTimersInDeadlineOrder) {
  // The waits add up to 1250. Timer 1 is due at 300, 600, 900 and 1200, timer 2 at 400, 800 and
  // 1200; at 1200 timer 1 comes first. The next ticks, at 1500 and 1600, lie beyond the end.
  Start("wait 1000\nwait 250\n", true, 300);
  WinStartTimer(hab_, probe_, 2, 400);
  Loop();
  EXPECT_EQ(status_, 0);
  const std::vector<std::string> want = {"tick 1 @300",  "tick 2 @400",  "tick 1 @600", "tick 2 @800",
                                         "tick 1 @900",  "tick 1 @1200", "tick 2 @1200"};
  EXPECT_EQ(log_, want);
  EXPECT_EQ(driver_->Clock().MonotonicMs(), 1250);
}

TEST_F(HeadlessDriverTest, ATimerDueAtTheEndOfAWaitRunsBeforeTheNextCommand) {
  // The tick and command 5 both carry the stamp 300, so the order of the log entries is what tells
  // which ran first.
  Start("wait 300\ncommand 77 5\nwait 0\ncommand 77 6\n", true, 300);
  Loop();
  EXPECT_EQ(status_, 0);
  const std::vector<std::string> want = {"tick 1 @300", "command 5 src 2 @300", "command 6 src 2 @300"};
  EXPECT_EQ(log_, want);
}

TEST_F(HeadlessDriverTest, ABeepMovesTheClockByItsDuration) {
  Start("wait 250\ncommand 77 2\nwait 100\n", true, 400);
  Loop();
  EXPECT_EQ(status_, 0);
  // The beep at 250 holds the program up until 350; the tick at 400 keeps its place.
  const std::vector<std::string> want = {"command 2 src 2 @250", "tick 1 @400"};
  EXPECT_EQ(log_, want);
  EXPECT_TRUE(HasLine("+250 beep 440 100")) << Dump();
  // 250 of waiting, 100 of beep and 100 of waiting: the beep's length counts once.
  EXPECT_EQ(driver_->Clock().MonotonicMs(), 450);
}

TEST_F(HeadlessDriverTest, SleepingMovesTheClockWithoutRealTime) {
  // The procedure is still inside DosSleep when the tick at 200 falls due, so it is logged at 300.
  // The wait then ends at 350, before the next tick at 400.
  Start("command 77 7\nwait 50\n", true, 200);
  Loop();
  EXPECT_EQ(status_, 0);
  // The sleep holds the program up past the tick at 200, which then runs once.
  const std::vector<std::string> want = {"command 7 src 2 @0", "slept @300", "tick 1 @300"};
  EXPECT_EQ(log_, want);
  EXPECT_EQ(driver_->Clock().MonotonicMs(), 350);
}

TEST_F(HeadlessDriverTest, ClockSetsTheWallClockOnly) {
  // The wall clock is set at script time 100 and the following wait of 1000 ms carries it from
  // 14:05:00 to 14:05:01. The monotonic clock ignores the setting and ends at 100 + 1000 = 1100.
  Start("wait 100\nclock 2026-12-21 14:05:00\nwait 1000\n");
  Loop();
  DATETIME dt = {};
  DosGetDateTime(&dt);
  EXPECT_EQ(dt.year, 2026);
  EXPECT_EQ(dt.month, 12);
  EXPECT_EQ(dt.day, 21);
  EXPECT_EQ(dt.hours, 14);
  EXPECT_EQ(dt.minutes, 5);
  EXPECT_EQ(dt.seconds, 1);
  EXPECT_EQ(driver_->Clock().MonotonicMs(), 1100);
}

TEST_F(HeadlessDriverTest, KeysArriveAsCharMessages) {
  Start("key 77 Ctrl+Home \"aB\" Enter\n");
  Loop();
  EXPECT_EQ(status_, 0);
  std::vector<std::string> downs;
  for (const std::string& l : log_)
    if (l.rfind("char", 0) == 0 && l.find("fs " + std::to_string(KC_KEYUP)) == std::string::npos) downs.push_back(l);
  // The quoted text arrives as one key for each character. The capital B brings the shift flag
  // with it, though the script names no Shift, and Enter carries both a character and a virtual
  // key.
  const std::vector<std::string> want = {
      "char fs " + std::to_string(KC_VIRTUALKEY | KC_CTRL) + " ch 0 vk " + std::to_string(VK_HOME) + " @0",
      "char fs " + std::to_string(KC_CHAR) + " ch 97 vk 0 @0",
      "char fs " + std::to_string(KC_CHAR | KC_SHIFT) + " ch 66 vk 0 @0",
      "char fs " + std::to_string(KC_CHAR | KC_VIRTUALKEY) + " ch 13 vk " + std::to_string(VK_NEWLINE) + " @0",
  };
  EXPECT_EQ(downs, want);
}

TEST_F(HeadlessDriverTest, ClicksAndDoubleClicksAtWindowCoordinates) {
  // A double click arrives as down, up, double click, up, so the second line alone accounts for
  // four of the six entries. The log shows window coordinates; the pointer is read in screen
  // coordinates, 10 + 30 and 20 + 40.
  Start("click 77 5 6\nclick 77 30 40 button2 double\n");
  Loop();
  EXPECT_EQ(status_, 0);
  const std::vector<std::string> want = {"b1down 5,6 @0",   "b1up 5,6 @0",    "b2down 30,40 @0",
                                         "b2up 30,40 @0",   "b2dbl 30,40 @0", "b2up 30,40 @0"};
  EXPECT_EQ(log_, want);
  int x = 0, y = 0;
  driver_->PointerPosition(&x, &y);
  EXPECT_EQ(x, 40);  // the probe's lower-left corner is at (10, 20)
  EXPECT_EQ(y, 60);
}

TEST_F(HeadlessDriverTest, DragMovesAFrameByItsTitleBarAndEndsTheMotion) {
  // Window 88 does not exist yet. It is created below, before Loop lets the script run. The drag
  // goes from (10, 5) to (40, 25), a shift of 30 and 20, which takes the frame from (100, 100) to
  // (130, 120).
  Start("drag 88/titlebar 10 5 40 25\n");
  ULONG fcf = FCF_TITLEBAR | FCF_SIZEBORDER;
  HWND client = 0;
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "HeadlessProbe", "frame", 0, NULLHANDLE,
                                        88, &client);
  ASSERT_TRUE(frame);
  WinSetWindowPos(frame, HWND_TOP, 100, 100, 200, 120, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
  g_old_titlebar = WinSubclassWindow(WinWindowFromID(frame, FID_TITLEBAR), TitleBarProbe);
  Loop();
  EXPECT_EQ(status_, 0);
  SWP swp = {};
  WinQueryWindowPos(frame, &swp);
  EXPECT_EQ(swp.x, 130);
  EXPECT_EQ(swp.y, 120);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "motionend @0"), 1);
}

TEST_F(HeadlessDriverTest, PrintTextAsksForAllLines) {
  Start("print text 77\n");
  Loop();
  // In the raw literal the backslashes are real characters: the line break and the inner quotes
  // are written escaped, so a text of two lines stays one line in the transcript.
  EXPECT_TRUE(HasLine(R"(+0 text 77 "first line\nsecond \"line\"")")) << Dump();
}

TEST_F(HeadlessDriverTest, CommandsThatCannotBeDoneEndTheRunWithStatus3) {
  // The time in an expected line shows when the error was found. The missing window 999 is noticed
  // when its command runs, after the wait, at +10; the unknown word bogus is noticed while the
  // script is read, so it gives +0 in spite of the wait 5 before it.
  struct Case {
    const char* script;
    const char* line;
  } cases[] = {
      {"wait 10\ncommand 999 5\ncommand 77 1\n", "+10 error 2: no window 999"},
      {"answer OK\n", "+0 error 1: no message box is open"},
      {"press 77\n", "+0 error 1: 77 is not a button"},
      {"wait 5\nbogus\n", "+0 error 2: unknown command bogus"},
      {"shot screen /nonexistent/dir/x.png\n", "+0 error 1: cannot write /nonexistent/dir/x.png"},
      {"select 77 0\n", "+0 error 1: 77 is not a list box"},
      {"print text 77/5\n", "+0 error 1: no window 77/5"},
      {"command 77 3\nanswer Maybe\n", "+0 error 2: the message box has no button Maybe to press (it has Yes, No)"},
      {"run \"exit 4\"\n", "+0 error 1: the command ended with status 4"},
      {"run \"kill -TERM $$\"\n", "+0 error 1: the command was ended by signal 15"},
  };
  for (const Case& c : cases) {
    log_.clear();
    // Has to come before Start, which may already set the status when the script cannot be read. A
    // 3 left over from the previous row would make Loop return at once.
    status_ = -1;
    Start(c.script);
    Loop();
    EXPECT_EQ(status_, 3) << c.script;
    bool found = false;
    // Compares the start of the line, so a transcript line may go on after the expected text.
    for (const std::string& l : Transcript()) found |= l.rfind(c.line, 0) == 0;
    EXPECT_TRUE(found) << c.script << "\n" << Dump();
    // Nothing after the bad line runs.
    for (const std::string& l : log_) EXPECT_EQ(l.find("command 1 "), std::string::npos) << c.script;
    // Each row gets a fresh window manager. The SetUp after the last row is matched by the
    // TearDown that the test framework calls itself.
    TearDown();
    SetUp();
  }
}

TEST_F(HeadlessDriverTest, AnswerPressesTheMessageBoxButtonByItsText) {
  // The box is opened with its second button, No, as the default, so the result Yes can come only
  // from the answer command. The lower-case yes also shows that the case of the button text does
  // not matter.
  Start("command 77 3\nanswer yes\n");
  Loop();
  EXPECT_EQ(status_, 0);
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_.back(), "answer " + std::to_string(MBID_YES) + " @0");
  bool noted = false;
  for (const std::string& l : Transcript()) noted |= l.rfind("+0 msgbox 300 \"Probe\" \"Really?\" ", 0) == 0;
  EXPECT_TRUE(noted) << Dump();
}

TEST_F(HeadlessDriverTest, UnattendedRunsAnswerMessageBoxesWithTheirDefaultButton) {
  Start("", false);
  WinPostMsg(probe_, WM_COMMAND, MPFROMSHORT(3), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  QMSG q;
  // Without a script there is no end of run to wait for, so the loop stops once the answer has
  // been logged.
  for (int guard = 0; guard < 100000 && WinGetMsg(hab_, &q, 0, 0, 0); ++guard) {
    WinDispatchMsg(hab_, &q);
    if (!log_.empty() && log_.back().rfind("answer", 0) == 0) break;
  }
  ASSERT_FALSE(log_.empty());
  // The stamp is cut off because it depends on real time here. The expected button is No, as
  // MB_DEFBUTTON2 makes the second button the default.
  EXPECT_EQ(log_.back().substr(0, log_.back().find(" @")), "answer " + std::to_string(MBID_NO));
}

TEST_F(HeadlessDriverTest, UnattendedRunsAnswerADialogWithItsDefaultButton) {
  Start("", false);
  // Must be registered before command 4 is dispatched, since WinDlgBox asks for the template by
  // its id.
  WinRegisterDialogTemplate(&kProbeDialog);
  WinPostMsg(probe_, WM_COMMAND, MPFROMSHORT(4), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  QMSG q;
  for (int guard = 0; guard < 100000 && WinGetMsg(hab_, &q, 0, 0, 0); ++guard) {
    WinDispatchMsg(hab_, &q);
    if (!log_.empty() && log_.back().rfind("dialog", 0) == 0) break;
  }
  ASSERT_FALSE(log_.empty());
  // Cancel stands before OK in the template, so this result shows that the default style decides
  // and not the order of the buttons.
  EXPECT_EQ(log_.back().substr(0, log_.back().find(" @")), "dialog " + std::to_string(DID_OK));
  // Written to the transcript before it was answered (real time stamps).
  EXPECT_NE(Dump().find(" window 400 shown\n"), std::string::npos) << Dump();
}

TEST_F(HeadlessDriverTest, HostFiguresAndTheClipboard) {
  // The second host swap gives a single number, and the figure in use goes from 1000 to 1500.
  Start("host swap 1000 2000\nhost swap 1500\nprint clipboard\n");
  (void)driver_->SetClipboardText("one \"two\"\r\nthree");
  Loop();
  EXPECT_EQ(status_, 0);
  const SwapFigures swap = HostViewSwap();
  EXPECT_EQ(swap.used, 1500u);
  EXPECT_TRUE(HasLine(R"(+0 clipboard "one \"two\"\nthree")")) << Dump();
}

TEST_F(HeadlessDriverTest, RunWaitsForTheShellCommandOnAStoppedClock) {
  // The process id in the name keeps test processes that run at the same time from sharing the
  // file.
  const std::string file = ::testing::TempDir() + "headless_run_" + std::to_string(getpid());
  std::remove(file.c_str());
  // The first command sleeps before it writes and the second one appends. If run did not wait,
  // "two" could be written first and then be overwritten by "one".
  Start("wait 100\nrun \"sleep 0.2; echo one > '" + file + "'\"\nrun \"echo two >> '" + file +
        "'\"\ncommand 77 5\n");
  Loop();
  EXPECT_EQ(status_, 0) << Dump();
  std::ifstream in(file);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "one\ntwo\n");
  // The command that follows still runs at script time 100.
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_.back(), "command 5 src 2 @100");
  std::remove(file.c_str());
}

TEST_F(HeadlessDriverTest, PointerChangesAreWritten) {
  Start("wait 10\n");
  const HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  const HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  WinSetPointer(HWND_DESKTOP, arrow);  // the arrow of every window is no change
  WinSetPointer(HWND_DESKTOP, wait);
  WinSetPointer(HWND_DESKTOP, arrow);
  Loop();
  std::vector<std::string> pointer;
  for (const std::string& l : Transcript())
    if (l.find(" pointer ") != std::string::npos) pointer.push_back(l);
  // Three calls give two lines: the first sets the arrow that is already in place and is not
  // written.
  const std::vector<std::string> want = {"+0 pointer wait", "+0 pointer arrow"};
  EXPECT_EQ(pointer, want) << Dump();
}

TEST(HeadlessOptions, ComeFromTheEnvironment) {
  // The size may use x or X. A missing height, a negative one, words in place of numbers and a
  // screen as small as 10x10 are refused. The width and height columns are read only for rows that
  // succeed.
  struct Case {
    const char* screen;
    bool ok;
    int w, h;
  } cases[] = {
      {"800x600", true, 800, 600}, {"1280X1024", true, 1280, 1024}, {"800", false, 0, 0},
      {"10x10", false, 0, 0},      {"800x-600", false, 0, 0},      {"axb", false, 0, 0},
  };
  for (const Case& c : cases) {
    setenv("OS2HOST_SCREEN", c.screen, 1);
    setenv("OS2HOST_SCRIPT", "/some/dir/run.script", 1);
    setenv("OS2HOST_TRANSCRIPT", "/some/where.txt", 1);
    HeadlessOptions o;
    std::string error;
    EXPECT_EQ(HeadlessOptionsFromEnvironment(&o, &error), c.ok) << c.screen;
    if (c.ok) {
      EXPECT_EQ(o.screen_width, c.w) << c.screen;
      EXPECT_EQ(o.screen_height, c.h) << c.screen;
      EXPECT_TRUE(o.scripted);
      EXPECT_EQ(o.script_path, "/some/dir/run.script");
      EXPECT_EQ(o.transcript_path, "/some/where.txt");
    } else {
      EXPECT_NE(error.find("OS2HOST_SCREEN"), std::string::npos) << c.screen;
    }
  }
  // These variables belong to the whole process, so they are removed before later tests can pick
  // them up.
  unsetenv("OS2HOST_SCREEN");
  unsetenv("OS2HOST_SCRIPT");
  unsetenv("OS2HOST_TRANSCRIPT");
  // A script that cannot be read is no run at all.
  HeadlessOptions o;
  o.scripted = true;
  o.script_path = "/nonexistent/headless.script";
  std::string error;
  EXPECT_EQ(HeadlessDriver::Create(o, &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/headless.script"), std::string::npos) << error;
}

// A program that never goes idle again: the watchdog ends the run.
TEST(HeadlessWatchdog, EndsARunThatMakesNoProgress) {
  const std::string path = ::testing::TempDir() + "headless_watchdog.txt";
  // Atomic because the exit callback stores the status while this thread does nothing but sleep
  // and look at it.
  std::atomic<int> status{-1};
  HeadlessOptions o;
  o.scripted = true;
  o.script_text = "wait 10\n";
  o.transcript_path = path;
  o.watchdog_ms = 100;
  o.install_hooks = false;
  o.exit = [&status](int s) { status = s; };
  std::string error;
  auto d = HeadlessDriver::Create(o, &error);
  ASSERT_TRUE(d) << error;
  InputEvent ev;
  ASSERT_TRUE(d->WaitEvent(&ev, -1));  // reads line 1, then the "program" hangs
  // Waits up to 2000 times 10 ms, about 20 seconds, for a watchdog set to 100 ms, and leaves as
  // soon as the status changes. The wide margin is for slow machines.
  for (int i = 0; i < 2000 && status == -1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(status, 3);
  // The driver is destroyed before its transcript is read back and removed.
  d.reset();
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line.rfind("+0 error 1: no progress for 100 ms", 0), 0u) << line;
  std::remove(path.c_str());
}

// Window texts are noted for a transcript someone can read, not for one
// named /dev/null.
TEST(HeadlessTranscript, IsKeptUnlessItGoesToTheNullDevice) {
  const std::string file = ::testing::TempDir() + "headless_kept.txt";
  for (const std::string& path : {std::string("/dev/null"), file}) {
    SCOPED_TRACE(path);
    HeadlessOptions o;
    o.scripted = true;
    o.script_text = "quit\n";
    o.transcript_path = path;
    o.watchdog_ms = 0;
    o.install_hooks = false;
    o.exit = [](int) {};
    std::string error;
    auto d = HeadlessDriver::Create(o, &error);
    ASSERT_TRUE(d) << error;
    // True is expected for the real file and false for /dev/null.
    EXPECT_EQ(d->KeepsTranscript(), path == file);
  }
  std::remove(file.c_str());
}

// Screen composition needs no window manager: surfaces and pixels only.
TEST(HeadlessScreen, ComposesVisibleSurfacesInZOrderOnTheDesktop) {
  HeadlessOptions o;
  o.scripted = true;
  o.script_text = "quit\n";
  o.transcript_path = "/dev/null";
  o.screen_width = 200;
  o.screen_height = 100;
  o.watchdog_ms = 0;
  o.install_hooks = false;
  o.exit = [](int) {};
  std::string error;
  auto d = HeadlessDriver::Create(o, &error);
  ASSERT_TRUE(d) << error;
  // Creates a surface, fills it with one colour, presents all of it and shows it. Each new surface
  // lies above the earlier ones, so the order of the calls below is the stacking order.
  auto surface = [&](uint32_t hwnd, SurfaceRect r, uint32_t colour) {
    SurfaceDesc desc;
    desc.hwnd = hwnd;
    desc.rect = r;
    const SurfaceId id = d->CreateSurface(desc);
    Framebuffer fb;
    fb.Resize(r.cx, r.cy, colour);
    d->Present(id, fb, {0, 0, r.cx, r.cy});
    d->ShowSurface(id, true);
    return id;
  };
  const SurfaceId red = surface(1, {10, 10, 50, 30}, 0xFF0000);
  surface(2, {40, 20, 50, 30}, 0x00FF00);
  // Covers the whole screen and is then hidden. If hidden surfaces were drawn, the desktop check
  // at (0, 0) would find its blue.
  const SurfaceId hidden = surface(3, {0, 0, 200, 100}, 0x0000FF);
  d->ShowSurface(hidden, false);
  // Spans x 180 to 229 and y -10 to 19, so 180 to 199 by 0 to 19 is left on the screen. That is
  // why (199, 19) has its colour and (199, 20) is desktop.
  surface(4, {180, -10, 50, 30}, 0x123456);  // hangs off the lower right corner

  // Counts y from the bottom row, as the surface rectangles do.
  auto at = [](const Framebuffer& fb, int x, int y) { return fb.RowFromBottom(y)[x]; };
  EXPECT_EQ(HeadlessDriver::DesktopColor(), 0xFFFFFFu);  // CLR_BACKGROUND by default: white
  Framebuffer s = d->ComposeScreen();
  ASSERT_EQ(s.width, 200);
  ASSERT_EQ(s.height, 100);
  EXPECT_EQ(at(s, 0, 0), HeadlessDriver::DesktopColor());
  EXPECT_EQ(at(s, 15, 15), 0xFF0000u);
  EXPECT_EQ(at(s, 45, 25), 0x00FF00u);  // the later surface is on top
  EXPECT_EQ(at(s, 199, 0), 0x123456u);
  EXPECT_EQ(at(s, 199, 19), 0x123456u);
  EXPECT_EQ(at(s, 199, 20), HeadlessDriver::DesktopColor());

  // The point (45, 25) lies in both the red and the green surface, so it shows which of them is on
  // top. (15, 15) is covered by red alone and turns to desktop once red is minimized.
  d->RaiseSurface(red, false);
  s = d->ComposeScreen();
  EXPECT_EQ(at(s, 45, 25), 0xFF0000u);
  d->MinimizeSurface(red, true);
  s = d->ComposeScreen();
  EXPECT_EQ(at(s, 15, 15), HeadlessDriver::DesktopColor());

  // A partial present changes only its rectangle.
  Framebuffer fb;
  // The new buffer is filled completely, but the presented rectangle is 5 by 5. With the surface
  // at (10, 10) that is 10 to 14 on the screen: (12, 12) changes and (16, 16) stays red.
  fb.Resize(50, 30, 0xABCDEF);
  d->MinimizeSurface(red, false);
  d->Present(red, fb, {0, 0, 5, 5});
  s = d->ComposeScreen();
  EXPECT_EQ(at(s, 12, 12), 0xABCDEFu);
  EXPECT_EQ(at(s, 16, 16), 0xFF0000u);
}

}  // namespace
}  // namespace os2host
