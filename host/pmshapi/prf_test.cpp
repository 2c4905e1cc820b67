/*
 * Tests the Prf* calls and ProfileStore against real files. The PrfTest cases work through handles
 * in a temporary prefix, then read the INI file directly to see what reached the disk; resetting
 * the registry between steps stands in for a program restart. The later suites open ProfileStore
 * directly in directories shared with a second user, or check the modes of the prefix. Cases that
 * need root skip themselves when it is absent.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "host/doscalls/testdata/test_support.h"
#include "host/pmshapi/profile.h"
#include "host/pmshapi/profile_store.h"
#include "host/pmshapi/profile_text.h"
#include "os2.h"

namespace {

using namespace os2host::testing;
namespace fs = std::filesystem;

// 165 bytes, all different because 7 is odd: 3, 10, 17 and so on up to 255 at index 36, then 6 at
// 37. Control bytes and bytes above 0x7f are included, so a store that treated data as plain text
// would show up.
std::string Record() {
  std::string r;
  for (int i = 0; i < 165; ++i) r += static_cast<char>((i * 7 + 3) & 0xff);
  return r;
}

// `prefix_` is built before the constructor body and destroyed after the destructor body, so both
// resets run while the temporary prefix exists. The registry outlives a single test, and without
// them a store opened by one test would be reused by the next.
class PrfTest : public ::testing::Test {
 protected:
  PrfTest() { os2host::ResetProfilesForTests(); }
  ~PrfTest() override { os2host::ResetProfilesForTests(); }
  // Asks for the size first and then for that many bytes, so each use also checks that the two
  // calls agree. An absent value comes back as "<absent>", which keeps it apart from an empty one.
  std::string Query(HINI h, const char* app, const char* key) {
    ULONG size = 0;
    if (!PrfQueryProfileSize(h, app, key, &size)) return "<absent>";
    std::string v(size, '\0');
    ULONG got = size;
    EXPECT_TRUE(PrfQueryProfileData(h, app, key, v.data(), &got));
    EXPECT_EQ(got, size);
    return v;
  }
  std::string Ini() const { return prefix_.c("OS2/TARNVIK2.INI"); }
  TempPrefix prefix_;
};

TEST_F(PrfTest, RecordRoundTripThroughTheFile) {
  HINI h = PrfOpenProfile(0, "C:\\OS2\\TARNVIK2.INI");
  ASSERT_NE(h, 0u);
  EXPECT_TRUE(fs::exists(Ini())) << "a new profile is made at once";
  // A new profile is created readable and writable by its owner only, mode 0600.
  EXPECT_EQ(fs::status(Ini()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Query(h, "Tarnvik", "Profile"), "<absent>");
  std::string rec = Record();
  ASSERT_TRUE(PrfWriteProfileData(h, "Tarnvik", "Profile", rec.data(), 165));
  EXPECT_TRUE(PrfCloseProfile(h));
  // The first close removed the handle from the registry, so a second one finds nothing.
  EXPECT_FALSE(PrfCloseProfile(h));

  // Drops the cached stores, so the record below must come from the file.
  os2host::ResetProfilesForTests();
  // The lower-case spelling must reach the same file, as OS/2 paths ignore case.
  HINI again = PrfOpenProfile(0, "c:\\os2\\tarnvik2.ini");
  ASSERT_NE(again, 0u);
  EXPECT_EQ(Query(again, "Tarnvik", "Profile"), rec);
  // A buffer too small gets what fits.
  char small[10];
  ULONG n = sizeof small;
  EXPECT_TRUE(PrfQueryProfileData(again, "Tarnvik", "Profile", small, &n));
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(std::string(small, 10), rec.substr(0, 10));
}

TEST_F(PrfTest, DeletingKeysAndApplicationsAndListingNames) {
  HINI h = PrfOpenProfile(0, "C:\\OS2\\TARNVIK2.INI");
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(PrfWriteProfileString(h, "A", "one", "1"));
  ASSERT_TRUE(PrfWriteProfileString(h, "A", "two", "22"));
  ASSERT_TRUE(PrfWriteProfileString(h, "B", "x", "y"));
  // The length is given because the literal holds zeros, at which a plain C string would end.
  EXPECT_EQ(Query(h, nullptr, nullptr), std::string("A\0B\0\0", 5));
  EXPECT_EQ(Query(h, "A", nullptr), std::string("one\0two\0\0", 9));
  EXPECT_EQ(PrfQueryProfileInt(h, "A", "two", -1), 22);
  EXPECT_EQ(PrfQueryProfileInt(h, "A", "none", -1), -1);
  char buf[8];
  // 5 is the four letters of the default and their zero.
  EXPECT_EQ(PrfQueryProfileString(h, "A", "none", "dflt", buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "dflt");

  EXPECT_TRUE(PrfWriteProfileData(h, "A", "one", nullptr, 0));  // NULL data: the key goes
  EXPECT_EQ(Query(h, "A", "one"), "<absent>");
  EXPECT_FALSE(PrfWriteProfileData(h, "A", "one", nullptr, 0)) << "nothing left to delete";
  EXPECT_TRUE(PrfWriteProfileData(h, "A", nullptr, nullptr, 0));  // NULL key: the application goes
  EXPECT_EQ(Query(h, "A", "two"), "<absent>");
  // Listing the keys of a deleted application fails; it does not give an empty list.
  EXPECT_EQ(Query(h, "A", nullptr), "<absent>");
  EXPECT_FALSE(PrfWriteProfileData(h, nullptr, "k", "v", 1));

  // Parsing the file itself, not asking the store, shows that the deletions were saved.
  os2host::ParsedProfile on_disk = os2host::ParseProfile(ReadFile(Ini()));
  EXPECT_EQ(on_disk.data.apps.size(), 1u);
  EXPECT_NE(on_disk.data.Find("B", "x"), nullptr);
}

TEST_F(PrfTest, UserProfileIsOs2IniOfThePrefix) {
  const char path[] = "D:\\DATA\\TARNVIK2.INI";
  // HINI_PROFILE writes to its first store, the user profile. `sizeof path` counts the final zero,
  // which must come back too.
  ASSERT_TRUE(PrfWriteProfileData(HINI_PROFILE, "Tarnvik", "IniPath", path, sizeof path));
  os2host::ParsedProfile user = os2host::ParseProfile(ReadFile(prefix_.c("OS2/OS2.INI")));
  ASSERT_NE(user.data.Find("Tarnvik", "IniPath"), nullptr);
  EXPECT_EQ(*user.data.Find("Tarnvik", "IniPath"), std::string(path, sizeof path));
  EXPECT_EQ(Query(HINI_USERPROFILE, "Tarnvik", "IniPath"), std::string(path, sizeof path));
  // HINI_PROFILE reads the system profile where the user profile has nothing.
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "PM_System", "Key", "sys"));
  EXPECT_EQ(Query(HINI_PROFILE, "PM_System", "Key"), std::string("sys\0", 4));
  EXPECT_EQ(Query(HINI_USERPROFILE, "PM_System", "Key"), "<absent>");
  // The predefined handles are not in the map of opened profiles, so they cannot be closed.
  EXPECT_FALSE(PrfCloseProfile(HINI_PROFILE));
}

TEST_F(PrfTest, FilesThatCannotBeProfiles) {
  // The literal is split because E is a hex digit and would otherwise join the \x7f escape. The
  // length 8 keeps the zeros.
  std::string binary("\x7f" "ELF\0\0\0\x01", 8);
  WriteFile(Ini(), binary);
  testing::internal::CaptureStderr();
  EXPECT_EQ(PrfOpenProfile(0, "C:\\OS2\\TARNVIK2.INI"), 0u);
  EXPECT_EQ(PrfOpenProfile(0, "C:\\NO\\SUCH\\DIR\\X.INI"), 0u);
  EXPECT_EQ(PrfOpenProfile(0, "C:\\OS2"), 0u) << "a directory";
  // With no writer, a blocking open of the FIFO would hang the test; the store opens without
  // blocking and then refuses anything that is not a regular file.
  ASSERT_EQ(mkfifo(prefix_.c("OS2/FIFO.INI").c_str(), 0600), 0);
  EXPECT_EQ(PrfOpenProfile(0, "C:\\OS2\\FIFO.INI"), 0u) << "a FIFO, refused without waiting for a writer";
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFile(Ini()), binary) << "another file is never touched";
  EXPECT_NE(said.find("not a profile"), std::string::npos) << said;

  // Over the limit: said so, not with whatever errno was left.
  WriteFile(prefix_.c("OS2/BIG.INI"), "[A]\n");
  // One byte over the 16 MB limit. Truncating extends the file without writing data, and the size
  // check refuses it before any reading.
  ASSERT_EQ(truncate(prefix_.c("OS2/BIG.INI").c_str(), (16 << 20) + 1), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(PrfOpenProfile(0, "C:\\OS2\\BIG.INI"), 0u);
  said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("too large"), std::string::npos) << said;
}

TEST_F(PrfTest, DamagedProfileIsKeptAsideAndReported) {
  // The third line is neither a section nor a key, so the file counts as damaged, while the values
  // around it can still be read.
  std::string damaged = "[Tarnvik]\nProfile = hex: 01 02 03\nthis line is not a profile line\nOther = \"ok\"\n";
  WriteFile(Ini(), damaged);
  testing::internal::CaptureStderr();
  HINI h = PrfOpenProfile(0, "C:\\OS2\\TARNVIK2.INI");
  std::string said = testing::internal::GetCapturedStderr();
  ASSERT_NE(h, 0u);
  EXPECT_NE(said.find("damaged"), std::string::npos) << said;
  EXPECT_EQ(ReadFile(Ini() + ".damaged"), damaged);
  EXPECT_EQ(Query(h, "Tarnvik", "Profile"), "\x01\x02\x03") << "what could be read is kept";
  // Quoted text typed by hand has no zero stored with it, unlike a value from
  // PrfWriteProfileString.
  EXPECT_EQ(Query(h, "Tarnvik", "Other"), "ok");

  // Damaged again: a second copy, the first stays as it was.
  WriteFile(Ini(), "[Tarnvik]\nbroken\n");
  // Without the reset the store would still be cached under its old handle, and the test would not
  // show what a fresh start does.
  os2host::ResetProfilesForTests();
  testing::internal::CaptureStderr();
  ASSERT_NE(PrfOpenProfile(0, "C:\\OS2\\TARNVIK2.INI"), 0u);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFile(Ini() + ".damaged"), damaged);
  EXPECT_EQ(ReadFile(Ini() + ".damaged-2"), "[Tarnvik]\nbroken\n");
  // The profile itself is healthy again, so the next start keeps no copy.
  os2host::ResetProfilesForTests();
  // Loading a damaged profile writes back what could be read, so this open finds a sound file.
  ASSERT_NE(PrfOpenProfile(0, "C:\\OS2\\TARNVIK2.INI"), 0u);
  EXPECT_FALSE(fs::exists(Ini() + ".damaged-3"));
}

TEST_F(PrfTest, ChangesMadeMeanwhileOnDiskSurviveAWrite) {
  HINI h = PrfOpenProfile(0, "C:\\OS2\\TARNVIK2.INI");
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(PrfWriteProfileString(h, "A", "mine", "1"));
  // Differs from the 0600 of a new profile, so the last check can tell a kept mode from a default
  // one.
  chmod(Ini().c_str(), 0640);
  // Someone edits the file by hand while the profile is open.
  std::string text = ReadFile(Ini());
  // The appended line falls under [A], the only section in the file.
  WriteFile(Ini() + ".edit", text + "edited = \"by hand\"\n");
  chmod((Ini() + ".edit").c_str(), 0640);
  // Renaming puts a different inode at the path, as many editors do, so the store sees a new file
  // identity and reloads.
  fs::rename(Ini() + ".edit", Ini());
  EXPECT_EQ(Query(h, "A", "edited"), std::string("by hand"));
  // A store that saved its old copy of the data would lose `edited` here.
  ASSERT_TRUE(PrfWriteProfileString(h, "A", "later", "2"));
  os2host::ParsedProfile on_disk = os2host::ParseProfile(ReadFile(Ini()));
  EXPECT_NE(on_disk.data.Find("A", "edited"), nullptr);
  EXPECT_NE(on_disk.data.Find("A", "later"), nullptr);
  EXPECT_EQ(fs::status(Ini()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
      << "a rewritten profile keeps its mode";
}

}  // namespace

namespace {

// Another user can reach the directory of a profile, and takes every lock
// there that they can: the directory itself, or a lock file they made first
// in a shared directory. Opening and saving the profile goes on all the same.
TEST(ProfileLockTest, NoOtherUserCanHoldAProfileLocked) {
  // The second user takes the lock first, then the profile must still open and save. In the first
  // case the store does not lock the directory itself but a file of its own; in the second the
  // lock file belongs to another user, so it is passed over.
  if (!AsNobody::Possible()) GTEST_SKIP() << "needs root and setpriv to act as a second user";
  struct Case {
    const char* what;
    mode_t dir_mode;
    const char* attack;  // run in the directory as nobody
  } cases[] = {
      {"the directory", 0755, "exec flock -x . sh -c 'echo ready; sleep 60'"},
      {"a lock file planted in a shared directory", 01777,
       "umask 0; : >.TARNVIK2.INI.lock; exec flock -x .TARNVIK2.INI.lock sh -c 'echo ready; sleep 60'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = MakeTempDir("shared");
    // Set explicitly, so the umask has no say in the mode the case needs.
    chmod(dir.c_str(), c.dir_mode);
    {
      AsNobody b("cd " + dir + " && " + c.attack);
      // flock runs the shell only once it has the lock, so reading "ready" means the lock is held
      // before the store opens.
      ASSERT_EQ(b.first_line(), "ready");
      testing::internal::CaptureStderr();
      auto store = os2host::ProfileStore::Open(dir + "/TARNVIK2.INI", true);
      ASSERT_NE(store, nullptr);
      EXPECT_TRUE(store->Update([](os2host::ProfileData& d) { d.Set("Tarnvik", "Profile", Record()); }));
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(*os2host::ParseProfile(ReadFile(dir + "/TARNVIK2.INI")).data.Find("Tarnvik", "Profile"), Record());
    }
    fs::remove_all(dir);
  }
}

TEST(ProfileLockTest, ThePrefixIsPrivate) {
  TempPrefix prefix;
  for (const char* d : {"", "/drive_c", "/drive_c/OS2"}) {
    struct stat st;
    ASSERT_EQ(stat((prefix.dir() + d).c_str(), &st), 0) << d;
    // No permission bits for group or others, on the prefix itself or on the directories down to
    // OS2.
    EXPECT_EQ(st.st_mode & 0077, 0u) << prefix.dir() + d;
  }
}

}  // namespace

namespace {

// Another user plants a link at the profile's path to one of our files, or
// could replace the profile in a directory that anyone may write: the
// profile is refused, and the file the link points at stays as it was.
TEST(ProfileLinkTest, NeverWritesThroughSomeoneElsesLink) {
  // Each case trips a different check. In 01777 the sticky bit satisfies the directory check, so
  // the link's foreign owner is the reason to refuse; in 0777 the directory alone is enough,
  // although the link is our own.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a link that belongs to another user";
  struct Case {
    const char* what;
    mode_t dir_mode;
    uid_t link_owner;
  } cases[] = {
      {"another user's link in a shared directory", 01777, 65534},
      {"our own link in a directory anyone may write", 0777, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string mine = MakeTempDir("mine"), shared = MakeTempDir("shared");
    chmod(shared.c_str(), c.dir_mode);
    WriteFile(mine + "/gitconfig", "[user]\n\tname = A\n");
    std::string ini = shared + "/TARNVIK2.INI";
    ASSERT_EQ(symlink((mine + "/gitconfig").c_str(), ini.c_str()), 0);
    // lchown changes the link; chown would follow it and change the owner of the target file.
    ASSERT_EQ(lchown(ini.c_str(), c.link_owner, c.link_owner), 0);
    testing::internal::CaptureStderr();
    // Create is on, so an open that followed the link could go as far as writing to the file
    // behind it.
    EXPECT_EQ(os2host::ProfileStore::Open(ini, true), nullptr);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("not opened"), std::string::npos) << said;
    EXPECT_EQ(ReadFile(mine + "/gitconfig"), "[user]\n\tname = A\n");
    fs::remove_all(mine);
    fs::remove_all(shared);
  }
}

}  // namespace
