#include "host/pmshapi/profile_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/doscalls/replace_file.h"

namespace os2host {

namespace {

constexpr off_t kMaxProfileBytes = 16 << 20;  // no profile is this large
// Another copy of ours holds the lock for one save, a few milliseconds.
constexpr int kLockTries = 100;
constexpr useconds_t kLockPauseUs = 10000;

bool WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, std::string* out) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out->append(buf, static_cast<size_t>(n));
    if (out->size() > static_cast<size_t>(kMaxProfileBytes)) {
      errno = EFBIG;
      return false;
    }
  }
}

bool TrustedOwner(uid_t uid) { return uid == geteuid() || uid == 0; }

// Why a profile at `path` must not be written, or empty when it may. A link
// that someone else owns could point us at any of our files; a directory that
// others may write without the sticky bit lets them put such a link, or their
// own file, in the profile's place at any moment.
std::string UntrustedBecause(const std::string& path) {
  auto open_to_others = [](const std::string& at) {
    size_t slash = at.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : at.substr(0, slash);
    struct stat d;
    if (stat(dir.c_str(), &d) == 0 && !(d.st_mode & S_ISVTX) &&
        ((d.st_mode & (S_IWGRP | S_IWOTH)) || !TrustedOwner(d.st_uid)))
      return dir + " may be written by others";
    return std::string();
  };
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    if (std::string why = open_to_others(at); !why.empty()) return why;
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    if (!TrustedOwner(st.st_uid)) return at + " is a link that belongs to someone else";
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    ssize_t n = readlink(at.c_str(), target.data(), target.size() - 1);
    if (n < 0) break;
    std::string to(target.data(), static_cast<size_t>(n));
    if (to.empty() || to[0] != '/') {
      size_t slash = at.rfind('/');
      to = (slash == std::string::npos ? std::string() : at.substr(0, slash + 1)) + to;
    }
    at = to;
  }
  return {};
}

}  // namespace

ProfileStore::ProfileStore(std::string dir, std::string base)
    : dir_(std::move(dir)), base_(std::move(base)), path_(dir_ + "/" + base_) {}

std::unique_ptr<ProfileStore> ProfileStore::Open(const std::string& path, bool create) {
  if (std::string why = UntrustedBecause(path); !why.empty()) {
    std::fprintf(stderr, "os2host: profile %s not opened: %s\n", path.c_str(), why.c_str());
    return nullptr;
  }
  // Work in the directory the file really lives in, so that a profile that is
  // a symbolic link stays one.
  std::string real = path;
  if (char* r = realpath(path.c_str(), nullptr)) {
    real = r;
    std::free(r);
  }
  size_t slash = real.rfind('/');
  if (slash == std::string::npos || slash + 1 == real.size()) {
    std::fprintf(stderr, "os2host: profile %s: not a file name\n", path.c_str());
    return nullptr;
  }
  std::string dir = slash == 0 ? "/" : real.substr(0, slash);
  if (char* r = realpath(dir.c_str(), nullptr)) {
    dir = r;
    std::free(r);
  }
  std::unique_ptr<ProfileStore> store(new ProfileStore(dir, real.substr(slash + 1)));
  int dirfd = store->LockDir();
  if (dirfd < 0) return nullptr;
  store->RemoveStrayTemps(dirfd);
  Load got = store->LoadLocked(dirfd, true);
  bool ok = got == Load::kOk;
  if (ok && create && !store->seen_.exists) ok = store->SaveLocked(dirfd, store->data_);
  store->Unlock(dirfd);
  if (!ok) return nullptr;
  return store;
}

int ProfileStore::LockDir() {
  int fd = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "os2host: profile %s: %s: %s\n", path_.c_str(), dir_.c_str(), std::strerror(errno));
    return -1;
  }
  TakeLock(fd);
  return fd;
}

// Writers of the same directory take turns, so that one never removes the
// new file of another as a leftover. The lock is a file of our own that
// nobody else may open: a lock that another user can take (the directory
// itself, or a file they made) would let them stop us for as long as they
// like, so such a file is not used, and a lock that stays taken is waited
// for only briefly. Without the lock the renames are still atomic.
void ProfileStore::TakeLock(int dirfd) {
  lock_fd_ = -1;
  const std::string name = "." + base_ + ".lock";
  int fd = openat(dirfd, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A directory we may not write: nothing will be saved there either.
    if (errno != EACCES && errno != EROFS && errno != EPERM)
      std::fprintf(stderr, "os2host: profile %s: no lock (%s); going on without it\n", path_.c_str(),
                   std::strerror(errno));
    return;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 0077) != 0) {
    std::fprintf(stderr, "os2host: profile %s: the lock %s/%s is not ours alone; going on without it\n",
                 path_.c_str(), dir_.c_str(), name.c_str());
    close(fd);
    return;
  }
  for (int tries = 0;; ++tries) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      lock_fd_ = fd;
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || tries >= kLockTries) break;
    usleep(kLockPauseUs);
  }
  // A file system without locks still gets its atomic renames.
  if (errno == EWOULDBLOCK)
    std::fprintf(stderr, "os2host: profile %s: another program keeps it locked; going on without the lock\n",
                 path_.c_str());
  close(fd);
}

void ProfileStore::Unlock(int dirfd) {
  if (lock_fd_ >= 0) close(lock_fd_);
  lock_fd_ = -1;
  close(dirfd);
}

