// The calls of the drive scan and the free-space query, as the monitor makes them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "bsedosfile.h"
#include "host/doscalls/hostview_testing.h"
#include "host/doscalls/swap.h"

namespace os2host {
namespace {

struct Attach {
  APIRET rc = 0;
  USHORT type = 0;
  std::string name, fsd;
};
Attach QueryAttach(const char* drive) {
  alignas(8) BYTE buf[1024];
  ULONG cb = sizeof buf;
  auto* q = reinterpret_cast<PFSQBUFFER2>(buf);
  Attach a;
  a.rc = DosQueryFSAttach(drive, 0, FSAIL_QUERYNAME, q, &cb);
  if (a.rc == NO_ERROR) {
    a.type = q->iType;
    a.name = reinterpret_cast<const char*>(q->szName);
    a.fsd = reinterpret_cast<const char*>(q->szName + q->cbName + 1);
  }
  return a;
}

// The drive scan's removable question: open for direct access, IOCtl, close.
APIRET AskRemovable(const char* drive, BYTE* answer) {
  HFILE h = 0;
  ULONG action = 0;
  APIRET rc = DosOpen(drive, &h, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_FLAGS_DASD | OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYNONE |
                          OPEN_ACCESS_READONLY,
                      nullptr);
  if (rc) return rc;
  BYTE param = 0;
  ULONG cbp = 1, cbd = 1;
  rc = DosDevIOCtl(h, IOCTL_DISK, DSK_BLOCKREMOVABLE, &param, 1, &cbp, answer, 1, &cbd);
  EXPECT_EQ(DosClose(h), NO_ERROR);
  return rc;
}

uint64_t Free32(const FSALLOCATE& a) {
  return static_cast<uint64_t>(a.cUnitAvail) * a.cSectorUnit * a.cbSector;
}

class Drives : public ::testing::Test {
 protected:
  void SetUp() override {
    usb_ = t_.Dir("usb");
    nas_ = t_.Dir("nas");
    t_.Map("C: local drive_c\n"
           "D: local / free=123456 total=1000000\n"
           "E: remote " + nas_ + "\n"
           "F: removable " + usb_ + "\n"
           "G: removable " + t_.Dir("empty_slot") + "\n"
           "H: notready\n"
           "I: local " + t_.root() + "/gone\n"
           "P: pseudo\n"
           "S: swap used=1M total=4M\n");
    // The USB stick is mounted, the other slot is empty.
    HostViewSetMountInfoForTests("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                 "2 1 8:17 / " + usb_ + " rw - vfat /dev/sdb1 rw\n");
  }
  TestPrefix t_;
  std::string usb_, nas_;
};

TEST_F(Drives, AttachmentTypes) {
  struct Case {
    const char* drive;
    APIRET rc;
    USHORT type;
    const char* fsd;
  } cases[] = {
      {"C:", NO_ERROR, FSAT_LOCALDRV, "EXT4"},   // the prefix lies on the ext4 root here
      {"d:", NO_ERROR, FSAT_LOCALDRV, "EXT4"},
      {"E:", NO_ERROR, FSAT_REMOTEDRV, "EXT4"},  // a test directory standing in for a share
      {"F:", NO_ERROR, FSAT_LOCALDRV, "VFAT"},
      {"G:", ERROR_NOT_READY, 0, ""},            // no medium
      {"H:", ERROR_NOT_READY, 0, ""},
      {"I:", ERROR_NOT_READY, 0, ""},            // directory missing: unmounted
      {"P:", NO_ERROR, FSAT_PSEUDODEV, "PSEUDO"},
      {"S:", NO_ERROR, FSAT_LOCALDRV, "SWAP"},
      {"Q:", ERROR_INVALID_DRIVE, 0, ""},        // not in the map at all
      {"A:", ERROR_INVALID_DRIVE, 0, ""},
      {"C", ERROR_INVALID_DRIVE, 0, ""},
      {"C:\\", ERROR_INVALID_DRIVE, 0, ""},
      // The characters next to the letters, in either case, are no drives.
      {"@:", ERROR_INVALID_DRIVE, 0, ""},
      {"[:", ERROR_INVALID_DRIVE, 0, ""},
      {"`:", ERROR_INVALID_DRIVE, 0, ""},
      {"{:", ERROR_INVALID_DRIVE, 0, ""},
      {"\xC3:", ERROR_INVALID_DRIVE, 0, ""},
  };
  for (const auto& c : cases) {
    Attach a = QueryAttach(c.drive);
    EXPECT_EQ(a.rc, c.rc) << c.drive;
    if (c.rc != NO_ERROR || a.rc != NO_ERROR) continue;
    EXPECT_EQ(a.type, c.type) << c.drive;
    EXPECT_EQ(a.fsd, c.fsd) << c.drive;
    EXPECT_EQ(a.name.size(), 2u);
    EXPECT_EQ(a.name[0], std::toupper(c.drive[0]));
  }
}

// The name is kept between refreshes, but follows the drive to another
// mount and the mount to another file system.
TEST_F(Drives, FileSystemNameFollowsTheMapAndTheMounts) {
  ASSERT_EQ(QueryAttach("F:").fsd, "VFAT");
  ASSERT_EQ(QueryAttach("D:").fsd, "EXT4");
  HostViewSetMountInfoForTests("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                               "2 1 8:17 / " + usb_ + " rw - fuse.exfat /dev/sdb1 rw\n");
  EXPECT_EQ(QueryAttach("F:").fsd, "EXFAT");
  t_.Map("C: local drive_c\nD: local " + usb_ + "\nF: removable " + t_.Dir("other") + "\n");
  EXPECT_EQ(QueryAttach("D:").fsd, "EXFAT");
  EXPECT_EQ(QueryAttach("F:").rc, ERROR_NOT_READY);  // nothing mounted there
}

// A buffer too small is told the size; one of exactly that size gets the
// whole record and not a byte more.
TEST_F(Drives, AttachmentBufferTooSmallSaysHowMuchIsNeeded) {
  alignas(8) BYTE buf[64];
  std::memset(buf, 0xEE, sizeof buf);
  ULONG cb = 8;
  EXPECT_EQ(DosQueryFSAttach("C:", 0, FSAIL_QUERYNAME, reinterpret_cast<PFSQBUFFER2>(buf), &cb),
            ERROR_BUFFER_OVERFLOW);
  const ULONG need = cb;
  EXPECT_EQ(need, offsetof(FSQBUFFER2, szName) + 3 + 4 + 1 + 1) << "\"C:\", \"EXT4\" and no attach data";
  EXPECT_EQ(buf[0], 0xEE) << "nothing written";
  ASSERT_EQ(DosQueryFSAttach("C:", 0, FSAIL_QUERYNAME, reinterpret_cast<PFSQBUFFER2>(buf), &cb), NO_ERROR);
  EXPECT_EQ(cb, need);
  const auto* q = reinterpret_cast<const FSQBUFFER2*>(buf);
  EXPECT_STREQ(reinterpret_cast<const char*>(q->szName), "C:");
  EXPECT_STREQ(reinterpret_cast<const char*>(q->szName + q->cbName + 1), "EXT4");
  EXPECT_EQ(q->cbFSAData, 0);
  EXPECT_EQ(buf[need], 0xEE) << "written past the length given";
  EXPECT_EQ(DosQueryFSAttach("C:", 0, FSAIL_DEVNUMBER, reinterpret_cast<PFSQBUFFER2>(buf), &cb),
            ERROR_INVALID_LEVEL);
}

TEST_F(Drives, RemovableAnswerOfTheDiskIoctl) {
  BYTE answer = 7;
  ASSERT_EQ(AskRemovable("C:", &answer), NO_ERROR);
  EXPECT_EQ(answer, 1);  // fixed
  ASSERT_EQ(AskRemovable("f:", &answer), NO_ERROR);
  EXPECT_EQ(answer, 0);  // removable
  ASSERT_EQ(AskRemovable("S:", &answer), NO_ERROR);
  EXPECT_EQ(answer, 1);  // the swap drive is listed like a fixed disk
  EXPECT_EQ(AskRemovable("H:", &answer), ERROR_NOT_READY);
  EXPECT_EQ(AskRemovable("Q:", &answer), ERROR_INVALID_DRIVE);
  EXPECT_EQ(AskRemovable("C:\\", &answer), ERROR_INVALID_NAME);
}

// What the drive scan asks about a drive right after its attachment holds
// for the drive as the view saw it then, and only until the view looks
// again: a change of the map between the attachment and the open or the
// space query is what they answer.
TEST_F(Drives, WhatFollowsAnAttachmentIsTheMapsAtTheLastLook) {
  const std::string dir = t_.Dir("disk");
  t_.Map("C: local drive_c\nD: local " + dir + " free=1000 total=5000\n");
  ASSERT_EQ(QueryAttach("D:").rc, NO_ERROR);
  t_.Map("C: local drive_c\nD: removable " + dir + " free=2000 total=5000\n");
  HostViewSetMountInfoForTests("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                               "2 1 8:17 / " + dir + " rw - vfat /dev/sdb1 rw\n");
  BYTE answer = 7;
  ASSERT_EQ(AskRemovable("D:", &answer), NO_ERROR);
  EXPECT_EQ(answer, 0) << "removable since the map changed";
  ASSERT_EQ(QueryAttach("D:").rc, NO_ERROR);
  t_.Map("C: local drive_c\nD: removable " + dir + " free=3000 total=5000\n");
  FSALLOCATE a;
  ASSERT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &a, sizeof a), NO_ERROR);
  EXPECT_EQ(Free32(a), 3000u);
  // Another drive's questions never take what was found for this one.
  ASSERT_EQ(QueryAttach("D:").rc, NO_ERROR);
  ASSERT_EQ(AskRemovable("C:", &answer), NO_ERROR);
  EXPECT_EQ(answer, 1);
  ASSERT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &a, sizeof a), NO_ERROR);
  EXPECT_NE(Free32(a), 3000u);
  ASSERT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &a, sizeof a), NO_ERROR);
  EXPECT_EQ(Free32(a), 3000u);
}

