#include "host/doscalls/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace os2host {

namespace {

std::string TempPrefix(const std::string& base) { return "." + base + ".new-"; }

}  // namespace

std::unique_ptr<ReplacementFile> ReplacementFile::Begin(int dirfd, const std::string& base, mode_t new_mode) {
  struct stat old;
  const bool had_old = fstatat(dirfd, base.c_str(), &old, 0) == 0;
  if (had_old && !S_ISREG(old.st_mode)) {
    errno = EACCES;
    return nullptr;
  }
  static std::mt19937_64 rng{std::random_device{}()};
  std::string temp;
  int fd = -1;
  // An old file's mode is given below; until then the new file is ours
  // alone, so no one reads a file meant to be private while it is written.
  const mode_t create_mode = had_old ? 0600 : new_mode;
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%012llx", static_cast<unsigned long long>(rng() & 0xffffffffffffull));
    temp = TempPrefix(base) + suffix;
    fd = openat(dirfd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, create_mode);
    if (fd < 0 && errno != EEXIST) return nullptr;
  }
  if (fd < 0) return nullptr;
  // The lock tells a later writer that this file is in use, not left over.
  while (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EINTR) {
  }
  std::unique_ptr<ReplacementFile> f(new ReplacementFile(dirfd, base, temp, fd));
  if (had_old) {
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) && fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not ours to give: the file becomes ours, which is what writing it means.
    }
    if (fchmod(fd, old.st_mode & 07777) != 0) {
      f->failed_ = true;
      f->failed_errno_ = errno;
      f->step_ = "chmod";
    }
  }
  return f;
}

ReplacementFile::~ReplacementFile() {
  if (!done_) Discard();
}

void ReplacementFile::Discard() {
  const int err = errno;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  unlinkat(dirfd_, temp_.c_str(), 0);
  done_ = true;
  errno = err;
}

bool ReplacementFile::Write(const char* data, size_t size) {
  if (failed_) {
    errno = failed_errno_;
    return false;
  }
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd_, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      failed_ = true;
      failed_errno_ = errno;
      step_ = "write";
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReplacementFile::Commit() {
  if (done_) {
    errno = EBADF;
    return false;
  }
  bool ok = !failed_;
  if (!ok) errno = failed_errno_;
  if (ok) {
    step_ = "sync";
    ok = fsync(fd_) == 0;
  }
  if (ok) {
    step_ = "stat";
    ok = fstat(fd_, &committed_) == 0;
  }
  if (ok) {
    step_ = "close";
    const int rc = close(fd_);
    fd_ = -1;
    ok = rc == 0;
  }
  if (ok) {
    step_ = "rename";
    ok = renameat(dirfd_, temp_.c_str(), dirfd_, base_.c_str()) == 0;
  }
  if (!ok) {
    Discard();
    return false;
  }
  done_ = true;
  step_ = "directory sync";
  return fsync(dirfd_) == 0;
}

void RemoveStrayReplacements(int dirfd, const std::string& base) {
  const int fd = dup(dirfd);
  if (fd < 0) return;
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return;
  }
  const std::string prefix = TempPrefix(base);
  while (dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    // A writer at work holds its file's lock; what nobody holds is left over.
    const int t = openat(dirfd, e->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (t < 0) {
      if (errno == ELOOP) unlinkat(dirfd, e->d_name, 0);
      continue;
    }
    if (flock(t, LOCK_EX | LOCK_NB) == 0) unlinkat(dirfd, e->d_name, 0);
    close(t);
  }
  closedir(d);
}

}  // namespace os2host
