// Working-set collections of one process or of the whole system.
#include <cerrno>

#include "engine/engine.h"
#include "engine/smaps.h"

namespace miravel0 {

namespace {

constexpr std::string_view kClear = "1";

bool Ended(const std::optional<ProcStat>& st) { return !st || st->state == 'Z' || st->state == 'X'; }

// Whether a file mapping of the collected process is one of its libraries:
// an ELF shared object that is not its executable (PIE executables are
// shared objects too). The answer is kept per file, so each file is looked
// at once per collection.
bool IsLibraryFile(const ProcRoot& root, Collection& col, const Mapping& m) {
  uint64_t device = static_cast<uint64_t>(m.devMajor) << 32 | m.devMinor;
  if ((device == col.exeDevice && m.inode == col.exeInode) || m.path == col.exePath) return false;
  auto key = std::make_pair(device, m.inode);
  auto it = col.libraryFiles.find(key);
  if (it != col.libraryFiles.end()) return it->second;
  bool library;
  // Through the process's own root, so that a container's paths resolve.
  std::string head;
  if (root.Read(PidPath(col.pid, "root") + m.path, head, 18) == 0)
    library = IsSharedObjectHeader(head);
  else
    library = LooksLikeLibraryName(m.path);
  col.libraryFiles.emplace(key, library);
  return library;
}

void LearnExecutable(const ProcRoot& root, Collection& col) {
  uint32_t major = 0, minor = 0;
  if (root.Identity(PidPath(col.pid, "exe"), &major, &minor, &col.exeInode) == 0)
    col.exeDevice = static_cast<uint64_t>(major) << 32 | minor;
  root.ReadLink(PidPath(col.pid, "exe"), &col.exePath);
}

ULONG ReadError(int err) { return err == ENOENT || err == ESRCH ? MVWS_NO_PROCESS : MVWS_NOT_MEASURABLE; }

// A process of the system collection: its working set, weighted by its share
// of each page (Pss / Rss), so that pages several processes map count once.
int SampleMember(const ProcRoot& root, std::string& buffer, uint32_t pid, Member& member, uint64_t* ws) {
  uint64_t total = 0;
  member.accessed.BeginSample();
  SmapsParser parser([&](const Mapping& m) {
    const MemFigures& f = m.figures;
    uint64_t share = f.rss == 0 ? 0
                                : static_cast<uint64_t>(static_cast<unsigned __int128>(f.referenced) * f.pss / f.rss);
    total += share;
    member.accessed.Add(m.start, share);
  });
  int err = root.Stream(PidPath(pid, "smaps"), buffer, [&](std::string_view chunk) { parser.Feed(chunk); });
  parser.Finish();
  member.accessed.EndSample();
  *ws = total;
  return err;
}

}  // namespace

ULONG StartCollection(const ProcRoot& root, Collection& col, uint32_t pid) {
  col.pid = pid;
  if (pid == 0) {
    // Every process whose bits this user may clear; the others are counted
    // as not collected at every sample.
    for (uint32_t p : root.Pids()) {
      auto st = ReadStat(root, col.buffer, p);
      if (Ended(st) || (st->flags & kPfKthread)) continue;
      if (root.Write(PidPath(p, "clear_refs"), kClear) == 0) col.members[p].startTime = st->startTime;
    }
    return MVWS_STARTED;
  }
  auto st = ReadStat(root, col.buffer, pid);
  if (Ended(st)) return MVWS_NO_PROCESS;
  if (st->flags & kPfKthread) return MVWS_NOT_MEASURABLE;
  col.startTime = st->startTime;
  // Both halves of a sample must be allowed before it starts: reading the
  // mappings (same user and dumpable) and clearing their bits.
  int err = root.Read(PidPath(pid, "smaps_rollup"), col.buffer);
  if (err != 0) return ReadError(err);
  err = root.Write(PidPath(pid, "clear_refs"), kClear);
  if (err != 0) return ReadError(err);
  LearnExecutable(root, col);
  return MVWS_STARTED;
}

ULONG ProcessTick(const ProcRoot& root, Collection& col, uint64_t requestedLength, ProcessSample* s) {
  auto st = ReadStat(root, col.buffer, col.pid);
  // A new process under the same pid is another process.
  if (Ended(st) || st->startTime != col.startTime) return MVWS_NO_PROCESS;
  if (col.clock.length == 0) col.clock.Start(requestedLength);

  ProcessSample sample;
  col.own.accessed.BeginSample();
  col.dll.accessed.BeginSample();
  LibraryClassifier classifier([&](const Mapping& m) { return IsLibraryFile(root, col, m); });
  SmapsParser parser([&](const Mapping& m) {
    bool library = classifier.IsLibrary(m);
    (library ? sample.dllNow : sample.now) += m.figures.rss;
    (library ? sample.dllWorkingSet : sample.workingSet) += m.figures.referenced;
    (library ? col.dll : col.own).accessed.Add(m.start, m.figures.referenced);
  });
  std::string chunks;
  int err = root.Stream(PidPath(col.pid, "smaps"), chunks, [&](std::string_view c) { parser.Feed(c); });
  parser.Finish();
  sample.accessed = col.own.accessed.EndSample();
  sample.dllAccessed = col.dll.accessed.EndSample();
  if (err != 0) return ReadError(err);
  // The process may have ended while its mappings were read.
  st = ReadStat(root, col.buffer, col.pid);
  if (Ended(st) || st->startTime != col.startTime) return MVWS_NO_PROCESS;

  bool closes = col.clock.Tick();
  col.own.stats.Record(sample.workingSet, sample.accessed, closes);
  col.dll.stats.Record(sample.dllWorkingSet, sample.dllAccessed, closes);
  if (closes) {
    err = root.Write(PidPath(col.pid, "clear_refs"), kClear);
    if (err != 0) return ReadError(err);
  }
  *s = sample;
  return 0;
}

ULONG SystemTick(const ProcRoot& root, Collection& col, uint64_t requestedLength, SystemSample* s) {
  if (col.clock.length == 0) col.clock.Start(requestedLength);
  SystemSample sample;
  MemInfo m;
  if (ReadMeminfo(root, col.buffer, &m)) {
    sample.now = m.memTotal - std::min(m.memTotal, m.memAvailable);
    sample.free = m.memFree;
    sample.idle = m.inactive;
    sample.resident = m.anonPages + m.mapped;
  }
  std::map<uint32_t, Member> alive;
  for (uint32_t pid : root.Pids()) {
    auto st = ReadStat(root, col.buffer, pid);
    if (Ended(st) || (st->flags & kPfKthread)) continue;
    ++sample.total;
    auto it = col.members.find(pid);
    if (it != col.members.end() && it->second.startTime == st->startTime) {
      uint64_t ws = 0;
      if (SampleMember(root, col.buffer, pid, it->second, &ws) == 0) {
        sample.workingSet += ws;
        if (ws > 0) ++sample.used;
        alive.emplace(pid, std::move(it->second));
      } else {
        col.foldedAccessed += it->second.accessed.Total();
        ++sample.extra;
      }
      col.members.erase(it);
      continue;
    }
    // A process that began during the collection joins it now; its first
    // figures come with the next sample.
    if (root.Write(PidPath(pid, "clear_refs"), kClear) == 0)
      alive[pid].startTime = st->startTime;
    else
      ++sample.extra;
  }
  // Whoever is left has ended (or its pid now names another process).
  for (auto& [pid, member] : col.members) col.foldedAccessed += member.accessed.Total();
  col.members = std::move(alive);
  sample.accessed = col.foldedAccessed;
  for (auto& [pid, member] : col.members) sample.accessed += member.accessed.Total();

  bool closes = col.clock.Tick();
  col.system.Record(sample.workingSet, sample.accessed, closes);
  if (closes)
    for (auto& [pid, member] : col.members) root.Write(PidPath(pid, "clear_refs"), kClear);
  *s = sample;
  return 0;
}

}  // namespace miravel0
