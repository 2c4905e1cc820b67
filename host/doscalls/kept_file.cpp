#include "host/doscalls/kept_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

namespace os2host {

namespace {
std::mutex g_open;  // the first reads of two threads open it once
}

KeptFile::~KeptFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool KeptFile::Read(std::string* text) {
  int fd;
  {
    std::lock_guard<std::mutex> lock(g_open);
    if (fd_ < 0) fd_ = ::open(path_, O_RDONLY | O_CLOEXEC);
    fd = fd_;
  }
  if (fd < 0) return false;
  text->clear();
  char buf[4096];
  for (off_t at = 0;;) {
    // pread: threads sharing the descriptor share no offset.
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0) return false;
    if (n == 0) return true;
    text->append(buf, static_cast<size_t>(n));
    at += n;
  }
}

}  // namespace os2host
