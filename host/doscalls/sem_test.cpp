#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "bsedossys.h"
#include "host/doscalls/testdata/test_support.h"

namespace {

using namespace os2host::testing;

constexpr const char* kHolderTest = "SemChild.HoldName";

// A private lock directory for the test, as a login session provides one.
class SemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ = MakeTempDir("run");
    chmod(run_.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", run_.c_str(), 1);
    state_ = MakeTempDir("state");
    setenv("XDG_STATE_HOME", state_.c_str(), 1);
    name_ = "\\SEM32\\TEST" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".SEM";
  }
  void TearDown() override {
    std::filesystem::remove_all(run_);
    std::filesystem::remove_all(state_);
  }

  Child StartHolder(bool spawn_grandchild) {
    Child c = RunSelf(kHolderTest, "sem-holder",
                      {"SEM_NAME=" + name_, std::string("SEM_SPAWN=") + (spawn_grandchild ? "1" : "0")});
    EXPECT_EQ(ReadLine(c.report), "created 0");
    return c;
  }

  std::string run_, state_, name_;
};

// The second process: takes the name, optionally starts a program, and waits
// to be killed.
TEST(SemChild, HoldName) {
  if (!IsChild("sem-holder")) GTEST_SKIP() << "runs as the second process of SemTest";
  HEV hev = 0;
  APIRET rc = DosCreateEventSem(std::getenv("SEM_NAME"), &hev, 0, FALSE);
  Report("created " + std::to_string(rc));
  if (std::string(std::getenv("SEM_SPAWN")) == "1") {
    pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Between fork and exec the child still shares the lock, as any forked
    // process does; what must hold is that the started program does not.
    // So the test goes on only once the program runs.
    std::string comm;
    for (int i = 0; i < 10000 && comm != "sleep\n"; ++i) {
      std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
      std::getline(in, comm);
      comm += "\n";
      if (comm != "sleep\n") usleep(1000);
    }
    Report("spawned " + std::to_string(pid));
  }
  pause();
}

TEST_F(SemTest, SecondProcessGetsDuplicateNameAndNameIsFreeAfterKill) {
  Child holder = StartHolder(false);
  HEV hev = 0;
  EXPECT_EQ(DosCreateEventSem(name_.c_str(), &hev, 0, FALSE), ERROR_DUPLICATE_NAME);
  // Names are case-insensitive, as on the original platform.
  std::string lower = name_;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(DosCreateEventSem(lower.c_str(), &hev, 0, FALSE), ERROR_DUPLICATE_NAME);

  kill(holder.pid, SIGKILL);
  WaitChild(holder);
  ASSERT_EQ(DosCreateEventSem(name_.c_str(), &hev, 0, FALSE), NO_ERROR);
  // Within the process the name is taken too, until it is closed.
  HEV again = 0;
  EXPECT_EQ(DosCreateEventSem(name_.c_str(), &again, 0, FALSE), ERROR_DUPLICATE_NAME);
  EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
  EXPECT_EQ(DosCreateEventSem(name_.c_str(), &again, 0, FALSE), NO_ERROR);
  EXPECT_EQ(DosCloseEventSem(again), NO_ERROR);
}

TEST_F(SemTest, ProgramStartedByTheHolderDoesNotKeepTheName) {
  Child holder = StartHolder(true);
  std::string spawned = ReadLine(holder.report);
  ASSERT_EQ(spawned.rfind("spawned ", 0), 0u) << spawned;
  pid_t sleeper = std::stoi(spawned.substr(8));
  kill(holder.pid, SIGKILL);
  WaitChild(holder);
  ASSERT_EQ(kill(sleeper, 0), 0) << "the started program should still run";
  HEV hev = 0;
  EXPECT_EQ(DosCreateEventSem(name_.c_str(), &hev, 0, FALSE), NO_ERROR);
  DosCloseEventSem(hev);
  kill(sleeper, SIGKILL);
}

