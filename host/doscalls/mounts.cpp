/*
 * Turns the kernel's mount text into a list of lettered drives. Parsed entries are reduced to the
 * top mount of each point, classified by type, source and device number, cut to one per device,
 * and then given letters in order. The middle steps pass pointers into the parsed vector, so it
 * must stay alive and unchanged until the drives are built. MountTable holds the live entries
 * behind an open descriptor; lookups in it find nothing until Refresh() or SetTextForTests() has
 * filled it.
 */
#include "host/doscalls/mounts.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace os2host {

std::string UnescapeMountText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Three digits must follow the backslash, else it is copied as it stands. The first digit
    // stops at 3 so the value fits a byte: \377 is 3*64 + 7*8 + 7 = 255, and \040 is 4*8 = 32, a
    // space.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' &&
        s[i + 2] >= '0' && s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string EscapeMountText(std::string_view s) {
  std::string out;
  for (char c : s) {
    // The backslash is escaped too, or a name that really contains the text \040 would come back
    // with a space in it.
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\\') {
      // Unsigned, so the shifts work on 0 to 255. A backslash is 92: 92 >> 6 = 1, (92 >> 3) & 7 =
      // 3, 92 & 7 = 4, giving \134.
      unsigned u = static_cast<unsigned char>(c);
      out += '\\';
      out += static_cast<char>('0' + (u >> 6));
      out += static_cast<char>('0' + ((u >> 3) & 7));
      out += static_cast<char>('0' + (u & 7));
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// Runs of blanks count as one separator, so no field is empty. The results are views into the
// caller's text and must not outlive it.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> f;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) f.push_back(line.substr(start, i - start));
  }
  return f;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

const std::set<std::string_view> kPseudo = {
    "proc",      "sysfs",    "tmpfs",      "devtmpfs", "devpts",    "cgroup",   "cgroup2",
    "securityfs", "debugfs", "tracefs",    "pstore",   "bpf",       "mqueue",   "hugetlbfs",
    "configfs",  "fusectl",  "binfmt_misc", "autofs",  "efivarfs",  "rpc_pipefs", "nsfs",
    "ramfs",     "squashfs", "erofs",      "selinuxfs", "nfsd",     "overlay",  "zramfs",
    "fuse.lxcfs", "fuse.portal", "fuse.gvfsd-fuse", "fuse.snapfuse", "cramfs", "devfs",
};
const std::set<std::string_view> kNetwork = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "9p", "afs", "ceph", "glusterfs",
    "lustre", "gfs2", "ocfs2", "davfs", "coda", "virtiofs",
};
// Local file systems that are not always on a /dev node (pools, subvolumes).
const std::set<std::string_view> kLocalNoDev = {"zfs", "btrfs", "bcachefs"};
const std::set<std::string_view> kOptical = {"iso9660", "udf"};

// Only the first character counts. A missing file or other content gives nullopt rather than
// false, which lets the caller look elsewhere.
std::optional<bool> ReadFlag(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "re");
  if (!f) return std::nullopt;
  int c = std::fgetc(f);
  std::fclose(f);
  if (c != '0' && c != '1') return std::nullopt;
  return c == '1';
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> out;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a newline is still parsed; the rest becomes empty and ends the loop.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    auto f = Fields(line);
    // id parent major:minor root mount-point options [optional...] - type source super
    auto dash = std::find(f.begin(), f.end(), std::string_view("-"));
    // Optional fields vary in number, so type and source are found from the dash. Six fields must
    // stand before it and two after it, which keeps f[2] to f[4] and dash[1] to dash[2] in range.
    if (f.size() < 6 || dash == f.end() || dash - f.begin() < 6 || f.end() - dash < 3) continue;
    MountEntry m;
    std::string_view dev = f[2];
    size_t colon = dev.find(':');
    if (colon == std::string_view::npos) continue;
    // stoul throws on text that is not a number or is too large; such a line is dropped and the
    // rest are still read.
    try {
      m.major = static_cast<unsigned>(std::stoul(std::string(dev.substr(0, colon))));
      m.minor = static_cast<unsigned>(std::stoul(std::string(dev.substr(colon + 1))));
    } catch (...) {
      continue;
    }
    m.root = UnescapeMountText(f[3]);
    m.mount_point = UnescapeMountText(f[4]);
    // The kernel names every mount point from the root; a line that does not
    // is no mount, and would become a directory relative to the prefix.
    if (m.mount_point.empty() || m.mount_point[0] != '/') continue;
    m.fs_type = std::string(dash[1]);
    m.source = UnescapeMountText(dash[2]);
    out.push_back(std::move(m));
  }
  return out;
}

