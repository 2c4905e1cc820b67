// The file dialog over a prefix of the test's own (drive C: with a LOGS
// directory, and an empty drive E:), driven by scripts as a user would.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/doscalls/hostview_testing.h"
#include "host/pmctls/filedlg.h"
#include "host/pmctls/filepath.h"
#include "host/pmctls/stddlg_test_support.h"

namespace os2host {
namespace {

using namespace stddlgtest;

// Resolve must come out as an absolute path in one spelling, because the dialog compares and tests
// the result directly. Forward slashes become backslashes, the drive letter is raised to upper
// case, outer blanks go, and "." and ".." are folded. Climbing stops at the root: three ".." from
// C:\LOGS still give C:\. An empty name gives an empty result, not the directory.
TEST(FilePath, NamesResolveAgainstTheDirectoryShown) {
  struct Case {
    const char* dir;
    const char* typed;
    const char* full;
  };
  const Case cases[] = {
      {"C:\\LOGS", "today.log", "C:\\LOGS\\today.log"},
      {"C:\\", "today.log", "C:\\today.log"},
      {"C:\\LOGS", "..\\x.txt", "C:\\x.txt"},
      {"C:\\LOGS", "..\\..\\..", "C:\\"},
      {"C:\\LOGS", "\\OS2\\.\\a", "C:\\OS2\\a"},
      {"C:\\LOGS", "e:/notes/a.txt", "E:\\notes\\a.txt"},
      {"C:\\LOGS", "D:", "D:\\"},
      {"C:\\LOGS", "  spaced.log  ", "C:\\LOGS\\spaced.log"},
      {"C:\\LOGS", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(filedlg::Resolve(c.dir, c.typed), c.full) << c.dir << " + " << c.typed;
  // A root keeps its backslash, as IsRoot recognises only the three-character form; another
  // directory loses it, and Show puts it back before adding a pattern.
  EXPECT_EQ(filedlg::DirectoryOf("C:\\LOGS\\a.txt"), "C:\\LOGS");
  EXPECT_EQ(filedlg::DirectoryOf("C:\\a.txt"), "C:\\");
  EXPECT_EQ(filedlg::NameOf("C:\\LOGS\\a.txt"), "a.txt");
}

TEST(FilePath, HostDirectoriesAsTheProgramNamesThem) {
  struct Case {
    const char* root;
    const char* host;
    const char* os2;
  };
  // A root matches only on whole path components, so /home holds /home/ann but not /homes/ann.
  // Repeated and trailing slashes don't count. An empty result means that the drive does not hold
  // the directory, and HomeDirectory then passes over that drive.
  const Case cases[] = {
      {"/home", "/home/ann", "H:\\ann"},
      {"/home/", "/home/ann//logs/", "H:\\ann\\logs"},
      {"/", "/home/ann", "H:\\home\\ann"},
      {"/home", "/home", "H:\\"},
      {"/home", "/homes/ann", ""},
      {"/srv", "/home/ann", ""},
      {"/home", "/home/J\xc3\xbcrgen/Ablage", "H:\\J\x81rgen\\Ablage"},  // "Jürgen" in code page 850
      {"/home", "/home/ann/\xe6\x97\xa5/deep", "H:\\ann"},  // a name the program cannot spell ends it
  };
  for (const Case& c : cases) EXPECT_EQ(filedlg::Os2DirectoryOf('H', c.root, c.host), c.os2) << c.host;
  // The whole path would need 3 + 200 + 1 + 100 = 304 characters, more than the 259 a path may
  // have, so the result ends at the last directory that still fits.
  const std::string deep = "/home/" + std::string(200, 'a') + "/" + std::string(100, 'b');
  EXPECT_EQ(filedlg::Os2DirectoryOf('H', "/home", deep), "H:\\" + std::string(200, 'a'));

  // Each character 10 pixels wide.
  auto width = [](const std::string& t) { return static_cast<long>(t.size()) * 10; };
  EXPECT_EQ(filedlg::FitTail("C:\\LOGS", 80, width), "C:\\LOGS");
  // 100 pixels hold ten characters: three dots and the last seven of the path. The 20 pixels of
  // the next case are too few even for the dots, which are returned all the same.
  EXPECT_EQ(filedlg::FitTail("C:\\LOGS\\ARCHIVE\\2024", 100, width), "...VE\\2024");
  EXPECT_EQ(filedlg::FitTail("C:\\LOGS", 20, width), "...");
}

// Each test queues a script with Start, sets g_look and then calls Run; the script has to end by
// dismissing the dialog. A `command 77 1` step is where g_look gets its snapshot, so the expected
// number of looks equals the number of those steps. In the scripts 202 is the name field, 204 the
// drives, 205 the directories, 206 the files, 210 Help, 1 OK and 2 Cancel.
class FileDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    const std::string c = PrefixDir() + "/drive_c";
    prefix_.File(c + "/LOGS/old.txt", "old");
    prefix_.File(c + "/LOGS/new.log", "new");
    std::filesystem::create_directories(c + "/LOGS/ARCHIVE");
    prefix_.Map("C: local " + c + "\nE: local " + prefix_.Dir("e") + "\n");
    // The last save directory is static and outlives a dialog, so without this a save in one test
    // would move the starting directory of the next.
    ResetFileDialogForTests();
    const char* home = std::getenv("HOME");
    // Copied, because a later setenv may invalidate the pointer that getenv returned.
    home_ = home ? home : "";
  }
  // A HOME that was unset comes back as an empty string. HomeDirectory treats the two alike, since
  // it wants a leading slash.
  void TearDown() override {
    ::setenv("HOME", home_.c_str(), 1);
    ResetFileDialogForTests();
    DialogTest::TearDown();
  }

  // The record as the log window's Save command fills it.
  FILEDLG Record(const char* start = "") {
    FILEDLG fd{};
    fd.cbSize = FILEDLG_CBSIZE_32BIT;
    fd.fl = FDS_CENTER | FDS_PRELOAD_VOLINFO | FDS_SAVEAS_DIALOG | FDS_ENABLEFILELB;
    // `start` has to fit szFullFile with its terminator. The record was zeroed first, so an empty
    // `start` leaves no name at all.
    std::strcpy(fd.szFullFile, start);
    return fd;
  }
  // The record goes in by reference because the answer, the return code and the error code are all
  // written back into it.
  HWND Run(FILEDLG& fd) { return WinFileDlg(HWND_DESKTOP, owner_, &fd); }

  // Holds copies of the texts, because the windows are gone by the time Run returns and the checks
  // are made.
  struct Look {
    std::string title, label, path;
    std::vector<std::string> drives, dirs, files;
    std::string drive, name;
    bool filesEnabled = false;
  };
  static Look LookAt(HWND dlg) {
    Look l;
    char text[CCHMAXPATH] = "";
    WinQueryWindowText(dlg, sizeof text, text);
    l.title = text;
    WinQueryDlgItemText(dlg, DID_FILEDLG_NAME_LABEL, sizeof text, text);
    l.label = text;
    WinQueryDlgItemText(dlg, DID_FILEDLG_PATH, sizeof text, text);
    // This is the line as displayed, with any filter, note or shortening, not the bare directory.
    l.path = text;
    WinQueryDlgItemText(dlg, DID_FILEDLG_NAME, sizeof text, text);
    l.name = text;
    l.drives = Rows(dlg, DID_FILEDLG_DRIVES);
    l.drive = Selected(dlg, DID_FILEDLG_DRIVES);
    l.dirs = Rows(dlg, DID_FILEDLG_DIRS);
    l.files = Rows(dlg, DID_FILEDLG_FILES);
    l.filesEnabled = WinIsControlEnabled(dlg, DID_FILEDLG_FILES);
    return l;
  }

  TestPrefix prefix_;
  std::string home_;
};

// FILEDLG_SCREENSHOT=FILE.png keeps a picture of the dialog.
TEST_F(FileDlgTest, SaveAsStartsWhereTheRecordSaysAndHandsBackTheFullPath) {
  const char* shot = std::getenv("FILEDLG_SCREENSHOT");
  Start(std::string("command 77 1\n") + (shot ? "shot dialog " + std::string(shot) + "\n" : "") +
        "set dialog/202 \"today.log\"\npress dialog/1\n");
  std::vector<Look> looks;
  g_look = [&](HWND dlg) { looks.push_back(LookAt(dlg)); };
  FILEDLG fd = Record("C:\\LOGS\\");
  // With Save As set and this flag cleared, WM_INITDLG disables the file list but still fills it.
  fd.fl &= ~FDS_ENABLEFILELB;
  const HWND result = Run(fd);
  EXPECT_NE(result, NULLHANDLE);
  EXPECT_EQ(fd.lReturn, DID_OK) << Dump();
  EXPECT_EQ(fd.lSRC, FDS_SUCCESSFUL);
  EXPECT_STREQ(fd.szFullFile, "C:\\LOGS\\today.log");
  EXPECT_EQ(fd.ulFQFCount, 1u);
  // An ASSERT, since indexing `looks` after a script that stopped early would read past its end.
  ASSERT_EQ(looks.size(), 1u);
  const Look& l = looks[0];
  EXPECT_EQ(l.title, "Save As");
  EXPECT_EQ(l.label, "~Save as filename:");
  EXPECT_EQ(l.path, "C:\\LOGS");
  EXPECT_EQ(l.drives, (std::vector<std::string>{"C:", "E:"}));
  EXPECT_EQ(l.drive, "C:");
  // The ".." row is inserted after sorting, so it is always row 0 below a root; the scripts that
  // select rows by number rely on that.
  EXPECT_EQ(l.dirs, (std::vector<std::string>{"..", "ARCHIVE"}));
  EXPECT_EQ(l.files, (std::vector<std::string>{"new.log", "old.txt"}));
  EXPECT_FALSE(l.filesEnabled);  // saving names a new file
}

TEST_F(FileDlgTest, AnEmptyRecordStartsAtTheBootDrivesRootAndAFileRowFillsTheName) {
  Start("command 77 1\nselect dialog/206 0\ncommand 77 1\npress dialog/1\n");
  std::vector<Look> looks;
  g_look = [&](HWND dlg) { looks.push_back(LookAt(dlg)); };
  FILEDLG fd = Record();
  Run(fd);
  ASSERT_EQ(looks.size(), 2u) << Dump();
  EXPECT_EQ(looks[0].path, "C:\\");
  EXPECT_EQ(std::count(looks[0].dirs.begin(), looks[0].dirs.end(), ".."), 0);
  EXPECT_EQ(std::count(looks[0].dirs.begin(), looks[0].dirs.end(), "LOGS"), 1);
  // The root's files come from the prefix and not from this test, so the checks below use
  // whichever name is listed first.
  ASSERT_FALSE(looks[0].files.empty());
  EXPECT_TRUE(looks[0].filesEnabled);
  EXPECT_EQ(looks[1].name, looks[0].files[0]);
  // Naming an existing file in Save As is accepted at once; the dialog asks nothing about
  // replacing it.
  EXPECT_EQ(fd.lReturn, DID_OK);
  EXPECT_EQ(std::string(fd.szFullFile), "C:\\" + looks[0].files[0]);
}

TEST_F(FileDlgTest, WhatTheFieldNamesDecidesWhatOkDoes) {
  // Into LOGS by name, a pattern, out by "..", a directory that is not
  // there and a path over 259 characters (the dialog says why and stays),
  // another drive, then back to a file through a path.
  Start("set dialog/202 \"LOGS\"\npress dialog/1\ncommand 77 1\n"
        "set dialog/202 \"*.txt\"\npress dialog/1\ncommand 77 1\n"
        "set dialog/202 \"NOSUCH\\\\x.log\"\npress dialog/1\nanswer OK\ncommand 77 1\n"
        "set dialog/202 \"" + std::string(260, 'x') + "\"\npress dialog/1\nanswer OK\n"
        "set dialog/202 \"e:\"\npress dialog/1\ncommand 77 1\n"
        "set dialog/202 \"C:\\\\LOGS\\\\ARCHIVE\\\\..\\\\saved.log\"\npress dialog/1\n");
  std::vector<Look> looks;
  g_look = [&](HWND dlg) { looks.push_back(LookAt(dlg)); };
  FILEDLG fd = Record();
  Run(fd);
  ASSERT_EQ(looks.size(), 4u) << Dump();
  EXPECT_EQ(looks[0].path, "C:\\LOGS");
  EXPECT_EQ(looks[0].name, "");
  EXPECT_EQ(looks[1].path, "C:\\LOGS  (*.txt)");
  EXPECT_EQ(looks[1].files, std::vector<std::string>{"old.txt"});
  // A refused name changes neither the directory nor the filter, so this look matches the one
  // before it.
  EXPECT_EQ(looks[2].path, "C:\\LOGS  (*.txt)");
  EXPECT_EQ(looks[2].name, "NOSUCH\\x.log");  // left for the user to mend
  EXPECT_NE(Dump().find("msgbox 0 \"NOSUCH\\\\x.log\" \"The directory does not exist.\" OK error"), std::string::npos)
      << Dump();
  // At most 259 of the 260 characters reach AcceptName through its buffer. With "C:\LOGS\" before
  // them that makes 8 + 259 = 267, which is over the limit.
  EXPECT_NE(Dump().find("\"The path is too long: a full path may have at most 259 characters.\" OK error"),
            std::string::npos)
      << Dump();
  // The filter belongs to the dialog and not to a directory, so *.txt stays in force on the new
  // drive.
  EXPECT_EQ(looks[3].path, "E:\\  (*.txt)");
  EXPECT_EQ(looks[3].drive, "E:");
  EXPECT_TRUE(looks[3].dirs.empty());
  EXPECT_EQ(fd.lReturn, DID_OK);
  // The file need not exist, only its directory; the ".." was folded before the path was handed
  // back.
  EXPECT_STREQ(fd.szFullFile, "C:\\LOGS\\saved.log");
}

// An empty record starts in the user's home, as the drive that holds it
// most closely names it; after a save, in the directory of that save, for
// the rest of the run.
TEST_F(FileDlgTest, StartsInTheHomeThenWhereTheLastSaveWent) {
  const std::string homes = prefix_.Dir("homes");
  prefix_.File(homes + "/J\xc3\xbcrgen/notes.txt", "n");
  // D: and H: both lead to the home, and HomeDirectory prefers the drive with the longer root,
  // hence H:.
  prefix_.Map("C: local " + PrefixDir() + "/drive_c\nD: local " + prefix_.root() + "\nH: local " + homes + "\n");
  ::setenv("HOME", (homes + "/J\xc3\xbcrgen").c_str(), 1);
  Start("command 77 1\nset dialog/202 \"C:\\\\LOGS\\\\saved.log\"\npress dialog/1\n");
  std::vector<Look> looks;
  g_look = [&](HWND dlg) { looks.push_back(LookAt(dlg)); };
  FILEDLG fd = Record();
  Run(fd);
  // The second dialog is cancelled, which leaves the remembered directory alone; only an accepted
  // Save As sets it.
  Start("command 77 1\npress dialog/2\n");
  FILEDLG again = Record();
  Run(again);
  ASSERT_EQ(looks.size(), 2u) << Dump();
  EXPECT_EQ(looks[0].path, "H:\\J\x81rgen");
  EXPECT_EQ(looks[0].drive, "H:");
  EXPECT_EQ(looks[0].files, std::vector<std::string>{"notes.txt"});
  EXPECT_EQ(looks[1].path, "C:\\LOGS");

  ::setenv("HOME", "/nowhere/at/all", 1);  // no drive holds it: the boot drive's root
  // Needed here because a remembered directory that still exists comes before HOME, and C:\LOGS
  // would be shown again.
  ResetFileDialogForTests();
  Start("command 77 1\npress dialog/2\n");
  FILEDLG third = Record();
  Run(third);
  ASSERT_EQ(looks.size(), 3u) << Dump();
  EXPECT_EQ(looks[2].path, "C:\\");
}

// The directory line of a deep directory shows its end; a remote drive that
// does not answer shows empty lists and says so, and OK on a name there
// explains instead of hanging.
TEST_F(FileDlgTest, LongPathsShowTheirEndAndSilentDrivesSaySo) {
  std::string deep = PrefixDir() + "/drive_c";
  for (int i = 0; i < 6; ++i) deep += "/directory-with-a-long-name-" + std::to_string(i);
  std::filesystem::create_directories(deep);
  // The delay makes finds on F: end as busy, while the drive itself still counts as ready and so
  // appears in the drive list as row 1.
  prefix_.Map("C: local " + PrefixDir() + "/drive_c\nF: remote " + prefix_.Dir("f") + " delay=5000\n");
  Start("set dialog/202 \"C:" + std::string("\\\\directory-with-a-long-name-0") +
        "\\\\directory-with-a-long-name-1\\\\directory-with-a-long-name-2"
        "\\\\directory-with-a-long-name-3\\\\directory-with-a-long-name-4"
        "\\\\directory-with-a-long-name-5\"\npress dialog/1\ncommand 77 1\n"
        "select dialog/204 1\ncommand 77 1\nset dialog/202 \"F:\\\\x\\\\y.log\"\npress dialog/1\nanswer OK\n"
        "press dialog/2\n");
  std::vector<Look> looks;
  g_look = [&](HWND dlg) { looks.push_back(LookAt(dlg)); };
  FILEDLG fd = Record();
  Run(fd);
  ASSERT_EQ(looks.size(), 2u) << Dump();
  EXPECT_EQ(looks[0].path.substr(0, 3), "...");
  // The full path has 2 + 6 * 29 = 176 characters, so a length under 100 shows that it was really
  // cut.
  EXPECT_LT(looks[0].path.size(), 100u);
  EXPECT_EQ(looks[0].path.substr(looks[0].path.size() - 29), "\\directory-with-a-long-name-5");
  EXPECT_EQ(looks[0].dirs, std::vector<std::string>{".."});
  EXPECT_EQ(looks[1].drive, "F:");
  EXPECT_EQ(looks[1].path, "F:\\  (the drive does not answer)");
  EXPECT_TRUE(looks[1].dirs.empty());
  EXPECT_NE(Dump().find("\"The drive does not answer. Try again later.\" OK error"), std::string::npos) << Dump();
  EXPECT_EQ(fd.lReturn, DID_CANCEL);
}

TEST_F(FileDlgTest, EnterInTheDirectoryListOpensTheDirectory) {
  Start("set dialog/202 \"LOGS\"\npress dialog/1\nselect dialog/205 1\nkey dialog/205 Enter\ncommand 77 1\n"
        "select dialog/205 0\nkey dialog/205 Enter\ncommand 77 1\npress dialog/2\n");
  std::vector<Look> looks;
  g_look = [&](HWND dlg) { looks.push_back(LookAt(dlg)); };
  FILEDLG fd = Record();
  Run(fd);
  ASSERT_EQ(looks.size(), 2u) << Dump();
  // Row 1 is ARCHIVE, as row 0 is "..". Opening LOGS by name had cleared the name field, so the OK
  // that follows Enter finds nothing to act on.
  EXPECT_EQ(looks[0].path, "C:\\LOGS\\ARCHIVE");
  EXPECT_EQ(looks[1].path, "C:\\LOGS");
  EXPECT_EQ(Dump().find("beep"), std::string::npos) << "Enter reached OK with an empty field";
  EXPECT_EQ(fd.lReturn, DID_CANCEL);
}

TEST_F(FileDlgTest, CancelLeavesTheRecordAndBadRecordsAreRefused) {
  Start("set dialog/202 \"x.log\"\npress dialog/2\n");
  FILEDLG fd = Record("C:\\LOGS\\old.txt");
  // A cancelled dialog still returns a handle; NULLHANDLE is kept for dialogs that never ran. The
  // caller has to read lReturn to tell OK from Cancel.
  EXPECT_NE(Run(fd), NULLHANDLE);
  EXPECT_EQ(fd.lReturn, DID_CANCEL);
  EXPECT_STREQ(fd.szFullFile, "C:\\LOGS\\old.txt");

  struct Case {
    ULONG cb;
    ULONG fl;
    LONG lSRC;
  };
  // A size of 0 does not reach as far as lSRC, so nothing is written and the -1 set below
  // survives. A size of 100 covers the field but is neither accepted size, so the version error is
  // stored. The last two have a valid size and fail on their flags.
  const Case bad[] = {
      {0, 0, -1},
      {100, 0, FDS_ERR_INVALID_VERSION},
      {sizeof(FILEDLG), FDS_MULTIPLESEL, FDS_ERR_INVALID_PARM},
      {sizeof(FILEDLG), FDS_MODELESS, FDS_ERR_INVALID_PARM},
  };
  for (const Case& c : bad) {
    FILEDLG r = Record();
    r.cbSize = c.cb;
    r.fl |= c.fl;
    r.lSRC = -1;
    EXPECT_EQ(Run(r), NULLHANDLE) << c.cb;
    EXPECT_EQ(r.lSRC, c.lSRC) << c.cb;
  }
  EXPECT_EQ(WinFileDlg(HWND_DESKTOP, owner_, nullptr), NULLHANDLE);
}

TEST_F(FileDlgTest, HelpAsksAndTheDialogStaysOpen) {
  Start("press dialog/210\npress dialog/2\n");
  FILEDLG fd = Record();
  fd.fl |= FDS_HELPBUTTON;
  Run(fd);
  // The flag does two things: it shows the button, and it lets WM_HELP be forwarded to the owner.
  // Neither touches lReturn.
  EXPECT_EQ(g_ownerHelps, 1);
  EXPECT_EQ(fd.lReturn, DID_CANCEL) << Dump();  // Cancel was still there to press
}

}  // namespace
}  // namespace os2host
