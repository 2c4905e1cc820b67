#include "host/doscalls/hostview.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <type_traits>

#include "bsedosfile.h"
#include "host/doscalls/drive_visit.h"
#include "host/doscalls/drivemap.h"
#include "host/doscalls/followmounts.h"
#include "host/doscalls/mounts.h"
#include "host/doscalls/prefix.h"
#include "host/doscalls/swap.h"

namespace os2host {

namespace {

using Clock = std::chrono::steady_clock;

// The drive scan of one refresh asks about every letter within a millisecond
// or two; a window of kCheckWindow makes it one change check and one
// measurement per drive, while a rewrite of the map between two refreshes is
// always seen.

struct Measurement {
  APIRET rc = ERROR_NOT_READY;
  uint64_t total = 0, free = 0;
  uint32_t unit = 0;
};

// The swap drive's space: what the swap areas hold, in kilobytes.
Measurement SwapSpace(const SwapFigures& f) { return {NO_ERROR, f.total, f.total - f.used, 1024}; }

// The attachment record of a drive (see HostViewAttach): an FSQBUFFER2 with
// "X:", the file system's name and no attach data, each terminated.
struct AttachRecord {
  uint32_t size = 0;  // bytes of the record in bytes[]
  alignas(8) unsigned char bytes[48] = {};
};
void Name(AttachRecord* out, int index, uint32_t type, std::string_view name) {
  constexpr size_t kHead = offsetof(FSQBUFFER2, szName);
  constexpr size_t kRoom = sizeof out->bytes - kHead - 3 - 2;  // "X:" and three terminators
  const size_t n = std::min(name.size(), kRoom);
  *out = {};
  auto* q = reinterpret_cast<FSQBUFFER2*>(out->bytes);
  q->iType = static_cast<USHORT>(type);
  q->cbName = 2;
  q->cbFSDName = static_cast<USHORT>(n);
  q->cbFSAData = 0;
  UCHAR* p = q->szName;
  p[0] = static_cast<UCHAR>('A' + index);
  p[1] = ':';
  std::memcpy(p + 3, name.data(), n);
  out->size = static_cast<uint32_t>(kHead + 3 + n + 1 + 1);
}

// The record into a caller's buffer. One with room for all of it (the drive
// scan's has 1024 bytes) takes it in a copy of known length.
APIRET Deliver(const AttachRecord& r, void* buffer, uint32_t* size) {
  const uint32_t room = *size;
  *size = r.size;
  if (room < r.size) return ERROR_BUFFER_OVERFLOW;
  if (room >= sizeof r.bytes)
    std::memcpy(buffer, r.bytes, sizeof r.bytes);
  else
    std::memcpy(buffer, r.bytes, r.size);
  return NO_ERROR;
}

// One look at a file system (a directory of none: the map's figures alone),
// with the map's fixed figures over what it says.
[[gnu::always_inline]] inline Measurement MeasureDir(const std::string& dir, const std::optional<uint64_t>& free,
                       const std::optional<uint64_t>& total) {
  Measurement m;
  if (!dir.empty()) {
    // statfs, not statvfs: the mount flags that statvfs adds are not needed.
    struct statfs sv;
    if (::statfs(dir.c_str(), &sv) != 0) return m;
    uint64_t frsize = static_cast<uint64_t>(sv.f_frsize ? sv.f_frsize : sv.f_bsize);
    if (frsize == 0) frsize = 1;  // a file system that tells no block size
    m.total = static_cast<uint64_t>(sv.f_blocks) * frsize;
    m.free = static_cast<uint64_t>(sv.f_bavail) * frsize;
    m.unit = static_cast<uint32_t>(frsize);
  } else {
    m.unit = 512;
  }
  if (free) {
    m.free = *free;
    if (m.free % m.unit) m.unit = 1;
  }
  if (total) m.total = *total;
  if (m.total < m.free) m.total = m.free;
  m.rc = NO_ERROR;
  return m;
}

// One look at a drive's file system, as its map entry describes it. The
// callback, for a worker, waits out delay= and tells whether to give up.
template <typename SleepCancelled>
Measurement Measure(const DriveMapEntry& e, const SleepCancelled& sleep_cancelled) {
  if constexpr (!std::is_same_v<SleepCancelled, std::nullptr_t>)
    if (e.delay_ms && sleep_cancelled()) return {};
  return MeasureDir(e.dir, e.free, e.total);
}


// How a call about a drive is answered.
enum class Way : uint8_t {
  kAnswer,   // from the published answer alone
  kMeasure,  // a statfs of its directory, on the caller's thread
  kAsk,      // through the view, locked: a worker for a drive that may hang
  kSwap,     // the swap figures of the window, as the view last worked them out; else kAsk
};

// What the calls about one letter answer while the map and the mounts stay.
struct DriveAnswer {
  bool mapped = false;
  DriveKind kind = DriveKind::kNotReady;
  Way attach = Way::kAnswer, space = Way::kAnswer;
  APIRET attach_rc = ERROR_INVALID_DRIVE;  // with Way::kAnswer
  APIRET space_rc = ERROR_INVALID_DRIVE;   // with Way::kAnswer
  AttachRecord record;                     // once the attachment is NO_ERROR
  APIRET removable_rc = ERROR_INVALID_DRIVE;
  bool removable = false;
  std::string dir;
  std::optional<uint64_t> free, total;  // the map's fixed figures
};

struct DriveAnswers {
  uint32_t generation = 0;
  std::array<DriveAnswer, 26> drives;
};

// The answers of all letters, published as a whole. Two tables take turns:
// the view (locked) writes the one no reader is in and then makes it the
// current one; a reader marks the table it reads, so the next but one
// publication waits for it. A reader reads only answers whose change check is
// no older than the window: after that, or after a fixture or a reset, the
// call goes through the view, whose check publishes again when anything
// changed.
class AnswerBoard {
 public:
  const DriveAnswers* Enter(int* slot, int64_t* now, int64_t* checked_ns) {
    const int64_t checked = g_view_checked_ns.load(std::memory_order_acquire);
    *checked_ns = checked;
    *now = NowNs();
    if (checked == 0 || *now - checked >= kCheckWindowNs) return nullptr;
    for (;;) {
      const int s = current_.load();
      if (s < 0) return nullptr;
      readers_[s].fetch_add(1);
      if (current_.load() == s) {
        *slot = s;
        return &tables_[s];
      }
      readers_[s].fetch_sub(1);
    }
  }
  void Leave(int slot) { readers_[slot].fetch_sub(1, std::memory_order_release); }

