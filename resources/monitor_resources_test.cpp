/*
 * Loads the registered menu and templates through the window manager and checks what comes out,
 * not the tables themselves. The fixture starts the host and registers the resources once, and the
 * tests then load by id. Expected texts are written out as literals, so a changed text has to be
 * changed here as well. A test destroys the window it loaded at its end.
 */
#include "resources/monitor_resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "resources/program_ids.h"

namespace tarnvik {
namespace {

// The handles are static because SetUpTestSuite is static and googletest builds a new fixture
// object for each test.
class MonitorResources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Windows in memory, whatever display the test runs under.
    setenv("OS2HOST_DRIVER", "headless", 1);
    // The driver variable is set before this first call to the host, and its last argument, 1,
    // replaces a value already in the environment. The message queue comes next, since
    // Presentation Manager wants one on a thread before it creates windows.
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    RegisterMonitorResources();
  }
  static HAB hab_;
  static HMQ hmq_;
};
HAB MonitorResources::hab_ = 0;
HMQ MonitorResources::hmq_ = 0;

// The buffer starts zeroed, so an id that yields no text gives an empty string and the comparison
// fails cleanly. The message gets the buffer size as its limit, so a text has room for 63
// characters.
std::string ItemText(HWND menu, SHORT id) {
  char buf[64] = {};
  WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buf), MPFROMP(buf));
  return buf;
}

// The pop-up menu as the monitor window shows it: its items in order, the
// help items that are system commands, and the analysis submenu that /N
// takes away whole.
TEST_F(MonitorResources, PopupMenuHoldsTheItemsInOrder) {
  HWND menu = WinLoadMenu(HWND_OBJECT, NULLHANDLE, IDM_POPUP);
  ASSERT_NE(menu, NULLHANDLE);
  struct Top {
    SHORT id;
    const char* text;
  } want[] = {{IDM_SETTINGS, "~Settings"}, {IDM_COLORS, "C~olors"}, {IDM_DRIVES, "~Drives"},
              {IDM_LOGGING, "~Logging"},   {IDM_ANALYSIS, "~Miravel2"}, {0, nullptr},
              {IDM_CLOSE, "~Close"},       {0, nullptr},              {IDM_HELP, "~Help"}};
  ASSERT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    // Positions count from 0 and include the separators. The id found here is then used to query
    // the item, with FALSE to keep the search out of the submenus.
    SHORT id = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), MPVOID)));
    MENUITEM mi{};
    WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&mi));
    // The separators at positions 5 and 7 share id 0, so a query by id cannot tell them apart.
    // That is why their style bit is checked and not their id.
    if (!want[i].text) {
      EXPECT_TRUE(mi.afStyle & MIS_SEPARATOR) << "position " << i;
      continue;
    }
    EXPECT_EQ(id, want[i].id) << "position " << i;
    EXPECT_EQ(ItemText(menu, id), want[i].text);
  }
  // The id is a USHORT so that system command ids such as 32787 stay positive; the cast to SHORT
  // below passes the same 16 bits.
  struct Sub {
    USHORT id;
    const char* text;
    bool syscommand;
  } items[] = {{IDM_LOG_START, "~Start", false},
               {IDM_LOG_STOP, "S~top", false},
               {IDM_LOG_HIDE, "~Hide Window", false},
               {IDM_LOG_SHOW, "S~how Window", false},
               {IDM_ANALYSIS_SWAPPER, "~SWAPPER.DAT analysis", false},
               {IDM_ANALYSIS_MEMORY, "~Memory analysis", false},
               {IDM_ANALYSIS_PROCESS, "~Process analysis", false},
               {IDM_WS_PARAMETERS, "~Set parameters", false},
               {IDM_WS_START, "S~tart", false},
               {IDM_WS_STOP, "St~op", false},
               {IDM_HELP_INDEX, "Help ~index", true},
               {IDM_HELP_GENERAL, "~General help", true},
               {IDM_HELP_USING, "~Using help", false},
               {IDM_HELP_KEYS, "~Keys help", true},
               {IDM_PRODUCT_INFO, "~Product information", false}};
  for (const Sub& it : items) {
    MENUITEM mi{};
    // TRUE extends the search into submenus. A missing item ends the test here, because the checks
    // below would otherwise read the zeroed record.
    ASSERT_TRUE(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(it.id, TRUE), MPFROMP(&mi)))) << it.id;
    EXPECT_EQ((mi.afStyle & MIS_SYSCOMMAND) != 0, it.syscommand) << it.id;
    EXPECT_EQ(ItemText(menu, static_cast<SHORT>(it.id)), it.text);
  }

  // IDM_WS_START lies two levels down, under IDM_ANALYSIS and then IDM_WORKINGSET, so its absence
  // shows that nested submenus go too. IDM_CLOSE must survive the removal.
  WinSendMsg(menu, MM_REMOVEITEM, MPFROM2SHORT(IDM_ANALYSIS, TRUE), MPVOID);
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(menu, MM_ISITEMVALID, MPFROM2SHORT(IDM_WS_START, TRUE), MPVOID)));
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(menu, MM_ISITEMVALID, MPFROM2SHORT(IDM_CLOSE, TRUE), MPVOID)));
  WinDestroyWindow(menu);
}

