// The exported functions over a fixture tree of the proc root's layout.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "engine/miravel0.h"

namespace miravel0 {
namespace {

namespace fs = std::filesystem;

// Runs the exported functions against a small tree of text files in a temporary directory, so that
// each expected figure can be worked out from the text. Helpers build the stat, rollup and smaps
// text; the base fixture writes the system-wide files, points MIRAVEL0_PROC at the tree and takes
// a handle, and the derived one adds process 42 for the collection tests. A test rewrites files
// between two calls to play the passing of time. It empties clear_refs and reads it back to learn
// when the engine wrote to it.
std::string Stat(uint32_t pid, const char* name, char state, uint32_t ppid, uint64_t flags, uint32_t threads,
                 uint64_t start) {
  return std::to_string(pid) + " (" + name + ") " + state + " " + std::to_string(ppid) + " 1 1 0 -1 " +
         std::to_string(flags) + " 0 0 0 0 0 0 0 0 20 0 " + std::to_string(threads) + " 0 " + std::to_string(start) +
         " 100 10\n";
}

// All private memory is put down as dirty and the rest as shared clean: Rollup(300, 100, 200)
// gives 100 kB shared. privateKb must not exceed rss, or the unsigned difference wraps.
std::string Rollup(uint64_t rss, uint64_t pss, uint64_t privateKb) {
  return "1000-2000 ---p 00000000 00:00 0 [rollup]\nRss: " + std::to_string(rss) + " kB\nPss: " +
         std::to_string(pss) + " kB\nShared_Clean: " + std::to_string(rss - privateKb) +
         " kB\nShared_Dirty: 0 kB\nPrivate_Clean: 0 kB\nPrivate_Dirty: " + std::to_string(privateKb) + " kB\n";
}

// One mapping's smaps lines.
std::string Vma(const char* range, const char* perms, const char* dev, uint64_t inode, const std::string& path,
                uint64_t rssKb, uint64_t refKb) {
  // Pss equals Rss, as for a mapping no other process shares.
  return std::string(range) + " " + perms + " 00000000 " + dev + " " + std::to_string(inode) + " " + path +
         "\nRss: " + std::to_string(rssKb) + " kB\nPss: " + std::to_string(rssKb) + " kB\nReferenced: " +
         std::to_string(refKb) + " kB\n";
}

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to the literal, because mkdtemp writes the chosen name into it.
    char tmpl[] = "/tmp/miravel0-fixture-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    setenv("MIRAVEL0_PROC", root_.c_str(), 1);
    RenewEngine();
    // No two amounts are alike, so a figure taken from the wrong line shows up.
    Put("meminfo",
        "MemTotal: 8000000 kB\nMemFree: 5000000 kB\nMemAvailable: 6000000 kB\nInactive: 700 kB\nDirty: 12 kB\n"
        "Writeback: 3 kB\nWritebackTmp: 1 kB\nUnevictable: 64 kB\nShmem: 500 kB\nAnonPages: 900 kB\nMapped: 100 kB\n");
    Put("swaps", "Filename Type Size Used Priority\n");
    Put("self/smaps_rollup", Rollup(4, 4, 4));
    handle_ = MvGetHandle0(nullptr);
  }
  void TearDown() override {
    MvReleaseHandle0(&handle_);
    unsetenv("MIRAVEL0_PROC");
    fs::remove_all(root_);
  }
  // Replaces the whole file if it exists, which is how tests change a process between two ticks.
  void Put(const std::string& rel, const std::string& text) {
    fs::path p = fs::path(root_) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string Get(const std::string& rel) {
    std::ifstream in(fs::path(root_) / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string root_;
  ULONG handle_ = 0;
};

TEST_F(EngineFixture, InitializeNamesWhatIsMissing) {
  ULONG version = 0;
  Put("sys/kernel/osrelease", "4.9.337-amd64\n");
  EXPECT_EQ(MvInitialize0(&version, nullptr), MVINIT_READY);
  // Each step takes away one more thing and leaves the earlier ones missing, so the results also
  // show which check comes first.
  fs::remove(fs::path(root_) / "self/smaps_rollup");
  EXPECT_EQ(MvInitialize0(&version, nullptr), MVINIT_WRONG_VERSION);
  // The high half is the kernel found, 4.9 as 0x0409, and the low half the one required, 4.14 as
  // 0x040E.
  EXPECT_EQ(version, (0x0409u << 16) | 0x040Eu);
  // The rollup is still missing, yet the answer changes: meminfo and swaps are looked at before
  // it.
  fs::remove(fs::path(root_) / "swaps");
  EXPECT_EQ(MvInitialize0(&version, nullptr), MVINIT_NO_DRIVER);
  setenv("MIRAVEL0_PROC", (root_ + "/absent").c_str(), 1);
  EXPECT_EQ(MvInitialize0(&version, nullptr), MVINIT_NO_DRIVER);
}

TEST_F(EngineFixture, SwapAndMemoryAmounts) {
  // Started at 9 so that a zero written by the call differs from a variable left alone.
  ULONGLONG used = 9, free = 9;
  EXPECT_EQ(MvAnalyzeSwapper(handle_, &used, &free), 0u);
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(free, 0u);
  // Two areas, above 4 GiB together; Size counts without the header page.
  Put("swaps",
      "Filename Type Size Used Priority\n/dev/vdb partition 8388608 1048576 -2\n/swap\\040f file 262140 4 5\n");
  EXPECT_EQ(MvAnalyzeSwapper(handle_, &used, &free), 0u);
  // The file counts in kB and a frame is 4 kB, so used is 1048580 / 4 = 262145 frames. The escaped
  // space in the second name must not shift the columns.
  EXPECT_EQ(used, (1048576u + 4u) / 4);
  EXPECT_EQ(free, (8388608u - 1048576u + 262140u - 4u) / 4);

  ULONGLONG v[6];
  EXPECT_EQ(MvFreeMemory(handle_, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0u);
  EXPECT_EQ(v[0], 5000000ull * 1024);
  EXPECT_EQ(v[1], 700u * 1024);
  EXPECT_EQ(v[2], 12u * 1024);
  EXPECT_EQ(v[3], 64u * 1024);
  // Writeback and WritebackTmp together, 3 + 1 kB; the last figure adds the 64 kB unevictable to
  // them.
  EXPECT_EQ(v[4], 4u * 1024);
  EXPECT_EQ(v[5], 68u * 1024);

  EXPECT_EQ(MvAnalyzeSwapper(handle_ + 100, &used, &free), ULONG(ERROR_INVALID_HANDLE));
  // used was not zero before this call, so the outputs are zeroed even when the handle is wrong.
  EXPECT_EQ(used, 0u);
  ULONG bad = handle_ + 100;
  EXPECT_EQ(MvReleaseHandle0(&bad), ULONG(ERROR_INVALID_HANDLE));
}

TEST_F(EngineFixture, ProcessesAndTheirRamWithStates) {
  // The name holds a closing parenthesis, something that looks like the next fields, and a
  // newline. A parser that stopped at the first parenthesis would read the wrong state and parent.
  Put("10/stat", Stat(10, "x) S 1 (a\nb", 'S', 1, 0, 4, 500));
  Put("10/smaps_rollup", Rollup(300, 100, 200));
  Put("2/stat", Stat(2, "kthreadd", 'S', 0, kPfKthread, 1, 1));
  Put("9/stat", Stat(9, "dead", 'Z', 1, 0, 1, 400));
  Put("70000/stat", Stat(70000, "gone", 'S', 10, 0, 70000, 600));  // ends before its RAM is read
  Put("1/stat", Stat(1, "init", 'S', 0, 0, 2, 3));
  Put("1/smaps_rollup", Rollup(1000, 600, 400));
  Put("7/cmdline", "");  // no stat: ended during the listing, not listed

  PMVPROCESS procs = nullptr;
  ASSERT_EQ(MvFindProcesses(handle_, &procs), 5u);
  std::vector<ULONG> pids;
  for (int i = 0; i < 5; ++i) pids.push_back(procs[i].pid);
  // Sorted as numbers; sorted as directory names, 10 would come before 2.
  EXPECT_EQ(pids, (std::vector<ULONG>{1, 2, 9, 10, 70000}));
  EXPECT_EQ(procs[3].parentPid, 1u);
  EXPECT_EQ(procs[3].threads, 4u);
  EXPECT_EQ(std::string(procs[3].name, procs[3].nameLength), "x) S 1 (a\nb");
  EXPECT_EQ(procs[1].flags, ULONG(MVPROC_KERNEL_THREAD));
  EXPECT_EQ(procs[2].flags, ULONG(MVPROC_ZOMBIE));
  // More than 16 bits can hold, so a narrower count would show 4464.
  EXPECT_EQ(procs[4].threads, 70000u);
  EXPECT_EQ(DosFreeMem(procs), NO_ERROR);

  PMVRAMUSE ram = nullptr;
  ULONGLONG freeRam = 0;
  ASSERT_EQ(MvRamUseByProcess(handle_, &ram, &freeRam), 6u);
  EXPECT_EQ(freeRam, 5000000ull * 1024);
  // The system: total - free - the Pss of the two processes measured.
  EXPECT_EQ(ram[0].pid, 0u);
  // 2999300 kB. The processes' Pss is taken off and not their Rss, since Rss would count shared
  // pages once for each process.
  EXPECT_EQ(ram[0].privateBytes, (8000000ull - 5000000 - 600 - 100) * 1024);
  EXPECT_EQ(ram[0].sharedBytes, 500u * 1024);
  struct Expect {
    ULONG pid, state;
    ULONGLONG priv, shared;
  } expect[] = {{1, MVRAM_MEASURED, 400 * 1024, 600 * 1024},
                {2, MVRAM_NO_MEMORY, 0, 0},
                {9, MVRAM_NO_MEMORY, 0, 0},
                {10, MVRAM_MEASURED, 200 * 1024, 100 * 1024},
                {70000, MVRAM_GONE, 0, 0}};
  // Record i + 1 belongs to listed process i, in the order of the listing, because record 0 is the
  // system.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ram[i + 1].pid, expect[i].pid);
    EXPECT_EQ(ram[i + 1].state, expect[i].state) << expect[i].pid;
    EXPECT_EQ(ram[i + 1].privateBytes, expect[i].priv) << expect[i].pid;
    EXPECT_EQ(ram[i + 1].sharedBytes, expect[i].shared) << expect[i].pid;
  }
  EXPECT_EQ(DosFreeMem(ram), NO_ERROR);
  EXPECT_EQ(MvFindProcesses(handle_ + 1, &procs), 0u);
  // procs still held the address freed above; the call must clear it before it looks at the
  // handle.
  EXPECT_EQ(procs, nullptr);
}

// Adds process 42 with the files a collection reads and the one it writes. Its start time, 777, is
// what tells it from a later process under the same pid.
class FixtureCollection : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // A PIE executable (a shared object by its header), a library with its
    // .bss, an anonymous mapping of the process's own, and [vdso].
    std::string so("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0", 18);
    // Program and library get the same header, so the header alone cannot keep the program out of
    // the library figures.
    Put("files/usr/bin/prog", so);
    Put("files/usr/lib/libz.so.1", so);
    Put("42/stat", Stat(42, "prog", 'S', 1, 0, 1, 777));
    Put("42/smaps_rollup", Rollup(100, 100, 100));
    Put("42/clear_refs", "");
    // The engine looks up a mapped file below the process's root, so 42/root must lead to the tree
    // that holds the two files.
    fs::create_directory_symlink(fs::path(root_) / "files", fs::path(root_) / "42/root");
    // The link's text equals the path in the first mapping, and that match marks the mapping as
    // the executable.
    fs::create_symlink("/usr/bin/prog", fs::path(root_) / "42/exe");
    Smaps(8, 8);
  }
  // Each argument counts twice: own is the program and the mapping at c000, library is both libz
  // mappings with half each and the adjoining one at 9000 with the whole. Smaps(8, 8) so gives 16
  // kB, or 4 frames, referenced on either side. The gap before c000 keeps that mapping from
  // passing as the library's .bss.
  void Smaps(uint64_t ownRef, uint64_t libRef) {
    Put("42/smaps", Vma("1000-3000", "r-xp", "fd:01", 11, "/usr/bin/prog", 8, ownRef) +
                        Vma("7000-8000", "r-xp", "fd:01", 12, "/usr/lib/libz.so.1", 4, libRef / 2) +
                        Vma("8000-9000", "rw-p", "fd:01", 12, "/usr/lib/libz.so.1", 4, libRef / 2) +
                        Vma("9000-b000", "rw-p", "00:00", 0, "", 8, libRef) +
                        Vma("c000-e000", "rw-p", "00:00", 0, "", 8, ownRef) +
                        Vma("f000-10000", "r-xp", "00:00", 0, "[vdso]", 4, 0));
  }
  struct Sample {
    ULONG rc;
    ULONGLONG now, ws, accessed, dllNow, dllWs, dllAccessed;
  };
  Sample Tick(ULONGLONG length) {
    Sample s{};
    ULONG extra;
    s.ws = length;
    s.rc = MvWSProcessTick2(collection_, 1, &s.now, &s.ws, &s.accessed, &s.dllNow, &s.dllWs, &s.dllAccessed, &extra);
    return s;
  }
  ULONG collection_ = 0;
};

TEST_F(FixtureCollection, TumblingWindowOverOwnAndLibraryMemory) {
  ASSERT_EQ(MvWSStart(handle_, &collection_, 42), ULONG(MVWS_STARTED));
  EXPECT_EQ(Get("42/clear_refs"), "1");
  // 0 means a collection of that pid may not start now, 1 that it may.
  EXPECT_EQ(MvWSCheck(42), 0u);
  EXPECT_EQ(MvWSCheck(43), 1u);
  EXPECT_EQ(MvWSCheck(0), 0u);
  ULONG other = 0;
  EXPECT_EQ(MvWSStart(handle_, &other, 42), ULONG(MVWS_PROCESS_BUSY));
  EXPECT_EQ(MvWSStart(handle_, &other, 0), ULONG(MVWS_SYSTEM_BUSY));

  // Takes away the "1" from the start, so that the next one can only come from a closing window.
  Put("42/clear_refs", "");
  // Length 2 from the first sample; what the later calls pass is ignored.
  Sample s = Tick(2);
  ASSERT_EQ(s.rc, 0u);
  EXPECT_EQ(s.now, 4u);      // 16 kB of its own
  EXPECT_EQ(s.ws, 4u);
  EXPECT_EQ(s.dllNow, 5u);   // 8 kB of file, 8 kB of .bss, 4 kB vdso
  EXPECT_EQ(s.dllWs, 4u);
  EXPECT_EQ(Get("42/clear_refs"), "");
  Smaps(16, 16);
  s = Tick(200);
  // Twice 16 kB is 32 kB, 8 frames.
  EXPECT_EQ(s.ws, 8u);
  EXPECT_EQ(s.dllWs, 8u);
  EXPECT_EQ(Get("42/clear_refs"), "1");  // after the second: the window closed
  Put("42/clear_refs", "");
  Smaps(4, 0);
  s = Tick(200);
  EXPECT_EQ(s.ws, 2u);
  // The new window has seen 2 frames so far, but accessed keeps the 8 of the window before.
  EXPECT_EQ(s.accessed, 8u);  // each mapping's largest window
  EXPECT_EQ(Get("42/clear_refs"), "");

  ULONG cycles = 0;
  ULONGLONG f[6];
  EXPECT_EQ(MvWSStop2(&collection_, 1, &cycles, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]), 0u);
  EXPECT_EQ(collection_, 0u);
  EXPECT_EQ(cycles, 3u);
  // The third sample lies in a window that never closed, so its 2 frames do not lower the minimum.
  EXPECT_EQ(f[0], 8u);  // the one full window
  EXPECT_EQ(f[1], 8u);
  EXPECT_EQ(f[2], 8u);
  EXPECT_EQ(f[4], 8u);
  // A second stop is harmless and says so.
  EXPECT_NE(MvWSStop2(&collection_, 1, &cycles, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]), 0u);
  EXPECT_EQ(cycles, 0u);
  EXPECT_EQ(MvWSCheck(42), 1u);
}