// Drives opened for direct access each hold a slot until closed; with every
// slot taken an open fails until one is closed, and a handle once closed
// stays an error even when its slot is taken again.
TEST_F(Drives, DriveHandlesAreFreedWhenClosedAndNeverComeBack) {
  auto open = [](HFILE* h) {
    ULONG action = 0;
    return DosOpen("C:", h, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                   OPEN_FLAGS_DASD | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr);
  };
  std::vector<HFILE> held;
  for (HFILE h = 0; open(&h) == NO_ERROR && held.size() < 1000;) held.push_back(h);
  ASSERT_GE(held.size(), 20u) << "the drive scan needs one at a time, other programs a few";
  ASSERT_LT(held.size(), 1000u);
  std::vector<HFILE> sorted = held;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "two drives with one handle";
  HFILE h = 0;
  EXPECT_EQ(open(&h), ERROR_TOO_MANY_OPEN_FILES);
  const HFILE closed = held[held.size() / 2];
  ASSERT_EQ(DosClose(closed), NO_ERROR);
  ASSERT_EQ(open(&h), NO_ERROR);
  EXPECT_NE(h, closed);
  BYTE param = 0, data = 0;
  ULONG cbp = 1, cbd = 1;
  EXPECT_EQ(DosDevIOCtl(closed, IOCTL_DISK, DSK_BLOCKREMOVABLE, &param, 1, &cbp, &data, 1, &cbd),
            ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosClose(closed), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosDevIOCtl(h, IOCTL_DISK, DSK_BLOCKREMOVABLE, &param, 1, &cbp, &data, 1, &cbd), NO_ERROR);
  EXPECT_EQ(data, 1);
  held[held.size() / 2] = h;
  for (HFILE d : held) EXPECT_EQ(DosClose(d), NO_ERROR);
  // A file is no drive, and a drive's handle no file.
  ULONG action = 0;
  HFILE file = 0;
  ASSERT_EQ(DosOpen("C:\\CONFIG.SYS", &file, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr),
            NO_ERROR);
  EXPECT_EQ(DosDevIOCtl(file, IOCTL_DISK, DSK_BLOCKREMOVABLE, &param, 1, &cbp, &data, 1, &cbd),
            ERROR_INVALID_FUNCTION);
  EXPECT_EQ(DosClose(file), NO_ERROR);
}

