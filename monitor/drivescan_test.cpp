// The drive scan against a prefix whose drive map gives fixed figures.
#include "monitor/drivescan.h"

#include <gtest/gtest.h>

#include <string>

#include "host/doscalls/hostview_testing.h"

namespace tarnvik {
namespace {

class DriveScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_.Map("C: local drive_c free=100M total=1G\n"
                "D: remote " + prefix_.Dir("nas") + " free=2G total=4G\n"
                "E: removable " + prefix_.Dir("cdrom") + "\n"
                "F: pseudo " + prefix_.Dir("pipe") + "\n"
                "G: notready\n"
                "H: local " + prefix_.Dir("big") + " free=5T total=8T\n"
                "I: local " + prefix_.Dir("other") + " free=1M total=2M\n"
                "S: swap used=16M total=64M\n");
  }

  std::string Letters(const RefreshState& r, ULONG n) const {
    std::string s;
    for (ULONG i = 0; i < n; ++i) s += r.DriveTable[i].Letter;
    return s;
  }

  os2host::TestPrefix prefix_;
  RefreshState r_;
  bool excluded_[26] = {};
};

TEST_F(DriveScanTest, ListsFixedDrivesInLetterOrderWithTheirFreeSpace) {
  DriveScanOptions o;
  o.ExcludedDrives = excluded_;
  ULONG n = ScanDrives(r_, o);
  ASSERT_EQ(Letters(r_, n), "CHIS");
  EXPECT_EQ(r_.DriveTable[0].FreeBytes, 100ull << 20);
  // Past 4 GiB the figure is the real one, not a capped 32-bit product.
  EXPECT_EQ(r_.DriveTable[1].FreeBytes, 5ull << 40);
  EXPECT_EQ(r_.DriveTable[3].FreeBytes, 48ull << 20);
}

TEST_F(DriveScanTest, RemoteDrivesOnlyWhenLocalDrivesOnlyIsOffAndExcludedNever) {
  excluded_['I' - 'A'] = true;
  DriveScanOptions o;
  o.ExcludedDrives = excluded_;
  o.LocalDrivesOnly = false;
  ULONG n = ScanDrives(r_, o);
  EXPECT_EQ(Letters(r_, n), "CDHS");
  EXPECT_EQ(r_.DriveTable[1].FreeBytes, 2ull << 30);
  // An excluded drive is not even examined, so it is not marked either.
  EXPECT_FALSE(r_.DriveSkip['I' - 'A']);
}

TEST_F(DriveScanTest, EmptyDrivesWaitForAChangeOfTheDrivesRemovableOnesForARestart) {
  // A disc is in the removable drive E:.
  os2host::HostViewSetMountInfoForTests("1 0 11:0 / " + prefix_.Dir("cdrom") + " ro - iso9660 /dev/sr0 ro\n");
  DriveScanOptions o;
  ScanDrives(r_, o);
  EXPECT_TRUE(r_.DriveSkip['E' - 'A']);
  EXPECT_TRUE(r_.DriveSkip['G' - 'A']);
  EXPECT_FALSE(r_.DriveSkip['F' - 'A']);  // a pseudo drive is asked again, just never listed
  EXPECT_FALSE(r_.DriveSkip['C' - 'A']);
  ScanDrives(r_, o);  // nothing changed: still given up, and the disc is not spun up again
  EXPECT_TRUE(r_.DriveSkip['G' - 'A']);
  EXPECT_TRUE(r_.DriveSkip['E' - 'A']);

  // Once both are fixed disks, the empty drive is asked again and listed;
  // the removable one stays out for this run.
  prefix_.Map("C: local drive_c free=100M total=1G\n"
              "E: local " + prefix_.Dir("cdrom") + " free=1M total=2M\n"
              "G: local " + prefix_.Dir("g") + " free=1M total=2M\n"
              "J: local " + prefix_.Dir("j") + " free=1M total=2M\n");
  ULONG n = ScanDrives(r_, o);
  EXPECT_EQ(Letters(r_, n), "CGJ");
}

TEST_F(DriveScanTest, ADiskMountedAgainComesBackAtTheNextScan) {
  const std::string img = prefix_.Dir("img");
  const std::string mounted = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                              "2 1 7:0 / " + img + " rw - ext4 /dev/loop0 rw\n";
  prefix_.Map("C: local drive_c free=100M total=1G\n"
              "E: local " + img + " mount=/dev/loop0 free=1M total=2M\n");
  DriveScanOptions o;
  os2host::HostViewSetMountInfoForTests(mounted);
  EXPECT_EQ(Letters(r_, ScanDrives(r_, o)), "CE");
  os2host::HostViewSetMountInfoForTests("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n");
  EXPECT_EQ(Letters(r_, ScanDrives(r_, o)), "C");  // not the disk beneath the mount point
  EXPECT_TRUE(r_.DriveSkip['E' - 'A']);
  os2host::HostViewSetMountInfoForTests(mounted);
  EXPECT_EQ(Letters(r_, ScanDrives(r_, o)), "CE");
}

TEST_F(DriveScanTest, ARemoteDriveThatHangsIsPassedOverAndAskedAgain) {
  prefix_.Map("C: local drive_c free=100M total=1G\n"
              "D: remote " + prefix_.Dir("nas") + " free=2G total=4G delay=60000\n");
  DriveScanOptions o;
  o.LocalDrivesOnly = false;
  ULONG n = ScanDrives(r_, o);
  EXPECT_EQ(Letters(r_, n), "C");
  EXPECT_FALSE(r_.DriveSkip['D' - 'A']);
}

}  // namespace
}  // namespace tarnvik