  // With the view locked.
  DriveAnswers& Draft() {
    const int c = current_.load(std::memory_order_relaxed);
    draft_ = c < 0 ? 0 : 1 - c;
    // Readers hold a table for the few instructions of a call and one statfs.
    while (readers_[draft_].load(std::memory_order_acquire) != 0) std::this_thread::yield();
    return tables_[draft_];
  }
  void Publish() { current_.store(draft_); }
  bool Published() const { return current_.load(std::memory_order_relaxed) >= 0; }
  void Checked(int64_t now_ns) { g_view_checked_ns.store(now_ns, std::memory_order_release); }
  void Stale() { g_view_checked_ns.store(0, std::memory_order_release); }

 private:
  std::atomic<int> current_{-1};
  std::atomic<int> readers_[2] = {0, 0};
  int draft_ = 0;
  DriveAnswers tables_[2];
};

AnswerBoard& Board();

// The swap figures the view worked out last, with the change check they hold
// for: the swap drive's space query takes them unlocked within the same
// window (the file search of SWAPPER.DAT has mostly asked for them just
// before). Written with the view locked; read as a sequence lock.
class SwapBoard {
 public:
  void Put(int64_t checked_ns, const SwapFigures& f) {
    const uint64_t s = seq_.load(std::memory_order_relaxed);
    seq_.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    checked_.store(checked_ns, std::memory_order_relaxed);
    used_.store(f.used, std::memory_order_relaxed);
    total_.store(f.total, std::memory_order_relaxed);
    seq_.store(s + 2, std::memory_order_release);
  }
  bool Get(int64_t checked_ns, SwapFigures* f) const {
    const uint64_t s = seq_.load(std::memory_order_acquire);
    if (s & 1) return false;
    const int64_t checked = checked_.load(std::memory_order_relaxed);
    f->used = used_.load(std::memory_order_relaxed);
    f->total = total_.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    return seq_.load(std::memory_order_relaxed) == s && checked != 0 && checked == checked_ns;
  }
  void Forget() { Put(0, {}); }

 private:
  std::atomic<uint64_t> seq_{0};
  std::atomic<int64_t> checked_{0};
  std::atomic<uint64_t> used_{0}, total_{0};
};
SwapBoard& SwapNote();

// "host free DRIVE BYTES", by drive, as bytes + 1 (0: none; the largest
// count is taken one byte short): read by every space query, published or not.
constinit std::array<std::atomic<uint64_t>, 26> g_fixed_free = {};

std::optional<uint64_t> FixedFree(int index) {
  const uint64_t v = g_fixed_free[static_cast<size_t>(index)].load(std::memory_order_relaxed);
  if (v == 0) return std::nullopt;
  return v - 1;
}

// The background query of a remote drive. statvfs on a dead NFS or SSHFS
// server can block for minutes, so it runs on a worker of its own; the worker
// is detached and owns this state together with the view, so a hung call
// outlives a reset harmlessly.
struct RemoteProbe {
  std::mutex mu;
  std::condition_variable cv;
  std::string dir;
  bool started = false;
  bool pending = false;  // a job waits for the worker
  bool busy = false;     // the worker is measuring
  bool cancelled = false;
  uint64_t completed = 0;
  DriveMapEntry job;
  std::optional<Measurement> last;
  Clock::time_point last_when;

  void Run() {
    std::unique_lock<std::mutex> lock(mu);
    for (;;) {
      cv.wait(lock, [&] { return pending || cancelled; });
      if (cancelled) return;
      DriveMapEntry e = job;
      pending = false;
      busy = true;
      lock.unlock();
      // delay= stands for a slow server; the wait gives up on a reset.
      auto cancelled_during_delay = [&] {
        std::unique_lock<std::mutex> l(mu);
        return cv.wait_for(l, std::chrono::milliseconds(e.delay_ms), [&] { return cancelled; });
      };
      Measurement m = Measure(e, cancelled_during_delay);
      lock.lock();
      busy = false;
      if (cancelled) return;
      last = m;
      last_when = Clock::now();
      ++completed;
      cv.notify_all();
    }
  }

