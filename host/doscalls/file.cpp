// DosOpen, DosRead, DosWrite, DosSetFilePtr, DosClose, and the text streams
// of HostOpenTextFile.
#include "host/doscalls/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cerrno>
#include <algorithm>
#include <cstring>
#include <string_view>

#include "host/doscalls/cp850.h"
#include "host/doscalls/replace_file.h"

#include "bsedosfile.h"
#include "host/doscalls/drive_visit.h"
#include "host/doscalls/hostview.h"

namespace os2host {

// Handles 0, 1 and 2 stand for the process's standard streams, on descriptors of the same numbers:
// 0 can be read, 1 and 2 can be written. The std_stream mark keeps them from being closed by this
// table or by DosClose.
FileTable::FileTable() {
  for (HFILE h = 0; h < 3; ++h) {
    OpenFile f;
    f.fd = static_cast<int>(h);
    f.can_read = h == 0;
    f.can_write = h != 0;
    f.std_stream = true;
    files_[h] = std::make_shared<OpenFile>(f);
  }
}

// Closes what the program left open, except the standard streams.
FileTable::~FileTable() {
  for (auto& [h, f] : files_)
    if (!f->std_stream && f->fd >= 0) ::close(f->fd);
}

constinit DriveHandles g_drive_handles;

// The table takes over the descriptor in f. Numbers are handed out in rising order; one given back
// is not looked for here.
HFILE FileTable::Add(OpenFile f) {
  std::lock_guard<TableLock> lock(mu_);
  HFILE h = next_++;
  files_[h] = std::make_shared<OpenFile>(f);
  return h;
}

// Drive handles live in a table of their own, so for them a record is built on the spot. It gets
// no descriptor, and DosRead, DosWrite and DosSetFilePtr answer a negative fd with
// ERROR_NOT_SUPPORTED. An unknown handle gives null.
std::shared_ptr<OpenFile> FileTable::Get(HFILE h) {
  if (DriveHandles::IsDrive(h)) {
    OpenDrive d;
    if (!Drives().Find(h, &d)) return nullptr;
    auto f = std::make_shared<OpenFile>();
    f->drive = d.letter;
    f->can_read = d.can_read;
    return f;
  }
  std::lock_guard<TableLock> lock(mu_);
  auto it = files_.find(h);
  return it == files_.end() ? nullptr : it->second;
}

// Copies the record out and leaves closing its descriptor to the caller, so the lock is not held
// during close. A standard stream is reported as removed but stays in the table.
bool FileTable::Remove(HFILE h, OpenFile* removed) {
  std::lock_guard<TableLock> lock(mu_);
  auto it = files_.find(h);
  if (it == files_.end()) return false;
  *removed = *it->second;
  if (!it->second->std_stream) files_.erase(it);
  return true;
}

// Opens a path only if it is a regular file, and returns the descriptor or -1 with errno set. The
// type is checked on the open descriptor, so the answer is about the very file that was opened.
int OpenRegularFile(const std::string& path, int flags, mode_t mode) {
  // Truncation is held back until the type is known, and is then done with ftruncate.
  const bool truncate = (flags & O_TRUNC) != 0;
  // O_NONBLOCK keeps the open from waiting for the other end of a FIFO; it is cleared again once
  // the file proves regular. O_NOCTTY keeps a terminal from becoming the controlling one.
  int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat st;
  int err = 0;
  if (::fstat(fd, &st) != 0) err = errno;
  else if (S_ISDIR(st.st_mode)) err = EISDIR;
  else if (!S_ISREG(st.st_mode)) err = EACCES;
  else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) err = errno;
  else if (truncate && ::ftruncate(fd, 0) != 0) err = errno;
  if (err) {
    ::close(fd);
    // Set after close, which may change errno itself.
    errno = err;
    return -1;
  }
  return fd;
}

// The caller chooses the code for ENOENT; the other errors map the same way everywhere, with
// ERROR_GEN_FAILURE for those not listed.
APIRET ErrnoToApiret(int err, APIRET not_found) {
  switch (err) {
    case ENOENT: return not_found;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR: case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_OPEN_FAILED;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC: case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_GEN_FAILURE;
  }
}

}  // namespace os2host

using namespace os2host;