MountProbe RealMountProbe() {
  MountProbe p;
  p.removable = [](unsigned major, unsigned minor) -> std::optional<bool> {
    std::string base = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    // Unknown falls through to the parent. The sysfs entry is a link, so ".." leads to the
    // directory that holds the resolved device, not to /sys/dev/block.
    if (auto v = ReadFlag(base + "/removable")) return v;
    return ReadFlag(base + "/../removable");  // a partition: the disk has the flag
  };
  p.is_directory = [](const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  };
  return p;
}

// The order of the tests matters: the type lists come before the device checks, so a squashfs on
// /dev/loop1 is left out although it has a device.
MountClass ClassifyMount(const MountEntry& m, const MountProbe& probe) {
  const std::string& t = m.fs_type;
  if (kPseudo.count(t)) {
    // A container's root is an overlay of local storage: it is the machine's disk.
    if (t == "overlay" && m.mount_point == "/") return MountClass::kLocal;
    return MountClass::kLeaveOut;
  }
  // The prefix also takes nfs variants that are not in the set; nfsd has already been left out
  // above.
  if (kNetwork.count(t) || StartsWith(t, "nfs")) return MountClass::kRemote;
  // Both are needed: the source may be any text, and major 0 means no real block device stands
  // behind the mount.
  bool on_device = StartsWith(m.source, "/dev/") && m.major != 0;
  if (StartsWith(t, "fuse.") && !on_device) {
    // sshfs, rclone, s3fs...: a network file system when the source names a host.
    if (t == "fuse.sshfs" || t == "fuse.rclone" || t == "fuse.s3fs" || t == "fuse.gcsfuse" ||
        m.source.find(':') != std::string::npos || m.source.find('@') != std::string::npos)
      return MountClass::kRemote;
    return MountClass::kLeaveOut;
  }
  if (kOptical.count(t) || m.major == 11) return MountClass::kRemovable;
  if (on_device || (t == "fuseblk" && m.major != 0)) {
    if (probe.removable) {
      // A flag that is unknown or false leaves the mount local.
      if (auto r = probe.removable(m.major, m.minor); r && *r) return MountClass::kRemovable;
    }
    return MountClass::kLocal;
  }
  if (kLocalNoDev.count(t)) return MountClass::kLocal;
  return MountClass::kLeaveOut;
}

std::vector<const MountEntry*> VisibleMounts(const std::vector<MountEntry>& mounts) {
  // A later mount over the same point hides the earlier ones: keep the last.
  std::map<std::string, const MountEntry*> visible;
  // Assignment overwrites, and the map's key order gives the sorting. The pointers refer to
  // elements of the argument.
  for (const auto& m : mounts) visible[m.mount_point] = &m;
  std::vector<const MountEntry*> sorted;  // mount-point order
  for (const auto& [point, m] : visible) sorted.push_back(m);
  return sorted;
}