// Threads open, ask and close drives at once, as several programs' drive
// scans would: each handle answers for the drive it was opened on, and is
// closed once and only once, while others take and free the slots.
TEST_F(Drives, DriveHandlesOfThreadsAtOnceKeepTheirOwnDrives) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 6; ++w)
    workers.emplace_back([&, w] {
      const bool removable = w % 2 != 0;  // F: holds a mounted stick, C: is a fixed disk
      HFILE h = 0;
      ULONG action = 0;
      BYTE param = 0, data = 0;
      ULONG cbp = 1, cbd = 1;
      for (int round = 0; round < 3000; ++round) {
        if (DosOpen(removable ? "F:" : "C:", &h, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_FLAGS_DASD | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr) != NO_ERROR ||
            DosDevIOCtl(h, IOCTL_DISK, DSK_BLOCKREMOVABLE, &param, 1, &cbp, &data, 1, &cbd) != NO_ERROR ||
            data != (removable ? 0 : 1) || DosClose(h) != NO_ERROR || DosClose(h) != ERROR_INVALID_HANDLE)
          ++wrong;
      }
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(Drives, IoctlRefusesWhatIsNotADriveQuestion) {
  HFILE h = 0;
  ULONG action = 0;
  ASSERT_EQ(DosOpen("C:", &h, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_FLAGS_DASD | OPEN_SHARE_DENYNONE, nullptr),
            NO_ERROR);
  BYTE param = 0, data = 0;
  ULONG cbp = 1, cbd = 1;
  EXPECT_EQ(DosDevIOCtl(h, 5, DSK_BLOCKREMOVABLE, &param, 1, &cbp, &data, 1, &cbd), ERROR_INVALID_CATEGORY);
  EXPECT_EQ(DosDevIOCtl(h, IOCTL_DISK, 0x63, &param, 1, &cbp, &data, 1, &cbd), ERROR_INVALID_FUNCTION);
  EXPECT_EQ(DosDevIOCtl(h, IOCTL_DISK, DSK_BLOCKREMOVABLE, &param, 1, &cbp, nullptr, 0, &cbd),
            ERROR_INVALID_PARAMETER);
  ULONG got = 0;
  EXPECT_EQ(DosRead(h, &data, 1, &got), ERROR_NOT_SUPPORTED);  // no raw sectors
  EXPECT_EQ(DosClose(h), NO_ERROR);
  EXPECT_EQ(DosDevIOCtl(h, IOCTL_DISK, DSK_BLOCKREMOVABLE, &param, 1, &cbp, &data, 1, &cbd),
            ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosClose(h), ERROR_INVALID_HANDLE);
}

TEST_F(Drives, FreeSpaceFromFixturesAndTheSwap) {
  FSALLOCATE a;
  static_assert(sizeof(FSALLOCATE) == 18);
  ASSERT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &a, sizeof a), NO_ERROR);  // D:
  EXPECT_EQ(Free32(a), 123456u);
  EXPECT_EQ(static_cast<uint64_t>(a.cUnit) * a.cSectorUnit * a.cbSector, 1000000u);

  ASSERT_EQ(DosQueryFSInfo(19, FSIL_ALLOC, &a, sizeof a), NO_ERROR);  // S:
  EXPECT_EQ(Free32(a), 3u << 20);
  EXPECT_EQ(static_cast<uint64_t>(a.cUnit) * a.cSectorUnit * a.cbSector, 4u << 20);

  HostViewSetFree('D', 777);
  ASSERT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &a, sizeof a), NO_ERROR);
  EXPECT_EQ(Free32(a), 777u);
  HostViewSetSwap(4u << 20, std::nullopt);  // all of it in use
  ASSERT_EQ(DosQueryFSInfo(19, FSIL_ALLOC, &a, sizeof a), NO_ERROR);
  EXPECT_EQ(Free32(a), 0u);
}