namespace {

// Accepts exactly a letter and a colon, such as "C:". The result is a drive handle without a host
// descriptor.
APIRET OpenForDirectAccess(PCSZ name, PHFILE pHf, PULONG pulAction, ULONG mode) {
  const int index = DriveIndex(name[0]);
  // The order matters: a character is looked at only when the ones before it matched, so a short
  // name is not read past its end.
  if (index < 0 || name[1] != ':' || name[2] != 0) return ERROR_INVALID_NAME;
  OpenDrive d;
  d.letter = static_cast<char>('A' + index);
  // Uses the answer left by the attachment query on this thread if it still holds, and asks the
  // view otherwise.
  if (!TakeRemovable(index, &d.removable_rc, &d.removable)) d.removable_rc = HostViewRemovable(d.letter, &d.removable);
  // Just these two results make the open fail. Others are stored with the handle, beside the
  // removable flag.
  if (d.removable_rc == ERROR_INVALID_DRIVE || d.removable_rc == ERROR_NOT_READY) return d.removable_rc;
  d.can_read = (mode & 3) != OPEN_ACCESS_WRITEONLY;
  const HFILE h = Drives().Open(d);
  if (h == NULLHANDLE) return ERROR_TOO_MANY_OPEN_FILES;
  *pHf = h;
  *pulAction = FILE_EXISTED;
  return NO_ERROR;
}

// Looks at the owner's write bit alone, not at whether this process could write.
bool ReadOnlyAttribute(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// A file of the file system. Apart from DosOpen, so that a drive opened for
// direct access (by the drive scan, a drive at every refresh) goes through
// no frame made for opening files.
[[gnu::noinline]] APIRET OpenFileOnDisk(PCSZ pszFileName, PHFILE pHf, PULONG pulAction, ULONG cbFile,
                                        ULONG ulAttribute, ULONG fsOpenFlags, ULONG access) {
  // The flags hold two choices: the low four bits say what to do if the file exists, the next four
  // if it does not. So 0x11 opens an existing file or creates a new one.
  ULONG if_exists = fsOpenFlags & 0x0F;
  ULONG if_new = fsOpenFlags & 0xF0;
  if (if_exists > OPEN_ACTION_REPLACE_IF_EXISTS || (if_new != 0 && if_new != OPEN_ACTION_CREATE_IF_NEW) ||
      fsOpenFlags == 0)
    return ERROR_INVALID_PARAMETER;

  std::string path;
  if (APIRET rc = ResolveOs2Path(pszFileName, &path, false)) return rc;

  struct stat st;
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
    if (if_exists == OPEN_ACTION_FAIL_IF_EXISTS) return ERROR_OPEN_FAILED;
    // The read-only attribute holds for every user, as on OS/2, also for root.
    if (access != OPEN_ACCESS_READONLY && ReadOnlyAttribute(st)) return ERROR_ACCESS_DENIED;
  } else if (if_new != OPEN_ACTION_CREATE_IF_NEW) {
    return ERROR_OPEN_FAILED;
  }

  int flags = O_CLOEXEC | (access == OPEN_ACCESS_READONLY    ? O_RDONLY
                           : access == OPEN_ACCESS_WRITEONLY ? O_WRONLY
                                                             : O_RDWR);
  // Besides being reported to the caller, this decides whether cbFile applies: an existing file
  // that is merely opened keeps its size.
  ULONG action = FILE_EXISTED;
  if (!exists) {
    // With O_EXCL, a file that appears after the stat above makes the open fail with EEXIST,
    // reported as ERROR_OPEN_FAILED, instead of being taken for a new one.
    flags |= O_CREAT | O_EXCL;
    action = FILE_CREATED;
  } else if (if_exists == OPEN_ACTION_REPLACE_IF_EXISTS) {
    // ftruncate needs a writable descriptor even when the caller asked for reading only. DosWrite
    // still refuses such a handle, because can_write follows the requested access.
    if (access == OPEN_ACCESS_READONLY) flags = (flags & ~O_ACCMODE) | O_RDWR;
    flags |= O_TRUNC;
    action = FILE_TRUNCATED;
  }
  // These permissions matter only when the file is created, and the process's umask still applies.
  mode_t mode = (ulAttribute & FILE_READONLY) ? 0444 : 0644;
  int fd = OpenRegularFile(path, flags, mode);
  if (fd < 0) return ErrnoToApiret(errno, ERROR_FILE_NOT_FOUND);
  if (action != FILE_EXISTED && cbFile > 0 && ::ftruncate(fd, cbFile) != 0) {
    ::close(fd);
    return ERROR_DISK_FULL;
  }
  OpenFile f;
  f.fd = fd;
  f.can_read = access != OPEN_ACCESS_WRITEONLY;
  f.can_write = access != OPEN_ACCESS_READONLY;
  *pHf = Files().Add(f);
  *pulAction = action;
  return NO_ERROR;
}

}  // namespace

