/*
 * Checks the parsers of meminfo, swaps, stat, smaps_rollup and smaps against literal text, so the
 * results do not depend on the running machine. The smaps cases share one sample: Parse feeds it
 * to SmapsParser in chunks of a chosen size, and the mappings are compared across chunk sizes or
 * handed in order to LibraryClassifier. The last case checks how a library is recognised by ELF
 * header and by name.
 */
#include "engine/procparse.h"

#include <gtest/gtest.h>

#include "engine/smaps.h"

namespace miravel0 {
namespace {

// MemTotal and MemFree exceed 32 bits even before the conversion to bytes: 4294967297 is 2^32 + 1,
// so a 32-bit step in the parser would turn MemFree into 1 kB. The VmallocTotal and
// HugePages_Total lines have no field in MemInfo and must not disturb the rest.
TEST(ProcMeminfo, FiguresAreBytesAndPass4GiB) {
  MemInfo m = ParseMeminfo(
      "MemTotal:       5000000000 kB\n"
      "MemFree:        4294967297 kB\n"
      "MemAvailable:     100 kB\n"
      "Inactive:          7 kB\n"
      "Inactive(anon):    3 kB\n"
      "Dirty:             1 kB\n"
      "VmallocTotal:   34359738367 kB\n"
      "HugePages_Total:       0\n");
  EXPECT_EQ(m.memTotal, 5000000000ull * 1024);
  EXPECT_EQ(m.memFree, 4294967297ull * 1024);
  // "Inactive(anon)" is another field, not a second Inactive.
  EXPECT_EQ(m.inactive, 7u * 1024);
  EXPECT_EQ(m.dirty, 1024u);
  EXPECT_TRUE(HasMemTotalAndFree(m));
  EXPECT_EQ(m.shmem, 0u);
  EXPECT_FALSE(HasMemTotalAndFree(ParseMeminfo("MemTotal: 1 kB\n")));
}

// Names carry octal escapes: \040 is a blank and \134 a backslash. The last case has a plain blank
// before "(deleted)", which must set the flag and not shift the columns after it. Sizes are KiB in
// the text, so a used figure of 4 becomes 4096.
TEST(ProcSwaps, NamesTypesAndSizes) {
  struct Case {
    const char* text;
    std::vector<SwapArea> areas;
  } cases[] = {
      {"Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n", {}},
      {"Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n"
       "/dev/vda2                               partition\t8388604\t\t1024\t\t-2\n"
       "/var/swap\\040file\\134x                  file\t\t262140\t\t0\t\t10\n",
       {{"/dev/vda2", false, "partition", 8388604ull * 1024, 1024ull * 1024, -2},
        {"/var/swap file\\x", false, "file", 262140ull * 1024, 0, 10}}},
      {"Filename Type Size Used Priority\n/tmp/sw (deleted) file 1024 4 -3\n",
       {{"/tmp/sw", true, "file", 1024ull * 1024, 4096, -3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<SwapArea> got = ParseSwaps(c.text);
    ASSERT_EQ(got.size(), c.areas.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, c.areas[i].name);
      EXPECT_EQ(got[i].deleted, c.areas[i].deleted);
      EXPECT_EQ(got[i].type, c.areas[i].type);
      EXPECT_EQ(got[i].sizeBytes, c.areas[i].sizeBytes);
      EXPECT_EQ(got[i].usedBytes, c.areas[i].usedBytes);
      EXPECT_EQ(got[i].priority, c.areas[i].priority);
    }
  }
}

TEST(ProcStat, NameRunsToTheLastParenthesis) {
  // A name may hold ") S 1 (" and a newline; only the last ')' ends it.
  auto s = ParseStat(
      "4194304 (x) S 1 (a\nb) S 77 4194304 4194304 0 -1 4194560 100 0 0 0 1 2 0 0 20 0 3 0 123456789 1000 10 "
      "18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3 0 0 0 0 0\n");
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->pid, 4194304u);
  EXPECT_EQ(s->name, "x) S 1 (a\nb");
  EXPECT_EQ(s->state, 'S');
  EXPECT_EQ(s->parentPid, 77u);
  EXPECT_EQ(s->flags, 4194560u);
  // The pid is field 1 and the whole parenthesised name field 2, so the state is field 3. Counting
  // blanks from the start of the line would go wrong, as this name holds some itself.
  EXPECT_EQ(s->threads, 3u);
  EXPECT_EQ(s->startTime, 123456789u);
  EXPECT_EQ(s->flags & kPfKthread, 0u);

  // In turn: empty text, a name never closed, a line that ends long before field 22, and no pid
  // before the name.
  for (const char* bad : {"", "12 (name", "12 (n) S 1 2", "(n) S 1 2 3"}) EXPECT_FALSE(ParseStat(bad)) << bad;
}

TEST(ProcRollup, CurrentAndOldKernels) {
  // 4.14's rollup had no Pss_Anon/Pss_File lines; both read the same.
  const char* old =
      "00400000-7ffd6b3ff000 ---p 00000000 00:00 0                              [rollup]\n"
      "Rss:                 884 kB\nPss:                 385 kB\nShared_Clean:        696 kB\n"
      "Shared_Dirty:          0 kB\nPrivate_Clean:         8 kB\nPrivate_Dirty:       180 kB\n"
      "Referenced:          884 kB\nAnonymous:           180 kB\nSwap:                  0 kB\n";
  MemFigures f = ParseRollup(old);
  EXPECT_TRUE(f.any);
  EXPECT_EQ(f.rss, 884u * 1024);
  EXPECT_EQ(f.pss, 385u * 1024);
  // Private is 8 + 180 = 188 kB and shared 696 + 0 kB; together they make the 884 kB of Rss, as
  // each resident page falls in one of the four classes.
  EXPECT_EQ(f.privateBytes(), 188u * 1024);
  EXPECT_EQ(f.sharedBytes(), 696u * 1024);
  EXPECT_EQ(f.privateBytes() + f.sharedBytes(), f.rss);
  EXPECT_FALSE(ParseRollup("").any);
}

// The anonymous mapping at 7f0000002000 starts where libc's rw-p mapping ends, while the one at
// 7f0000005000 leaves a gap after 7f0000004000. The text ends without a newline, so its last line
// is delivered only by Finish. The cases below depend on the order, addresses and paths.
const char kSmaps[] =
    "5581a0000000-5581a0002000 r--p 00000000 fd:01 1000 /usr/bin/prog\n"
    "Size:                  8 kB\nRss:                   8 kB\nPss:                   4 kB\nReferenced:            8 kB\n"
    "VmFlags: rd mr mw me dw sd\n"
    "5581a0002000-5581a0003000 rw-p 00002000 fd:01 1000 /usr/bin/prog\n"
    "Rss:                   4 kB\nReferenced:            0 kB\n"
    "7f0000000000-7f0000001000 r-xp 00000000 fd:01 2000 /usr/lib/libc.so.6\n"
    "Rss:                   4 kB\nReferenced:            4 kB\n"
    "7f0000001000-7f0000002000 rw-p 00001000 fd:01 2000 /usr/lib/libc.so.6\n"
    "Rss:                   4 kB\nReferenced:            4 kB\n"
    "7f0000002000-7f0000004000 rw-p 00000000 00:00 0 \n"
    "Rss:                   8 kB\nReferenced:            8 kB\n"
    "7f0000005000-7f0000006000 rw-p 00000000 00:00 0 \n"
    "Rss:                  16 kB\nReferenced:           12 kB\n"
    "7ffd00000000-7ffd00002000 r-xp 00000000 00:00 0                          [vdso]\n"
    "Rss:                   4 kB\nReferenced:            4 kB\n"
    "7ffe00000000-7ffe00021000 rw-p 00000000 00:00 0                          [stack]\n"
    "Rss:                  20 kB\nReferenced:           20 kB";

// The sink copies each mapping because the parser reuses the object it passes. A chunk must be at
// least 1, or the loop would not advance.
std::vector<Mapping> Parse(size_t chunk) {
  std::vector<Mapping> out;
  SmapsParser p([&](const Mapping& m) { out.push_back(m); });
  std::string_view text(kSmaps);
  for (size_t at = 0; at < text.size(); at += chunk) p.Feed(text.substr(at, chunk));
  p.Finish();
  return out;
}

TEST(Smaps, ChunksSplitAnywhere) {
  // sizeof counts the closing NUL, so this chunk is longer than the text and everything goes
  // through a single Feed.
  std::vector<Mapping> whole = Parse(sizeof kSmaps);
  ASSERT_EQ(whole.size(), 8u);
  EXPECT_EQ(whole[0].start, 0x5581a0000000u);
  EXPECT_EQ(whole[0].devMajor, 0xfdu);
  EXPECT_EQ(whole[0].inode, 1000u);
  EXPECT_EQ(whole[0].path, "/usr/bin/prog");
  EXPECT_EQ(whole[0].figures.pss, 4096u);
  EXPECT_EQ(whole[4].path, "");
  // The last line has no newline; it still counts.
  EXPECT_EQ(whole[7].figures.referenced, 20u * 1024);
  for (size_t chunk : {1, 7, 64}) {
    std::vector<Mapping> pieces = Parse(chunk);
    ASSERT_EQ(pieces.size(), whole.size()) << chunk;
    for (size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(pieces[i].start, whole[i].start);
      EXPECT_EQ(pieces[i].path, whole[i].path);
      EXPECT_EQ(pieces[i].figures.rss, whole[i].figures.rss);
      EXPECT_EQ(pieces[i].figures.referenced, whole[i].figures.referenced);
    }
  }
}

TEST(Smaps, OwnAndLibrarySplit) {
  // The executable is a shared object by its header (PIE) but the
  // caller's predicate sets it apart; libc's .bss follows its rw-p mapping;
  // a later anonymous mapping that does not touch it is the process's.
  LibraryClassifier c([](const Mapping& m) { return m.path != "/usr/bin/prog"; });
  std::vector<bool> library;
  for (const Mapping& m : Parse(sizeof kSmaps)) library.push_back(c.IsLibrary(m));
  EXPECT_EQ(library, (std::vector<bool>{false, false, true, true, true, false, true, false}));
}

TEST(Smaps, LibraryByHeaderOrName) {
  // The length is given because the header holds NUL bytes, which would end a plain C string
  // early. The literal is split after \x7f since E is a hex digit and would join the escape.
  std::string so("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0", 18);
  std::string exec = so;
  // Byte 16 is the low byte of e_type in this little-endian header: 3 is ET_DYN, 2 is ET_EXEC.
  exec[16] = 2;
  EXPECT_TRUE(IsSharedObjectHeader(so));
  EXPECT_FALSE(IsSharedObjectHeader(exec));
  EXPECT_FALSE(IsSharedObjectHeader(so.substr(0, 17)));
  for (const char* yes : {"/lib/libc.so.6", "/usr/lib/libx.so", "/opt/a.so.1.2 (deleted)", "/lib64/ld-linux-x86-64.so.2"})
    EXPECT_TRUE(LooksLikeLibraryName(yes)) << yes;
  for (const char* no : {"/usr/bin/prog", "/tmp/a.sock", "/data/x.so.bak", "/usr/lib/locale/locale-archive"})
    EXPECT_FALSE(LooksLikeLibraryName(no)) << no;
}

}  // namespace
}  // namespace miravel0
