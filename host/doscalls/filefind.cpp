// DosFindFirst, DosFindNext, DosFindClose.
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bsedosfile.h"
#include "host/doscalls/cp850.h"
#include "host/doscalls/file.h"
#include "host/doscalls/hostview.h"
#include "host/doscalls/path.h"

using namespace os2host;

namespace {

struct Found {
  std::string name;
  uint64_t size = 0, alloc = 0;
  ULONG attr = 0;
  time_t ctime_ = 0, atime_ = 0, mtime_ = 0;
};

struct Search {
  std::vector<Found> entries;
  size_t next = 0;
  ULONG level = FIL_STANDARD;
};

// A search of a remote drive, run on a worker of its own.
struct RemoteListing {
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;
  APIRET rc = NO_ERROR;
  std::vector<Found> entries;
  bool Done() {
    std::lock_guard<std::mutex> lock(mu);
    return done;
  }
};

// Open searches. HDIR_SYSTEM is the one shared handle, kept in a slot of its
// own so that a search opened and closed at every refresh reuses its record;
// created handles count up from 0x100 and are never reused. Its sections
// never wait on the machine, so a spin lock guards it, as the file table.
struct FindTable {
  TableLock mu;
  std::map<HDIR, Search> searches;
  Search system;
  bool system_open = false;
  HDIR next = 0x100;
  std::map<char, std::shared_ptr<RemoteListing>> remote;  // the last search of each remote drive

  Search* Find(HDIR h) {
    if (h == HDIR_SYSTEM) return system_open ? &system : nullptr;
    auto it = searches.find(h);
    return it == searches.end() ? nullptr : &it->second;
  }
  bool Close(HDIR h) {
    if (h != HDIR_SYSTEM) return searches.erase(h) > 0;
    const bool was = system_open;
    system_open = false;
    system.entries.clear();  // keeps its room for the next search
    return was;
  }
};
FindTable& Finds() {
  static FindTable t;
  return t;
}

// The last one-name search that its spelling answered (a file asked for by
// name at every refresh, as the monitor asks for SWAPPER.DAT): while the drive
// map stays, the same stat of the same host path is the whole search, with no
// parsing or resolving again. When that stat fails the search is made in
// full, so a file gone, or spelt otherwise now, is found as before.
struct NamedSearch {
  std::string spec;
  uint32_t generation = 0;
  std::string host;  // the exact spelling's host path
  std::string name;  // its last part as the program sees it
  bool valid = false;
};
// The library is loaded with the program, never opened later, so its
// thread storage is reached without a call.
[[gnu::tls_model("initial-exec")]] thread_local NamedSearch t_named;

constexpr ULONG kSpecial = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;

ULONG AttributesOf(const std::string& name, const struct stat& st) {
  ULONG a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_DIRECTORY;
  else a |= FILE_ARCHIVED;
  if ((st.st_mode & S_IWUSR) == 0) a |= FILE_READONLY;
  // Linux hides dot files by convention; "." and ".." are directories, not hidden.
  if (name.size() > 1 && name[0] == '.' && name != "..") a |= FILE_HIDDEN;
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) a |= FILE_SYSTEM;  // devices, sockets
  return a;
}

bool Wanted(ULONG attr, ULONG requested) {
  if ((attr & kSpecial) & ~requested) return false;
  ULONG must = (requested >> 8) & 0x37;
  return (attr & must) == must;
}

void PackDateTimeNow(time_t t, FDATE* d, FTIME* tm);

void PackDateTime(time_t t, FDATE* d, FTIME* tm) {
  // A search packs three times an entry, mostly the same ones (a file asked
  // for at every refresh keeps its times): the last answers are kept.
  struct Packed {
    time_t t = -1;  // packs as zeros, as every time before 1980 does
    FDATE d{};
    FTIME tm{};
  };
  [[gnu::tls_model("initial-exec")]] thread_local std::array<Packed, 2> last;
  [[gnu::tls_model("initial-exec")]] thread_local size_t next = 0;
  for (const Packed& p : last)
    if (p.t == t) {
      *d = p.d;
      *tm = p.tm;
      return;
    }
  Packed& p = last[next++ % last.size()];
  PackDateTimeNow(t, d, tm);
  p.t = t;
  p.d = *d;
  p.tm = *tm;
}