TEST_F(FixtureCollection, AReusedPidIsAnotherProcess) {
  ASSERT_EQ(MvWSStart(handle_, &collection_, 42), ULONG(MVWS_STARTED));
  EXPECT_EQ(Tick(3).rc, 0u);
  // Only the start time changes, from 777 to 778; pid and name stay the same.
  Put("42/stat", Stat(42, "prog", 'S', 1, 0, 1, 778));
  EXPECT_EQ(Tick(3).rc, ULONG(MVWS_NO_PROCESS));
  fs::remove(fs::path(root_) / "42/stat");
  EXPECT_EQ(Tick(3).rc, ULONG(MVWS_NO_PROCESS));
  ULONG none = 0;
  // The process is gone, but its collection keeps the pid busy until it is stopped. The answer
  // also shows that this check precedes any look at the process.
  EXPECT_EQ(MvWSStart(handle_, &none, 42), ULONG(MVWS_PROCESS_BUSY));
  EXPECT_EQ(MvWSStart(handle_, &none, 4242), ULONG(MVWS_NO_PROCESS));
  Put("2/stat", Stat(2, "kthreadd", 'S', 0, kPfKthread, 1, 1));
  EXPECT_EQ(MvWSStart(handle_, &none, 2), ULONG(MVWS_NOT_MEASURABLE));
  // Pid 2 alone would give the answer above, so the handle is checked first.
  EXPECT_EQ(MvWSStart(handle_ + 9, &none, 2), ULONG(MVWS_INIT_ERROR));
}

}  // namespace
}  // namespace miravel0
