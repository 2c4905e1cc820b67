/*
 * Tests the help manager from its tables up to a key press. Help tables are loaded both from
 * memory and by resource id, then asked for panels; libraries are written as real files and looked
 * for along the search path. The fixture joins the two: it creates an instance from the sample
 * table and a library file, sends window messages, and reads the recorded notes to see which page
 * was shown. Environment variables and files are shared with the whole process, so tests put them
 * back before they end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/doscalls/environment.h"
#include "host/doscalls/hostview_testing.h"
#include "host/helpmgr/helplibrary.h"
#include "host/helpmgr/helptable.h"
#include "host/pmwin/wm_test_support.h"

namespace os2host::help {
namespace {

// Each pair is a control or menu item id and its panel. The subtables below carry the number of
// pairs, which must change along with the arrays.
const HELPSUBITEM kSettingsItems[] = {{106, 3101}, {102, 3102}};
HELPSUBTABLE kSettingsSub = {3000, kSettingsItems, 2};
const HELPSUBITEM kMenuItems[] = {{131, 3114}};
HELPSUBTABLE kMonitorSub = {2000, kMenuItems, 1};
// A row holds the window id, its subtable, its extended help panel and the subtable's id. This
// form has no count, so the row of zeros ends it.
const HELPTABLE kRows[] = {{100, &kMonitorSub, 2100, 0}, {101, &kSettingsSub, 3100, 0}, {148, nullptr, 7001, 0},
                           {0, nullptr, 0, 0}};
// The resource form names subtables by id; 7000 is never registered.
const HELPTABLE kResRows[] = {{101, nullptr, 3100, 3000}, {148, nullptr, 7001, 7000}};
// The resource form carries its row count, 2, and therefore needs no closing row of zeros.
const HELPTABLE_DATA kResTable = {1000, kResRows, 2};

// For a window request the first window with a row decides. Its subtable is tried for the control,
// and its extended help panel is the fallback; a window without a row hands over to the next id in
// the list.
TEST(HelpTable, LooksUpWindowThenControlThenOwners) {
  HelpTable t;
  std::string why;
  ASSERT_TRUE(LoadHelpTable(const_cast<PHELPTABLE>(kRows), NULLHANDLE, &t, &why));
  struct Row {
    SHORT mode;
    std::vector<USHORT> windows;
    USHORT control;
    USHORT panel;
  } cases[] = {
      {HLPM_WINDOW, {101}, 106, 3101},       // a field of its row
      {HLPM_WINDOW, {101}, 999, 3100},       // a control without a pair: extended help
      {HLPM_WINDOW, {148, 100}, 0, 7001},    // no subtable counts as empty
      {HLPM_WINDOW, {77, 101, 100}, 0, 3100},  // no row: the owner's extended help
      {HLPM_WINDOW, {77}, 0, 0},             // nothing at all
      {HLPM_MENU, {100}, 131, 3114},         // a menu item in the owner's subtable
      {HLPM_FRAME, {101}, 106, 3100},        // the frame asks for extended help only
  };
  for (const Row& c : cases) EXPECT_EQ(LookUpPanel(t, c.mode, c.windows, c.control), c.panel) << c.windows.front();

  WinRegisterHelpTable(&kResTable);
  WinRegisterHelpSubTable(&kSettingsSub);
  // A high word of 0xFFFF marks the value as a resource id held in the low word, not an address:
  // 1000 becomes 0xFFFF03E8. The tables must be registered before this load can find them.
  auto res = reinterpret_cast<PHELPTABLE>(static_cast<uintptr_t>(MAKEULONG(1000, 0xFFFF)));
  ASSERT_TRUE(LoadHelpTable(res, NULLHANDLE, &t, &why));
  EXPECT_EQ(LookUpPanel(t, HLPM_WINDOW, {101}, 102), 3102);
  // The row for 148 names subtable 7000, which nobody registered. That counts as an empty
  // subtable, not a failed load, so the extended help panel answers.
  EXPECT_EQ(LookUpPanel(t, HLPM_WINDOW, {148}, 5), 7001);
  auto missing = reinterpret_cast<PHELPTABLE>(static_cast<uintptr_t>(MAKEULONG(1999, 0xFFFF)));
  EXPECT_FALSE(LoadHelpTable(missing, NULLHANDLE, &t, &why));
  EXPECT_NE(why.find("1999"), std::string::npos);
}

// Holds panels 3100, 3101 and 2100 only. The tables also name 3102, 3114 and 7001, so a test that
// expects a titled page must ask for one of the first three.
constexpr char kLibrary[] =
    "@panel 3100 Settings\nSee [[3101]].\n@panel 3101 Refresh time\nThe time.\n@panel 2100 Monitor\nIt watches.\n";

// A library beside the test executable, removed again at the end.
struct BesideExe {
  std::string path;
  explicit BesideExe(const std::string& name, const std::string& text) : path(ExecutableDir() + "/" + name) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before a test reads it.
    std::ofstream(path) << text;
  }
  ~BesideExe() { std::remove(path.c_str()); }
};

TEST(HelpLibrary, FoundBesideTheExecutableUnlessHidden) {
  // The process id in the name keeps test runs in parallel from sharing or deleting each other's
  // file.
  std::string name = "HMT" + std::to_string(getpid()) + ".HLP";
  EXPECT_EQ(FindHelpLibrary(name), "");
  BesideExe lib(name, kLibrary);
  // The names form a list separated by blanks, and one that is not found is skipped in favour of
  // the next.
  EXPECT_EQ(FindHelpLibrary("NOSUCH.HLP " + name), lib.path);
  setenv("OS2HOST_HELP_BESIDE_EXE", "0", 1);
  EXPECT_EQ(FindHelpLibrary(name), "");
  unsetenv("OS2HOST_HELP_BESIDE_EXE");
  HelpText text;
  EXPECT_EQ(LoadHelpLibrary(lib.path, &text), LoadStatus::Loaded);
  EXPECT_EQ(LoadHelpLibrary(ExecutableDir(), &text), LoadStatus::NotLibrary);  // a directory
}

// Along HELP first (the host environment's, else CONFIG.SYS's), then beside
// the executable; a full path as it stands.
TEST(HelpLibrary, FoundAlongHelpBeforeBesideTheExecutable) {
  TestPrefix t;
  std::string name = "HMS" + std::to_string(getpid()) + ".HLP";
  // Compares which file is meant, not how the path is spelled: C:\MINE and drive_c/Mine differ as
  // strings. An empty path, meaning not found, never matches, and errors count as different.
  auto same = [](const std::string& a, const std::string& b) {
    std::error_code ec;
    return !a.empty() && std::filesystem::equivalent(a, b, ec);
  };
  BesideExe beside(name, kLibrary);
  EXPECT_TRUE(same(FindHelpLibrary(name), beside.path));
  std::string system = t.prefix() + "/drive_c/OS2/HELP/" + name;
  t.File(system, kLibrary);
  EXPECT_TRUE(same(FindHelpLibrary(name), system)) << FindHelpLibrary(name);
  std::string mine = t.prefix() + "/drive_c/Mine/" + name;
  t.File(mine, kLibrary);
  // The first directory does not exist and is passed over. Copies lie in both others, so the
  // result shows that the order of HELP decides.
  setenv("HELP", "C:\\NONE;C:\\MINE;C:\\OS2\\HELP", 1);
  EXPECT_TRUE(same(FindHelpLibrary(name), mine)) << FindHelpLibrary(name);
  unsetenv("HELP");
  EXPECT_TRUE(same(FindHelpLibrary("C:\\MINE\\" + name), mine));
  EXPECT_EQ(FindHelpLibrary("C:\\NONE\\" + name), "");
  std::filesystem::remove(system);
  setenv("OS2HOST_HELP_BESIDE_EXE", "0", 1);
  // With HELP unset, the copy in Mine is off the path. The system copy is removed and the one
  // beside the executable is hidden, so nothing is left to find.
  EXPECT_EQ(FindHelpLibrary(name), "");
  unsetenv("OS2HOST_HELP_BESIDE_EXE");
}

class HelpInstanceTest : public wmtest::WmTest {
 protected:
  std::string name = "HMI" + std::to_string(getpid()) + ".HLP";
  // Built from name, which must stay declared above it, since members are initialised in the order
  // of their declaration.
  BesideExe lib{name, kLibrary};
  HWND Create(HELPINIT* init) {
    *init = HELPINIT{};
    init->cb = sizeof *init;
    init->phtHelpTable = const_cast<PHELPTABLE>(kRows);
    init->pszHelpWindowTitle = const_cast<PSZ>("Tarnvik v2.20");
    init->pszHelpLibraryName = const_cast<PSZ>(name.c_str());
    return WinCreateHelpInstance(hab, init);
  }
  // Gives the latest note of the test driver, or an empty string if there is none. After notes are
  // cleared, an empty result therefore proves that no page was shown.
  std::string Last() { return drv->notes.empty() ? "" : drv->notes.back(); }
};

BOOL EXPENTRY TakeEverything(HAB, SHORT, USHORT, USHORT, PRECTL) { return TRUE; }
BOOL EXPENTRY PassEverything(HAB, SHORT, USHORT, USHORT, PRECTL) { return FALSE; }
PFN Pfn(PFNHELPHOOK h) { return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(h)); }

TEST_F(HelpInstanceTest, CreationChecksItsRecordAndLibrary) {
  EXPECT_EQ(WinCreateHelpInstance(hab, nullptr), NULLHANDLE);
  HELPINIT init{};
  // 12 is less than the whole record but reaches past the return code, so creation fails and can
  // still say why.
  init.cb = 12;
  EXPECT_EQ(WinCreateHelpInstance(hab, &init), NULLHANDLE);
  EXPECT_EQ(init.ulReturnCode, static_cast<ULONG>(HMERR_INVALID_INIT));
  // Called to fill the record with valid values; the checks below then change only the library
  // name, so the name alone causes each failure.
  Create(&init);
  init.pszHelpLibraryName = const_cast<PSZ>("NOSUCH.HLP");
  EXPECT_EQ(WinCreateHelpInstance(hab, &init), NULLHANDLE);
  EXPECT_EQ(init.ulReturnCode, static_cast<ULONG>(HMERR_OPEN_LIB_FILE));
  BesideExe junk("HMJ" + std::to_string(getpid()) + ".HLP", "no panel here\n");
  std::string junkName = junk.path.substr(junk.path.rfind('/') + 1);
  init.pszHelpLibraryName = const_cast<PSZ>(junkName.c_str());
  EXPECT_EQ(WinCreateHelpInstance(hab, &init), NULLHANDLE);
  EXPECT_EQ(init.ulReturnCode, static_cast<ULONG>(HMERR_NOT_HELP_LIBRARY));
}

TEST_F(HelpInstanceTest, F1RoutesToTheFieldsPanelAndTheProgramHookComesFirst) {
  HELPINIT init;
  HWND inst = Create(&init);
  ASSERT_NE(inst, NULLHANDLE) << init.ulReturnCode;
  EXPECT_EQ(init.ulReturnCode, 0u);
  // Id 101 picks the settings row of kRows, and the field's id 106 is paired with panel 3101 in
  // its subtable. With the focus on the dialog itself no pair fits, and the row's extended help
  // panel 3100 answers.
  HWND dlg = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 200, 100, 0, HWND_TOP, 101, nullptr, nullptr);
  HWND field = WinCreateWindow(dlg, WC_ENTRYFIELD, "", WS_VISIBLE, 5, 5, 50, 20, dlg, HWND_TOP, 106, nullptr, nullptr);
  ASSERT_TRUE(WinAssociateHelpInstance(inst, dlg));
  EXPECT_EQ(WinQueryHelpInstance(field), inst);
  WinSetFocus(HWND_DESKTOP, field);
  // A press in the field goes to its owner, the frame, which asks once.
  WinSendMsg(field, WM_HELP, MPVOID, MPVOID);
  EXPECT_EQ(Last(), "help 3101 \"Refresh time\"");
  WinSetFocus(HWND_DESKTOP, dlg);
  WinSendMsg(dlg, WM_HELP, MPVOID, MPVOID);
  EXPECT_EQ(Last(), "help 3100 \"Settings\"");

  // The program's hook is set later, so it is asked first.
  drv->notes.clear();
  WinSetHook(hab, hmq, HK_HELP, Pfn(TakeEverything), NULLHANDLE);
  WinSendMsg(dlg, WM_HELP, MPVOID, MPVOID);
  EXPECT_EQ(Last(), "");
  WinReleaseHook(hab, hmq, HK_HELP, Pfn(TakeEverything), NULLHANDLE);
  WinSetHook(hab, hmq, HK_HELP, Pfn(PassEverything), NULLHANDLE);
  WinSendMsg(dlg, WM_HELP, MPVOID, MPVOID);
  EXPECT_EQ(Last(), "help 3100 \"Settings\"");
  WinReleaseHook(hab, hmq, HK_HELP, Pfn(PassEverything), NULLHANDLE);

  // The library has no panel 4242, so the view is the missing page. The next message carries id 0,
  // which opens the built-in help on help.
  WinSendMsg(inst, HM_DISPLAY_HELP, MPFROMSHORT(4242), MPFROMSHORT(HM_RESOURCEID));
  EXPECT_EQ(Last(), "help 4242 missing");
  WinSendMsg(inst, HM_DISPLAY_HELP, MPVOID, MPVOID);
  EXPECT_EQ(Last(), "help using \"Using help\"");
  WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_HELPINDEX), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  EXPECT_EQ(Last(), "help index");
  WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_HELPEXTENDED), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  EXPECT_EQ(Last(), "help 3100 \"Settings\"");

  // Destroyed with its window open: the window goes, the handle is stale.
  HWND help = FindScriptWindow("help");
  ASSERT_NE(help, NULLHANDLE);
  EXPECT_TRUE(WinDestroyHelpInstance(inst));
  EXPECT_FALSE(WinIsWindow(hab, help));
  // The handle left the map with the first call, so a second destroy and a new association are
  // both refused. The dialog's old association went too, which is why its help request now shows
  // nothing.
  EXPECT_FALSE(WinDestroyHelpInstance(inst));
  EXPECT_FALSE(WinAssociateHelpInstance(inst, dlg));
  EXPECT_EQ(WinQueryHelpInstance(dlg), NULLHANDLE);
  drv->notes.clear();
  WinSendMsg(dlg, WM_HELP, MPVOID, MPVOID);
  EXPECT_EQ(Last(), "");
}

}  // namespace
}  // namespace os2host::help