// The monitor window is a frame with a title bar and nothing else.
TEST_F(MonitorResources, MonitorTemplateIsATitleBarOnly) {
  // WinLoadDlg creates the dialog and returns without running a message loop, so the test can
  // inspect it at once.
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, IDD_MONITOR, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  char title[32] = {};
  WinQueryWindowText(dlg, sizeof title, title);
  EXPECT_STREQ(title, "Tarnvik v2.20");
  EXPECT_NE(WinWindowFromID(dlg, FID_TITLEBAR), NULLHANDLE);
  std::vector<ULONG> children;
  // Walks the direct children from the top of the z-order until no sibling is left. Comparing the
  // whole list also catches an unexpected extra control, which a lookup by id would miss.
  for (HWND c = WinQueryWindow(dlg, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT))
    children.push_back(WinQueryWindowUShort(c, QWS_ID));
  EXPECT_EQ(children, std::vector<ULONG>{FID_TITLEBAR});
  WinDestroyWindow(dlg);
}

// The profile path dialog: its label, the entry field, Ok as the default
// button and Help as a help button that does not close it.
TEST_F(MonitorResources, ProfilePathTemplateHasItsControls) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, IDD_PROFILEPATH, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  char text[32] = {};
  WinQueryWindowText(dlg, sizeof text, text);
  EXPECT_STREQ(text, "Tarnvik v2.20");
  EXPECT_NE(WinWindowFromID(dlg, IDC_PROFILEPATH_ENTRY), NULLHANDLE);
  HWND ok = WinWindowFromID(dlg, DID_OK);
  HWND help = WinWindowFromID(dlg, IDC_PROFILEPATH_HELP);
  ASSERT_NE(ok, NULLHANDLE);
  ASSERT_NE(help, NULLHANDLE);
  EXPECT_TRUE(WinQueryWindowULong(ok, QWL_STYLE) & BS_DEFAULT);
  EXPECT_TRUE(WinQueryWindowULong(help, QWL_STYLE) & BS_HELP);
  WinQueryWindowText(ok, sizeof text, text);
  EXPECT_STREQ(text, "Ok");
  bool label = false;
  // The label's id is 0xFFFF, which names no particular control, so it is searched for by its text
  // among the children.
  for (HWND c = WinQueryWindow(dlg, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) {
    WinQueryWindowText(c, sizeof text, text);
    label |= std::string(text) == "Enter profile path :";
  }
  EXPECT_TRUE(label);
  WinDestroyWindow(dlg);
}

}  // namespace
}  // namespace tarnvik