TEST_F(SemTest, LockDirectoryOfAnotherKindIsNotUsed) {
  // A runtime directory others may enter is not the user's own: the lock goes
  // to the private fallback, and still works.
  chmod(run_.c_str(), 0755);
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(name_.c_str(), &hev, 0, FALSE), NO_ERROR);
  bool in_run = false;
  for (auto& e : std::filesystem::directory_iterator(run_)) in_run |= e.path().filename().string().find("os2host-sem") == 0;
  EXPECT_FALSE(in_run);
  EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
}

// Another user's process, as far as root can make one.
TEST(SemChild, OtherUser) {
  if (!IsChild("sem-other-user")) GTEST_SKIP() << "runs as the second process of SemTest";
  if (setgid(65534) != 0 || setuid(65534) != 0) {
    Report("no setuid");
    return;
  }
  HEV hev = 0;
  Report("created " + std::to_string(DosCreateEventSem(std::getenv("SEM_NAME"), &hev, 0, FALSE)));
}

TEST_F(SemTest, AnotherUserIsNotLockedOut) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  std::string theirs = MakeTempDir("their-state");
  ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(name_.c_str(), &hev, 0, FALSE), NO_ERROR);
  setenv("XDG_STATE_HOME", theirs.c_str(), 1);  // the other user's own
  Child other = RunSelf("SemChild.OtherUser", "sem-other-user", {"SEM_NAME=" + name_});
  setenv("XDG_STATE_HOME", state_.c_str(), 1);
  EXPECT_EQ(ReadLine(other.report), "created 0") << "the same name is free for another user";
  WaitChild(other);
  DosCloseEventSem(hev);
  std::filesystem::remove_all(theirs);
}

// Without a session's runtime directory, a folder another user made in /tmp
// under the name we once used (open to all, or a link) changes nothing: the
// name is still taken once, in the user's own state directory.
TEST_F(SemTest, WithoutARuntimeDirectoryNoFolderInTmpSwitchesTheCheckOff) {
  unsetenv("XDG_RUNTIME_DIR");
  std::string planted = "/tmp/os2host-" + std::to_string(geteuid());
  bool existed = std::filesystem::exists(planted);
  if (!existed) {
    mkdir(planted.c_str(), 0777);
    chmod(planted.c_str(), 0777);
  }
  Child holder = RunSelf(kHolderTest, "sem-holder", {"SEM_NAME=" + name_, "SEM_SPAWN=0"});
  EXPECT_EQ(ReadLine(holder.report), "created 0");
  HEV hev = 0;
  EXPECT_EQ(DosCreateEventSem(name_.c_str(), &hev, 0, FALSE), ERROR_DUPLICATE_NAME);
  struct stat st;
  ASSERT_EQ(lstat((state_ + "/os2host").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0077, 0u);
  kill(holder.pid, SIGKILL);
  WaitChild(holder);
  if (!existed) rmdir(planted.c_str());
}

TEST(EventSem, PostResetWaitWithinTheProcess) {
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, FALSE), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(hev, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
  EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
  EXPECT_EQ(DosPostEventSem(hev), ERROR_ALREADY_POSTED);
  EXPECT_EQ(DosWaitEventSem(hev, SEM_INDEFINITE_WAIT), NO_ERROR);
  ULONG count = 0;
  EXPECT_EQ(DosResetEventSem(hev, &count), NO_ERROR);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(DosResetEventSem(hev, &count), ERROR_ALREADY_RESET);
  EXPECT_EQ(count, 0u);

  std::thread poster([&] { DosPostEventSem(hev); });
  EXPECT_EQ(DosWaitEventSem(hev, 20000), NO_ERROR);
  poster.join();

  EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
  EXPECT_EQ(DosPostEventSem(hev), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosCloseEventSem(hev), ERROR_INVALID_HANDLE);
}

TEST(EventSem, NamesOutsideSem32AreRefused) {
  HEV hev = 0;
  for (const char* bad : {"TARNVIK.SEM", "\\SEM32\\", "\\SEM\\X", ""})
    EXPECT_EQ(DosCreateEventSem(bad, &hev, 0, FALSE), ERROR_INVALID_NAME) << bad;
}

}  // namespace
