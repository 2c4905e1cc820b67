// The process list and each process's RAM.
#include <cerrno>
#include <cstring>

#include "engine/engine.h"

namespace miravel0 {

namespace {

bool HasNoMemory(const MVPROCESS& p) { return (p.flags & (MVPROC_KERNEL_THREAD | MVPROC_ZOMBIE)) != 0; }

}  // namespace

void FindProcesses(const ProcRoot& root, Context& c) {
  c.snapshot.clear();
  for (uint32_t pid : root.Pids()) {
    // A process that ended since the directory was read is simply not listed.
    auto st = ReadStat(root, c.buffer, pid);
    if (!st) continue;
    MVPROCESS p{};
    p.pid = pid;
    p.parentPid = st->parentPid;
    p.threads = st->threads;
    if (st->flags & kPfKthread) p.flags |= MVPROC_KERNEL_THREAD;
    if (st->state == 'Z' || st->state == 'X') p.flags |= MVPROC_ZOMBIE;
    p.startTime = st->startTime;
    p.nameLength = static_cast<ULONG>(std::min<size_t>(st->name.size(), MV_NAME_MAX));
    std::memcpy(p.name, st->name.data(), p.nameLength);
    p.name[p.nameLength] = 0;
    c.snapshot.push_back(p);
  }
  c.haveSnapshot = true;
}

std::vector<MVRAMUSE> RamUse(const ProcRoot& root, Context& c, ULONG handle, uint64_t* freeRam) {
  if (!c.haveSnapshot) FindProcesses(root, c);
  std::vector<MVRAMUSE> records(c.snapshot.size() + 1);
  uint64_t pssMeasured = 0;
  for (size_t i = 0; i < c.snapshot.size(); ++i) {
    const MVPROCESS& p = c.snapshot[i];
    MVRAMUSE& r = records[i + 1];
    r.pid = p.pid;
    if (HasNoMemory(p)) {
      r.state = MVRAM_NO_MEMORY;
      continue;
    }
    int err = root.Read(PidPath(p.pid, "smaps_rollup"), c.buffer);
    if (err == 0) {
      MemFigures f = ParseRollup(c.buffer);
      if (!f.any) {
        // Readable but empty: the process lost its memory (it is exiting).
        r.state = MVRAM_NO_MEMORY;
        continue;
      }
      r.state = MVRAM_MEASURED;
      r.privateBytes = f.privateBytes();
      r.sharedBytes = f.sharedBytes();
      pssMeasured += f.pss;
    } else if (err == ENOENT || err == ESRCH) {
      r.state = MVRAM_GONE;
    } else {
      r.state = MVRAM_NO_ACCESS;
    }
  }
  // Record 0 holds what no measured process accounts for: the kernel, caches
  // and every process that could not be read.
  MemInfo m;
  MVRAMUSE& system = records[0];
  system.pid = 0;
  if (ReadMeminfo(root, c.buffer, &m)) {
    uint64_t used = m.memTotal - std::min(m.memTotal, m.memFree);
    system.privateBytes = used - std::min(used, pssMeasured);
    system.sharedBytes = m.shmem;
    system.state = MVRAM_MEASURED;
    *freeRam = m.memFree;
  } else {
    system.state = MVRAM_NO_ACCESS;
    *freeRam = 0;
    Report(c, handle, kErrMeminfo, static_cast<ULONG>(errno), 0);
  }
  return records;
}

}  // namespace miravel0