// Splits the mode word and picks the route. Mode 0x42, for example, is access 2 (read and write)
// with sharing 0x40 (deny none). The sharing mode is checked for range but not passed on.
APIRET APIENTRY DosOpen(PCSZ pszFileName, PHFILE pHf, PULONG pulAction, ULONG cbFile,
                        ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2) {
  if (!pszFileName || !pHf || !pulAction) return ERROR_INVALID_PARAMETER;
  if (peaop2) return ERROR_NOT_SUPPORTED;
  const ULONG access = fsOpenMode & 7;
  const ULONG share = fsOpenMode & 0x70;
  if (access > OPEN_ACCESS_READWRITE) return ERROR_INVALID_ACCESS;
  if (share < OPEN_SHARE_DENYREADWRITE || share > OPEN_SHARE_DENYNONE) return ERROR_INVALID_PARAMETER;
  // A direct-access open uses neither the size, the attribute nor the open flags, so they are not
  // checked on this route.
  if (fsOpenMode & OPEN_FLAGS_DASD) return OpenForDirectAccess(pszFileName, pHf, pulAction, fsOpenMode);
  return OpenFileOnDisk(pszFileName, pHf, pulAction, cbFile, ulAttribute, fsOpenFlags, access);
}

// Makes one successful read, which may return fewer bytes than asked. The end of the file is
// NO_ERROR with a count of 0.
APIRET APIENTRY DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual) {
  auto f = Files().Get(hFile);
  if (!f) return ERROR_INVALID_HANDLE;
  if (!pcbActual || (!pBuffer && cbRead)) return ERROR_INVALID_PARAMETER;
  *pcbActual = 0;
  if (f->fd < 0) return ERROR_NOT_SUPPORTED;
  if (!f->can_read) return ERROR_ACCESS_DENIED;
  ssize_t n;
  do n = ::read(f->fd, pBuffer, cbRead); while (n < 0 && errno == EINTR);
  if (n < 0) return ERROR_READ_FAULT;
  *pcbActual = static_cast<ULONG>(n);
  return NO_ERROR;
}

// Repeats short writes until all bytes are out. After a failure pcbActual still tells how many
// were written: if 4096 of 10000 went out before the disk filled, it holds 4096 and the result is
// ERROR_DISK_FULL.
APIRET APIENTRY DosWrite(HFILE hFile, CPVOID pBuffer, ULONG cbWrite, PULONG pcbActual) {
  auto f = Files().Get(hFile);
  if (!f) return ERROR_INVALID_HANDLE;
  if (!pcbActual || (!pBuffer && cbWrite)) return ERROR_INVALID_PARAMETER;
  *pcbActual = 0;
  if (f->fd < 0) return ERROR_NOT_SUPPORTED;
  if (!f->can_write) return ERROR_ACCESS_DENIED;
  const char* p = static_cast<const char*>(pBuffer);
  ULONG done = 0;
  while (done < cbWrite) {
    ssize_t n = ::write(f->fd, p + done, cbWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *pcbActual = done;
      return errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
    }
    done += static_cast<ULONG>(n);
  }
  *pcbActual = done;
  return NO_ERROR;
}

