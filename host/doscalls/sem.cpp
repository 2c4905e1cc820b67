// Event semaphores. A named one is also a marker between processes of the
// same user: an flock on a lock file named after it. The kernel drops the lock
// when the process ends however it ends, so a crash never leaves the name
// taken; the descriptor is close-on-exec, so a program started from here
// never holds it. The lock directory belongs to the user alone, so nobody
// else can take a name away from them.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "bsedossys.h"

namespace os2host {

namespace {

struct EventSem {
  std::string name;  // upper-cased; empty for an anonymous semaphore
  int lock_fd = -1;
  bool posted = false;
  ULONG post_count = 0;
  std::condition_variable cv;
};

struct SemTable {
  std::mutex lock;
  std::map<HEV, std::shared_ptr<EventSem>> sems;
  ULONG next = 1;
};

SemTable& Table() {
  static SemTable* t = new SemTable;
  return *t;
}

constexpr HEV kHevTag = 0x5E000000u;

// An open directory descriptor that is surely the user's own: not a link,
// owned by the user, and nobody else may enter it.
int OpenPrivateDir(const std::string& path, bool create) {
  if (create && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 0077) != 0) {
    close(fd);
    errno = EPERM;
    return -1;
  }
  return fd;
}

// Makes the missing directories of `path`, each for the user alone.
void MakePrivateDirs(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0700);
}

// Without a runtime directory of the session, the locks live in the user's
// state directory: a place under their home that nobody else can have made
// first. A predictable name in /tmp is never used, since another user could
// make it before us and so switch the check off.
std::string StateLockDir() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
    return std::string(state) + "/os2host";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') home = h;
  struct stat st;
  if (home.empty() || stat(home.c_str(), &st) != 0 || st.st_uid != geteuid()) {
    if (struct passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  return home + "/.local/state/os2host";
}

int OpenLockDir(std::string* where) {
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && run[0] == '/') {
    int fd = OpenPrivateDir(run, false);
    if (fd >= 0) {
      *where = run;
      return fd;
    }
  }
  *where = StateLockDir();
  MakePrivateDirs(*where);
  return OpenPrivateDir(*where, true);
}

// The lock file's name: the semaphore's name with everything but letters,
// digits and dots escaped, so that no name can leave the directory.
std::string LockFileName(const std::string& name) {
  std::string out = "os2host-sem-";
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  if (out.size() > 200) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    char tail[24];
    std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(h));
    out = out.substr(0, 180) + tail;
  }
  return out;
}

APIRET TakeNameLock(const std::string& name, int* fd_out) {
  std::string where;
  int dir = OpenLockDir(&where);
  if (dir < 0) {
    std::fprintf(stderr, "os2host: no private directory for the semaphore %s (%s: %s)\n", name.c_str(),
                 where.c_str(), std::strerror(errno));
    return ERROR_ACCESS_DENIED;
  }
  int fd = openat(dir, LockFileName(name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  int err = errno;
  close(dir);
  if (fd < 0) {
    std::fprintf(stderr, "os2host: cannot make the lock of the semaphore %s in %s: %s\n", name.c_str(),
                 where.c_str(), std::strerror(err));
    return ERROR_ACCESS_DENIED;
  }
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    err = errno;
    close(fd);
    return err == EWOULDBLOCK ? ERROR_DUPLICATE_NAME : ERROR_ACCESS_DENIED;
  }
  *fd_out = fd;
  return NO_ERROR;
}

std::shared_ptr<EventSem> Find(HEV hev) {
  SemTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.sems.find(hev);
  return it == t.sems.end() ? nullptr : it->second;
}

}  // namespace

}  // namespace os2host

using os2host::EventSem;

extern "C" {

APIRET APIENTRY DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG flAttr, BOOL fState) {
  if (!phev) return ERROR_INVALID_PARAMETER;
  if (flAttr & ~ULONG{DC_SEM_SHARED}) return ERROR_INVALID_PARAMETER;
  auto sem = std::make_shared<EventSem>();
  sem->posted = fState != FALSE;
  if (pszName) {
    std::string name(pszName);
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (name.size() <= 7 || name.compare(0, 7, "\\SEM32\\") != 0 || name.size() >= CCHMAXPATH)
      return ERROR_INVALID_NAME;
    sem->name = name;
  }
  os2host::SemTable& t = os2host::Table();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!sem->name.empty()) {
    for (const auto& [h, other] : t.sems)
      if (other->name == sem->name) return ERROR_DUPLICATE_NAME;
    if (APIRET rc = os2host::TakeNameLock(sem->name, &sem->lock_fd); rc != NO_ERROR) return rc;
  }
  HEV hev = os2host::kHevTag | (t.next++ & 0x00FFFFFFu);
  t.sems[hev] = sem;
  *phev = hev;
  return NO_ERROR;
}

APIRET APIENTRY DosCloseEventSem(HEV hev) {
  os2host::SemTable& t = os2host::Table();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.sems.find(hev);
  if (it == t.sems.end()) return ERROR_INVALID_HANDLE;
  if (it->second->lock_fd >= 0) close(it->second->lock_fd);
  // A waiter wakes up and finds its semaphore gone.
  it->second->cv.notify_all();
  t.sems.erase(it);
  return NO_ERROR;
}

APIRET APIENTRY DosPostEventSem(HEV hev) {
  std::shared_ptr<EventSem> sem = os2host::Find(hev);
  if (!sem) return ERROR_INVALID_HANDLE;
  std::lock_guard<std::mutex> hold(os2host::Table().lock);
  ++sem->post_count;
  if (sem->posted) return ERROR_ALREADY_POSTED;
  sem->posted = true;
  sem->cv.notify_all();
  return NO_ERROR;
}

APIRET APIENTRY DosResetEventSem(HEV hev, PULONG pulPostCt) {
  if (!pulPostCt) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<EventSem> sem = os2host::Find(hev);
  if (!sem) return ERROR_INVALID_HANDLE;
  std::lock_guard<std::mutex> hold(os2host::Table().lock);
  *pulPostCt = sem->post_count;
  if (!sem->posted) return ERROR_ALREADY_RESET;
  sem->posted = false;
  sem->post_count = 0;
  return NO_ERROR;
}

APIRET APIENTRY DosWaitEventSem(HEV hev, ULONG ulTimeout) {
  std::shared_ptr<EventSem> sem = os2host::Find(hev);
  if (!sem) return ERROR_INVALID_HANDLE;
  os2host::SemTable& t = os2host::Table();
  std::unique_lock<std::mutex> hold(t.lock);
  auto ready = [&] { return sem->posted || t.sems.count(hev) == 0; };
  if (ulTimeout == SEM_INDEFINITE_WAIT) {
    sem->cv.wait(hold, ready);
  } else if (!sem->cv.wait_for(hold, std::chrono::milliseconds(ulTimeout), ready)) {
    return ERROR_TIMEOUT;
  }
  return sem->posted ? NO_ERROR : ERROR_INVALID_HANDLE;
}

}  // extern "C"
