/*
 * Drives the log store through StoreLogLine, LogLine, LogTextUsed and ReleaseLogStore, and checks
 * both the text that comes back and the pages committed behind it. The fixture points the store at
 * counting memory functions, which pass each call on to the Dos calls unless that call was chosen
 * to fail. Counters and failure indexes are static, so they outlive a test and SetUp has to reset
 * them. Where a test calls expectConsistent, the store's own commit pointers are compared with
 * what DosQueryMem reports for the two areas.
 */
#include "log/logstore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "os2/bsedosmem.h"

namespace tarnvik {
namespace {

// The control program's memory calls, counted, with one call that can be
// made to fail.
struct CountingMemory {
  static inline int allocs = 0;
  static inline int sets = 0;
  // Indexes count from 0 since the last SetUp. The default of -1 matches no call, because the
  // counters start at 0 and only go up.
  static inline int failAlloc = -1;  // index of the DosAllocMem call that fails
  static inline int failSet = -1;    // index of the DosSetMem call that fails
  static inline std::vector<PVOID> freed;

  static APIRET Alloc(PVOID* p, ULONG cb, ULONG flag) {
    // The counter moves on even when the call fails, so a failure happens once: with failAlloc = 0
    // the first call fails and a retry, now call 1, goes through.
    if (allocs++ == failAlloc) return ERROR_NOT_ENOUGH_MEMORY;
    return DosAllocMem(p, cb, flag);
  }
  static APIRET Set(PVOID p, ULONG cb, ULONG flag) {
    if (sets++ == failSet) return ERROR_NOT_ENOUGH_MEMORY;
    return DosSetMem(p, cb, flag);
  }
  static APIRET Free(PVOID p) {
    freed.push_back(p);
    return DosFreeMem(p);
  }
  // The store keeps a pointer to this table, so it needs static storage to outlive every fixture.
  static inline const LogMemoryCalls calls{Alloc, Set, Free};
};

class LogStoreTest : public ::testing::Test {
 protected:
  // FailedReservationLeavesTheStoreUnreservedAndUsable also calls this by hand between rounds. It
  // resets the counters but does not release the store, so the caller must do that first.
  void SetUp() override {
    CountingMemory::allocs = CountingMemory::sets = 0;
    CountingMemory::failAlloc = CountingMemory::failSet = -1;
    CountingMemory::freed.clear();
    store.Memory = &CountingMemory::calls;
  }
  void TearDown() override { ReleaseLogStore(store); }

  // Walks the area run by run. DosQueryMem takes the length still to be looked at and returns the
  // length of the run that shares the same attributes, so an area with two pages committed is
  // counted as 8192 bytes in one step and the uncommitted rest is skipped in the next.
  ULONG committedBytes(PVOID base, ULONG size) {
    ULONG total = 0;
    auto* p = static_cast<char*>(base);
    for (ULONG offset = 0; offset < size;) {
      ULONG length = size - offset;
      ULONG flags = 0;
      EXPECT_EQ(DosQueryMem(p + offset, &length, &flags), NO_ERROR);
      if (flags & PAG_COMMIT) total += length;
      offset += length;
    }
    return total;
  }

  // The store's invariants, as readers rely on them.
  void expectConsistent() {
    // Without a write position there are no areas to look at, and the checks below would read the
    // table through a null pointer. A failed ASSERT leaves only this helper; the calling test goes
    // on.
    ASSERT_NE(store.LogWritePos, nullptr);
    EXPECT_LE(store.LogWritePos, store.TextCommitEnd);
    EXPECT_EQ(committedBytes(store.LogTextArea, kLogTextAreaSize),
              static_cast<ULONG>(store.TextCommitEnd - store.LogTextArea));
    EXPECT_EQ(committedBytes(store.LogLineTable, kLogLineTableSize),
              static_cast<ULONG>(store.TableCommitEnd - reinterpret_cast<PBYTE>(store.LogLineTable)));
    EXPECT_EQ(store.LogLineTable[0], 0u);
    EXPECT_EQ(LogLine(store, 0), store.LogTextArea);
  }

