// A file replaced as a whole: the new contents go into a new file beside
// the old one, which takes the old one's name only when every byte and the
// file's sync succeeded; the directory is synced after the rename. A crash
// at any instant leaves the old or the new file, never half of one.
//
// The new file is `.NAME.new-XXXXXXXXXXXX`, made exclusively and locked
// while it is written, so a later writer removes what a crash left behind
// but never the new file of a writer still at work. The replacement keeps
// the old file's mode and, where the writer may give it, its owner; a file
// that did not exist gets the mode it is created with, less the umask. It
// is a new inode: hard links to the old file keep the old contents.
#ifndef OS2HOST_DOSCALLS_REPLACE_FILE_H
#define OS2HOST_DOSCALLS_REPLACE_FILE_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

namespace os2host {

class ReplacementFile {
 public:
  // A new file for `base` in the directory `dirfd` (which stays the
  // caller's and must stay open until Commit). `new_mode` is the mode of a
  // file that does not exist yet. Null with errno set when the new file
  // cannot be made, or when `base` names something that is not a regular
  // file (EACCES: a device or a pipe is never replaced).
  static std::unique_ptr<ReplacementFile> Begin(int dirfd, const std::string& base, mode_t new_mode);
  ~ReplacementFile();  // removes the new file unless it was committed

  int fd() const { return fd_; }
  // Writes every byte; false with errno set. A failed write fails the
  // Commit that follows.
  bool Write(const char* data, size_t size);
  // Syncs, closes and renames the new file over the old one and syncs the
  // directory. False with errno set, and step() naming the call, when
  // anything failed before the rename; the old file is then unchanged and
  // the new one gone. A failed sync of the directory after the rename is
  // reported too, though the new contents are in place.
  bool Commit();
  const char* step() const { return step_; }
  // The new file as it was committed (for the profiles' change check).
  const struct stat& committed() const { return committed_; }

 private:
  ReplacementFile(int dirfd, std::string base, std::string temp, int fd)
      : dirfd_(dirfd), base_(std::move(base)), temp_(std::move(temp)), fd_(fd) {}
  void Discard();

  int dirfd_;
  std::string base_, temp_;
  int fd_;
  bool failed_ = false;
  int failed_errno_ = 0;
  bool done_ = false;
  const char* step_ = "";
  struct stat committed_ {};
};

// Removes the new files that crashed writers of `base` left in `dirfd`.
void RemoveStrayReplacements(int dirfd, const std::string& base);

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_REPLACE_FILE_H