void ProfileStore::RemoveStrayTemps(int dirfd) { RemoveStrayReplacements(dirfd, base_); }

ProfileStore::Load ProfileStore::LoadLocked(int dirfd, bool at_open) {
  // Without waiting in the open: a FIFO at the profile's path is refused
  // below, as everything that is not a regular file.
  int fd = openat(dirfd, base_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      if (at_open) data_ = {};
      seen_ = {};
      return Load::kOk;
    }
    std::fprintf(stderr, "os2host: profile %s: %s\n", path_.c_str(), std::strerror(errno));
    return Load::kFailed;
  }
  struct stat st{};
  std::string raw;
  const char* why = nullptr;
  if (fstat(fd, &st) != 0) why = std::strerror(errno);
  else if (!S_ISREG(st.st_mode)) why = "not a regular file";
  else if (st.st_size > kMaxProfileBytes) why = "too large (a profile holds at most 16 MB)";
  else if (!ReadAll(fd, &raw)) why = errno == EFBIG ? "too large (a profile holds at most 16 MB)" : std::strerror(errno);
  close(fd);
  if (why) {
    std::fprintf(stderr, "os2host: profile %s: %s\n", path_.c_str(), why);
    return Load::kNotProfile;
  }
  FileId id{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};

  ParsedProfile parsed = ParseProfile(raw);
  if (parsed.kind == ParsedProfile::Kind::kNotProfile && at_open) {
    std::fprintf(stderr, "os2host: %s is not a profile (line %d: %s)\n", path_.c_str(), parsed.bad_line,
                 parsed.problem.c_str());
    return Load::kNotProfile;
  }
  if (parsed.kind == ParsedProfile::Kind::kProfile) {
    data_ = std::move(parsed.data);
    seen_ = id;
    return Load::kOk;
  }
  // Damaged, or overwritten with something else while open: the original
  // goes aside before anything is written over it.
  if (!KeepDamaged(dirfd, raw)) return Load::kFailed;
  std::fprintf(stderr, "os2host: profile %s is damaged (line %d: %s); continuing with what could be read\n",
               path_.c_str(), parsed.bad_line, parsed.problem.c_str());
  if (parsed.kind == ParsedProfile::Kind::kDamaged) data_ = std::move(parsed.data);
  seen_ = id;
  // Written back healthy at once, so the next start does not find the same
  // damage and keep another copy of it.
  SaveLocked(dirfd, data_);
  return Load::kOk;
}

bool ProfileStore::KeepDamaged(int dirfd, const std::string& raw) {
  for (int n = 1; n < 1000; ++n) {
    std::string name = base_ + ".damaged";
    if (n > 1) {
      name += '-';
      name += std::to_string(n);
    }
    int fd = openat(dirfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // an earlier copy stays as it is
      break;
    }
    bool ok = WriteAll(fd, raw) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) {
      std::fprintf(stderr, "os2host: kept the damaged profile as %s/%s\n", dir_.c_str(), name.c_str());
      return true;
    }
    unlinkat(dirfd, name.c_str(), 0);
    break;
  }
  std::fprintf(stderr, "os2host: profile %s is damaged and no copy of it could be kept: %s\n", path_.c_str(),
               std::strerror(errno));
  return false;
}

bool ProfileStore::SaveLocked(int dirfd, const ProfileData& data) {
  const std::string text = FormatProfile(data);
  std::unique_ptr<ReplacementFile> file = ReplacementFile::Begin(dirfd, base_, 0600);
  bool ok = file && file->Write(text.data(), text.size());
  ok = ok && file->Commit();
  if (!ok && (!file || std::strcmp(file->step(), "directory sync") != 0)) {
    std::fprintf(stderr, "os2host: profile %s not saved (%s: %s); the file on disk is unchanged\n", path_.c_str(),
                 file ? file->step() : "create", std::strerror(errno));
    return false;
  }
  const struct stat& now = file->committed();
  data_ = data;
  seen_ = FileId{true, now.st_dev, now.st_ino, now.st_size, now.st_mtim};
  if (!ok) {
    std::fprintf(stderr, "os2host: profile %s saved, but its directory could not be synced: %s\n", path_.c_str(),
                 std::strerror(errno));
    return false;
  }
  return true;
}

void ProfileStore::Refresh() {
  struct stat st;
  FileId now;
  if (stat(path_.c_str(), &st) == 0) now = FileId{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
  if (now == seen_) return;
  int dirfd = LockDir();
  if (dirfd < 0) return;
  LoadLocked(dirfd, false);
  Unlock(dirfd);
}

const ProfileData& ProfileStore::Data() {
  Refresh();
  return data_;
}

bool ProfileStore::Update(const std::function<void(ProfileData&)>& change) {
  int dirfd = LockDir();
  if (dirfd < 0) return false;
  // What is on disk now is what the change applies to.
  struct stat st;
  FileId now;
  if (fstatat(dirfd, base_.c_str(), &st, 0) == 0) now = FileId{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
  if (!(now == seen_) && LoadLocked(dirfd, false) == Load::kFailed) {
    Unlock(dirfd);
    return false;
  }
  ProfileData next = data_;
  change(next);
  bool ok = (next == data_ && seen_.exists) || SaveLocked(dirfd, next);
  Unlock(dirfd);
  return ok;
}

}  // namespace os2host