  LogStore store;
};

TEST_F(LogStoreTest, EmptyLineOnlyCountsOnceTheLogHoldsALine) {
  EXPECT_EQ(StoreLogLine(store, ""), LogAppendResult::Skipped);
  EXPECT_EQ(StoreLogLine(store, nullptr), LogAppendResult::Skipped);
  EXPECT_EQ(store.LogWritePos, nullptr);
  // The first line is what triggers the reservation, so a skipped line must return before any
  // memory call.
  EXPECT_EQ(CountingMemory::allocs, 0) << "nothing is reserved for an empty line";

  EXPECT_EQ(StoreLogLine(store, "Swap size  :"), LogAppendResult::Stored);
  EXPECT_EQ(StoreLogLine(store, ""), LogAppendResult::Stored);
  EXPECT_EQ(StoreLogLine(store, "Free space :"), LogAppendResult::Stored);
  ASSERT_EQ(store.LogLineCount, 3);
  EXPECT_STREQ(LogLine(store, 0), "Swap size  :");
  EXPECT_STREQ(LogLine(store, 1), "");
  EXPECT_STREQ(LogLine(store, 2), "Free space :");
  EXPECT_EQ(LogLine(store, 3), nullptr);
  // Each line costs its characters plus a terminator: 12 + 1, then 0 + 1 for the empty line, then
  // 12 + 1, 27 bytes in all.
  EXPECT_EQ(LogTextUsed(store), 13u + 1 + 13);
  expectConsistent();
}

TEST_F(LogStoreTest, FirstLineAfterStartAndAfterReleaseReservesBothAreasAnew) {
  ASSERT_EQ(StoreLogLine(store, "first"), LogAppendResult::Stored);
  EXPECT_EQ(CountingMemory::allocs, 2);
  EXPECT_EQ(store.TextCommitEnd, store.LogTextArea + kLogPageSize);
  EXPECT_EQ(store.TableCommitEnd, reinterpret_cast<PBYTE>(store.LogLineTable) + kLogPageSize);
  expectConsistent();
  // Kept aside because the release clears the store's pointers, and the addresses are needed to
  // check what was freed.
  PCHAR oldText = store.LogTextArea;
  PVOID oldTable = store.LogLineTable;

  ReleaseLogStore(store);
  EXPECT_EQ(store.LogLineCount, 0);
  EXPECT_EQ(store.LogWritePos, nullptr);
  // The order matters in this comparison: the text area is freed first, then the table.
  EXPECT_EQ(CountingMemory::freed, (std::vector<PVOID>{oldText, oldTable}));
  ULONG size = kLogPageSize, flags = 0;
  EXPECT_EQ(DosQueryMem(oldText, &size, &flags), NO_ERROR);
  EXPECT_EQ(flags, PAG_FREE);

  EXPECT_EQ(StoreLogLine(store, ""), LogAppendResult::Skipped) << "the released log is empty again";
  ASSERT_EQ(StoreLogLine(store, "again"), LogAppendResult::Stored);
  // The counters were not reset after the release, so two new reservations on top of the first two
  // make four.
  EXPECT_EQ(CountingMemory::allocs, 4);
  EXPECT_EQ(store.LogLineCount, 1);
  EXPECT_STREQ(LogLine(store, 0), "again");
  expectConsistent();
}

TEST_F(LogStoreTest, SecondTablePageIsCommittedExactlyAtThe1025thLine) {
  // A table entry takes four bytes, so 1024 of them fill the first 4096-byte page exactly and the
  // next entry needs a new one. The text itself, two bytes a line, is still on its first page.
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(StoreLogLine(store, "x"), LogAppendResult::Stored);
  EXPECT_EQ(store.TableCommitEnd - reinterpret_cast<PBYTE>(store.LogLineTable), 4096);
  ASSERT_EQ(StoreLogLine(store, "y"), LogAppendResult::Stored);
  EXPECT_EQ(store.TableCommitEnd - reinterpret_cast<PBYTE>(store.LogLineTable), 8192);
  EXPECT_STREQ(LogLine(store, 1024), "y");
  expectConsistent();
}

TEST_F(LogStoreTest, LongLinesCommitEveryPageTheySpan) {
  const std::string head(100, 'h');
  const std::string page(4095, 'p');      // the longest line that fits a page
  const std::string longer(10000, 'l');   // spans three pages
  ASSERT_EQ(StoreLogLine(store, head.c_str()), LogAppendResult::Stored);
  ASSERT_EQ(StoreLogLine(store, page.c_str()), LogAppendResult::Stored);
  // 101 + 4096 = 4197 bytes, just past the first page.
  EXPECT_EQ(store.TextCommitEnd - store.LogTextArea, 2 * 4096);
  ASSERT_EQ(StoreLogLine(store, longer.c_str()), LogAppendResult::Stored);
  EXPECT_EQ(LogTextUsed(store), 101u + 4096 + 10001);
  // 4197 + 10001 = 14198 bytes, more than three pages (12288), so this single append has to commit
  // two pages at once.
  EXPECT_EQ(store.TextCommitEnd - store.LogTextArea, 4 * 4096);
  EXPECT_EQ(LogLine(store, 0), head);
  EXPECT_EQ(LogLine(store, 1), page);
  EXPECT_EQ(LogLine(store, 2), longer);
  expectConsistent();
}

TEST_F(LogStoreTest, AtTheLineLimitTheUserIsToldOnceAndNothingIsLost) {
  char line[16];
  for (int i = 0; i < kLogMaxLines - 1; ++i) {
    std::snprintf(line, sizeof line, "%d", i);
    ASSERT_EQ(StoreLogLine(store, line), LogAppendResult::Stored) << i;
  }
  // This first refusal writes the closing line into the last slot; the refusals after it add
  // nothing, as the line count below shows.
  EXPECT_EQ(StoreLogLine(store, "one too many"), LogAppendResult::Refused);
  EXPECT_EQ(StoreLogLine(store, "and another"), LogAppendResult::Refused);
  EXPECT_EQ(StoreLogLine(store, ""), LogAppendResult::Refused);
  ASSERT_EQ(store.LogLineCount, kLogMaxLines);
  EXPECT_STREQ(LogLine(store, 0), "0");
  EXPECT_STREQ(LogLine(store, kLogMaxLines - 2), "32765");
  EXPECT_STREQ(LogLine(store, kLogMaxLines - 1), kLogFullText);
  expectConsistent();

  // Releasing also ends the full state, so the next line starts a new log at index 0.
  ReleaseLogStore(store);
  EXPECT_EQ(StoreLogLine(store, "after clear"), LogAppendResult::Stored);
  EXPECT_EQ(store.LogLineCount, 1);
}

TEST_F(LogStoreTest, AtTheTextLimitNothingIsWrittenPastTheArea) {
  const std::string line(4095, 't');
  int stored = 0;
  while (StoreLogLine(store, line.c_str()) == LogAppendResult::Stored) ++stored;
  // With its terminator each line takes 4096 bytes, and sizeof counts the closing line's
  // terminator too. The division rounds down because a line that fits only in part is refused.
  EXPECT_EQ(stored, static_cast<int>((kLogTextAreaSize - sizeof kLogFullText) / 4096));
  EXPECT_STREQ(LogLine(store, store.LogLineCount - 1), kLogFullText);
  EXPECT_LE(LogTextUsed(store), kLogTextAreaSize);
  EXPECT_EQ(StoreLogLine(store, "short"), LogAppendResult::Refused) << "refused until cleared";
  // The closing line goes behind the last stored line, not over it.
  EXPECT_EQ(LogLine(store, stored - 1), line);
  expectConsistent();
}

// Near the end of the area: a line is taken only while the closing line
// still fits behind it. Exactly enough room takes it; one byte less refuses
// it and writes the closing line, which itself always ends inside the area.
TEST_F(LogStoreTest, AtTheTextLimitTheClosingLineAlwaysFits) {
  const ULONG fullBytes = sizeof kLogFullText;
  const std::string block(999999, 'b');  // a million bytes with its terminator
  struct Case {
    const char* what;
    ULONG lineBytes;  // the last line, with its terminator
    bool stored;
  } cases[] = {
      {"exactly the room left beside the closing line", 1000000 - fullBytes, true},
      {"one byte more", 1000000 - fullBytes + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReleaseLogStore(store);
    // Nine blocks take 9,000,000 of the area's 10,000,000 bytes, so exactly one million are left
    // for the last line and the closing line together.
    for (int i = 0; i < 9; ++i) ASSERT_EQ(StoreLogLine(store, block.c_str()), LogAppendResult::Stored);
    const std::string last(c.lineBytes - 1, 'l');
    EXPECT_EQ(StoreLogLine(store, last.c_str()), c.stored ? LogAppendResult::Stored : LogAppendResult::Refused);
    if (c.stored) {
      EXPECT_EQ(LogTextUsed(store), kLogTextAreaSize - fullBytes);
      // An empty line needs one byte for its terminator, but only the closing line's own bytes are
      // left. The refusal then uses them up.
      EXPECT_EQ(StoreLogLine(store, ""), LogAppendResult::Refused) << "not even an empty line is left room";
      EXPECT_EQ(LogTextUsed(store), kLogTextAreaSize) << "the closing line ends on the area's last byte";
    } else {
      // The refused line leaves no bytes behind; the closing line follows the ninth block
      // directly.
      EXPECT_EQ(LogTextUsed(store), 9000000u + fullBytes);
    }
    EXPECT_STREQ(LogLine(store, store.LogLineCount - 1), kLogFullText);
    EXPECT_EQ(StoreLogLine(store, "short"), LogAppendResult::Refused);
    expectConsistent();
  }
}

// A line whose terminator falls on the last byte of a page, or on the first
// of the next, commits exactly the pages it touches.
TEST_F(LogStoreTest, ATerminatorOnAPageEdgeCommitsItsPage) {
  // Adding the terminator, 4094 gives 4095 bytes and leaves one free, too few for the two bytes of
  // "x", which opens page two. 4095 fills page one exactly. 4096 puts its terminator on page two,
  // where "x" still fits. 8191 fills two pages, so "x" opens the third.
  struct Case {
    ULONG length;
    int pages_after_it, pages_after_next;
  } cases[] = {{4094, 1, 2}, {4095, 1, 2}, {4096, 2, 2}, {8191, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ReleaseLogStore(store);
    const std::string line(c.length, 'e');
    ASSERT_EQ(StoreLogLine(store, line.c_str()), LogAppendResult::Stored);
    EXPECT_EQ(store.TextCommitEnd - store.LogTextArea, c.pages_after_it * 4096);
    ASSERT_EQ(StoreLogLine(store, "x"), LogAppendResult::Stored);
    EXPECT_EQ(store.TextCommitEnd - store.LogTextArea, c.pages_after_next * 4096);
    EXPECT_EQ(LogLine(store, 0), line);
    EXPECT_STREQ(LogLine(store, 1), "x");
    expectConsistent();
  }
}

TEST_F(LogStoreTest, ALineLargerThanTheWholeStoreIsRefusedWithoutFillingTheLog) {
  // As long as the area before its terminator is counted, so it could not fit even in an empty
  // store. Such a line must not close the log, unlike one that merely finds too little room left.
  const std::string huge(kLogTextAreaSize, 'z');
  EXPECT_EQ(StoreLogLine(store, huge.c_str()), LogAppendResult::Refused);
  EXPECT_EQ(store.LogLineCount, 0);
  EXPECT_EQ(StoreLogLine(store, "still logging"), LogAppendResult::Stored);
  EXPECT_EQ(StoreLogLine(store, huge.c_str()), LogAppendResult::Refused);
  EXPECT_EQ(StoreLogLine(store, "still logging"), LogAppendResult::Stored);
  // Only the two short lines count, so neither refusal wrote a closing line.
  EXPECT_EQ(store.LogLineCount, 2);
}

TEST_F(LogStoreTest, FailedReservationLeavesTheStoreUnreservedAndUsable) {
  for (int failing : {0, 1}) {  // the text area, then the table
    SetUp();
    CountingMemory::failAlloc = failing;
    EXPECT_EQ(StoreLogLine(store, "line"), LogAppendResult::NoMemory) << failing;
    EXPECT_EQ(store.LogWritePos, nullptr);
    EXPECT_EQ(store.LogLineCount, 0);
    // Round 0 fails before anything is reserved, so nothing is freed. Round 1 fails at the table,
    // when the text area is already held, so one address is freed.
    EXPECT_EQ(CountingMemory::freed.size(), static_cast<size_t>(failing)) << "a reserved text area is given back";
    EXPECT_EQ(StoreLogLine(store, "line"), LogAppendResult::Stored);
    expectConsistent();
    // The next round must start with an unreserved store, or its line would make no allocation
    // that could fail.
    ReleaseLogStore(store);
  }
}

TEST_F(LogStoreTest, FailedCommitStoresNothingAndLaterLinesStillGoIn) {
  const std::string line(3000, 'c');
  ASSERT_EQ(StoreLogLine(store, line.c_str()), LogAppendResult::Stored);
  const PCHAR writePos = store.LogWritePos;
  // The current count is the index of the next call, so a failure can be armed in the middle of a
  // test. The second line would end at 2 * 3001 = 6002 bytes and so needs the second text page.
  CountingMemory::failSet = CountingMemory::sets;  // the next text page
  EXPECT_EQ(StoreLogLine(store, line.c_str()), LogAppendResult::NoMemory);
  EXPECT_EQ(store.LogLineCount, 1);
  // An unmoved write position lets the retry land where the failed line would have gone.
  EXPECT_EQ(store.LogWritePos, writePos);
  EXPECT_EQ(StoreLogLine(store, line.c_str()), LogAppendResult::Stored);
  EXPECT_EQ(LogLine(store, 1), line);
  expectConsistent();

  // The same at the first line: the table page is not there, and releasing
  // must not read it.
  ReleaseLogStore(store);
  // A first line commits its text page and then its table page, so the table's commit is one call
  // after the next.
  CountingMemory::failSet = CountingMemory::sets + 1;  // the first table page
  EXPECT_EQ(StoreLogLine(store, "first"), LogAppendResult::NoMemory);
  EXPECT_EQ(store.LogLineCount, 0);
  ReleaseLogStore(store);
  EXPECT_EQ(store.LogTextArea, nullptr);
  EXPECT_EQ(StoreLogLine(store, "first"), LogAppendResult::Stored);
}

}  // namespace
}  // namespace tarnvik