// The map's fixed figures and a fixture over a measured drive give the same
// figures to a space query alone and to one right after the drive's
// attachment query (which takes that query's look at the file system).
TEST_F(Drives, FixedFiguresOverAMeasuredDriveAreTheSameAloneAndAfterTheAttachment) {
  struct Case {
    uint64_t fixture;  // 0: none
    uint64_t free, total;
  } cases[] = {
      {0, 123456, 1000000},        // the map's figures alone
      {777, 777, 1000000},         // a fixture below the map's total
      {5000000, 5000000, 5000000}, // above it: the total grows with it
  };
  for (const Case& c : cases) {
    if (c.fixture) HostViewSetFree('D', c.fixture);
    for (bool after_attach : {false, true}) {
      SCOPED_TRACE(testing::Message() << "fixture " << c.fixture << (after_attach ? ", after the attachment" : ""));
      HostViewRecheckForTests();
      if (after_attach) {
        ASSERT_EQ(QueryAttach("D:").rc, NO_ERROR);
      }
      FSALLOCATEL l;
      ASSERT_EQ(DosQueryFSInfo(4, FSIL_ALLOCL, &l, sizeof l), NO_ERROR);
      EXPECT_EQ(l.cUnitAvail * l.cSectorUnit * l.cbSector, c.free);
      EXPECT_EQ(l.cUnit * l.cSectorUnit * l.cbSector, c.total);
    }
  }
}

