/*
 * Exercises the memory calls against real mappings: reserving, committing, decommitting, querying,
 * sharing and freeing, along with their refusals. Two helpers give two views of the same range:
 * one asks the kernel which pages are resident, the other asks DosQueryMem what the host has
 * recorded. Tests free what they allocate, because the table of objects is shared by the whole
 * process.
 */
#include "os2/bsedosmem.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <vector>

namespace {

// Must equal the page size the host rounds to, since the sizes and offsets expected below are
// multiples of it.
constexpr ULONG kPage = 4096;

// Pages of [p, p + bytes) that are backed by physical memory right now.
size_t ResidentPages(void* p, size_t bytes) {
  // mincore writes one byte for each page, counting a partial last page, so the division rounds
  // up.
  std::vector<unsigned char> v((bytes + kPage - 1) / kPage);
  // No expected count equals SIZE_MAX, so a failed mincore, for instance on an unmapped range,
  // fails the comparison in the caller.
  if (mincore(p, bytes, v.data()) != 0) return SIZE_MAX;
  size_t n = 0;
  // Only the lowest bit of each byte tells residency; the others are reserved.
  for (unsigned char c : v) n += c & 1;
  return n;
}

struct Query {
  ULONG size;
  ULONG flags;
};

// The size goes in as the length to examine and comes back as the length of the run of pages that
// share the first page's state.
Query QueryAt(void* p, ULONG size) {
  Query q{size, 0};
  EXPECT_EQ(DosQueryMem(p, &q.size, &q.flags), NO_ERROR);
  return q;
}

TEST(Memory, ReservationCostsNothingUntilPagesAreCommittedAndTouched) {
  const ULONG reserved = 10000000;
  PVOID p = nullptr;
  // Without PAG_COMMIT the access is only remembered and the pages stay inaccessible.
  ASSERT_EQ(DosAllocMem(&p, reserved, PAG_WRITE), NO_ERROR);
  ASSERT_NE(p, nullptr);
  auto* bytes = static_cast<char*>(p);
  EXPECT_EQ(ResidentPages(p, reserved), 0u);

  Query q = QueryAt(p, reserved);
  EXPECT_EQ(q.flags & PAG_COMMIT, 0u);
  EXPECT_TRUE(q.flags & PAG_BASE);
  // 10000000 / 4096 is 2441.4, so the object has 2442 pages, 10002432 bytes, and with all of them
  // reserved the run reaches its end.
  EXPECT_EQ(q.size, (reserved + kPage - 1) / kPage * kPage);  // rounded to whole pages

  for (ULONG page = 0; page < 3; ++page) {
    ASSERT_EQ(DosSetMem(bytes + page * kPage, kPage, PAG_COMMIT | PAG_WRITE), NO_ERROR);
    // Committing only changes the protection; it is this store that makes the kernel supply the
    // page counted next.
    std::memset(bytes + page * kPage, 'x', kPage);
    EXPECT_EQ(ResidentPages(p, reserved), page + 1);
  }
  q = QueryAt(p, reserved);
  // The run stops at page 3, where the state changes from committed to reserved, although far more
  // was asked for.
  EXPECT_EQ(q.size, 3 * kPage);
  EXPECT_EQ(q.flags & (PAG_COMMIT | PAG_WRITE), PAG_COMMIT | PAG_WRITE);
  q = QueryAt(bytes + 3 * kPage, reserved);
  EXPECT_EQ(q.flags & PAG_COMMIT, 0u);

  // A range that is not page-aligned commits every page it touches.
  ASSERT_EQ(DosSetMem(bytes + 5 * kPage + 100, kPage, PAG_COMMIT | PAG_WRITE), NO_ERROR);
  // The range runs from byte 20580 up to 24676, which touches pages 5 and 6; the query asks for
  // three pages and stops at page 7, still reserved.
  EXPECT_EQ(QueryAt(bytes + 5 * kPage, 3 * kPage).size, 2 * kPage);

  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
  EXPECT_EQ(QueryAt(p, kPage).flags, PAG_FREE);
}

TEST(Memory, DecommittedPagesAreReleasedAndComeBackZeroed) {
  PVOID p = nullptr;
  ASSERT_EQ(DosAllocMem(&p, 4 * kPage, PAG_READ | PAG_WRITE | PAG_COMMIT), NO_ERROR);
  auto* bytes = static_cast<char*>(p);
  std::memset(bytes, 'x', 4 * kPage);
  EXPECT_EQ(ResidentPages(p, 4 * kPage), 4u);

  // Takes out the two middle pages, so pages 0 and 3 stay resident.
  ASSERT_EQ(DosSetMem(bytes + kPage, 2 * kPage, PAG_DECOMMIT), NO_ERROR);
  EXPECT_EQ(ResidentPages(p, 4 * kPage), 2u);
  ASSERT_EQ(DosSetMem(bytes + kPage, kPage, PAG_COMMIT | PAG_DEFAULT), NO_ERROR);
  // Changing the protection alone would have kept the old 'x'; a zero shows that the contents were
  // dropped at decommit.
  EXPECT_EQ(bytes[kPage], 0);
  EXPECT_EQ(bytes[0], 'x');
  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
}

TEST(Memory, DefaultAccessIsTheOneGivenAtAllocation) {
  PVOID p = nullptr;
  ASSERT_EQ(DosAllocMem(&p, 2 * kPage, PAG_READ), NO_ERROR);
  ASSERT_EQ(DosSetMem(p, kPage, PAG_COMMIT | PAG_DEFAULT), NO_ERROR);
  // The mask leaves out PAG_BASE, which the query also sets because p is the start of the object.
  EXPECT_EQ(QueryAt(p, kPage).flags & (fPERM | PAG_COMMIT), PAG_READ | PAG_COMMIT);
  // The volatile access keeps the compiler from dropping the load, which would fault if the
  // default had not made the page readable.
  EXPECT_EQ(*static_cast<volatile char*>(p), 0);
  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
}

TEST(MemoryDeathTest, UncommittedPagesAreNotAccessible) {
  // In this style the child starts the test binary afresh and runs this test from its beginning,
  // so it makes its own allocation before it dies.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PVOID p = nullptr;
  ASSERT_EQ(DosAllocMem(&p, 2 * kPage, PAG_WRITE), NO_ERROR);
  ASSERT_EQ(DosSetMem(p, kPage, PAG_COMMIT | PAG_WRITE), NO_ERROR);
  static_cast<volatile char*>(p)[kPage - 1] = 1;  // the committed page is fine
  // The first byte of the second page, right after the store above, is still PROT_NONE.
  EXPECT_DEATH(static_cast<volatile char*>(p)[kPage] = 1, "");
  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
}

TEST(Memory, CallsOnMemoryTheHostDidNotHandOutAreRefused) {
  PVOID p = nullptr;
  ASSERT_EQ(DosAllocMem(&p, 3 * kPage, PAG_WRITE), NO_ERROR);
  auto* bytes = static_cast<char*>(p);
  char onStack[16];

  struct Case {
    const char* what;
    APIRET got;
    APIRET want;
  };
  // The calls run in the order listed while the array is initialised, and the loop below only
  // compares results. As each is refused without changing a page, later rows still find three
  // reserved pages. The row past the end asks for pages 2 and 3 of an object whose last page is 2.
  const Case cases[] = {
      {"set on unallocated memory", DosSetMem(onStack, kPage, PAG_COMMIT | PAG_WRITE), ERROR_INVALID_ADDRESS},
      {"set past the object's end", DosSetMem(bytes + 2 * kPage, 2 * kPage, PAG_COMMIT | PAG_WRITE),
       ERROR_INVALID_ADDRESS},
      {"free of an interior address", DosFreeMem(bytes + kPage), ERROR_INVALID_ADDRESS},
      {"free of unallocated memory", DosFreeMem(onStack), ERROR_INVALID_ADDRESS},
      {"decommit of a reserved page", DosSetMem(p, kPage, PAG_DECOMMIT), ERROR_ACCESS_DENIED},
      {"access change of a reserved page", DosSetMem(p, kPage, PAG_READ), ERROR_ACCESS_DENIED},
      {"commit and decommit at once", DosSetMem(p, kPage, PAG_COMMIT | PAG_DECOMMIT), ERROR_INVALID_PARAMETER},
      {"commit without access", DosSetMem(p, kPage, PAG_COMMIT), ERROR_INVALID_PARAMETER},
      {"set of zero bytes", DosSetMem(p, 0, PAG_COMMIT | PAG_WRITE), ERROR_INVALID_PARAMETER},
      {"unknown flag", DosSetMem(p, kPage, PAG_COMMIT | PAG_WRITE | 0x80000000UL), ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

  ASSERT_EQ(DosSetMem(p, kPage, PAG_COMMIT | PAG_WRITE), NO_ERROR);
  // DosSetMem checks the state of the whole range before it changes anything, so the committed
  // page 0 also keeps page 1 from being committed.
  EXPECT_EQ(DosSetMem(p, 2 * kPage, PAG_COMMIT | PAG_WRITE), ERROR_ACCESS_DENIED)
      << "a range holding a committed page";
  EXPECT_EQ(QueryAt(bytes + kPage, kPage).flags & PAG_COMMIT, 0u) << "a refused commit commits nothing";

  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
  EXPECT_EQ(DosFreeMem(p), ERROR_INVALID_ADDRESS) << "second free";
  EXPECT_EQ(DosSetMem(p, kPage, PAG_DECOMMIT), ERROR_INVALID_ADDRESS) << "set after free";
}

TEST(Memory, AllocationArgumentsAreChecked) {
  PVOID p = nullptr;
  EXPECT_EQ(DosAllocMem(&p, 0, PAG_WRITE), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosAllocMem(&p, kPage, PAG_COMMIT), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosAllocMem(&p, kPage, PAG_WRITE | PAG_DECOMMIT), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosAllocMem(nullptr, kPage, PAG_WRITE), ERROR_INVALID_PARAMETER);
  // The sharing flags are accepted only by DosAllocSharedMem.
  EXPECT_EQ(DosAllocMem(&p, kPage, PAG_WRITE | OBJ_GIVEABLE), ERROR_INVALID_PARAMETER);
  // The caller's pointer is written only on success.
  EXPECT_EQ(p, nullptr);
}

TEST(Memory, UnnamedSharedObjectsCanBeGivenOrGotAsTheirFlagsAllow) {
  PVOID shared = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&shared, nullptr, 100, PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE), NO_ERROR);
  std::strcpy(static_cast<char*>(shared), "clipboard text");
  EXPECT_TRUE(QueryAt(shared, kPage).flags & PAG_SHARED);
  // The host ignores the process id, so 1 is as good as another; the object's flags decide.
  EXPECT_EQ(DosGiveSharedMem(shared, 1, PAG_READ), NO_ERROR);
  EXPECT_EQ(DosGetSharedMem(shared, PAG_READ), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosGiveSharedMem(shared, 1, 0), ERROR_INVALID_PARAMETER);
  EXPECT_STREQ(static_cast<char*>(shared), "clipboard text");

  PVOID priv = nullptr;
  ASSERT_EQ(DosAllocMem(&priv, kPage, PAG_COMMIT | PAG_WRITE), NO_ERROR);
  // A private object is answered like an unknown address, before its flags are looked at.
  EXPECT_EQ(DosGiveSharedMem(priv, 1, PAG_READ), ERROR_INVALID_ADDRESS);

  PVOID none = nullptr;
  EXPECT_EQ(DosAllocSharedMem(&none, nullptr, 100, PAG_COMMIT | PAG_WRITE), ERROR_INVALID_PARAMETER);
  // The name alone causes this refusal: the flags would do for an unnamed object.
  EXPECT_EQ(DosAllocSharedMem(&none, "\\SHAREMEM\\X", 100, PAG_COMMIT | PAG_WRITE | OBJ_GETTABLE),
            ERROR_NOT_SUPPORTED);

  EXPECT_EQ(DosFreeMem(shared), NO_ERROR);
  EXPECT_EQ(DosFreeMem(priv), NO_ERROR);
}

}  // namespace
