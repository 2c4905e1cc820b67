/*
 * Opens, reads, writes and lists entries relative to one directory descriptor taken at
 * construction. File operations report failure as an errno value, while Exists answers false and
 * Pids an empty list. If the root cannot be opened the descriptor stays negative, so later
 * relative opens fail as well. Callers typically build a name with PidPath, read it into a buffer
 * they reuse and hand the text to a parser.
 */
#include "engine/procfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace miravel0 {

namespace {

constexpr size_t kChunk = 64 * 1024;

int OpenAt(int dir, const std::string& rel, int flags) {
  int fd;
  do fd = openat(dir, rel.c_str(), flags | O_CLOEXEC | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

// Digits come out lowest first and are then copied backwards: 305 with "stat" is stored as 5, 0, 3
// and yields "305/stat". Twelve bytes cover the ten digits of the largest 32-bit value.
std::string PidPath(uint32_t pid, std::string_view name) {
  char digits[12];
  int n = 0;
  do digits[n++] = static_cast<char>('0' + pid % 10);
  while ((pid /= 10) != 0);
  std::string p;
  p.reserve(static_cast<size_t>(n) + 1 + name.size());
  while (n > 0) p += digits[--n];
  p += '/';
  p += name;
  return p;
}

ProcRoot::ProcRoot() {
  const char* fixture = std::getenv("MIRAVEL0_PROC");
  path_ = fixture && *fixture ? fixture : "/proc";
  fd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) openErrno_ = errno;
}

ProcRoot::~ProcRoot() {
  if (fd_ >= 0) close(fd_);
}

// Chunks end wherever a read ends, so a line may be split between two sink calls. Each view is
// valid only during its call, because the next read overwrites the buffer.
int ProcRoot::Stream(const std::string& rel, std::string& buf,
                     const std::function<void(std::string_view)>& sink) const {
  int fd = OpenAt(fd_, rel, O_RDONLY);
  if (fd < 0) return errno;
  if (buf.size() < kChunk) buf.resize(kChunk);
  int err = 0;
  for (;;) {
    ssize_t n = read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    sink(std::string_view(buf.data(), static_cast<size_t>(n)));
  }
  close(fd);
  return err;
}

int ProcRoot::Read(const std::string& rel, std::string& buf, size_t limit) const {
  int fd = OpenAt(fd_, rel, O_RDONLY);
  if (fd < 0) return errno;
  if (buf.capacity() < std::min(kChunk, limit)) buf.reserve(std::min(kChunk, limit));
  buf.resize(std::min(buf.capacity(), limit));
  size_t have = 0;
  int err = 0;
  while (have < limit) {
    // A full buffer does not prove the end of the file, so it doubles and reads again: 65536 bytes
    // already held grow it to 131072, and only a read of 0 ends the loop.
    if (have == buf.size()) buf.resize(std::min(buf.size() * 2, limit));
    ssize_t n = read(fd, buf.data() + have, buf.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    have += static_cast<size_t>(n);
  }
  close(fd);
  // After an error the partial text is dropped, so a caller never parses half a file.
  buf.resize(err ? 0 : have);
  return err;
}

int ProcRoot::Write(const std::string& rel, std::string_view text) const {
  int fd = OpenAt(fd_, rel, O_WRONLY);
  if (fd < 0) return errno;
  int err = 0;
  ssize_t n;
  do n = write(fd, text.data(), text.size());
  while (n < 0 && errno == EINTR);
  // A short write counts as a failure; the remainder is not sent in a second write.
  if (n < 0) err = errno;
  else if (static_cast<size_t>(n) != text.size()) err = EIO;
  close(fd);
  return err;
}

bool ProcRoot::Exists(const std::string& rel) const {
  return faccessat(fd_, rel.c_str(), F_OK, 0) == 0;
}

int ProcRoot::Identity(const std::string& rel, uint32_t* majorNo, uint32_t* minorNo, uint64_t* inode) const {
  struct stat st;
  if (fstatat(fd_, rel.c_str(), &st, 0) != 0) return errno;
  *majorNo = major(st.st_dev);
  *minorNo = minor(st.st_dev);
  *inode = st.st_ino;
  return 0;
}

int ProcRoot::ReadLink(const std::string& rel, std::string* target) const {
  char buf[4096];
  ssize_t n = readlinkat(fd_, rel.c_str(), buf, sizeof buf);
  if (n < 0) return errno;
  // readlinkat truncates silently, so a completely filled buffer is treated as too long.
  if (static_cast<size_t>(n) == sizeof buf) return ENAMETOOLONG;
  target->assign(buf, static_cast<size_t>(n));
  return 0;
}

std::vector<uint32_t> ProcRoot::Pids() const {
  std::vector<uint32_t> pids;
  // A fresh descriptor is opened because closedir closes the one it was given, and fd_ must
  // survive.
  int dup = OpenAt(fd_, ".", O_RDONLY | O_DIRECTORY);
  if (dup < 0) return pids;
  DIR* dir = fdopendir(dup);
  if (!dir) {
    close(dup);
    return pids;
  }
  while (struct dirent* e = readdir(dir)) {
    const char* s = e->d_name;
    if (*s < '1' || *s > '9') continue;
    uint64_t v = 0;
    // Stops once v exceeds 32 bits, well before 64 bits could wrap. "4294967296" is then refused
    // by its value and "12ab" by the leftover letters.
    for (; *s >= '0' && *s <= '9' && v <= UINT32_MAX; ++s) v = v * 10 + static_cast<uint64_t>(*s - '0');
    if (*s == 0 && v <= UINT32_MAX) pids.push_back(static_cast<uint32_t>(v));
  }
  closedir(dir);
  std::sort(pids.begin(), pids.end());
  return pids;
}

}  // namespace miravel0