std::vector<DriveCandidate> DriveCandidates(const std::vector<MountEntry>& mounts,
                                            const MountProbe& probe) {
  std::vector<DriveCandidate> out;
  std::set<std::pair<unsigned, unsigned>> devices;
  std::map<std::pair<unsigned, unsigned>, std::optional<bool>> removable_seen;
  MountProbe cached = probe;  // the removable flag is read once per device
  // Set even when the caller's probe has no function, so the empty check is made inside. It
  // captures locals by reference and must not leave this function.
  cached.removable = [&](unsigned ma, unsigned mi) {
    auto key = std::make_pair(ma, mi);
    auto it = removable_seen.find(key);
    // A stored nullopt is returned as well, so an unknown flag is not looked up twice.
    if (it != removable_seen.end()) return it->second;
    auto v = probe.removable ? probe.removable(ma, mi) : std::nullopt;
    removable_seen[key] = v;
    return v;
  };
  for (const MountEntry* m : VisibleMounts(mounts)) {
    MountClass c = ClassifyMount(*m, cached);
    if (c == MountClass::kLeaveOut) continue;
    // Must come before the device is recorded: a skipped single-file mount would otherwise use up
    // its device and hide a directory mount of the same one.
    if (cached.is_directory && !cached.is_directory(m->mount_point)) continue;
    // The first point in order wins: with 259:3 on /home and /srv/ann, /home gets the drive.
    if (!devices.insert({m->major, m->minor}).second) continue;
    DriveKind kind = c == MountClass::kRemote      ? DriveKind::kRemote
                     : c == MountClass::kRemovable ? DriveKind::kRemovable
                                                   : DriveKind::kLocal;
    out.push_back({m, kind});
  }
  return out;
}

std::vector<GeneratedDrive> GenerateDrives(const std::vector<MountEntry>& mounts,
                                           const MountProbe& probe, bool with_swap) {
  std::vector<GeneratedDrive> out;
  const int last_letter = with_swap ? 'Y' : 'Z';  // keep one letter for the swap drive
  char next = 'D';
  for (const auto& c : DriveCandidates(mounts, probe)) {
    // D to Y is 22 drives with swap, D to Z 23 without; further mounts get no letter.
    if (next > last_letter) break;
    out.push_back({next++, c.kind, c.mount->mount_point, c.mount->source});
  }
  if (with_swap) {
    // Mount letters run without gaps from D, so S is free up to 15 drives. With 17 they reach T,
    // and swap goes to U.
    char swap = 'S';
    auto taken = [&](char l) {
      return std::any_of(out.begin(), out.end(), [l](const GeneratedDrive& d) { return d.letter == l; });
    };
    while (swap <= 'Z' && taken(swap)) ++swap;
    if (swap > 'Z') {
      swap = 'D';
      while (taken(swap)) ++swap;
    }
    out.push_back({swap, DriveKind::kSwap, "", ""});
  }
  return out;
}

MountTable::~MountTable() {
  if (fd_ >= 0) ::close(fd_);
}

void MountTable::SetTextForTests(std::string text) {
  entries_ = ParseMountInfo(text);
  // From here on Refresh() returns at once and keeps this text.
  fixed_ = loaded_ = true;
}

bool MountTable::ReadAll() {
  std::string text;
  // The descriptor stays open between loads, so each load has to start again from the beginning.
  if (::lseek(fd_, 0, SEEK_SET) < 0) return false;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0) return false;
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  // Reached only after a complete read, so a failed one keeps the old entries. Replacing them
  // invalidates pointers handed out by AtMountPoint().
  entries_ = ParseMountInfo(text);
  return true;
}

bool MountTable::Refresh() {
  if (fixed_) return false;
  if (fd_ < 0) {
    fd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    // fd_ stays negative, so the next call tries to open the file again.
    if (fd_ < 0) return false;
    loaded_ = ReadAll();
    return true;
  }
  // The kernel flags POLLPRI on the open file when the mounts change.
  struct pollfd p = {fd_, POLLPRI, 0};
  // A timeout of 0 makes this a check that never waits.
  if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR))) {
    loaded_ = ReadAll();
    return true;
  }
  return false;
}

// The spelling must match exactly. The result is null when nothing is mounted there, and otherwise
// points into entries_ and lasts until the next load.
const MountEntry* MountTable::AtMountPoint(const std::string& dir) const {
  const MountEntry* found = nullptr;
  for (const auto& m : entries_)
    if (m.mount_point == dir) found = &m;  // the last mount on a point is the one seen
  return found;
}

}  // namespace os2host