// The distance is signed, so a negative one moves back from the current position or the end.
APIRET APIENTRY DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual) {
  auto f = Files().Get(hFile);
  if (!f) return ERROR_INVALID_HANDLE;
  if (!ibActual) return ERROR_INVALID_PARAMETER;
  if (f->fd < 0) return ERROR_NOT_SUPPORTED;
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR
               : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) return ERROR_INVALID_FUNCTION;
  off_t at = ::lseek(f->fd, ib, whence);
  // With whence already valid, EINVAL here stands for a position before the start of the file.
  if (at < 0) return errno == EINVAL ? ERROR_NEGATIVE_SEEK : ERROR_SEEK;
  if (at > 0xFFFFFFFFll) return ERROR_SEEK;  // past what a 32-bit position can say
  *ibActual = static_cast<ULONG>(at);
  return NO_ERROR;
}

// Closing a standard stream succeeds and leaves its descriptor open, so the program's later output
// still works.
APIRET APIENTRY DosClose(HFILE hFile) {
  if (DriveHandles::IsDrive(hFile)) return Drives().Close(hFile) ? NO_ERROR : ERROR_INVALID_HANDLE;
  OpenFile f;
  if (!Files().Remove(hFile, &f)) return ERROR_INVALID_HANDLE;
  // EINTR counts as closed: Linux has released the descriptor by then, and a second close could
  // hit another file.
  if (!f.std_stream && f.fd >= 0 && ::close(f.fd) != 0 && errno != EINTR) return ERROR_WRITE_FAULT;
  return NO_ERROR;
}

// ---- Text streams ----------------------------------------------------------

namespace {

constexpr size_t kStreamBuffer = 64 * 1024;

// An OS/2 text stream on a Linux file. The program's text is code page 850
// with CR LF line ends; the file is UTF-8 (no byte-order mark), so that any
// Linux tool reads it, and keeps the CR LF. Going out, "\n" becomes CR LF
// and every character its UTF-8 bytes; coming in, CR LF becomes "\n" and
// UTF-8 becomes code page 850 ('?' for what it cannot spell). Input is
// buffered here, so that a CR or a UTF-8 sequence cut by the end of one read
// can wait for the bytes after it.
//
// A stream opened with "w" writes a replacement of the file (replace_file.h)
// that takes the file's name at fclose, which fails (EOF) and leaves the old
// file as it was when any write, the sync or the rename failed.
struct StreamCookie {
  // With a replacement this is the replacement's own descriptor, and the cookie must not close it;
  // otherwise the cookie owns it.
  int fd = -1;
  bool text = true;
  std::string in;
  // Bytes of in before pos are already consumed; pos never passes in.size().
  size_t pos = 0;
  bool eof = false;
  // Kept between writes so that its memory is reused.
  std::string out;
  int dirfd = -1;
  std::unique_ptr<ReplacementFile> replacement;
  // setvbuf keeps the pointer it is given, so the buffer has to live with the stream and not on
  // the opener's stack.
  std::unique_ptr<char[]> buffer{new char[kStreamBuffer]};

  // Writes everything or reports failure; how much went out before a failure is not told.
  bool WriteRaw(const char* p, size_t n) {
    if (replacement) return replacement->Write(p, n);
    size_t done = 0;
    while (done < n) {
      ssize_t k = ::write(fd, p + done, n - done);
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) return false;
      done += static_cast<size_t>(k);
    }
    return true;
  }
  // False at the end of the file or on an error.
  bool Fill() {
    // Drops the consumed part and keeps the tail, so a sequence cut by the last read joins up with
    // the bytes appended below.
    in.erase(0, pos);
    pos = 0;
    if (eof) return false;
    char raw[kStreamBuffer];
    for (;;) {
      ssize_t n = ::read(fd, raw, sizeof raw);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      // Lets StreamRead tell the end of the file from an error, as Fill returns false for both. A
      // seek clears it.
      if (n == 0) eof = true;
      in.append(raw, static_cast<size_t>(n));
      return n > 0;
    }
  }
};