void PackDateTimeNow(time_t t, FDATE* d, FTIME* tm) {
  struct tm lt;
  if (t <= 0 || !localtime_r(&t, &lt) || lt.tm_year < 80) {
    std::memset(d, 0, sizeof *d);
    std::memset(tm, 0, sizeof *tm);
    return;
  }
  d->day = static_cast<USHORT>(lt.tm_mday);
  d->month = static_cast<USHORT>(lt.tm_mon + 1);
  d->year = static_cast<USHORT>(std::min(lt.tm_year - 80, 127));
  tm->twosecs = static_cast<USHORT>(lt.tm_sec / 2);
  tm->minutes = static_cast<USHORT>(lt.tm_min);
  tm->hours = static_cast<USHORT>(lt.tm_hour);
}

// The entry of a file into *out, unless the attributes asked for leave it
// out (false, *out untouched). size: the file's size as the host view gave
// it already, or null to ask.
bool MakeFound(const std::string& full, const std::string& name, const struct stat& st,
               ULONG requested, Found* out, const uint64_t* size = nullptr) {
  const ULONG attr = AttributesOf(name, st);
  if (!Wanted(attr, requested)) return false;
  Found& f = *out;
  f.name = name;
  f.attr = attr;
  f.size = f.alloc = 0;
  if (!S_ISDIR(st.st_mode)) {
    f.size = size ? *size : HostViewFileSize(full, static_cast<uint64_t>(st.st_size));
    uint64_t blocks = static_cast<uint64_t>(st.st_blocks) * 512;
    f.alloc = f.size > blocks ? f.size : blocks;
  }
  f.ctime_ = st.st_mtime;  // Linux keeps no creation time everywhere
  f.atime_ = st.st_atime;
  f.mtime_ = st.st_mtime;
  return true;
}

// The host path ends in the parts as the program spelt them, so it is what
// the first stat of a resolution finds.
bool ExactSpelling(const Os2Path& p, const std::string& host) {
  size_t end = host.size();
  for (size_t k = p.parts.size(); k-- > 0;) {
    const std::string disk = Cp850ToUtf8(p.parts[k]);
    if (end < disk.size() + 1 || host.compare(end - disk.size(), disk.size(), disk) != 0 ||
        host[end - disk.size() - 1] != '/')
      return false;
    end -= disk.size() + 1;
  }
  return true;
}

APIRET Collect(const Os2Path& p, ULONG requested, std::vector<Found>* out, NamedSearch* named = nullptr) {
  if (p.parts.empty()) return ERROR_NO_MORE_FILES;  // the root itself is no entry
  const std::string& pattern = p.parts.back();

  if (!HasWildcards(pattern)) {
    // One name, as the monitor asks for SWAPPER.DAT at every refresh: resolve
    // it (exact spelling first, one stat) rather than read the directory.
    std::string host;
    struct stat st;
    APIRET rc = ResolveParsedPath(p, &host, true, &st);
    if (rc == ERROR_FILE_NOT_FOUND) return ERROR_NO_MORE_FILES;
    if (rc) return rc;
    Found f;
    if (!MakeFound(host, Utf8ToCp850(std::string_view(host).substr(host.rfind('/') + 1)), st, requested, &f))
      return ERROR_NO_MORE_FILES;
    if (named) {
      named->host = host;
      named->name = f.name;
      named->valid = ExactSpelling(p, host);
    }
    out->push_back(std::move(f));
    return NO_ERROR;
  }

  std::string dir_spec(1, p.drive);
  dir_spec += ":";
  for (size_t i = 0; i + 1 < p.parts.size(); ++i) dir_spec += "\\" + p.parts[i];

  std::string dir;
  if (APIRET rc = ResolveOs2Path(dir_spec + "\\", &dir)) return rc == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : rc;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return ERROR_PATH_NOT_FOUND;
  bool at_root = p.parts.size() == 1;
  while (struct dirent* ent = ::readdir(d)) {
    // The program sees names in code page 850; a character it cannot spell
    // shows as '?', which also keeps such a name from being opened by what
    // the program sees, as '?' is a wildcard.
    std::string name = Utf8ToCp850(ent->d_name);
    if ((name == "." || name == "..") && at_root) continue;  // a root has neither
    if (!MatchOs2Pattern(pattern, name)) continue;
    std::string full = dir + (dir == "/" ? "" : "/") + ent->d_name;
    struct stat st;
    Found f;
    if (::stat(full.c_str(), &st) == 0 && MakeFound(full, name, st, requested, &f))  // a dangling link is no entry
      out->push_back(std::move(f));
  }
  ::closedir(d);
  // The order of an HPFS directory: by name, ignoring case.
  std::sort(out->begin(), out->end(), [](const Found& a, const Found& b) {
    return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
  });
  return out->empty() ? ERROR_NO_MORE_FILES : NO_ERROR;
}