  // The answer within the bound: a fresh one, else the last known, else none.
  std::optional<Measurement> Ask(const DriveMapEntry& e) {
    std::unique_lock<std::mutex> lock(mu);
    if (last && Clock::now() - last_when < kCheckWindow) return last;
    if (busy || pending) return last;  // an earlier query is still out: do not wait again
    job = e;
    pending = true;
    uint64_t before = completed;
    if (!started) {
      started = true;
      std::thread([self = Self()] { self->Run(); }).detach();
    }
    cv.notify_all();
    cv.wait_for(lock, kRemoteQueryBound, [&] { return completed != before; });
    return last;
  }

  void Cancel() {
    std::lock_guard<std::mutex> lock(mu);
    cancelled = true;
    cv.notify_all();
  }

  std::weak_ptr<RemoteProbe> weak_self;
  std::shared_ptr<RemoteProbe> Self() { return weak_self.lock(); }
  static std::shared_ptr<RemoteProbe> Make(const std::string& dir) {
    auto p = std::make_shared<RemoteProbe>();
    p->dir = dir;
    p->weak_self = p;
    return p;
  }
};

struct FileStamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  struct timespec mtime = {0, 0}, ctime = {0, 0};
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
           ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

FileStamp StampOf(const std::string& path) {
  FileStamp s;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  s.ctime = st.st_ctim;
  return s;
}

void Touch(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Where a swap file would be made: the file system of the user's home.
std::string HomeDir() {
  if (const char* h = std::getenv("HOME"); h && *h == '/') return h;
  if (struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}


}  // namespace

class HostView {
 public:
  ~HostView() {
    for (auto& [letter, p] : probes_) p->Cancel();
  }

  const std::string& Prefix() {
    if (prefix_.empty()) {
      prefix_ = PrefixFromEnvironment();
      if (!prefix_.empty() && prefix_[0] != '/') {
        // The map names C: by an absolute directory; a relative prefix would
        // move with the current directory.
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) prefix_ = std::string(cwd) + "/" + prefix_;
      }
      while (prefix_.size() > 1 && prefix_.back() == '/') prefix_.pop_back();
      if (std::string problem; !EnsurePrefix(prefix_, &problem))
        std::fprintf(stderr, "os2host: the prefix %s could not be created (%s)\n", prefix_.c_str(), problem.c_str());
    }
    return prefix_;
  }

  // The change checks, at most once per window. Every call of the view asks
  // here first, so the answer within the window is kept apart from the
  // checks themselves, whose locals would be set up for every call.
  void Check() {
    const auto now = Clock::now();
    if (!force_ && loaded_ && now - last_check_ < kCheckWindow) return;
    Recheck(now);
  }
  [[gnu::noinline]] void Recheck(Clock::time_point now) {
    force_ = false;
    last_check_ = now;
    if (map_path_.empty()) map_path_ = DriveMapPath(Prefix());
    const std::string& map_path = map_path_;
    FileStamp stamp = StampOf(map_path);
    if (!stamp.exists) {
      EnsurePrefix(prefix_);
      stamp = StampOf(map_path);
    }
    bool changed = !loaded_ || !(stamp == stamp_);
    if (changed) {
      stamp_ = stamp;
      LoadMap(map_path);
    }
    bool mounts_changed = mounts_.Refresh() || mounts_dirty_;
    mounts_dirty_ = false;
    if (changed || mounts_changed) {
      FollowTheMounts(map_path);
      ++generation_;
      // What a drive's directory is on holds until its directory or the
      // mounts change; finding it in the mount table for every drive at
      // every refresh is most of what asking about a drive costs.
      for (auto& f : facts_) f.reset();
    }
    // Measurements and the swap figures hold for one window.
    ++window_;
    swap_cache_.reset();
    loaded_ = true;
    if (changed || mounts_changed || !Board().Published()) Publish();
    Board().Checked(std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count());
  }

  // The change checks run at the next call, whatever the window.
  void Force() {
    force_ = true;
    Board().Stale();
  }

  // The answers of every letter, for the calls that read them unlocked.
  void Publish() {
    DriveAnswers& d = Board().Draft();
    d.generation = generation_;
    for (size_t i = 0; i < d.drives.size(); ++i)
      Answer(static_cast<int>(i), map_.drives[i] ? &*map_.drives[i] : nullptr, d.drives[i]);
    Board().Publish();
  }
  void Answer(int index, const DriveMapEntry* e, DriveAnswer& a) {
    a.mapped = e != nullptr;
    a.kind = e ? e->kind : DriveKind::kNotReady;
    a.attach = a.space = Way::kAnswer;
    a.attach_rc = a.space_rc = a.removable_rc = ERROR_INVALID_DRIVE;
    a.record = {};
    a.removable = false;
    a.dir.clear();
    a.free.reset();
    a.total.reset();
    if (!e) return;
    a.dir = e->dir;
    a.free = e->free;
    a.total = e->total;
    auto attached = [&](uint32_t type, std::string_view name) {
      a.attach_rc = NO_ERROR;
      Name(&a.record, index, type, name);
    };
    const bool here = !e->delay_ms && (e->dir.empty() || Facts(*e).in_kernel);
    a.removable_rc = NO_ERROR;
    switch (e->kind) {
      case DriveKind::kNotReady:
        a.attach_rc = a.space_rc = a.removable_rc = ERROR_NOT_READY;
        break;
      case DriveKind::kPseudo:
        attached(FSAT_PSEUDODEV, "PSEUDO");
        a.space = here ? Way::kMeasure : Way::kAsk;
        a.removable_rc = ERROR_NOT_SUPPORTED;
        break;
      case DriveKind::kSwap:
        // There with swap or without: the monitor's swap drive must never be
        // given up as empty for the rest of a run.
        attached(FSAT_LOCALDRV, "SWAP");
        a.space = Way::kSwap;
        break;
      case DriveKind::kRemovable:
        a.removable = true;
        [[fallthrough]];
      case DriveKind::kLocal: {
        const DriveFacts& f = Facts(*e);
        if (!f.ready) {
          a.attach_rc = a.space_rc = ERROR_NOT_READY;
        } else if (here) {
          attached(FSAT_LOCALDRV, e->dir.empty() ? std::string_view("LOCAL") : std::string_view(f.fs_name));
          a.attach = a.space = Way::kMeasure;
        } else {
          a.attach = a.space = Way::kAsk;
        }
        break;
      }
      case DriveKind::kRemote:
        a.attach = a.space = Way::kAsk;
        a.removable_rc = ERROR_NOT_SUPPORTED;
        break;
    }
  }

  const DriveMapEntry* Entry(char letter) {
    Check();
    return map_.Find(letter);
  }

  SwapFigures Swap() {
    Check();
    return SwapChecked();
  }
  // Swap, for a caller that has made the change checks already.
  SwapFigures SwapChecked() {
    SwapFigures f;
    const DriveMapEntry* e = swap_letter_ ? map_.Find(*swap_letter_) : nullptr;
    if (!swap_cache_) {
      if (e && e->used && e->total)
        swap_cache_ = SwapFigures{};
      else if (fx_proc_swaps)
        swap_cache_ = ParseProcSwaps(*fx_proc_swaps).value_or(SwapFigures{});
      else
        swap_cache_ = MachineSwap();
    }
    f = *swap_cache_;
    if (e && e->total) f.total = *e->total;
    if (e && e->used) f.used = *e->used;
    if (fx_swap_total) f.total = *fx_swap_total;
    if (fx_swap_used) f.used = *fx_swap_used;
    if (f.total < f.used) f.total = f.used;
    SwapNote().Put(std::chrono::duration_cast<std::chrono::nanoseconds>(last_check_.time_since_epoch()).count(), f);
    return f;
  }

  // Attachment and space of drives other than remote ones, measured once per
  // window. A dying disk or a FUSE mount can take as long as a dead server,
  // so a drive that a process or a network serves is asked in the
  // background and waited for no longer than a remote one; the view is then
  // unlocked, and not to be touched again by the caller. Nothing when the
  // first answer is still out. The kernel answers for its own local file
  // systems from the counters it keeps in memory, so those are asked here
  // and now: no worker to wake at every refresh.
  std::optional<Measurement> Local(const DriveMapEntry& e, std::unique_lock<std::mutex>& lock) {
    if (!e.delay_ms && (e.dir.empty() || Facts(e).in_kernel)) return Measured(e);
    return AskWorker(e, lock);
  }
  // The drive's worker, with the view unlocked while it is waited for.
  [[gnu::noinline]] std::optional<Measurement> AskWorker(const DriveMapEntry& e, std::unique_lock<std::mutex>& lock) {
    auto probe = Probe(e);
    DriveMapEntry job = e;  // the map may change once the view is unlocked
    lock.unlock();
    return probe->Ask(job);
  }
  // Measured here and now, once per window.
  Measurement Measured(const DriveMapEntry& e) {
    WindowMeasurement& slot = measured_[static_cast<size_t>(DriveIndex(e.letter))];
    if (slot.window != window_) {
      slot.m = Measure(e, nullptr);
      slot.window = window_;
    }
    return slot.m;
  }

  std::shared_ptr<RemoteProbe> Probe(const DriveMapEntry& e) {
    auto& p = probes_[e.letter];
    if (!p || p->dir != e.dir) {
      if (p) p->Cancel();
      p = RemoteProbe::Make(e.dir);
    }
    return p;
  }

  // What the map and the mounts say of a drive, until either changes.
  struct DriveFacts {
    bool ready = false;
    bool in_kernel = false;  // on a file system the kernel answers for from memory
    std::string fs_name;
  };
  const DriveFacts& Facts(const DriveMapEntry& e) {
    auto& slot = facts_[static_cast<size_t>(DriveIndex(e.letter))];
    return slot ? *slot : FindFacts(e, slot);
  }
  [[gnu::noinline]] const DriveFacts& FindFacts(const DriveMapEntry& e, std::optional<DriveFacts>& slot) {
    DriveFacts f;
    f.ready = !(e.kind == DriveKind::kRemovable && !e.dir.empty() && !Mounted(e.dir)) &&  // no medium
              FileSystemThere(e, mounts_.entries());
    const MountEntry* holding = e.dir.empty() ? nullptr : Holding(e.dir);
    f.fs_name = holding ? FsNameOf(*holding) : "LOCAL";
    f.in_kernel = holding && AnsweredFromMemory(holding->fs_type);
    slot = std::move(f);
    return *slot;
  }

  // The mount that holds a directory: the longest mount point above it.
  const MountEntry* Holding(const std::string& dir) {
    const MountEntry* best = nullptr;
    for (const auto& m : mounts_.entries()) {
      const std::string& mp = m.mount_point;
      bool inside = dir == mp || (dir.compare(0, mp.size(), mp) == 0 &&
                                  (mp == "/" || (dir.size() > mp.size() && dir[mp.size()] == '/')));
      if (inside && (!best || mp.size() >= best->mount_point.size())) best = &m;
    }
    return best;
  }

  static std::string FsNameOf(const MountEntry& m) {
    std::string t = m.fs_type;
    if (t.rfind("fuse.", 0) == 0) t = t.substr(5);
    return Upper(t);
  }

  // The kernel's own disk and memory file systems: statfs reads counters
  // they keep in memory. Anything else (FUSE, network, a type we do not
  // know) may wait on a process, a server or a failing device.
  static bool AnsweredFromMemory(const std::string& type) {
    static const std::set<std::string_view> kInKernel = {
        "ext2", "ext3",  "ext4",     "xfs",    "btrfs",  "tmpfs",   "ramfs", "vfat",    "msdos", "exfat",
        "f2fs", "jfs",   "reiserfs", "ntfs3",  "hfsplus", "nilfs2", "zfs",   "bcachefs", "overlay", "devtmpfs"};
    return kInKernel.count(type) > 0;
  }

  bool Mounted(const std::string& dir) {
    return mounts_.AtMountPoint(dir) != nullptr;
  }

  // A drive made for a file system is there only while that file system is
  // mounted at its directory: unmounted, the directory would show the disk
  // beneath it.
  bool Ready(const DriveMapEntry& e) { return Facts(e).ready; }

  // The swap drive of a machine without swap: where a swap file would go.
  Measurement NoSwapSpace(const DriveMapEntry& e) {
    DriveMapEntry home;
    home.letter = e.letter;
    home.dir = HomeDir();
    return Measured(home);
  }

  bool IsSwapFile(std::string_view host_path) {
    const auto s = swap_letter_;
    if (!s) return false;
    constexpr std::string_view kName = "/SWAPPER.DAT";
    const std::string& dir = map_.Find(*s)->dir;
    return host_path.size() == dir.size() + kName.size() && host_path.compare(0, dir.size(), dir) == 0 &&
           host_path.substr(dir.size()) == kName;
  }

  std::optional<uint64_t> fx_swap_used, fx_swap_total;
  std::optional<std::string> fx_proc_swaps;
  bool mounts_dirty_ = false;
  uint32_t generation_ = 0;
  std::map<std::string, uint64_t> fx_file_size;
  bool force_ = true;
  MountTable mounts_;
  std::array<std::optional<DriveFacts>, 26> facts_;  // by drive, while map and mounts stay

 private:
  void LoadMap(const std::string& path) {
    std::string text;
    ReadWholeFile(path, &text);
    ParseMap(std::move(text), path, true);
  }

  void ParseMap(std::string text, const std::string& path, bool report) {
    map_text_ = std::move(text);
    std::vector<DriveMapError> errors;
    map_ = ParseDriveMap(map_text_, prefix_, &errors);
    swap_letter_ = map_.SwapLetter();
    if (report)
      for (const auto& e : errors)
        std::fprintf(stderr, "os2host: %s:%d: %s\n", path.c_str(), e.line, e.message.c_str());
    for (auto& slot : map_.drives) {
      if (!slot || slot->kind != DriveKind::kSwap) continue;
      // The swap drive's root holds SWAPPER.DAT, an empty file whose size the
      // view reports as the swap in use; a real file lets path searches find it.
      if (slot->dir.empty()) {
        slot->dir = DefaultSwapDir(prefix_);
        ::mkdir(slot->dir.c_str(), 0755);
      }
      std::string file = slot->dir + "/SWAPPER.DAT";
      if (::access(file.c_str(), F_OK) != 0) Touch(file);
    }
  }

  // Gives file systems mounted since the map was made their letters in the
  // host's part of the map. The file is written only when that changes, and
  // not over an edit that came in meanwhile (the next check sees the edit).
  void FollowTheMounts(const std::string& path) {
    // stat on the mount point of a dead NFS server can hang this thread for
    // minutes, and network mounts of single files do not occur: remote mount
    // points are taken as directories unasked.
    MountProbe probe = RealMountProbe();
    std::set<std::string> remote;
    for (const auto& m : mounts_.entries())
      if (ClassifyMount(m, MountProbe{}) == MountClass::kRemote) remote.insert(m.mount_point);
    probe.is_directory = [&remote, stat_dir = probe.is_directory](const std::string& dir) {
      return remote.count(dir) > 0 || stat_dir(dir);
    };
    auto text = FollowMounts(map_text_, prefix_, mounts_.entries(), probe);
    if (!text) return;
    if (StampOf(path) == stamp_ && WriteFileAtomically(path, *text)) stamp_ = StampOf(path);
    // Kept in memory even when the prefix cannot be written.
    ParseMap(*text, path, false);
  }

  std::string prefix_;
  std::string map_path_;
  std::string map_text_;
  DriveMap map_;
  std::optional<char> swap_letter_;
  FileStamp stamp_;
  bool loaded_ = false;
  Clock::time_point last_check_;
  // A drive's measurement, of the window it was made in (0: none).
  struct WindowMeasurement {
    uint64_t window = 0;
    Measurement m;
  };
  std::array<WindowMeasurement, 26> measured_;
  uint64_t window_ = 0;  // counts the change checks
  std::optional<SwapFigures> swap_cache_;
  std::map<char, std::shared_ptr<RemoteProbe>> probes_;
};

namespace {

struct ViewHolder {
  std::mutex mu;
  std::unique_ptr<HostView> view;
  AnswerBoard board;
};
// Made before any code runs (its members are constant-initialised), so a
// call of the view asks no guard whether it exists yet.
constinit ViewHolder g_holder;
ViewHolder& Holder() { return g_holder; }
AnswerBoard& Board() { return g_holder.board; }
constinit SwapBoard g_swap_note;
}  // namespace

constinit std::atomic<int64_t> g_view_checked_ns{0};
constinit thread_local DriveVisit t_visit;

namespace {
SwapBoard& SwapNote() { return g_swap_note; }

// A reader's hold on the published answers, for the length of one call.
class Answered {
 public:
  Answered() : answers_(Board().Enter(&slot_, &now_, &checked_)) {}
  ~Answered() {
    if (answers_) Board().Leave(slot_);
  }
  Answered(const Answered&) = delete;
  Answered& operator=(const Answered&) = delete;
  explicit operator bool() const { return answers_ != nullptr; }
  const DriveAnswer& Drive(int index) const { return answers_->drives[static_cast<size_t>(index)]; }
  uint32_t Generation() const { return answers_->generation; }
  int64_t Checked() const { return checked_; }