// Fills buf from the decoded input and stops early only at the end of the file or on an error.
// Each character becomes one byte, so the output cannot pass size.
ssize_t StreamRead(void* c, char* buf, size_t size) {
  auto* t = static_cast<StreamCookie*>(c);
  size_t out = 0;
  while (out < size) {
    size_t left = t->in.size() - t->pos;
    // Reads more when nothing is left, or when the tail may be incomplete: under 4 bytes starting
    // with a non-ASCII byte, as UTF-8 takes up to 4, or a lone CR that may belong to an LF. If the
    // input ends in C3, the first byte of "ü" (C3 BC), this brings in the BC. At the end of the
    // file the tail is taken as it is.
    if (left == 0 || (left < 4 && !t->eof && t->text && static_cast<unsigned char>(t->in[t->pos]) >= 0x80) ||
        (left < 2 && !t->eof && t->text && t->in[t->pos] == '\r')) {
      const int err = errno;
      // Characters already converted are delivered first; -1 is returned only when there are none.
      if (!t->Fill() && !t->eof) return out ? static_cast<ssize_t>(out) : -1;
      errno = err;
      if (t->in.size() - t->pos == 0) break;
      continue;
    }
    const char ch = t->in[t->pos];
    if (!t->text) {
      const size_t n = std::min(left, size - out);
      std::memcpy(buf + out, t->in.data() + t->pos, n);
      t->pos += n;
      out += n;
      continue;
    }
    // Drops the CR and lets the next turn copy the LF. A CR without an LF after it is kept.
    if (ch == '\r' && left >= 2 && t->in[t->pos + 1] == '\n') {
      ++t->pos;
      continue;
    }
    if (static_cast<unsigned char>(ch) < 0x80) {
      buf[out++] = ch;
      ++t->pos;
      continue;
    }
    uint32_t cp = 0;
    size_t n = 0;
    if (!DecodeUtf8Char(std::string_view(t->in).substr(t->pos), &cp, &n)) {
      cp = 0xFFFD;  // cut short by the end of the file
      n = left;
    }
    buf[out++] = static_cast<char>(UnicodeToCp850(cp));
    t->pos += n;
  }
  return static_cast<ssize_t>(out);
}

// Returns the count of the caller's bytes, not of those written: "a\n" puts three bytes in the
// file but returns 2, since stdio counts what was taken from its buffer.
ssize_t StreamWrite(void* c, const char* buf, size_t size) {
  auto* t = static_cast<StreamCookie*>(c);
  if (!t->text) return t->WriteRaw(buf, size) ? static_cast<ssize_t>(size) : -1;
  std::string& out = t->out;
  out.clear();
  // Room for some growth, to spare reallocations; 8000 bytes reserve 9016, and the string still
  // grows if that is too little.
  out.reserve(size + size / 8 + 16);
  for (size_t i = 0; i < size; ++i) {
    const unsigned char ch = static_cast<unsigned char>(buf[i]);
    if (ch == '\n') {
      out += "\r\n";
    } else if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else {
      const Utf8Char& u = Cp850Utf8(ch);
      out.append(u.bytes, u.size);
    }
  }
  return t->WriteRaw(out.data(), out.size()) ? static_cast<ssize_t>(size) : -1;
}

// Offsets count bytes of the file, not characters of the program's text, so a distance worked out
// from converted text can be off.
int StreamSeek(void* c, off64_t* offset, int whence) {
  auto* t = static_cast<StreamCookie*>(c);
  off64_t want = *offset;
  // The descriptor stands past the bytes still waiting in the buffer. With 100 bytes read and 60
  // consumed, a move by 0 becomes -40 and lands on 60.
  if (whence == SEEK_CUR) want -= static_cast<off64_t>(t->in.size() - t->pos);  // read ahead
  off_t at = ::lseek(t->fd, want, whence);
  if (at < 0) return -1;
  // The buffer is dropped only after a successful lseek, so a failed seek leaves reading where it
  // was.
  t->in.clear();
  t->pos = 0;
  t->eof = false;
  *offset = at;
  return 0;
}

int StreamClose(void* c) {
  auto* t = static_cast<StreamCookie*>(c);
  bool ok;
  if (t->replacement) {
    // The new content takes the file's name here, so a caller that ignores the result of fclose
    // may miss that the save failed.
    ok = t->replacement->Commit();
    t->replacement.reset();
  } else {
    ok = ::close(t->fd) == 0;
  }
  // Saved because the close and the delete below may change errno, which the caller of fclose
  // reads.
  const int err = errno;
  if (t->dirfd >= 0) ::close(t->dirfd);
  delete t;
  errno = err;
  return ok ? 0 : -1;
}

