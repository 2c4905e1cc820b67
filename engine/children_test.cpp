// The engine against processes the test starts, whose memory it knows.
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "engine/miravel0.h"
#include "engine/procparse.h"

namespace miravel0 {
namespace {

// Starts real processes and holds the exported calls' figures against amounts of memory the test
// itself asked for. Child runs one such process over two pipes, one line out and one line back,
// while the fixture owns the engine handle and turns frames into bytes. The window tests alternate
// one command with one tick, so that each sample covers a known read. The engine state is renewed
// before each test, and the tests skip themselves unless they run as root.
constexpr uint64_t kMiB = 1 << 20;
constexpr uid_t kNobody = 65534;

// mv_child, driven line by line.
class Child {
 public:
  // Returns only after the child's first line or the end of its output. The parent must close its
  // copies of the child's pipe ends: with out[1] still open here, a child that failed to start
  // would never give end of file and Answer would block. After such a failure ready() is false.
  explicit Child(unsigned mib, uid_t uid = 0) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      // Groups go first, then the group id, then the user id: once the user id is given up, the
      // process may no longer change its groups.
      if (uid != 0 && (setgroups(0, nullptr), setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0)) _exit(126);
      std::string arg = std::to_string(mib);
      execl(MV_CHILD, MV_CHILD, arg.c_str(), static_cast<char*>(nullptr));
      // _exit rather than exit, so that the forked copy runs none of the test program's exit
      // handlers and flushes none of its copied output buffers.
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
    ready_ = Answer() == "ready";
  }
  ~Child() {
    if (to_) fclose(to_);
    // After Kill the pid is -1, and kill(-1, ...) would signal every process the user may reach.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (from_) fclose(from_);
  }
  bool ready() const { return ready_; }
  uint32_t pid() const { return static_cast<uint32_t>(pid_); }
  // Call it only once ready() is true, since it writes to to_ unchecked. Without the flush the
  // command would stay in the stdio buffer while Answer waits for a reply to it.
  std::string Do(const std::string& command) {
    std::fprintf(to_, "%s\n", command.c_str());
    std::fflush(to_);
    return Answer();
  }
  // Waits for the child as well, so that it is not left as a zombie and its entry is gone from the
  // process list when this returns.
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // Gives an empty string at end of file, so a dead child fails a comparison with "ok" instead of
  // hanging. A reply over 255 characters would be split and its rest taken for the next answer.
  std::string Answer() {
    char line[256];
    if (!from_ || !std::fgets(line, sizeof line, from_)) return "";
    line[std::strcspn(line, "\n")] = 0;
    return line;
  }
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
  bool ready_ = false;
};

class ChildrenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("MIRAVEL0_PROC");
    RenewEngine();
    // The skip leaves handle_ at 0. TearDown still runs and gets an error for it that nobody
    // checks, as handles start at 1.
    if (geteuid() != 0) GTEST_SKIP() << "these tests start processes as root and as nobody";
    handle_ = MvGetHandle0(nullptr);
  }
  void TearDown() override { MvReleaseHandle0(&handle_); }

  // The listing comes first because the RAM records follow the last listing of the same handle.
  // Record 0 is the system, hence the search from 1 and the expected m == n + 1.
  MVRAMUSE RamOf(uint32_t pid) {
    PMVPROCESS procs = nullptr;
    PMVRAMUSE ram = nullptr;
    ULONGLONG freeRam;
    ULONG n = MvFindProcesses(handle_, &procs);
    ULONG m = MvRamUseByProcess(handle_, &ram, &freeRam);
    MVRAMUSE found{};
    // Marks a pid that was not found. A zeroed record would have state 0, which the last test
    // expects for a process that could be measured.
    found.state = 99;
    for (ULONG i = 1; i < m; ++i)
      if (ram[i].pid == pid) found = ram[i];
    EXPECT_EQ(m, n + 1);
    DosFreeMem(procs);
    DosFreeMem(ram);
    return found;
  }
  ULONGLONG LongLocked() {
    ULONGLONG v[6];
    MvFreeMemory(handle_, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    return v[3];
  }
  struct Sample {
    ULONG rc;
    ULONGLONG now, ws, accessed;
  };
  Sample Tick(ULONG collection, ULONGLONG length) {
    Sample s{};
    ULONGLONG dllNow, dllWs, dllAccessed;
    ULONG extra;
    // ws carries the window length in and the working set out. On an error the engine leaves it
    // alone, so look at rc before the figures.
    s.ws = length;
    s.rc = MvWSProcessTick2(collection, 1, &s.now, &s.ws, &s.accessed, &dllNow, &dllWs, &dllAccessed, &extra);
    s.ws *= MV_FRAME_BYTES;
    s.now *= MV_FRAME_BYTES;
    s.accessed *= MV_FRAME_BYTES;
    return s;
  }
  ULONG handle_ = 0;
};

