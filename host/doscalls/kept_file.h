// A file of the kernel's that the host reads at every refresh, kept open.
#ifndef OS2HOST_DOSCALLS_KEPT_FILE_H
#define OS2HOST_DOSCALLS_KEPT_FILE_H

#include <string>

namespace os2host {

// Opened at the first read and read from its start at each one after: the
// kernel makes the text of a /proc file anew at every read from offset 0,
// so each read is as true as a fresh open, without the path lookup, the
// open and the close. Safe to read from any thread.
class KeptFile {
 public:
  explicit KeptFile(const char* path) : path_(path) {}
  ~KeptFile();
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;
  // The whole text now; false when the file cannot be opened or read.
  bool Read(std::string* text);

 private:
  const char* path_;
  int fd_ = -1;
};

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_KEPT_FILE_H
