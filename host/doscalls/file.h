// Open files and drives of DosOpen, handles checked on every call.
#ifndef OS2HOST_DOSCALLS_FILE_H
#define OS2HOST_DOSCALLS_FILE_H

#include <atomic>
#include <cstdint>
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
// machine: a spin costs less than a mutex.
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
// found from the handle itself, with no search, allocation, lock or guard of
// a static. A drive's handle has the top bit set and its slot in the low
// bits; the bits between count the opens, so a stale handle stays an error.
//
// A slot is claimed by its handle word (free -> claimed -> the handle), its
// drive written between as one word, and read as a sequence lock reads: the
// drive, then the handle again, which a close or a new open in between has
// changed.
class DriveHandles {
 public:
  static constexpr bool IsDrive(HFILE h) { return (h & kDrive) != 0; }
  // NULLHANDLE when every slot is taken.
  HFILE Open(const OpenDrive& d) {
    for (HFILE slot = 0; slot < kSlots; ++slot) {
      Slot& s = slots_[slot];
      HFILE expected = NULLHANDLE;
      if (!s.handle.compare_exchange_strong(expected, kClaimed, std::memory_order_acquire)) continue;
      std::atomic_thread_fence(std::memory_order_release);
      s.drive.store(Pack(d), std::memory_order_relaxed);
      HFILE count = (count_.fetch_add(1, std::memory_order_relaxed) + 1) & kCountMask;
      count += count == 0;  // never 0
      const HFILE h = kDrive | count << kCountShift | slot;
      s.handle.store(h, std::memory_order_release);
      return h;
    }
    return NULLHANDLE;
  }
  bool Find(HFILE h, OpenDrive* d) const {
    const Slot& s = slots_[h & (kSlots - 1)];
    if (!Given(h) || s.handle.load(std::memory_order_acquire) != h) return false;
    const uint64_t packed = s.drive.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (s.handle.load(std::memory_order_relaxed) != h) return false;
    *d = Unpack(packed);
    return true;
  }
  bool Close(HFILE h) {
    Slot& s = slots_[h & (kSlots - 1)];
    HFILE expected = h;
    return Given(h) && s.handle.compare_exchange_strong(expected, NULLHANDLE, std::memory_order_release,
                                                          std::memory_order_relaxed);
  }

 private:
  static constexpr HFILE kDrive = 0x80000000u;
  static constexpr HFILE kSlots = 32;
  static constexpr int kCountShift = 5;
  static constexpr HFILE kCountMask = ~kDrive >> kCountShift;
  // Taken, its drive being written: every handle given out has a count,
  // so none equals it.
  static constexpr HFILE kClaimed = kDrive;
  static constexpr bool Given(HFILE h) { return IsDrive(h) && h != kClaimed; }
  // The drive as one word: the letter, the two flags, the removable answer.
  static constexpr uint64_t Pack(const OpenDrive& d) {
    return uint64_t{static_cast<unsigned char>(d.letter)} | uint64_t{d.can_read} << 8 | uint64_t{d.removable} << 9 |
           uint64_t{d.removable_rc} << 32;
  }
  static constexpr OpenDrive Unpack(uint64_t v) {
    OpenDrive d;
    d.letter = static_cast<char>(v & 0xFF);
    d.can_read = (v >> 8 & 1) != 0;
    d.removable = (v >> 9 & 1) != 0;
    d.removable_rc = static_cast<APIRET>(v >> 32);
    return d;
  }
  struct Slot {
    std::atomic<HFILE> handle{NULLHANDLE};  // NULLHANDLE: free
    std::atomic<uint64_t> drive{0};
  };
  Slot slots_[kSlots] = {};
  std::atomic<HFILE> count_{0};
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