// Collect for a drive of the map, bounded on remote drives: readdir and stat
// on a dead NFS or SSHFS server block for minutes, so the search runs on a
// worker and the caller hears ERROR_NETWORK_BUSY when it takes longer than
// the bound (or an earlier one is still out); the drive is asked again next
// time.
APIRET CollectOnDrive(PCSZ spec, ULONG requested, std::vector<Found>* out) {
  NamedSearch& named = t_named;
  if (named.valid && std::strcmp(named.spec.c_str(), spec) == 0) {
    // The stat first, then one look at the view for both its size and the
    // map it holds for: a map changed since the name was resolved, even
    // between the two, sends the search the whole way.
    struct stat st;
    if (::stat(named.host.c_str(), &st) == 0) {
      uint32_t generation = 0;
      const uint64_t size = HostViewFileSize(named.host, static_cast<uint64_t>(st.st_size), &generation);
      if (generation == named.generation) {
        out->emplace_back();
        if (MakeFound(named.host, named.name, st, requested, &out->back(), &size)) return NO_ERROR;
        out->pop_back();
        return ERROR_NO_MORE_FILES;
      }
    }
  }
  named.valid = false;
  const uint32_t generation = HostViewDriveMapGeneration();
  Os2Path p;
  if (APIRET rc = ParseOs2Path(spec, &p, true)) return rc;
  if (HostViewDriveKind(p.drive) != DriveKind::kRemote) {
    named.spec = spec;
    named.generation = generation;
    return Collect(p, requested, out, &named);
  }
  const std::optional<DriveInfo> drive = HostViewDrive(p.drive);
  if (!drive) return Collect(p, requested, out);
  FindTable& t = Finds();
  auto job = std::make_shared<RemoteListing>();
  {
    std::lock_guard<TableLock> lock(t.mu);
    auto& slot = t.remote[p.drive];
    if (slot && !slot->Done()) return ERROR_NETWORK_BUSY;
    slot = job;
  }
  std::thread([job, p, requested, delay = drive->delay_ms] {
    if (delay) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    std::vector<Found> found;
    const APIRET rc = Collect(p, requested, &found);
    std::lock_guard<std::mutex> lock(job->mu);
    job->rc = rc;
    job->entries = std::move(found);
    job->done = true;
    job->cv.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(job->mu);
  if (!job->cv.wait_for(lock, kRemoteQueryBound, [&] { return job->done; })) return ERROR_NETWORK_BUSY;
  *out = std::move(job->entries);
  return job->rc;
}

template <typename Buf>
size_t Fill(const Found& f, Buf* b) {
  std::memset(b, 0, offsetof(Buf, achName));
  // The creation time is the last write's here, and a file mostly last
  // read when it was written: a time packed once serves each that equals it.
  PackDateTime(f.mtime_, &b->fdateLastWrite, &b->ftimeLastWrite);
  if (f.ctime_ == f.mtime_) {
    b->fdateCreation = b->fdateLastWrite;
    b->ftimeCreation = b->ftimeLastWrite;
  } else {
    PackDateTime(f.ctime_, &b->fdateCreation, &b->ftimeCreation);
  }
  if (f.atime_ == f.mtime_) {
    b->fdateLastAccess = b->fdateLastWrite;
    b->ftimeLastAccess = b->ftimeLastWrite;
  } else {
    PackDateTime(f.atime_, &b->fdateLastAccess, &b->ftimeLastAccess);
  }
  if constexpr (sizeof(b->cbFile) == 4) {
    b->cbFile = static_cast<ULONG>(std::min<uint64_t>(f.size, 0xFFFFFFFFu));
    b->cbFileAlloc = static_cast<ULONG>(std::min<uint64_t>(f.alloc, 0xFFFFFFFFu));
  } else {
    b->cbFile = static_cast<LONGLONG>(f.size);
    b->cbFileAlloc = static_cast<LONGLONG>(f.alloc);
  }
  b->attrFile = f.attr;
  size_t len = std::min(f.name.size(), static_cast<size_t>(CCHMAXPATHCOMP - 1));
  b->cchName = static_cast<UCHAR>(len);
  std::memcpy(b->achName, f.name.data(), len);
  b->achName[len] = 0;
  return offsetof(Buf, achName) + len + 1;
}

// Packs entries from the search into the caller's buffer.
APIRET Deliver(Search& s, PVOID buf, ULONG cb, PULONG count) {
  ULONG want = *count;
  ULONG got = 0;
  size_t used = 0;
  char* base = static_cast<char*>(buf);
  char* prev = nullptr;
  while (got < want && s.next < s.entries.size()) {
    size_t need = (s.level == FIL_STANDARDL ? offsetof(FILEFINDBUF3L, achName)
                                            : offsetof(FILEFINDBUF3, achName)) +
                  s.entries[s.next].name.size() + 1;
    if (used + need > cb) break;
    char* at = base + used;
    size_t n = s.level == FIL_STANDARDL
                   ? Fill(s.entries[s.next], reinterpret_cast<FILEFINDBUF3L*>(at))
                   : Fill(s.entries[s.next], reinterpret_cast<FILEFINDBUF3*>(at));
    n = (n + 3) & ~size_t{3};
    if (prev) reinterpret_cast<FILEFINDBUF3*>(prev)->oNextEntryOffset = static_cast<ULONG>(at - prev);
    prev = at;
    used += n;
    ++got;
    ++s.next;
  }
  *count = got;
  if (got == 0) return s.next >= s.entries.size() ? ERROR_NO_MORE_FILES : ERROR_BUFFER_OVERFLOW;
  return NO_ERROR;
}

}  // namespace

APIRET APIENTRY DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf,
                             ULONG cbBuf, PULONG pcFileNames, ULONG ulInfoLevel) {
  if (!pszFileSpec || !phdir || !pfindbuf || !pcFileNames || *pcFileNames == 0)
    return ERROR_INVALID_PARAMETER;
  if (ulInfoLevel == FIL_QUERYEASIZE) return ERROR_NOT_SUPPORTED;
  if (ulInfoLevel != FIL_STANDARD && ulInfoLevel != FIL_STANDARDL) return ERROR_INVALID_LEVEL;
  size_t smallest = (ulInfoLevel == FIL_STANDARDL ? offsetof(FILEFINDBUF3L, achName)
                                                   : offsetof(FILEFINDBUF3, achName)) + 2;
  if (cbBuf < smallest) return ERROR_BUFFER_OVERFLOW;

  FindTable& t = Finds();
  HDIR h = *phdir;
  Search s;
  {
    std::lock_guard<TableLock> lock(t.mu);
    if (h != HDIR_SYSTEM && h != HDIR_CREATE && !t.searches.count(h)) return ERROR_INVALID_HANDLE;
    if (h != HDIR_CREATE) t.Close(h);  // a handle given again starts over
    if (h == HDIR_SYSTEM) s.entries = std::move(t.system.entries);  // its room, not its entries
  }
  s.level = ulInfoLevel;
  s.entries.clear();
  APIRET rc = CollectOnDrive(pszFileSpec, flAttribute, &s.entries);
  if (rc == NO_ERROR) rc = Deliver(s, pfindbuf, cbBuf, pcFileNames);
  else *pcFileNames = 0;
  std::lock_guard<TableLock> lock(t.mu);
  if (rc != NO_ERROR) {
    if (h == HDIR_SYSTEM) {
      s.entries.clear();
      t.system.entries = std::move(s.entries);
    }
    return rc;
  }
  if (h == HDIR_CREATE) {
    h = t.next++;
    *phdir = h;
  }
  if (h == HDIR_SYSTEM) {
    t.system = std::move(s);
    t.system_open = true;
  } else {
    t.searches[h] = std::move(s);
  }
  return NO_ERROR;
}

APIRET APIENTRY DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames) {
  if (!pfindbuf || !pcFilenames || *pcFilenames == 0) return ERROR_INVALID_PARAMETER;
  FindTable& t = Finds();
  std::lock_guard<TableLock> lock(t.mu);
  Search* s = t.Find(hDir);
  if (!s) return ERROR_INVALID_HANDLE;
  return Deliver(*s, pfindbuf, cbfindbuf, pcFilenames);
}

APIRET APIENTRY DosFindClose(HDIR hDir) {
  FindTable& t = Finds();
  std::lock_guard<TableLock> lock(t.mu);
  return t.Close(hDir) ? NO_ERROR : ERROR_INVALID_HANDLE;
}
