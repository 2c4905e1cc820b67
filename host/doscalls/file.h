// Open files and drives of DosOpen, handles checked on every call.
#ifndef OS2HOST_DOSCALLS_FILE_H
#define OS2HOST_DOSCALLS_FILE_H

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <sys/types.h>

#include "os2def.h"

namespace os2host {

struct OpenFile {
  int fd = -1;    // -1 for a drive opened for direct access
  char drive = 0; // the drive of a DASD handle
  bool can_read = false, can_write = false;
  bool std_stream = false;  // 0, 1, 2: never closed by DosClose
};

// The tables' sections are a few instructions long and never wait on the
// machine: a spin costs less than a mutex, which the drive scan would take
// three times a drive (open, IOCtl, close).
class TableLock {
 public:
  constexpr TableLock() = default;
  void lock() {
    while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

// A drive opened for direct access. Nothing is opened on the machine: the
// handle answers the removable-media IOCtl with what the host view said as
// it was opened (the drive scan opens, asks and closes within microseconds),
// and raw sectors are not offered.
struct OpenDrive {
  char letter = 0;
  bool can_read = false;
  APIRET removable_rc = 0;
  bool removable = false;
};

// The drives opened for direct access. The drive scan of every refresh opens
// and closes one a drive, so they are kept apart from the files: in slots
// found from the handle itself, with no search, allocation or guard of a
// static. A drive's handle has the top bit set and its slot in the low bits;
// the bits between count the opens, so a stale handle stays an error.
class DriveHandles {
 public:
  static constexpr bool IsDrive(HFILE h) { return (h & kDrive) != 0; }
  // NULLHANDLE when every slot is taken.
  HFILE Open(const OpenDrive& d) {
    std::lock_guard<TableLock> lock(mu_);
    for (HFILE slot = 0; slot < kSlots; ++slot) {
      Slot& s = slots_[slot];
      if (s.handle != NULLHANDLE) continue;
      count_ = (count_ + 1) & kCountMask;
      s.handle = kDrive | count_ << kCountShift | slot;
      s.drive = d;
      return s.handle;
    }
    return NULLHANDLE;
  }
  bool Find(HFILE h, OpenDrive* d) {
    std::lock_guard<TableLock> lock(mu_);
    const Slot& s = slots_[h & (kSlots - 1)];
    if (!IsDrive(h) || s.handle != h) return false;
    *d = s.drive;
    return true;
  }
  bool Close(HFILE h) {
    std::lock_guard<TableLock> lock(mu_);
    Slot& s = slots_[h & (kSlots - 1)];
    if (!IsDrive(h) || s.handle != h) return false;
    s.handle = NULLHANDLE;
    return true;
  }

 private:
  static constexpr HFILE kDrive = 0x80000000u;
  static constexpr HFILE kSlots = 32;
  static constexpr int kCountShift = 5;
  static constexpr HFILE kCountMask = ~kDrive >> kCountShift;
  struct Slot {
    HFILE handle = NULLHANDLE;  // NULLHANDLE: free
    OpenDrive drive;
  };
  TableLock mu_;
  Slot slots_[kSlots] = {};
  HFILE count_ = 0;
};
extern constinit DriveHandles g_drive_handles;
inline DriveHandles& Drives() { return g_drive_handles; }

class FileTable {
 public:
  FileTable();
  ~FileTable();
  HFILE Add(OpenFile f);
  // A copy; nullptr when the handle is not open. A drive's handle gives its
  // drive with no file behind it.
  std::shared_ptr<OpenFile> Get(HFILE h);
  bool Remove(HFILE h, OpenFile* removed);

 private:
  TableLock mu_;
  std::map<HFILE, std::shared_ptr<OpenFile>> files_;
  HFILE next_ = 0x100;  // handles are never reused, so a stale one stays an error
};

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