TEST_F(ChildrenTest, KnownAllocationAndLockedMemory) {
  Child child(64);
  ASSERT_TRUE(child.ready());
  MVRAMUSE r = RamOf(child.pid());
  ASSERT_EQ(r.state, ULONG(MVRAM_MEASURED));
  EXPECT_GE(r.privateBytes, 64 * kMiB);
  EXPECT_LE(r.privateBytes, 65 * kMiB);

  // The locked amount is that of the whole system, so only the difference counts; the limits leave
  // 1 MiB either way for other processes.
  ULONGLONG before = LongLocked();
  ASSERT_EQ(child.Do("lock 64"), "ok");
  ULONGLONG after = LongLocked();
  EXPECT_GE(after, before + 63 * kMiB);
  EXPECT_LE(after, before + 65 * kMiB);
}

TEST_F(ChildrenTest, WorkingSetOfWhatIsReadEachInterval) {
  Child child(96);
  ASSERT_TRUE(child.ready());
  ULONG col = 0;
  ASSERT_EQ(MvWSStart(handle_, &col, child.pid()), ULONG(MVWS_STARTED));
  // Window of one interval: each sample is what that interval read.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(child.Do("read " + std::to_string(i * 8) + " 8"), "ok");
    Sample s = Tick(col, 1);
    ASSERT_EQ(s.rc, 0u);
    EXPECT_GE(s.ws, 8 * kMiB) << i;
    // This limit proves that the bits are cleared after each tick: left standing, the second
    // sample would show at least 16 MiB.
    EXPECT_LE(s.ws, 10 * kMiB) << i;
    EXPECT_GE(s.now, 96 * kMiB);
  }
  ULONG cycles;
  ULONGLONG mn, rec, acc;
  MvWSStop(&col, 1, &cycles, &mn, &rec, &acc);
  EXPECT_EQ(cycles, 3u);
}

TEST_F(ChildrenTest, RotatingSlicesGiveTheirUnionAtTheWindowsEnd) {
  Child child(96);
  ASSERT_TRUE(child.ready());
  ULONG col = 0;
  ASSERT_EQ(MvWSStart(handle_, &col, child.pid()), ULONG(MVWS_STARTED));
  // Window of three: slices 0, 1, 2, then 3, 4, 5 of 8 MiB each.
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(child.Do("read " + std::to_string(i * 8) + " 8"), "ok");
    Sample s = Tick(col, 3);
    ASSERT_EQ(s.rc, 0u);
    // With i = 4 this is 4 % 3 + 1 = 2 slices, so 16 to 18 MiB; at i = 3 the count starts again
    // because the window closed after i = 2.
    uint64_t slices = static_cast<uint64_t>(i % 3 + 1);
    EXPECT_GE(s.ws, slices * 8 * kMiB) << i;
    EXPECT_LE(s.ws, slices * 8 * kMiB + 2 * kMiB) << i;
    if (i == 2) {
      EXPECT_GE(s.accessed, 24 * kMiB);
      EXPECT_LE(s.accessed, 26 * kMiB);
    }
  }
  ULONG cycles;
  ULONGLONG mn, rec, acc;
  MvWSStop(&col, 1, &cycles, &mn, &rec, &acc);
  EXPECT_EQ(cycles, 6u);
  EXPECT_GE(mn * MV_FRAME_BYTES, 24 * kMiB);
  EXPECT_LE(rec * MV_FRAME_BYTES, 26 * kMiB);
}