TEST_F(Drives, FreeSpaceOfARealDirectoryIsItsFileSystems) {
  FSALLOCATE a;
  ASSERT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &a, sizeof a), NO_ERROR);  // C:
  FSALLOCATEL l;
  ASSERT_EQ(DosQueryFSInfo(3, FSIL_ALLOCL, &l, sizeof l), NO_ERROR);
  uint64_t total = l.cUnit * l.cSectorUnit * l.cbSector;
  EXPECT_GT(total, 0u);
  uint64_t free64 = l.cUnitAvail * l.cSectorUnit * l.cbSector;
  EXPECT_EQ(Free32(a), std::min<uint64_t>(free64, 0xFFFFFFFFu));
}

uint64_t FreeBytes(ULONG drive) {
  FSALLOCATEL l;
  if (DosQueryFSInfo(drive, FSIL_ALLOCL, &l, sizeof l) != NO_ERROR) return 0;
  return l.cUnitAvail * l.cSectorUnit * l.cbSector;
}

// A figure asked for after a write shows it: alone, and as the drive scan
// asks, after the attachment (whose look at the drive the space query may
// take), within one change-check window and without one.
TEST_F(Drives, FreeSpaceIsTrueAfterAWrite) {
  const std::string file = t_.prefix() + "/drive_c/FILL.DAT";
  constexpr uint64_t kBytes = 64u << 20;
  constexpr uint64_t kSeen = kBytes / 2;  // other programs share the file system
  bool seen = false;
  for (int attempt = 0; attempt < 3 && !seen; ++attempt) {
    std::filesystem::remove(file);
    ASSERT_EQ(QueryAttach("C:").rc, NO_ERROR);
    const uint64_t before = FreeBytes(3);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::posix_fallocate(fd, 0, static_cast<off_t>(kBytes)), 0);
    ::fsync(fd);
    ::close(fd);
    const uint64_t alone = FreeBytes(3);
    ASSERT_EQ(QueryAttach("C:").rc, NO_ERROR);
    const uint64_t scanned = FreeBytes(3);
    seen = before >= alone + kSeen && before >= scanned + kSeen;
  }
  std::filesystem::remove(file);
  EXPECT_TRUE(seen) << "a write of 64 MiB did not show in the free space";
}

// Nothing in the map or the mounts changes when a drive's directory goes:
// the next call finds it not ready all the same, and the one after it comes
// back finds it again.
TEST_F(Drives, ADirectoryGoneIsNotReadyAtTheNextCallAndBackWhenItReturns) {
  t_.Map("C: local drive_c\nD: local " + t_.Dir("disk") + "\n");
  FSALLOCATE a;
  ASSERT_EQ(QueryAttach("D:").rc, NO_ERROR);
  ASSERT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &a, sizeof a), NO_ERROR);
  std::filesystem::remove(t_.root() + "/disk");
  EXPECT_EQ(QueryAttach("D:").rc, ERROR_NOT_READY);
  EXPECT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &a, sizeof a), ERROR_NOT_READY);
  t_.Dir("disk");
  EXPECT_EQ(QueryAttach("D:").rc, NO_ERROR);
  EXPECT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &a, sizeof a), NO_ERROR);
}

