// The machine's mounted file systems, from /proc/self/mountinfo.
//
// The parser takes text and the classification takes its lookups as
// functions, so tests feed literal kernel snippets and a fake sysfs. The live
// table keeps the file open and reads it again only when poll() reports that
// the kernel changed the mounts.
#ifndef OS2HOST_DOSCALLS_MOUNTS_H
#define OS2HOST_DOSCALLS_MOUNTS_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/doscalls/hostview.h"

namespace os2host {

struct MountEntry {
  unsigned major = 0, minor = 0;
  std::string root;         // the part of the file system mounted here
  std::string mount_point;  // unescaped
  std::string fs_type;      // "ext4", "nfs4", "fuse.sshfs"
  std::string source;       // "/dev/sda1", "server:/export"
};

// The kernel writes blanks, line ends and backslashes in names as \ooo, so
// that every field is one word; the drive map's mount= key does the same.
std::string UnescapeMountText(std::string_view s);
std::string EscapeMountText(std::string_view s);

// Lines that do not parse are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

enum class MountClass { kLeaveOut, kLocal, kRemote, kRemovable };

struct MountProbe {
  // The removable flag of a block device (sysfs), or nullopt when unknown.
  std::function<std::optional<bool>(unsigned major, unsigned minor)> removable;
  // Whether a mount point is a directory (bind mounts of single files are not drives).
  std::function<bool(const std::string& path)> is_directory;
};
MountProbe RealMountProbe();

MountClass ClassifyMount(const MountEntry& m, const MountProbe& probe);

// The mounts that are drives: the top mount of each point, in mount-point
// order, one per device (bind mounts appear once), pseudo file systems and
// mounts of single files left out.
struct DriveCandidate {
  const MountEntry* mount;
  DriveKind kind;
};
std::vector<DriveCandidate> DriveCandidates(const std::vector<MountEntry>& mounts,
                                            const MountProbe& probe);
// The top mount of each mount point.
std::vector<const MountEntry*> VisibleMounts(const std::vector<MountEntry>& mounts);

struct GeneratedDrive {
  char letter;
  DriveKind kind;
  std::string dir;
  std::string source;  // the file system it was made for; empty for the swap drive
};
// Drives for the mounts, from D: on in mount-point order, one per device;
// then the swap drive at S: or the next free letter when `with_swap`.
std::vector<GeneratedDrive> GenerateDrives(const std::vector<MountEntry>& mounts,
                                           const MountProbe& probe, bool with_swap);

// The live table. Refresh() costs one poll() when nothing changed.
class MountTable {
 public:
  MountTable() = default;
  ~MountTable();
  MountTable(const MountTable&) = delete;
  MountTable& operator=(const MountTable&) = delete;

  // Returns true when the table changed (the first call always loads it).
  bool Refresh();
  void SetTextForTests(std::string text);
  const std::vector<MountEntry>& entries() const { return entries_; }
  const MountEntry* AtMountPoint(const std::string& dir) const;

 private:
  bool ReadAll();
  int fd_ = -1;
  bool loaded_ = false;
  bool fixed_ = false;
  std::vector<MountEntry> entries_;
};

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_MOUNTS_H
