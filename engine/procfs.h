// The thin reader: one descriptor of the proc root, files opened relative to
// it, read into a buffer the caller keeps and reuses. The root is /proc, or
// the fixture tree MIRAVEL0_PROC names; it is opened anew for every engine
// call, so a test may change the tree between two calls.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace miravel0 {

class ProcRoot {
 public:
  ProcRoot();
  ~ProcRoot();
  ProcRoot(const ProcRoot&) = delete;
  ProcRoot& operator=(const ProcRoot&) = delete;

  bool ok() const { return fd_ >= 0; }
  int openError() const { return openErrno_; }
  const std::string& path() const { return path_; }

  // The whole file into buf (its old contents dropped, its capacity kept),
  // or its first `limit` bytes. 0, or the errno of the open or of a read.
  int Read(const std::string& rel, std::string& buf, size_t limit = SIZE_MAX) const;
  // The file in chunks of the buffer's size, each handed to sink as read.
  int Stream(const std::string& rel, std::string& buf, const std::function<void(std::string_view)>& sink) const;
  int Write(const std::string& rel, std::string_view text) const;
  bool Exists(const std::string& rel) const;
  // Device and inode of a file (following links); 0 or errno.
  int Identity(const std::string& rel, uint32_t* major, uint32_t* minor, uint64_t* inode) const;
  int ReadLink(const std::string& rel, std::string* target) const;
  // The numeric entries of the root, ascending.
  std::vector<uint32_t> Pids() const;

 private:
  int fd_ = -1;
  int openErrno_ = 0;
  std::string path_;
};

// "PID/name", built without a format string.
std::string PidPath(uint32_t pid, std::string_view name);

}  // namespace miravel0
