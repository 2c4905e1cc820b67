#include "host/doscalls/followmounts.h"

#include <gtest/gtest.h>

namespace os2host {
namespace {

MountProbe AllDirectories() {
  MountProbe p;
  p.removable = [](unsigned, unsigned) { return std::optional<bool>(false); };
  p.is_directory = [](const std::string&) { return true; };
  return p;
}

const std::string kMarker = std::string(kHostSectionMarker) + "\n";

// The user's part, with a comment, odd spacing and a hand-made drive.
const std::string kUser =
    "# mine\n"
    "C: local /p/drive_c\n"
    "D:   local /   mount=/dev/sda1   # root\n"
    "E: local /mnt/usb mount=/dev/sdb1\n"
    "S: swap\n";

const char kRoot[] = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";

std::string Follow(const std::string& map, const std::string& mounts) {
  return FollowMounts(map, "/p", ParseMountInfo(mounts), AllDirectories()).value_or("(unchanged)");
}

TEST(FollowMounts, ANewMountGetsTheNextFreeLetterBelowTheMarker) {
  const std::string mounts = std::string(kRoot) +
                             "2 1 0:5 / /run rw - tmpfs tmpfs rw\n"                   // pseudo: no drive
                             "3 1 8:1 /srv /srv rw - ext4 /dev/sda1 rw\n"              // D:'s device again
                             "4 1 7:0 / /mnt/img rw - ext4 /dev/loop0 rw\n"
                             "5 1 0:61 / /mnt/my\\040share rw - cifs //nas/my\\040share rw\n";
  EXPECT_EQ(Follow(kUser + kMarker, mounts),
            kUser + kMarker +
                "F: local /mnt/img mount=/dev/loop0\n"
                "G: remote \"/mnt/my share\" mount=//nas/my\\040share\n");
  // Run again over its own answer: nothing more to do.
  EXPECT_EQ(Follow(Follow(kUser + kMarker, mounts), mounts), "(unchanged)");
}

TEST(FollowMounts, ADeviceKeepsItsLetterAcrossUnmountAndMount) {
  const std::string map = kUser + kMarker + "F: local /mnt/img mount=/dev/loop0\n";
  // Unmounted: the line stays (the drive is not ready meanwhile).
  EXPECT_EQ(Follow(map, kRoot), "(unchanged)");
  // Mounted again somewhere else: the same letter points there.
  EXPECT_EQ(Follow(map, std::string(kRoot) + "2 1 7:0 / /media/img rw - ext4 /dev/loop0 rw\n"),
            kUser + kMarker + "F: local /media/img mount=/dev/loop0\n");
  // Another device at the old directory is another file system: F: stays
  // not ready, the newcomer gets a letter of its own.
  EXPECT_EQ(Follow(map, std::string(kRoot) + "2 1 7:1 / /mnt/img rw - ext4 /dev/loop1 rw\n"),
            kUser + kMarker + "F: local /mnt/img mount=/dev/loop0\n" + "G: local /mnt/img mount=/dev/loop1\n");
}

TEST(FollowMounts, TheUsersLinesAreNeverTouched) {
  const std::string mounts = std::string(kRoot) + "2 1 7:0 / /mnt/img rw - ext4 /dev/loop0 rw\n";
  // No marker: a map of the user's own, left as it is.
  EXPECT_EQ(Follow(kUser, mounts), "(unchanged)");
  // A host line whose letter the user took above the marker gives way; the
  // device then gets a free letter.
  const std::string taken = kUser + "F: local /home\n" + kMarker + "F: local /mnt/img mount=/dev/loop0\n";
  EXPECT_EQ(Follow(taken, mounts),
            kUser + "F: local /home\n" + kMarker + "G: local /mnt/img mount=/dev/loop0\n");
  // A drive the user hid (notready with its directory) is not brought back.
  const std::string hidden = kUser + "F: notready /mnt/img\n" + kMarker;
  EXPECT_EQ(Follow(hidden, mounts), "(unchanged)");
}

TEST(FollowMounts, TheFileSystemIsThereOnlyAtItsDirectory) {
  auto mounts = ParseMountInfo(std::string(kRoot) +
                               "2 1 7:0 / /mnt/img rw - ext4 /dev/loop0 rw\n"
                               "3 1 8:2 / /mnt/stack rw - ext4 /dev/sda2 rw\n"
                               "4 3 0:70 / /mnt/stack rw - nfs nas:/x rw\n");  // over it
  struct Case {
    const char* dir;
    std::optional<std::string> mount;
    bool there;
  } cases[] = {
      {"/mnt/img", "/dev/loop0", true},
      {"/mnt/img", "/dev/loop1", false},
      {"/mnt/gone", "/dev/loop0", false},
      {"/mnt/gone", std::nullopt, true},  // no key: as the map has always been
      {"/mnt/stack", "/dev/sda2", false},
      {"/mnt/stack", "nas:/x", true},
  };
  for (const auto& c : cases) {
    DriveMapEntry e;
    e.dir = c.dir;
    e.mount = c.mount;
    EXPECT_EQ(FileSystemThere(e, mounts), c.there) << c.dir << " " << c.mount.value_or("-");
  }
}

}  // namespace
}  // namespace os2host