// Workers ask about drives while the map changes under them, as drives that
// may hang are asked: every answer is one that the map before or after a
// change gives, and the drive handles of the threads never mix.
TEST(DrivesFromWorkers, EveryAnswerIsTheMapsBeforeOrAfterAChange) {
  TestPrefix t;
  const std::string dir = t.Dir("d");
  const std::string before = "C: local drive_c\nD: local " + dir + " free=1000 total=5000\n";
  const std::string after = "C: local drive_c\nD: notready\nE: local " + dir + " free=2000 total=5000\n";
  t.Map(before);
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0}, rounds{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&] {
      while (!stop) {
        const Attach d = QueryAttach("D:");
        if (d.rc == NO_ERROR ? d.type != FSAT_LOCALDRV : d.rc != ERROR_NOT_READY) ++wrong;
        FSALLOCATE a;
        const APIRET d_space = DosQueryFSInfo(4, FSIL_ALLOC, &a, sizeof a);
        if (d_space == NO_ERROR ? Free32(a) != 1000 : d_space != ERROR_NOT_READY) ++wrong;
        const APIRET e_space = DosQueryFSInfo(5, FSIL_ALLOC, &a, sizeof a);
        if (e_space == NO_ERROR ? Free32(a) != 2000 : e_space != ERROR_INVALID_DRIVE) ++wrong;
        BYTE answer = 7;
        const APIRET e_removable = AskRemovable("E:", &answer);
        if (e_removable == NO_ERROR ? answer != 1 : e_removable != ERROR_INVALID_DRIVE) ++wrong;
        ++rounds;
      }
    });
  for (int change = 0; change < 200; ++change) {
    t.Map(change % 2 ? before : after);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  stop = true;
  for (auto& w : workers) w.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(rounds.load(), 0);
}

TEST_F(Drives, FreeSpaceErrors) {
  FSALLOCATE a;
  EXPECT_EQ(DosQueryFSInfo(8, FSIL_ALLOC, &a, sizeof a), ERROR_NOT_READY);   // H:
  EXPECT_EQ(DosQueryFSInfo(7, FSIL_ALLOC, &a, sizeof a), ERROR_NOT_READY);   // G: no medium
  EXPECT_EQ(DosQueryFSInfo(17, FSIL_ALLOC, &a, sizeof a), ERROR_INVALID_DRIVE);  // Q:
  EXPECT_EQ(DosQueryFSInfo(27, FSIL_ALLOC, &a, sizeof a), ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &a, 10), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQueryFSInfo(3, 99, &a, sizeof a), ERROR_INVALID_LEVEL);
}

TEST_F(Drives, LargeDrivesSaturateTheThirtyTwoBitRecord) {
  // Wrapping around would turn 8 GiB free into 0 and raise the low-space alarm for good.
  t_.Map("C: local drive_c\nD: local / free=8G total=16G\nE: local / free=3G total=16G\n");
  FSALLOCATE a;
  ASSERT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &a, sizeof a), NO_ERROR);
  EXPECT_EQ(static_cast<ULONG>(a.cUnitAvail * a.cSectorUnit * a.cbSector), 0xFFFFFFFFu);
  ASSERT_EQ(DosQueryFSInfo(5, FSIL_ALLOC, &a, sizeof a), NO_ERROR);
  EXPECT_EQ(static_cast<ULONG>(a.cUnitAvail * a.cSectorUnit * a.cbSector), 3u << 30);
  FSALLOCATEL l;
  ASSERT_EQ(DosQueryFSInfo(4, FSIL_ALLOCL, &l, sizeof l), NO_ERROR);
  EXPECT_EQ(l.cUnitAvail * l.cSectorUnit * l.cbSector, 8ull << 30);
  EXPECT_EQ(l.cUnit * l.cSectorUnit * l.cbSector, 16ull << 30);
}

// /proc/swaps as the kernel writes it: KiB, blanks in names as \040.
const char kNoSwap[] = "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n";
const char kOneArea[] =
    "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n"
    "/swap\\040file                           file\t\t262140\t\t65536\t\t-2\n";
const char kTwoAreas[] =
    "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n"
    "/swap\\040file                           file\t\t262140\t\t65536\t\t-2\n"
    "/dev/nvme0n1p3                          partition\t6291452\t\t1024\t\t-3\n";