TEST_F(ChildrenTest, HugePagesCountWhole) {
  Child child(0);
  ASSERT_TRUE(child.ready());
  ULONG col = 0;
  ASSERT_EQ(MvWSStart(handle_, &col, child.pid()), ULONG(MVWS_STARTED));
  std::string answer = child.Do("huge 16");
  ASSERT_EQ(answer.substr(0, 2), "ok");
  std::ifstream in("/proc/" + std::to_string(child.pid()) + "/smaps_rollup");
  MemFigures f = ParseRollup(std::string(std::istreambuf_iterator<char>(in), {}));
  if (f.anonHuge < 16 * kMiB) GTEST_SKIP() << "the kernel gave no huge pages (" << f.anonHuge << " bytes)";
  // One byte touched in each 2 MiB folio references the whole folio.
  Sample s = Tick(col, 1);
  ASSERT_EQ(s.rc, 0u);
  // Counted by touched 4 KiB frames alone, eight folios would give 32 KiB, far below this.
  EXPECT_GE(s.ws, 16 * kMiB);
  EXPECT_LE(s.ws, 18 * kMiB);
  MvWSStop(&col, 1, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(ChildrenTest, AKilledProcessEndsItsCollection) {
  Child child(1);
  ASSERT_TRUE(child.ready());
  ULONG col = 0;
  ASSERT_EQ(MvWSStart(handle_, &col, child.pid()), ULONG(MVWS_STARTED));
  EXPECT_EQ(Tick(col, 2).rc, 0u);
  child.Kill();
  EXPECT_EQ(Tick(col, 2).rc, ULONG(MVWS_NO_PROCESS));
  ULONG cycles;
  ULONGLONG mn, rec, acc;
  MvWSStop(&col, 1, &cycles, &mn, &rec, &acc);
  // The failed tick records nothing, so only the first one counts, and a collection can still be
  // stopped after its process has ended.
  EXPECT_EQ(cycles, 1u);
}

TEST_F(ChildrenTest, APlainUserMeasuresOnlyWhatItMayRead) {
  Child rootChild(1);
  Child hidden(1, kNobody);
  Child own(4, kNobody);
  ASSERT_TRUE(rootChild.ready() && hidden.ready() && own.ready());
  // This child has the same user as own, so only the command sets the two apart.
  ASSERT_EQ(hidden.Do("nodump"), "ok");

  // The engine as nobody, in a process of its own; it answers in one line.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  // Root cannot be taken back once given up, so a fork gives it up. The fork inherits a copy of
  // the engine state, so handle_ is valid there too.
  pid_t checker = fork();
  if (checker == 0) {
    close(out[0]);
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0)
      _exit(1);
    std::string line;
    // The three states come before the three start results: "1 1 0" says only own was measured,
    // and "6 6 0" that only own could be started.
    for (uint32_t pid : {rootChild.pid(), hidden.pid(), own.pid()}) line += std::to_string(RamOf(pid).state) + " ";
    for (uint32_t pid : {rootChild.pid(), hidden.pid(), own.pid()}) {
      ULONG col = 0;
      line += std::to_string(MvWSStart(handle_, &col, pid)) + " ";
      if (col) MvWSStop(&col, 1, nullptr, nullptr, nullptr, nullptr);
    }
    ssize_t w = write(out[1], line.data(), line.size());
    _exit(w == static_cast<ssize_t>(line.size()) ? 0 : 1);
  }
  // With this end open, the read below would wait forever if the checker ended without writing.
  close(out[1]);
  char buf[128] = {};
  ssize_t n = read(out[0], buf, sizeof buf - 1);
  close(out[0]);
  int status = 0;
  waitpid(checker, &status, 0);
  ASSERT_GT(n, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The listing goes on past the two it may not read.
  EXPECT_STREQ(buf, "1 1 0 6 6 0 ");
}

}  // namespace
}  // namespace miravel0