// Begins the replacement of the file at host path `path`: the file a
// symbolic link names is replaced, not the link.
StreamCookie* BeginReplacement(const std::string& path) {
  // realpath fails for a file that does not exist yet, and the path is then used as given.
  std::string real = path;
  if (char* r = ::realpath(path.c_str(), nullptr)) {
    real = r;
    std::free(r);
  }
  const size_t slash = real.rfind('/');
  if (slash == std::string::npos || slash + 1 == real.size()) {
    errno = EISDIR;
    return nullptr;
  }
  // Only a regular file is replaced: a FIFO, a device or a directory at the
  // path is no file of the program's.
  struct stat st;
  if (::stat(real.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    return nullptr;
  }
  // Splits the path into directory and name. For "/a.txt" the slash is at 0 and the directory must
  // be "/", since the text before the slash is empty.
  const std::string dir = slash == 0 ? "/" : real.substr(0, slash);
  const std::string base = real.substr(slash + 1);
  const int dirfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd < 0) return nullptr;
  RemoveStrayReplacements(dirfd, base);
  auto file = ReplacementFile::Begin(dirfd, base, 0666);
  if (!file) {
    const int err = errno;
    ::close(dirfd);
    errno = err;
    return nullptr;
  }
  auto* cookie = new StreamCookie;
  cookie->fd = file->fd();
  cookie->dirfd = dirfd;
  cookie->replacement = std::move(file);
  return cookie;
}

}  // namespace

// Opens a stream in one of three ways. "w" without '+' goes through a replacement file, text or
// binary; other binary modes get a plain stdio stream on the descriptor; the remaining text modes
// get a converting cookie on the file itself. Failure returns null with errno set.
FILE* APIENTRY HostOpenTextFile(PCSZ os2path, PCSZ mode) {
  if (!os2path || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  std::string_view m = mode;
  if (m.empty() || (m[0] != 'r' && m[0] != 'w' && m[0] != 'a')) {
    errno = EINVAL;
    return nullptr;
  }
  bool plus = m.find('+') != std::string_view::npos;
  bool binary = m.find('b') != std::string_view::npos;
  bool writes = m[0] != 'r' || plus;

  std::string path;
  APIRET rc = ResolveOs2Path(os2path, &path, m[0] == 'r' ? true : false);
  if (rc != NO_ERROR) {
    errno = rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
    return nullptr;
  }
  struct stat st;
  // A replacement takes the name by a rename, which depends on the directory's permissions and not
  // the file's, so the read-only attribute has to be tested here.
  if (writes && ::stat(path.c_str(), &st) == 0 && ReadOnlyAttribute(st)) {
    errno = EACCES;
    return nullptr;
  }
  StreamCookie* cookie = nullptr;
  if (m[0] == 'w' && !plus) {
    cookie = BeginReplacement(path);
    if (!cookie) return nullptr;
  } else {
    int flags = O_CLOEXEC;
    if (m[0] == 'r') flags |= plus ? O_RDWR : O_RDONLY;
    if (m[0] == 'w') flags |= O_RDWR | O_CREAT | O_TRUNC;
    if (m[0] == 'a') flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    int fd = OpenRegularFile(path, flags, 0666);
    if (fd < 0) return nullptr;
    // Binary data needs no conversion, so no cookie is made. If fdopen fails it has not taken the
    // descriptor, which is closed here.
    if (binary) {
      FILE* f = ::fdopen(fd, mode);
      if (!f) ::close(fd);
      return f;
    }
    cookie = new StreamCookie;
    cookie->fd = fd;
  }
  // False here only for "wb", whose bytes pass through unchanged on their way to the replacement.
  cookie->text = !binary;
  cookie_io_functions_t io = {StreamRead, StreamWrite, StreamSeek, StreamClose};
  std::string cmode(1, m[0]);
  if (plus) cmode += '+';
  FILE* f = ::fopencookie(cookie, cmode.c_str(), io);
  // No stream exists to call StreamClose, so the cookie is taken apart by hand, without a commit.
  if (!f) {
    const int err = errno;
    if (!cookie->replacement) ::close(cookie->fd);
    if (cookie->dirfd >= 0) ::close(cookie->dirfd);
    delete cookie;
    errno = err;
    return nullptr;
  }
  ::setvbuf(f, cookie->buffer.get(), _IOFBF, kStreamBuffer);
  return f;
}
