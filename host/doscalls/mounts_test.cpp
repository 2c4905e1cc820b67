/*
 * Checks the path from mount text to drive letters with literal snippets and a fake probe, so most
 * results do not depend on the machine. The cases cover parsing, letter order, the swap letter,
 * stacked and single-file mounts, and classification by type. Only the last test reads the real
 * mount table, and so needs a running Linux system.
 */
#include "host/doscalls/mounts.h"

#include <gtest/gtest.h>

#include <set>

namespace os2host {
namespace {

// A laptop: root and home on one NVMe disk (home a bind mount too), a USB
// stick, a DVD, an NFS share, an SSHFS mount, and the usual pseudo file systems.
const char kMountInfo[] =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "23 28 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
    "24 28 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw\n"
    "26 24 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
    "28 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
    "29 28 259:3 / /home rw,relatime shared:2 - ext4 /dev/nvme0n1p3 rw\n"
    "30 28 259:3 /ann /srv/ann rw,relatime shared:2 - ext4 /dev/nvme0n1p3 rw\n"
    "31 28 8:17 / /media/usb\\040stick rw,nosuid - vfat /dev/sdb1 rw\n"
    "32 28 11:0 / /media/dvd ro - iso9660 /dev/sr0 ro\n"
    "33 28 0:50 / /mnt/nas rw - nfs4 nas:/export rw\n"
    "34 28 0:51 / /mnt/box rw - fuse.sshfs ann@box:/ rw\n"
    "35 32 0:30 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
    "36 28 7:1 / /snap/core/1 ro - squashfs /dev/loop1 ro\n"
    "garbage line\n";

// Devices outside the set answer false, not unknown. The counter is held by pointer because the
// function is copied, and it must outlive the probe.
MountProbe FakeProbe(std::set<std::pair<unsigned, unsigned>> removable, int* lookups = nullptr) {
  MountProbe p;
  p.removable = [removable, lookups](unsigned ma, unsigned mi) -> std::optional<bool> {
    if (lookups) ++*lookups;
    return removable.count({ma, mi}) > 0;
  };
  p.is_directory = [](const std::string&) { return true; };
  return p;
}

TEST(Mounts, ParsesMountInfoFields) {
  auto m = ParseMountInfo(kMountInfo);
  // The list keeps the order of the text, so the indexes below count its lines from 0.
  ASSERT_EQ(m.size(), 13u);  // the garbage line is skipped
  EXPECT_EQ(m[4].mount_point, "/");
  EXPECT_EQ(m[4].major, 259u);
  EXPECT_EQ(m[4].minor, 2u);
  EXPECT_EQ(m[4].fs_type, "ext4");
  EXPECT_EQ(m[4].source, "/dev/nvme0n1p2");
  EXPECT_EQ(m[6].root, "/ann");
  EXPECT_EQ(m[7].mount_point, "/media/usb stick");  // \040 is a space
  // This line has no optional field while m[4] has shared:1; both give the right source because it
  // is counted from the dash.
  EXPECT_EQ(m[9].source, "nas:/export");
}

TEST(Mounts, GeneratesLettersInMountPointOrderOneDriveADevice) {
  int lookups = 0;
  // The parsed entries last only for this statement; the drives hold their own strings.
  auto drives = GenerateDrives(ParseMountInfo(kMountInfo), FakeProbe({{8, 17}}, &lookups), true);
  std::vector<std::string> got;
  for (const auto& d : drives)
    got.push_back(std::string(1, d.letter) + " " + DriveKindName(d.kind) + " " + d.dir);
  EXPECT_EQ(got, (std::vector<std::string>{
                     "D local /",
                     "E local /home",  // /srv/ann is the same device again
                     "F removable /media/dvd",
                     "G removable /media/usb stick",
                     "H remote /mnt/box",
                     "I remote /mnt/nas",
                     "S swap ",
                 }));
  // The three are 259:2, 259:3 and 8:17. The DVD and the network mounts are decided by type before
  // the flag is asked for.
  EXPECT_EQ(lookups, 3);  // once per block device (the bind mount asks again otherwise)
}

TEST(Mounts, SwapTakesTheNextFreeLetterAndIsLeftOutWithoutSwap) {
  std::string text;
  // Each mount has its own minor number; with equal ones they would fall together into a single
  // drive.
  for (int i = 0; i < 17; ++i)  // D: .. T:
    text += "1 1 8:" + std::to_string(i) + " / /m" + std::string(1, static_cast<char>('a' + i)) +
            " rw - ext4 /dev/sda" + std::to_string(i) + " rw\n";
  auto drives = GenerateDrives(ParseMountInfo(text), FakeProbe({}), true);
  // 17 mounts and the swap drive. S and T are taken, so swap moves on to U.
  ASSERT_EQ(drives.size(), 18u);
  EXPECT_EQ(drives.back().kind, DriveKind::kSwap);
  EXPECT_EQ(drives.back().letter, 'U');

  drives = GenerateDrives(ParseMountInfo(text), FakeProbe({}), false);
  for (const auto& d : drives) EXPECT_NE(d.kind, DriveKind::kSwap);
}

TEST(Mounts, StackedMountsShowTheTopOneAndFileBindMountsAreNoDrives) {
  const char text[] =
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "2 1 8:2 / /data rw - ext4 /dev/sda2 rw\n"
      "3 2 0:60 / /data rw - nfs srv:/d rw\n"  // mounted over /data later
      "4 1 8:3 /hosts /etc/hosts rw - ext4 /dev/sda3 rw\n";
  MountProbe p = FakeProbe({});
  // Replaces the fake's answer of true for every path, so that one mount point is a file.
  p.is_directory = [](const std::string& path) { return path != "/etc/hosts"; };
  auto drives = GenerateDrives(ParseMountInfo(text), p, false);
  // /etc/hosts sorts between / and /data, yet takes no letter.
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[1].dir, "/data");
  // Remote shows that the later nfs mount was used and not the ext4 one beneath it.
  EXPECT_EQ(drives[1].kind, DriveKind::kRemote);
}

TEST(Mounts, Classification) {
  struct Case {
    const char* type;
    const char* source;
    unsigned major;
    MountClass want;
  } cases[] = {
      {"ext4", "/dev/sda1", 8, MountClass::kLocal},
      {"btrfs", "/dev/sda2", 0, MountClass::kLocal},  // subvolumes have no device number
      {"zfs", "rpool/home", 0, MountClass::kLocal},
      {"overlay", "overlay", 0, MountClass::kLeaveOut},  // not at / here
      {"cifs", "//srv/share", 0, MountClass::kRemote},
      {"smb3", "//srv/share", 0, MountClass::kRemote},
      {"9p", "hostshare", 0, MountClass::kRemote},
      {"fuse.rclone", "remote:", 0, MountClass::kRemote},
      {"fuse.lxcfs", "lxcfs", 0, MountClass::kLeaveOut},
      {"fuseblk", "/dev/sdc1", 8, MountClass::kLocal},
      {"udf", "/dev/sr1", 11, MountClass::kRemovable},
      {"tmpfs", "tmpfs", 0, MountClass::kLeaveOut},
      {"cgroup", "cgroup", 0, MountClass::kLeaveOut},
  };
  for (const auto& c : cases) {
    // The minor number stays 0 and the fake reports no device as removable, so udf gets its class
    // from type and major alone.
    MountEntry m;
    m.fs_type = c.type;
    m.source = c.source;
    m.major = c.major;
    // Any point but / will do; at / the overlay row would be local.
    m.mount_point = "/x";
    EXPECT_EQ(ClassifyMount(m, FakeProbe({})), c.want) << c.type;
  }
  // With no source and major 0, only the rule for an overlay at / can make this local.
  MountEntry root_overlay;
  root_overlay.fs_type = "overlay";
  root_overlay.mount_point = "/";
  EXPECT_EQ(ClassifyMount(root_overlay, FakeProbe({})), MountClass::kLocal);
}

TEST(Mounts, LiveTableLoadsOnceAndThenOnlyOnChange) {
  MountTable t;
  // The first call opens the file and reports a change whatever it holds; the second only polls
  // it.
  EXPECT_TRUE(t.Refresh());
  EXPECT_NE(t.AtMountPoint("/"), nullptr);
  EXPECT_FALSE(t.Refresh());  // nothing was mounted in between
}

}  // namespace
}  // namespace os2host
