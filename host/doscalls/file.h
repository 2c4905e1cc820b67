// Open files and drives of DosOpen: one table, handles checked on every call.
#ifndef OS2HOST_DOSCALLS_FILE_H
#define OS2HOST_DOSCALLS_FILE_H

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "os2def.h"

namespace os2host {

struct OpenFile {
  int fd = -1;    // -1 for a drive opened for direct access
  char drive = 0; // the drive of a DASD handle
  // A DASD handle's answer to the removable-media IOCtl, taken as it is
  // opened: the drive scan opens, asks and closes within microseconds.
  APIRET removable_rc = 0;
  bool removable = false;
  bool can_read = false, can_write = false;
  bool std_stream = false;  // 0, 1, 2: never closed by DosClose
};

// The file table's sections are a few instructions long and never wait on
// the machine: a spin costs less than a mutex, which the drive scan would
// take three times a drive (open, IOCtl, close).
class TableLock {
 public:
  void lock() {
    while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

class FileTable {
 public:
  FileTable();
  ~FileTable();
  HFILE Add(OpenFile f);
  // A copy; nullptr when the handle is not open.
  std::shared_ptr<OpenFile> Get(HFILE h);
  // A handle opened for direct access: false for any other.
  bool DriveOf(HFILE h, OpenFile* drive);
  bool Remove(HFILE h, OpenFile* removed);

 private:
  TableLock mu_;
  std::map<HFILE, std::shared_ptr<OpenFile>> files_;
  // Drives opened for direct access: the drive scan of every refresh opens
  // and closes one a drive, so they are kept apart, without an allocation.
  std::vector<std::pair<HFILE, OpenFile>> drives_;
  HFILE next_ = 0x100;  // handles are never reused, so a stale one stays an error
};

// Asked three times a drive by the drive scan: the check that the table is
// made is inlined where it is asked for.
inline FileTable& Files() {
  static FileTable table;
  return table;
}

// open(2) of a file the host opens for the program: only a regular file,
// and never a wait in the open itself (a FIFO would block until someone
// opens its other end; a device is no file of the program's). A directory
// fails with EISDIR, anything else that is no regular file with EACCES;
// O_TRUNC truncates only once the file is known to be regular.
int OpenRegularFile(const std::string& path, int flags, mode_t mode = 0644);

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_FILE_H
