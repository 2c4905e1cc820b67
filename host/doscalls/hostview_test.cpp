/*
 * Pins down the behaviour of the prefix and the host view through their public calls: what a first
 * use writes, how OS/2 paths resolve, and how drives, swap and free space are answered. A test
 * builds a TestPrefix first, which points OS2HOST_PREFIX at an empty temporary directory and
 * renews the view. It then writes a drive map, often with a made-up mount table, and queries. The
 * view and the environment belong to the whole process, so one test's settings last until a
 * TestPrefix is made or destroyed, or the view is reset by hand.
 */
#include "host/doscalls/hostview.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "bsedosfile.h"
#include "host/doscalls/hostview_testing.h"
#include "host/doscalls/followmounts.h"
#include "host/doscalls/prefix.h"

namespace os2host {
namespace {

// Drops the result of the read, so a caller learns of an unreadable file through its own checks of
// the text.
std::string Slurp(const std::string& path) {
  std::string text;
  ReadWholeFile(path, &text);
  return text;
}

// Stands in for the machine: mounts come from the given mountinfo text, nothing is removable and
// every path counts as a directory. The generated map then depends on the text alone, not on the
// disks of the machine running the test.
MachineFacts Facts(const char* mountinfo) {
  MachineFacts f;
  f.mounts = ParseMountInfo(mountinfo);
  f.probe.removable = [](unsigned, unsigned) { return std::optional<bool>(false); };
  f.probe.is_directory = [](const std::string&) { return true; };
  return f;
}

TEST(Prefix, FirstUseCreatesDriveCConfigSysAndTheMap) {
  TestPrefix t;
  const std::string p = t.prefix();
  // In mountinfo the mount point is the fifth field, and the type and source follow the dash. The
  // first line is thus ext4 from /dev/sda1 on /, expected as D:, and the second is nfs from nas:/x
  // on /mnt/nas, expected as E:.
  ASSERT_TRUE(EnsurePrefix(p, Facts("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                    "2 1 0:40 / /mnt/nas rw - nfs nas:/x rw\n")));
  for (const char* d : {"/drive_c/OS2/HELP", "/drive_c/OS2/SYSTEM", "/drive_c/OS2/DLL"})
    EXPECT_TRUE(std::filesystem::is_directory(p + d)) << d;
  std::string map = Slurp(p + "/drives");
  // The leading newline in the search text ties the match to the start of a line, so the same
  // words inside a comment or a longer line would not pass.
  EXPECT_NE(map.find("\nC: local " + p + "/drive_c\n"), std::string::npos) << map;
  // Each drive remembers the file system it was made for; the host's part,
  // for file systems mounted later, starts empty at the end.
  EXPECT_NE(map.find("\nD: local / mount=/dev/sda1\n"), std::string::npos) << map;
  EXPECT_NE(map.find("\nE: remote /mnt/nas mount=nas:/x\n"), std::string::npos) << map;
  EXPECT_NE(map.find("\nS: swap\n" + std::string(kHostSectionMarker) + "\n"), std::string::npos) << map;
  std::string config = Slurp(p + "/drive_c/CONFIG.SYS");
  EXPECT_NE(config.find("SWAPPATH=S:\\\n"), std::string::npos) << config;
  EXPECT_NE(config.find("LIBPATH=C:\\OS2\\DLL\n"), std::string::npos);
  EXPECT_EQ(config.find("LIBPATH=."), std::string::npos);
  EXPECT_NE(config.find("SET HELP=C:\\OS2\\HELP\n"), std::string::npos);
  EXPECT_NE(config.find("SET DPATH=C:\\OS2\\SYSTEM\n"), std::string::npos);

  // A second use leaves the user's edits alone.
  WriteFileAtomically(p + "/drives", "C: local " + p + "/drive_c\n");
  // The second call gets no mounts at all. Were the map generated again, it would differ from the
  // one line just written, and the comparison below would show it.
  EnsurePrefix(p, Facts(""));
  EXPECT_EQ(Slurp(p + "/drives"), "C: local " + p + "/drive_c\n");
}

// What could not be made is named, with the reason, instead of a later
// "Could not open CONFIG.SYS" that says nothing of the prefix.
TEST(Prefix, WhatCannotBeCreatedIsNamed) {
  TestPrefix t;
  const std::string p = t.prefix();
  // A plain file named drive_c makes every directory below it impossible to create, for root as
  // well, which a test based on permissions could not promise.
  WriteFileAtomically(p + "/drive_c", "a file where the boot drive should be");
  std::string problem;
  EXPECT_FALSE(EnsurePrefix(p, Facts(""), &problem));
  EXPECT_EQ(problem, p + "/drive_c/OS2/HELP: Not a directory");
  // Here the prefix itself lies below the plain file, so the path named is the prefix and not one
  // of the directories inside it.
  EXPECT_FALSE(EnsurePrefix(p + "/drive_c/inside", Facts(""), &problem));
  EXPECT_EQ(problem, p + "/drive_c/inside: Not a directory");
}

TEST(Prefix, ConfigSysNamesTheSwapDriveAndAnOldGeneratedOneIsWrittenAgain) {
  // The exact text of a generated file. A config equal to it is replaced; one inserted REM line,
  // as in the edited copy, or CR LF line ends are enough for the file to count as the user's and
  // stay as it is.
  const std::string old_fallback =
      "REM CONFIG.SYS of the OS/2 host view, generated on first use.\n"
      "SWAPPATH=C:\\OS2\\SYSTEM\n"
      "LIBPATH=C:\\OS2\\DLL\n"
      "SET HELP=C:\\OS2\\HELP\n"
      "SET DPATH=C:\\OS2\\SYSTEM\n";
  std::string edited = old_fallback;
  edited.insert(edited.find("LIBPATH"), "REM mine\n");
  struct Case {
    const char* name;
    std::optional<std::string> config;  // nullopt: none yet
    std::string map;
    std::string want_swappath;  // empty: the file as it was
  } cases[] = {
      {"new prefix", std::nullopt, "", "SWAPPATH=S:\\\n"},
      {"map of the user's", std::nullopt, "C: local drive_c\nT: swap total=1G\n", "SWAPPATH=T:\\\n"},
      {"map without a swap drive", std::nullopt, "C: local drive_c\n", "SWAPPATH=C:\\OS2\\SYSTEM\n"},
      {"old generated one", old_fallback, "", "SWAPPATH=S:\\\n"},
      {"old one, edited", edited, "", ""},
      {"old one with CR LF", "SWAPPATH=C:\\OS2\\SYSTEM\r\n", "", ""},
  };
  for (const auto& c : cases) {
    TestPrefix t;
    const std::string config = t.prefix() + "/drive_c/CONFIG.SYS";
    // An empty map in a case means that none is written, so EnsurePrefix makes its own with S: as
    // the swap drive. A given map stays, and SWAPPATH follows it: T: where it has a swap line,
    // C:\OS2\SYSTEM where it has none.
    if (!c.map.empty()) WriteFileAtomically(t.prefix() + "/drives", c.map);
    if (c.config) {
      std::filesystem::create_directories(t.prefix() + "/drive_c");
      WriteFileAtomically(config, *c.config);
    }
    // The swap drive is named although none of these machines has swap.
    ASSERT_TRUE(EnsurePrefix(t.prefix(), Facts("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"))) << c.name;
    std::string text = Slurp(config);
    if (c.want_swappath.empty())
      EXPECT_EQ(text, *c.config) << c.name;
    else
      EXPECT_NE(text.find(c.want_swappath), std::string::npos) << c.name << ": " << text;
  }
}

TEST(Prefix, ComesFromTheEnvironment) {
  TestPrefix t;
  EXPECT_EQ(PrefixDir(), t.prefix());
  EXPECT_TRUE(std::filesystem::exists(t.prefix() + "/drives"));
  ::unsetenv("OS2HOST_PREFIX");
  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  // OS2HOST_PREFIX comes first, then XDG_DATA_HOME, then HOME, so the variables are taken away in
  // that order. PrefixFromEnvironment is asked rather than PrefixDir, which creates the prefix it
  // names.
  EXPECT_EQ(PrefixFromEnvironment(), "/xdg/os2host");
  ::unsetenv("XDG_DATA_HOME");
  // Copied into a string, because the pointer from getenv may no longer be good once setenv has
  // changed the variable.
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", "/home/ann", 1);
  EXPECT_EQ(PrefixFromEnvironment(), "/home/ann/.local/share/os2host");
  ::setenv("HOME", home.c_str(), 1);
}

// Gives each test a D: drive on the directory d, with a mixed-case file in it. The directory
// "outside" is a sibling of d, there to be found if a path ever climbed above the drive's root. Q:
// is left out of the map on purpose, as the unmapped drive.
class Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = t_.Dir("d");
    t_.File(d_ + "/Docs/ReadMe.TXT", "x");
    t_.Dir("outside");
    t_.Map("C: local drive_c\nD: local " + d_ + "\nN: notready\nP: pseudo\n");
  }
  TestPrefix t_;
  std::string d_;
};

TEST_F(Paths, ResolveCaseInsensitivelyWithEitherSeparator) {
  std::string host;
  for (const char* p : {"D:\\Docs\\ReadMe.TXT", "d:/docs/readme.txt", "D:\\DOCS/README.TXT"}) {
    ASSERT_EQ(ResolveOs2Path(p, &host), NO_ERROR) << p;
    EXPECT_EQ(host, d_ + "/Docs/ReadMe.TXT") << p;
  }
  ASSERT_EQ(ResolveOs2Path("D:\\", &host), NO_ERROR);
  EXPECT_EQ(host, d_);
  // The map's "drive_c" is relative to the prefix. CONFIG.SYS was not written by the fixture:
  // first use of the prefix makes it even when a drive map is already there.
  ASSERT_EQ(ResolveOs2Path("C:\\config.sys", &host), NO_ERROR);
  EXPECT_EQ(host, t_.prefix() + "/drive_c/CONFIG.SYS");
}

// Puts docs/readme.txt beside Docs/ReadMe.TXT, so both spellings fold to the same name and only
// the exact match can tell them apart. This needs a temporary directory on a case-sensitive file
// system.
TEST_F(Paths, ExactSpellingWinsOverAFoldedOne) {
  t_.File(d_ + "/docs/readme.txt", "lower");
  std::string host;
  ASSERT_EQ(ResolveOs2Path("D:\\docs\\readme.txt", &host), NO_ERROR);
  EXPECT_EQ(host, d_ + "/docs/readme.txt");
  ASSERT_EQ(ResolveOs2Path("D:\\Docs\\ReadMe.TXT", &host), NO_ERROR);
  EXPECT_EQ(host, d_ + "/Docs/ReadMe.TXT");
}

TEST_F(Paths, DotDotNeverLeavesTheDrive) {
  std::string host;
  ASSERT_EQ(ResolveOs2Path("D:\\..\\..\\Docs\\.\\readme.txt", &host), NO_ERROR);
  EXPECT_EQ(host, d_ + "/Docs/ReadMe.TXT");
  ASSERT_EQ(ResolveOs2Path("D:\\Docs\\..\\..\\..", &host), NO_ERROR);
  EXPECT_EQ(host, d_);
  // A ".." at the root stays at the root, so this asks for D:\outside. The directory d has no such
  // entry, hence not found; climbing one level would have reached the sibling and succeeded.
  EXPECT_EQ(ResolveOs2Path("D:\\..\\outside", &host), ERROR_FILE_NOT_FOUND);
}

TEST_F(Paths, Errors) {
  // A marker value: a failed call must leave the caller's string alone, which the last line checks
  // after all the failures.
  std::string host = "untouched";
  struct Case {
    const char* path;
    APIRET rc;
  } cases[] = {
      {"D:\\Docs\\missing.txt", ERROR_FILE_NOT_FOUND},
      {"D:\\nodir\\file.txt", ERROR_PATH_NOT_FOUND},
      {"D:\\Docs\\ReadMe.TXT\\below", ERROR_PATH_NOT_FOUND},
      {"Q:\\anything", ERROR_NOT_READY},  // unmapped: like an empty drive
      {"N:\\anything", ERROR_NOT_READY},
      {"P:\\anything", ERROR_NOT_READY},  // a pseudo drive without directory
      {"D:\\a*b", ERROR_INVALID_NAME},
      {"D:\\a|b", ERROR_INVALID_NAME},
      {"D:\\a:b", ERROR_INVALID_NAME},
      {"\\\\server\\share\\x", ERROR_BAD_NETPATH},
      {"", ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveOs2Path(c.path, &host), c.rc) << c.path;
  EXPECT_EQ(ResolveOs2Path("D:\\" + std::string(300, 'x'), &host), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(host, "untouched");
}

// With must_exist false the directory part is still matched without regard to case, so docs
// becomes Docs, while a new last name keeps the caller's spelling, New.Log.
TEST_F(Paths, MissingLastPartIsAllowedForCreating) {
  std::string host;
  ASSERT_EQ(ResolveOs2Path("d:\\docs\\New.Log", &host, false), NO_ERROR);
  EXPECT_EQ(host, d_ + "/Docs/New.Log");
  ASSERT_EQ(ResolveOs2Path("d:\\docs\\readme.txt", &host, false), NO_ERROR);
  EXPECT_EQ(host, d_ + "/Docs/ReadMe.TXT");  // an existing file is the one written
  EXPECT_EQ(ResolveOs2Path("d:\\nodir\\New.Log", &host, false), ERROR_PATH_NOT_FOUND);
}

TEST(HostView, TheMapIsReadAgainAfterARewrite) {
  TestPrefix t;
  std::string a = t.Dir("a"), b = t.Dir("b");
  t.File(b + "/only_in_b", "");
  t.Map("C: local drive_c\nD: local " + a + "\n");
  std::string host;
  EXPECT_EQ(ResolveOs2Path("D:\\only_in_b", &host), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(HostViewDrive('E'), std::nullopt);

  t.Map("C: local drive_c\nD: local " + b + "\nE: notready\n");
  EXPECT_EQ(ResolveOs2Path("D:\\only_in_b", &host), NO_ERROR);
  ASSERT_NE(HostViewDrive('E'), std::nullopt);
  EXPECT_EQ(HostViewDrive('E')->kind, DriveKind::kNotReady);
}

TEST(HostView, BadLinesOfTheMapGoToStderrWithTheirLineNumber) {
  TestPrefix t;
  ::testing::internal::CaptureStderr();
  // Stderr is captured before this because the map is read by the next query, not by writing it.
  // The blank second line counts, so the bad line is reported as 3; C: still works and D: stays
  // unmapped.
  t.Map("C: local drive_c\n\nD: wobbly /x\n");
  EXPECT_NE(HostViewDrive('C'), std::nullopt);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("drives:3: unknown kind \"wobbly\""), std::string::npos) << err;
  EXPECT_EQ(HostViewDrive('D'), std::nullopt);
}

TEST(HostView, SwapDriveHoldsSwapperDat) {
  TestPrefix t;
  t.Map("C: local drive_c\nS: swap used=3M total=8M\n");
  auto s = HostViewSwap();
  EXPECT_EQ(s.used, 3u << 20);
  EXPECT_EQ(s.total, 8u << 20);
  std::string host;
  ASSERT_EQ(ResolveOs2Path("s:\\swapper.dat", &host), NO_ERROR);
  EXPECT_EQ(host, t.prefix() + "/swap/SWAPPER.DAT");
  // The real size passed in is 0, so the 3 MiB can come only from the swap figures.
  EXPECT_EQ(HostViewFileSize(host, 0), 3u << 20);

  HostViewSetSwap(5u << 20, std::nullopt);  // the fixture wins over the map
  EXPECT_EQ(HostViewSwap().used, 5u << 20);
  EXPECT_EQ(HostViewSwap().total, 8u << 20);
  HostViewSetSwap(10u << 20, std::nullopt);  // more in use than the total: the total grows
  EXPECT_EQ(HostViewSwap().total, 10u << 20);
}

TEST(HostView, TheMapFollowsTheMounts) {
  TestPrefix t;
  const std::string img = t.Dir("img"), usb = t.Dir("usb");
  const std::string root = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
  const std::string with_img = root + "2 1 7:0 / " + img + " rw - ext4 /dev/loop0 rw\n";
  // The mount= part ties a letter to the source that must be mounted there. The host section
  // marker ends the user's part; lines the host adds itself go after it.
  const std::string user = "C: local drive_c\nD: local / mount=/dev/sda1\nE: local " + img +
                           " mount=/dev/loop0\nS: swap\n" + kHostSectionMarker + "\n";
  HostViewSetMountInfoForTests(with_img);
  t.Map(user);
  uint32_t gen = HostViewDriveMapGeneration();
  std::string host;
  uint32_t type;
  std::string fs;
  EXPECT_EQ(HostViewAttach('E', &type, &fs), NO_ERROR);
  EXPECT_EQ(fs, "EXT4");

  // Unmounted: not ready, rather than the disk beneath the mount point.
  HostViewSetMountInfoForTests(root);
  EXPECT_NE(HostViewDriveMapGeneration(), gen);
  EXPECT_EQ(HostViewAttach('E', &type, &fs), ERROR_NOT_READY);
  EXPECT_EQ(ResolveOs2Path("E:\\", &host), ERROR_NOT_READY);
  SpaceFigures s;
  EXPECT_EQ(HostViewSpace('E', &s), ERROR_NOT_READY);

  // Mounted again: back; a stick mounted later gets F: in the file itself.
  HostViewSetMountInfoForTests(with_img + "3 1 240:17 / " + usb + " rw - vfat /dev/sdb1 rw\n");
  EXPECT_EQ(HostViewAttach('E', &type, &fs), NO_ERROR);
  ASSERT_NE(HostViewDrive('F'), std::nullopt);
  EXPECT_EQ(HostViewDrive('F')->dir, usb);
  EXPECT_EQ(ResolveOs2Path("F:\\", &host), NO_ERROR);
  // The user's text must survive byte for byte, with the new line appended after the marker.
  EXPECT_EQ(Slurp(t.prefix() + "/drives"), user + "F: local " + usb + " mount=/dev/sdb1\n");
}

// The last call answers once a background query has completed.
template <typename F>
APIRET Eventually(F call, APIRET want) {
  APIRET rc = call();
  for (int i = 0; i < 500 && rc != want; ++i) {  // watchdog: 5 s
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Without this the next call could fall inside the window of the last change check and skip
    // it.
    HostViewRecheckForTests();
    rc = call();
  }
  return rc;
}

// A delay of 60000 ms lies far beyond the 150 ms a query waits, so the first query is sure to go
// unanswered. Space then reports not ready, while the attachment reports busy.
TEST(HostView, SlowRemoteDriveAnswersFromTheLastKnownValueOrNotReady) {
  TestPrefix t;
  std::string nas = t.Dir("nas");
  t.Map("C: local drive_c\nE: remote " + nas + " free=1000 total=5000 delay=60000\n");
  SpaceFigures s;
  uint32_t type = 0;
  std::string fs;
  // Nothing known yet while the first query is out.
  EXPECT_EQ(HostViewSpace('E', &s), ERROR_NOT_READY);
  EXPECT_EQ(HostViewAttach('E', &type, &fs), ERROR_NETWORK_BUSY);

  t.Map("C: local drive_c\nE: remote " + nas + " free=1000 total=5000\n");
  // The first job still sleeps; a reset of the map does not hurry it, so use a fresh view.
  ResetHostViewForTests();
  ASSERT_EQ(Eventually([&] { return HostViewSpace('E', &s); }, NO_ERROR), NO_ERROR);
  EXPECT_EQ(s.free, 1000u);
  EXPECT_EQ(HostViewAttach('E', &type, &fs), NO_ERROR);
  EXPECT_EQ(type, static_cast<uint32_t>(FSAT_REMOTEDRV));

  // The server turns slow: the answers keep coming, from the last known value.
  t.Map("C: local drive_c\nE: remote " + nas + " free=2000 total=5000 delay=60000\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // past the freshness window
  ASSERT_EQ(HostViewSpace('E', &s), NO_ERROR);
  // The new query would bring 2000, but it sleeps for a minute, so 1000 shows that the earlier
  // answer was kept across the change of the map.
  EXPECT_EQ(s.free, 1000u);
  EXPECT_EQ(HostViewAttach('E', &type, &fs), NO_ERROR);
  EXPECT_EQ(type, static_cast<uint32_t>(FSAT_REMOTEDRV));
}

TEST(HostView, SlowLocalDriveIsWaitedForNoLongerThanARemoteOne) {
  TestPrefix t;
  t.Map("C: local drive_c\nD: local " + t.Dir("disk") + " free=1000 total=5000 delay=60000\n");
  SpaceFigures s;
  uint32_t type = 0;
  std::string fs;
  EXPECT_EQ(HostViewSpace('D', &s), ERROR_NOT_READY);
  EXPECT_EQ(HostViewAttach('D', &type, &fs), ERROR_NETWORK_BUSY) << "busy, so asked again next time";
  ResetHostViewForTests();
  t.Map("C: local drive_c\nD: local " + t.Dir("disk") + " free=1000 total=5000\n");
  ASSERT_EQ(Eventually([&] { return HostViewSpace('D', &s); }, NO_ERROR), NO_ERROR);
  EXPECT_EQ(s.free, 1000u);
  EXPECT_EQ(HostViewAttach('D', &type, &fs), NO_ERROR);
  EXPECT_EQ(type, static_cast<uint32_t>(FSAT_LOCALDRV));
}

// Reads the kernel's own count of this process's threads; "Threads:" is 8 characters long and stoi
// skips the blanks after it. Gives -1 when there is no such line.
int ThreadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

// An idle monitor wakes once a refresh: a drive on one of the kernel's own
// file systems is measured on the caller's thread, and only one that a
// process serves (FUSE) is left to a worker that may wait for it.
TEST(HostView, OnlyDrivesThatMayHangAreAskedOnAWorker) {
  TestPrefix t;
  const std::string disk = t.Dir("disk"), fuse = t.Dir("fuse");
  // The directory disk has no mount of its own here, so it belongs to the ext4 mount on /, which
  // is why D: reports EXT4.
  HostViewSetMountInfoForTests("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                               "2 1 0:50 / " + fuse + " rw - fuse.archivemount archive rw\n");
  t.Map("C: local drive_c\nD: local " + disk + " free=1000 total=5000\nE: local " + fuse +
        " free=2000 total=5000\n");
  SpaceFigures s;
  uint32_t type = 0;
  std::string fs;
  // Taken before the first query, so that a thread started for D: in any of the three rounds shows
  // as a difference.
  const int before = ThreadCount();
  for (int refresh = 0; refresh < 3; ++refresh) {
    HostViewRecheckForTests();
    ASSERT_EQ(HostViewAttach('D', &type, &fs), NO_ERROR);
    EXPECT_EQ(fs, "EXT4");
    ASSERT_EQ(HostViewSpace('D', &s), NO_ERROR);
    EXPECT_EQ(s.free, 1000u);
  }
  EXPECT_EQ(ThreadCount(), before) << "no worker for a disk the kernel answers for";
  ASSERT_EQ(Eventually([&] { return HostViewSpace('E', &s); }, NO_ERROR), NO_ERROR);
  EXPECT_EQ(s.free, 2000u);
  // The worker is still counted after its answer has arrived: it stays alive rather than ending
  // with the query.
  EXPECT_EQ(ThreadCount(), before + 1) << "a worker of its own for the FUSE mount";
}

}  // namespace
}  // namespace os2host