 private:
  int slot_ = 0;
  int64_t now_ = 0;
  int64_t checked_ = 0;
  const DriveAnswers* answers_;
};


}  // namespace

// The view, created on first use; the caller holds its lock, which is the
// holder's: a refresh asks the view a hundred times, and one lock a call is
// what they cost.
static std::unique_lock<std::mutex> LockView(HostView** out) {
  ViewHolder& h = Holder();
  std::unique_lock<std::mutex> lock(h.mu);
  if (!h.view) h.view = std::make_unique<HostView>();
  *out = h.view.get();
  return lock;
}

std::string PrefixDir() {
  HostView* v;
  auto lock = LockView(&v);
  return v->Prefix();
}

void ResetHostViewForTests() {
  ViewHolder& h = Holder();
  std::unique_ptr<HostView> old;
  {
    std::lock_guard<std::mutex> g(h.mu);
    old = std::move(h.view);
    h.board.Stale();
    SwapNote().Forget();
    for (auto& f : g_fixed_free) f.store(0, std::memory_order_relaxed);
  }
}

void HostViewRecheckForTests() {
  HostView* v;
  auto lock = LockView(&v);
  v->Force();
}

void HostViewSetMountInfoForTests(std::string text) {
  HostView* v;
  auto lock = LockView(&v);
  v->mounts_.SetTextForTests(std::move(text));
  v->mounts_dirty_ = true;
  v->Force();
}

void HostViewSetProcSwapsForTests(std::optional<std::string> text) {
  HostView* v;
  auto lock = LockView(&v);
  v->fx_proc_swaps = std::move(text);
  v->Force();
}

uint32_t HostViewDriveMapGeneration() {
  if (Answered held; held) return held.Generation();
  HostView* v;
  auto lock = LockView(&v);
  v->Check();
  return v->generation_;
}

void HostViewSetSwap(uint64_t used, std::optional<uint64_t> total) {
  HostView* v;
  auto lock = LockView(&v);
  v->fx_swap_used = used;
  if (total) v->fx_swap_total = total;
  v->Force();
}

void HostViewSetFree(char drive, uint64_t bytes) {
  int i = DriveIndex(drive);
  if (i < 0) return;
  HostView* v;
  auto lock = LockView(&v);
  g_fixed_free[static_cast<size_t>(i)].store(bytes < UINT64_MAX ? bytes + 1 : UINT64_MAX, std::memory_order_relaxed);
  v->Force();
}

void HostViewSetFileSize(std::string_view os2path, uint64_t bytes) {
  std::string host;
  if (ResolveOs2Path(os2path, &host, false) != NO_ERROR) return;
  if (::access(host.c_str(), F_OK) != 0) Touch(host);
  HostView* v;
  auto lock = LockView(&v);
  v->fx_file_size[host] = bytes;
}

std::optional<DriveInfo> HostViewDrive(char letter) {
  HostView* v;
  auto lock = LockView(&v);
  const DriveMapEntry* e = v->Entry(letter);
  if (!e) return std::nullopt;
  return DriveInfo{e->letter, e->kind, e->dir, e->delay_ms};
}

std::optional<DriveKind> HostViewDriveKind(char letter) {
  if (const int i = DriveIndex(letter); i >= 0)
    if (Answered held; held) {
      const DriveAnswer& a = held.Drive(i);
      if (!a.mapped) return std::nullopt;
      return a.kind;
    }
  HostView* v;
  auto lock = LockView(&v);
  const DriveMapEntry* e = v->Entry(letter);
  if (!e) return std::nullopt;
  return e->kind;
}

SwapFigures HostViewSwap() {
  HostView* v;
  auto lock = LockView(&v);
  return v->Swap();
}

uint64_t HostViewFileSize(const std::string& host_path, uint64_t real_size, uint32_t* generation) {
  HostView* v;
  auto lock = LockView(&v);
  v->Check();
  if (generation) *generation = v->generation_;
  auto it = v->fx_file_size.find(host_path);
  if (it != v->fx_file_size.end()) return it->second;
  if (v->IsSwapFile(host_path)) return v->SwapChecked().used;
  return real_size;
}

uint64_t HostViewFileSize(const std::string& host_path, uint64_t real_size) {
  return HostViewFileSize(host_path, real_size, nullptr);
}

APIRET HostViewDriveRoot(char letter, std::string* root) {
  HostView* v;
  auto lock = LockView(&v);
  const DriveMapEntry* e = v->Entry(letter);
  if (!e || e->kind == DriveKind::kNotReady || e->dir.empty() || !v->Ready(*e)) return ERROR_NOT_READY;
  *root = e->dir;
  return NO_ERROR;
}

namespace {

// Through the view, locked: the drives that may hang, and any call when no
// answers are published within the window. Apart from HostViewAttach, so
// that the published path sets up no frame for it.
[[gnu::noinline]] APIRET AttachThroughTheView(char letter, void* buffer, uint32_t* size) {
  AttachRecord record;
  HostView* v;
  auto lock = LockView(&v);
  const DriveMapEntry* found = v->Entry(letter);
  if (!found) return ERROR_INVALID_DRIVE;
  const DriveMapEntry& e = *found;  // not to be used once Local or a probe unlocked the view
  const int index = DriveIndex(letter);
  switch (e.kind) {
    case DriveKind::kNotReady:
      return ERROR_NOT_READY;
    case DriveKind::kPseudo:
      Name(&record, index, FSAT_PSEUDODEV, "PSEUDO");
      return Deliver(record, buffer, size);
    case DriveKind::kSwap:
      Name(&record, index, FSAT_LOCALDRV, "SWAP");
      return Deliver(record, buffer, size);
    case DriveKind::kRemovable:
    case DriveKind::kLocal: {
      const HostView::DriveFacts& facts = v->Facts(e);
      if (!facts.ready) return ERROR_NOT_READY;
      // Named before Local, which may unlock the view.
      AttachRecord named;
      Name(&named, index, FSAT_LOCALDRV, e.dir.empty() ? std::string_view("LOCAL") : std::string_view(facts.fs_name));
      auto m = v->Local(e, lock);
      if (!m) return ERROR_NETWORK_BUSY;  // asked again at the next refresh
      if (m->rc != NO_ERROR) return ERROR_NOT_READY;
      return Deliver(named, buffer, size);
    }
    case DriveKind::kRemote: {
      if (!v->Ready(e)) return ERROR_NOT_READY;
      AttachRecord named;
      Name(&named, index, FSAT_REMOTEDRV,
           e.dir.empty() ? std::string_view("REMOTE") : std::string_view(v->Facts(e).fs_name));
      auto m = v->AskWorker(e, lock);
      // Still outstanding with nothing known yet: busy, not "not ready", so
      // that the drive is asked again at the next refresh instead of being
      // given up for the rest of the run.
      if (!m) return ERROR_NETWORK_BUSY;
      if (m->rc != NO_ERROR) return ERROR_NOT_READY;
      return Deliver(named, buffer, size);
    }
  }
  return ERROR_INVALID_DRIVE;
}

// What a space query gives from a measurement, the fixture's free bytes
// over it.
[[gnu::always_inline]] inline APIRET Space(const Measurement& m, const std::optional<uint64_t>& fixed_free, SpaceFigures* out) {
  if (m.rc != NO_ERROR) return m.rc;
  out->total = m.total;
  out->free = m.free;
  out->unit = m.unit ? m.unit : 1;
  if (fixed_free) {
    out->free = *fixed_free;
    if (out->total < out->free) out->total = out->free;
    if (out->free % out->unit) out->unit = 1;
  }
  return NO_ERROR;
}

// The figures a space query gives for a drive measured here: one statfs of
// its directory, the map's fixed figures and the fixture's free bytes over
// it. false: not ready.
bool MeasureHere(const DriveAnswer& a, int index, SpaceFigures* out) {
  return Space(MeasureDir(a.dir, a.free, a.total), FixedFree(index), out) == NO_ERROR;
}

}  // namespace

namespace {

// The published path of an attachment query, leaving what it found in the
// thread's visit record v.
APIRET AttachPublished(const DriveAnswer& a, int index, int64_t checked, DriveVisit* v, void* buffer,
                       uint32_t* size) {
  if (a.attach == Way::kAnswer) {
    if (a.attach_rc != NO_ERROR) return a.attach_rc;
    v->measured = false;
  } else {
    v->measured = !a.dir.empty();
    if (v->measured && !MeasureHere(a, index, &v->space)) {
      v->index = -1;
      return ERROR_NOT_READY;
    }
  }
  v->index = index;
  v->checked = checked;
  v->removable_rc = a.removable_rc;
  v->removable = a.removable;
  v->open_due = true;
  return Deliver(a.record, buffer, size);
}

}  // namespace

APIRET HostViewAttach(char letter, void* buffer, uint32_t* size) {
  const int i = DriveIndex(letter);
  if (i < 0) return ERROR_INVALID_DRIVE;
  DriveVisit* visit = ThisThreadsVisit();
  if (Answered held; held) {
    const DriveAnswer& a = held.Drive(i);
    if (a.attach != Way::kAsk) return AttachPublished(a, i, held.Checked(), visit, buffer, size);
  }
  return AttachThroughTheView(static_cast<char>('A' + i), buffer, size);
}

APIRET HostViewAttach(char letter, uint32_t* fsat_type, std::string* fs_name) {
  alignas(8) unsigned char record[sizeof AttachRecord::bytes];
  uint32_t size = sizeof record;
  if (APIRET rc = HostViewAttach(letter, record, &size)) return rc;
  const auto* q = reinterpret_cast<const FSQBUFFER2*>(record);
  *fsat_type = q->iType;
  fs_name->assign(reinterpret_cast<const char*>(q->szName) + q->cbName + 1, q->cbFSDName);
  return NO_ERROR;
}

APIRET HostViewSpace(char letter, SpaceFigures* out) {
  const int i = DriveIndex(letter);
  if (i < 0) return ERROR_INVALID_DRIVE;
  const std::optional<uint64_t> fixed_free = FixedFree(i);
  if (Answered held; held) {
    const DriveAnswer& a = held.Drive(i);
    if (a.space == Way::kAnswer) return a.space_rc;
    if (a.space == Way::kSwap) {
      SwapFigures f;
      if (SwapNote().Get(held.Checked(), &f) && f.total)
        return Space(SwapSpace(f), fixed_free, out);
    }
    if (a.space == Way::kMeasure) {
      if (!a.dir.empty()) return MeasureHere(a, i, out) ? NO_ERROR : ERROR_NOT_READY;
      if (!a.free && !fixed_free) return ERROR_NOT_READY;
      return Space(MeasureDir(a.dir, a.free, a.total), fixed_free, out);
    }
  }
  HostView* v;
  auto lock = LockView(&v);
  const DriveMapEntry* found = v->Entry(letter);
  if (!found) return ERROR_INVALID_DRIVE;
  const DriveMapEntry& e = *found;  // not to be used once Local or a probe unlocked the view
  Measurement m;
  switch (e.kind) {
    case DriveKind::kNotReady:
      return ERROR_NOT_READY;
    case DriveKind::kSwap: {
      SwapFigures s = v->Swap();
      m = s.total ? SwapSpace(s) : v->NoSwapSpace(e);
      break;
    }
    case DriveKind::kRemovable:
    case DriveKind::kLocal:
      if (!v->Ready(e)) return ERROR_NOT_READY;
      [[fallthrough]];
    case DriveKind::kPseudo:
      if (e.dir.empty() && !e.free && !fixed_free) return ERROR_NOT_READY;
      if (auto l = v->Local(e, lock)) {
        m = *l;
        break;
      }
      return ERROR_NOT_READY;
    case DriveKind::kRemote: {
      if (!v->Ready(e)) return ERROR_NOT_READY;
      auto r = v->AskWorker(e, lock);
      if (!r) return ERROR_NOT_READY;
      m = *r;
      break;
    }
  }
  return Space(m, fixed_free, out);
}

APIRET HostViewRemovable(char letter, bool* removable) {
  const int i = DriveIndex(letter);
  if (i < 0) return ERROR_INVALID_DRIVE;
  if (Answered held; held) {
    const DriveAnswer& a = held.Drive(i);
    if (a.removable_rc == NO_ERROR) *removable = a.removable;
    return a.removable_rc;
  }
  HostView* v;
  auto lock = LockView(&v);
  const DriveMapEntry* e = v->Entry(letter);
  if (!e) return ERROR_INVALID_DRIVE;
  switch (e->kind) {
    case DriveKind::kRemovable:
      *removable = true;
      return NO_ERROR;
    case DriveKind::kLocal:
    case DriveKind::kSwap:
      *removable = false;
      return NO_ERROR;
    case DriveKind::kNotReady:
      return ERROR_NOT_READY;
    default:
      return ERROR_NOT_SUPPORTED;
  }
}

}  // namespace os2host
