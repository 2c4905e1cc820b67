// One profile file on disk and its contents in memory.
//
// Every change is written at once, and atomically: a new file beside the old
// one, synced, renamed over it, and the directory synced. A crash at any
// instant leaves the old or the new file; what a crash leaves of a new file
// that never got its name is removed when the profile is next opened. The
// file is read again whenever it changed on disk (another program, or a
// person with an editor), so a write never undoes changes made meanwhile.
#ifndef OS2HOST_PMSHAPI_PROFILE_STORE_H
#define OS2HOST_PMSHAPI_PROFILE_STORE_H

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "host/pmshapi/profile_text.h"

namespace os2host {

class ProfileStore {
 public:
  // A profile at host path `path`. A missing file is created at once when
  // create is set (so that a profile that cannot be written is known at the
  // start), else at the first write. Null, with a message on stderr, when the
  // file is no profile or cannot be made.
  static std::unique_ptr<ProfileStore> Open(const std::string& path, bool create);

  const ProfileData& Data();  // as on disk now
  // Applies the change and writes the result. False, with a message on
  // stderr, when it did not reach the disk; the contents are then unchanged.
  // A change that changes nothing writes nothing.
  bool Update(const std::function<void(ProfileData&)>& change);
  const std::string& path() const { return path_; }

 private:
  struct FileId {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const FileId& o) const {
      return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
             mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
  };
  ProfileStore(std::string dir, std::string base);
  enum class Load { kOk, kNotProfile, kFailed };
  Load LoadLocked(int dirfd, bool at_open);
  bool SaveLocked(int dirfd, const ProfileData& data);
  bool KeepDamaged(int dirfd, const std::string& raw);
  void RemoveStrayTemps(int dirfd);
  int LockDir();  // the directory, open and locked; -1 when it cannot be
  void TakeLock(int dirfd);
  void Unlock(int dirfd);  // and closes the directory
  void Refresh();

  std::string dir_, base_, path_;
  ProfileData data_;
  FileId seen_;
  int lock_fd_ = -1;
};

}  // namespace os2host

#endif  // OS2HOST_PMSHAPI_PROFILE_STORE_H