TEST(SwapDrive, FollowsTheSwapAreasAtEveryQueryAndAlwaysAnswers) {
  TestPrefix t;
  const std::string home = t.Dir("home");
  const char* old_home = std::getenv("HOME");
  std::string saved = old_home ? old_home : "";
  ::setenv("HOME", home.c_str(), 1);
  t.Map("C: local drive_c\nS: swap\n");

  struct FsFigures {
    uint64_t total, free;
  };
  auto home_fs = [&] {
    struct statvfs sv;
    EXPECT_EQ(::statvfs(home.c_str(), &sv), 0);
    return FsFigures{uint64_t{sv.f_blocks} * sv.f_frsize, uint64_t{sv.f_bavail} * sv.f_frsize};
  };
  struct Step {
    const char* swaps;
    uint64_t used, total;  // total 0: no swap, so the figures of the home's file system
  } steps[] = {
      {kNoSwap, 0, 0},                                          // a machine without swap
      {kOneArea, 65536ull << 10, 262140ull << 10},              // swapon
      {kTwoAreas, 66560ull << 10, 6553592ull << 10},            // a second area: summed, past 4 GiB
      {kOneArea, 65536ull << 10, 262140ull << 10},              // swapoff of the partition
      {kNoSwap, 0, 0},                                          // the last area goes
  };
  for (const auto& step : steps) {
    HostViewSetProcSwapsForTests(step.swaps);
    HDIR h = HDIR_SYSTEM;
    FILEFINDBUF3L f;
    ULONG count = 1;
    ASSERT_EQ(DosFindFirst("S:\\SWAPPER.DAT", &h, FILE_NORMAL, &f, sizeof f, &count, FIL_STANDARDL), NO_ERROR);
    DosFindClose(h);
    EXPECT_EQ(static_cast<uint64_t>(f.cbFile), step.used) << step.swaps;
    // Never "not ready": the monitor would keep the last figure, or give the
    // drive up for the rest of its run.
    Attach a = QueryAttach("S:");
    EXPECT_EQ(a.rc, NO_ERROR) << step.swaps;
    EXPECT_EQ(a.type, FSAT_LOCALDRV);
    FSALLOCATEL l;
    FsFigures before = home_fs();
    ASSERT_EQ(DosQueryFSInfo(19, FSIL_ALLOCL, &l, sizeof l), NO_ERROR) << step.swaps;
    FsFigures after = home_fs();
    uint64_t total = l.cUnit * l.cSectorUnit * l.cbSector, free = l.cUnitAvail * l.cSectorUnit * l.cbSector;
    if (step.total) {
      EXPECT_EQ(total, step.total) << step.swaps;
      EXPECT_EQ(free, step.total - step.used) << step.swaps;
    } else {
      // Where a swap file would go; others write to that disk meanwhile.
      EXPECT_EQ(total, before.total);
      EXPECT_GE(free, std::min(before.free, after.free) - std::min<uint64_t>(before.free, 64 << 20));
      EXPECT_LE(free, std::max(before.free, after.free) + (64 << 20));
      EXPECT_GT(free, 0u);
    }
  }
  ::setenv("HOME", saved.c_str(), 1);
}

TEST(SwapDrive, ProcSwapsParser) {
  EXPECT_EQ(ParseProcSwaps(kNoSwap)->total, 0u);
  EXPECT_EQ(ParseProcSwaps(kTwoAreas)->used, 66560ull << 10);
  EXPECT_EQ(ParseProcSwaps(""), std::nullopt);
  EXPECT_EQ(ParseProcSwaps("garbage\n"), std::nullopt);
  EXPECT_EQ(ParseProcSwaps("Filename Type Size Used Priority\n/s file lots 0 -2\n"), std::nullopt);
}

TEST(SysInfo, BootDriveAndRanges) {
  ULONG v[QSV_MAX] = {};
  ASSERT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, v, sizeof(ULONG)), NO_ERROR);
  EXPECT_EQ(v[0], 3u);
  ASSERT_EQ(DosQuerySysInfo(1, QSV_MAX, v, sizeof v), NO_ERROR);
  EXPECT_EQ(v[QSV_MAX_PATH_LENGTH - 1], 260u);
  EXPECT_EQ(v[QSV_BOOT_DRIVE - 1], 3u);
  EXPECT_EQ(v[QSV_VERSION_MAJOR - 1], 20u);
  EXPECT_GT(v[QSV_PAGE_SIZE - 1], 0u);
  EXPECT_GT(v[QSV_TOTPHYSMEM - 1], 0u);
  EXPECT_EQ(DosQuerySysInfo(5, 6, v, sizeof(ULONG)), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQuerySysInfo(0, 5, v, sizeof v), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQuerySysInfo(6, 5, v, sizeof v), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQuerySysInfo(1, QSV_MAX + 1, v, sizeof v + 4), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace os2host
