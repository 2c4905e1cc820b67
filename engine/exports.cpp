// The fifteen functions of MIRAVEL0. Each takes the state's lock, opens the
// proc root for itself and leaves the work to the files beside this one.
#include <sys/utsname.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "os2.h"

using namespace miravel0;

namespace {

// Carries calls from C callers to the engine: it checks handles and collection ids, guards
// optional outputs against null and turns the engine's bytes into frames where the interface
// counts in frames. A handle leads to a context, whose last process listing the RAM figures build
// on. A collection needs a handle only to start; from then on its own id leads to it through the
// ticks until a stop reads out its totals and frees it. Record lists leave as copies that belong
// to the caller.
constexpr ULONG kBadHandle = ERROR_INVALID_HANDLE;
// Packed as KernelVersion packs what it finds, so 4.14 is 4 * 256 + 14 = 0x040E and two versions
// compare as plain numbers.
constexpr ULONG kRequiredKernel = 4 << 8 | 14;  // smaps_rollup came with 4.14

// The kernel's version as major << 8 | minor, from the root's
// sys/kernel/osrelease (so that a fixture can name one), else uname.
ULONG KernelVersion(const ProcRoot& root) {
  std::string release;
  // A release is one short line; a small limit spares the reader its
  // usual 64 KiB buffer at start-up.
  if (root.Read("sys/kernel/osrelease", release, 256) != 0) {
    struct utsname u;
    if (uname(&u) == 0) release = u.release;
  }
  // The number ends at the first character that is no digit: "4.9.337-amd64" gives 4 here and,
  // read from behind the first dot, 9 below.
  auto major = ParseDecimal(release);
  size_t dot = release.find('.');
  auto minor = dot == std::string::npos ? std::nullopt : ParseDecimal(std::string_view(release).substr(dot + 1));
  if (!major) return 0;
  // Each part is held to 255 so that it fits its 8 bits; a minor of 300 would otherwise spill into
  // the major. A release that has no minor number counts as minor 0.
  return static_cast<ULONG>(std::min<uint64_t>(*major, 255) << 8 | std::min<uint64_t>(minor.value_or(0), 255));
}

// Looks up without inserting, which handles[handle] would do for an unknown number. The pointer
// holds while the caller keeps the lock, since a release erases the context.
Context* Find(EngineState& e, ULONG handle) {
  auto it = e.handles.find(handle);
  return it == e.handles.end() ? nullptr : &it->second;
}

template <typename T>
void Put(T* p, T v) {
  // Callers may pass null for a figure they do not want. They name T themselves, because deducing
  // it from both the pointer and a value such as 0 would conflict.
  if (p) *p = v;
}

// Copies records into memory the caller frees with DosFreeMem.
template <typename T>
ULONG HandOut(Context& c, ULONG handle, const std::vector<T>& records, T** out) {
  // With no place to put the records the count is 0 too, so a count above zero means there is
  // memory to free.
  if (!out) return 0;
  *out = nullptr;
  if (records.empty()) return 0;
  PVOID p = nullptr;
  if (DosAllocMem(&p, static_cast<ULONG>(records.size() * sizeof(T)), PAG_COMMIT | PAG_READ | PAG_WRITE) != NO_ERROR) {
    // The caller gets a null list and 0, the same as for an empty one; only the error handler
    // learns the difference.
    Report(c, handle, kErrNoMemory, ENOMEM, 0);
    return 0;
  }
  // A bytewise copy, so the record types must stay plain data that own nothing.
  std::memcpy(p, records.data(), records.size() * sizeof(T));
  *out = static_cast<T*>(p);
  return static_cast<ULONG>(records.size());
}

Collection* FindCollection(EngineState& e, ULONG id) {
  auto it = e.collections.find(id);
  return it == e.collections.end() ? nullptr : it->second.get();
}

// Pid 0 asks for the system collection, which is stored under that pid. A collection whose process
// has ended still counts until it is stopped.
bool Collecting(EngineState& e, ULONG pid) {
  for (auto& [id, col] : e.collections)
    if (col->pid == pid) return true;
  return false;
}

}  // namespace

extern "C" {

ULONG APIENTRY MvInitialize0(PULONG version, PFN_MV_ERROR_HANDLER) {
  EngineState& e = Engine();
  std::lock_guard<std::mutex> hold(e.lock);
  ProcRoot root;
  ULONG found = root.ok() ? KernelVersion(root) : 0;
  // Written whatever the result: 4.9 gives 0x0409040E, and a root that did not open gives 0 in the
  // high half.
  Put<ULONG>(version, found << 16 | kRequiredKernel);
  ULONG result = MVINIT_READY;
  const char* reason = nullptr;
  if (!root.ok()) {
    // A path that does not exist means there is no such file system; any other failure to open it,
    // such as missing permission, is told apart.
    result = root.openError() == ENOENT || root.openError() == ENOTDIR ? MVINIT_NO_DRIVER : MVINIT_INTERNAL_4;
    reason = "no process file system";
  } else if (!root.Exists("meminfo") || !root.Exists("swaps")) {
    result = MVINIT_NO_DRIVER;
    reason = "the process file system has no meminfo or swaps";
  } else if (!root.Exists("self/smaps_rollup")) {
    result = MVINIT_WRONG_VERSION;
    reason = "the kernel has no smaps_rollup (4.14 or later is required)";
  }
  // The message goes to stderr once for each engine state, while the result is worked out anew at
  // each call.
  if (reason && !e.reasonTold) {
    e.reasonTold = true;
    std::fprintf(stderr, "MIRAVEL0: %s at %s\n", reason, root.path().c_str());
  }
  return result;
}

ULONG APIENTRY MvTerminate0(VOID) { return 0; }

ULONG APIENTRY MvGetHandle0(PFN_MV_ERROR_HANDLER handler) {
  EngineState& e = Engine();
  std::lock_guard<std::mutex> hold(e.lock);
  ULONG handle = e.nextHandle++;
  // 0 is never handed out: it is the value MvReleaseHandle0 leaves behind, so it must not name a
  // live handle.
  if (e.nextHandle == 0) e.nextHandle = 1;
  e.handles[handle].handler = handler;
  return handle;
}

ULONG APIENTRY MvReleaseHandle0(PULONG handle) {
  EngineState& e = Engine();
  std::lock_guard<std::mutex> hold(e.lock);
  // Erasing drops the context with its buffer and last listing. Running collections hold nothing
  // of it and go on. The caller's variable is set to 0, so releasing it again gives the error.
  if (!handle || e.handles.erase(*handle) == 0) return kBadHandle;
  *handle = 0;
  return 0;
}

ULONG APIENTRY MvAnalyzeSwapper(ULONG handle, PULONGLONG usedFrames, PULONGLONG freeFrames) {
  EngineState& e = Engine();
  std::lock_guard<std::mutex> hold(e.lock);
  // Zeroed before anything can fail, so an error return leaves no stale figures.
  Put<ULONGLONG>(usedFrames, 0);
  Put<ULONGLONG>(freeFrames, 0);
  Context* c = Find(e, handle);
  if (!c) return kBadHandle;
  ProcRoot root;
  if (int err = root.Read("swaps", c->buffer); err != 0) {
    Report(*c, handle, kErrSwaps, static_cast<ULONG>(err), 0);
    return ERROR_READ_FAULT;
  }
  uint64_t used = 0, free = 0;
  for (const SwapArea& a : ParseSwaps(c->buffer)) {
    used += a.usedBytes;
    // The subtraction is unsigned; should used exceed the size, min makes the area's free part 0
    // instead of a huge number.
    free += a.sizeBytes - std::min(a.sizeBytes, a.usedBytes);
  }
  // Divided once after summing: two areas with 2 KiB used each make one frame, where dividing each
  // first would give none.
  Put<ULONGLONG>(usedFrames, used / MV_FRAME_BYTES);
  Put<ULONGLONG>(freeFrames, free / MV_FRAME_BYTES);
  return 0;
}

ULONG APIENTRY MvFreeMemory(ULONG handle, PULONGLONG freeBytes, PULONGLONG idleBytes, PULONGLONG dirtyBytes,
                            PULONGLONG longLockedBytes, PULONGLONG shortLockedBytes, PULONGLONG bothLockedBytes) {
  EngineState& e = Engine();
  std::lock_guard<std::mutex> hold(e.lock);
  for (PULONGLONG p : {freeBytes, idleBytes, dirtyBytes, longLockedBytes, shortLockedBytes, bothLockedBytes})
    Put<ULONGLONG>(p, 0);
  Context* c = Find(e, handle);
  if (!c) return kBadHandle;
  ProcRoot root;
  MemInfo m;
  if (!ReadMeminfo(root, c->buffer, &m)) {
    Report(*c, handle, kErrMeminfo, static_cast<ULONG>(errno), 0);
    return ERROR_READ_FAULT;
  }
  // Pages under write-back count as locked for a short time, unevictable ones for long. All six
  // figures are in bytes, unlike the frames of MvAnalyzeSwapper.
  uint64_t shortLocked = m.writeback + m.writebackTmp;
  Put<ULONGLONG>(freeBytes, m.memFree);
  Put<ULONGLONG>(idleBytes, m.inactive);
  Put<ULONGLONG>(dirtyBytes, m.dirty);
  Put<ULONGLONG>(longLockedBytes, m.unevictable);
  Put<ULONGLONG>(shortLockedBytes, shortLocked);
  Put<ULONGLONG>(bothLockedBytes, m.unevictable + shortLocked);
  return 0;
}

ULONG APIENTRY MvFindProcesses(ULONG handle, PMVPROCESS* records) {
  EngineState& e = Engine();
  std::lock_guard<std::mutex> hold(e.lock);
  // Cleared before the checks, so that on each failure the caller holds null and not an old
  // pointer.
  if (records) *records = nullptr;
  Context* c = Find(e, handle);
  if (!c) return 0;
  ProcRoot root;
  if (!root.ok()) {
    Report(*c, handle, kErrProcessList, static_cast<ULONG>(root.openError()), 0);
    return 0;
  }
  // The listing stays in the context for MvRamUseByProcess, and the caller gets a copy. Freeing or
  // changing that copy does not touch the RAM figures.
  FindProcesses(root, *c);
  return HandOut(*c, handle, c->snapshot, records);
}

ULONG APIENTRY MvRamUseByProcess(ULONG handle, PMVRAMUSE* records, PULONGLONG freeRamBytes) {
  EngineState& e = Engine();
  std::lock_guard<std::mutex> hold(e.lock);
  if (records) *records = nullptr;
  Put<ULONGLONG>(freeRamBytes, 0);
  Context* c = Find(e, handle);
  if (!c) return 0;
  ProcRoot root;
  uint64_t freeRam = 0;
  // Builds on the context's listing, so a caller who wants the two lists to match calls
  // MvFindProcesses first. There is one record more than processes, the system's at index 0.
  std::vector<MVRAMUSE> ram = RamUse(root, *c, handle, &freeRam);
  // Set before the records go out, so passing null for them still yields the free amount, though
  // the function then returns 0.
  Put<ULONGLONG>(freeRamBytes, freeRam);
  return HandOut(*c, handle, ram, records);
}

ULONG APIENTRY MvWSCheck(ULONG pid) {
  EngineState& e = Engine();
  std::lock_guard<std::mutex> hold(e.lock);
  // The system excludes every process collection and the other way round.
  if (pid == 0) return e.collections.empty() ? 1 : 0;
  // 1 means a start is possible, 0 that it is not. This holds only until the lock is released;
  // MvWSStart therefore checks again for itself.
  return Collecting(e, 0) || Collecting(e, pid) ? 0 : 1;
}

ULONG APIENTRY MvWSStart(ULONG handle, PULONG collection, ULONG pid) {
  EngineState& e = Engine();
  std::lock_guard<std::mutex> hold(e.lock);
  Put<ULONG>(collection, 0);
  if (!Find(e, handle) || !collection) return MVWS_INIT_ERROR;
  // Tested before the pid, so while the system is collected a start for any pid, 0 included,
  // answers MVWS_SYSTEM_BUSY.
  if (Collecting(e, 0) || (pid == 0 && !e.collections.empty())) return MVWS_SYSTEM_BUSY;
  if (Collecting(e, pid)) return MVWS_PROCESS_BUSY;
  ProcRoot root;
  if (!root.ok()) return MVWS_INIT_ERROR;
  // Kept out of the map until the start has succeeded, so a refused start uses up no id and leaves
  // nothing that would make the pid look busy.
  auto col = std::make_unique<Collection>();
  ULONG result = StartCollection(root, *col, pid);
  if (result != MVWS_STARTED) return result;
  ULONG id = e.nextCollection++;
  // Skips 0, which tells the caller that there is no collection.
  if (e.nextCollection == 0) e.nextCollection = 1;
  e.collections[id] = std::move(col);
  *collection = id;
  return MVWS_STARTED;
}

ULONG APIENTRY MvWSSystemTick(ULONG collection, ULONG, PULONGLONG nowFrames, PULONGLONG workingSet,
                              PULONGLONG accessedFrames, PULONGLONG freeFrames, PULONGLONG idleFrames,
                              PULONG processesUsed, PULONG processesTotal, PULONGLONG residentFrames, PULONG extra) {
  EngineState& e = Engine();
  std::lock_guard<std::mutex> hold(e.lock);
  Collection* col = FindCollection(e, collection);
  // A process collection is refused here, as MvWSProcessTick2 refuses the system's; each kind
  // fills in different fields.
  if (!col || col->pid != 0) return MVWS_INIT_ERROR;
  ProcRoot root;
  SystemSample s;
  // *workingSet brings the window length in and is overwritten with the result below, so it has to
  // be read first. Null means a length of 1. Only the tick that starts the clock uses it, so a
  // caller may pass the same variable again with the last result still in it.
  ULONG result = SystemTick(root, *col, workingSet ? *workingSet : 1, &s);
  Put<ULONGLONG>(nowFrames, s.now / MV_FRAME_BYTES);
  Put<ULONGLONG>(workingSet, s.workingSet / MV_FRAME_BYTES);
  Put<ULONGLONG>(accessedFrames, s.accessed / MV_FRAME_BYTES);
  Put<ULONGLONG>(freeFrames, s.free / MV_FRAME_BYTES);
  Put<ULONGLONG>(idleFrames, s.idle / MV_FRAME_BYTES);
  Put<ULONG>(processesUsed, s.used);
  Put<ULONG>(processesTotal, s.total);
  Put<ULONGLONG>(residentFrames, s.resident / MV_FRAME_BYTES);
  Put<ULONG>(extra, s.extra);
  return result;
}

ULONG APIENTRY MvWSProcessTick2(ULONG collection, ULONG, PULONGLONG nowFrames, PULONGLONG workingSet,
                                PULONGLONG accessedFrames, PULONGLONG dllNowFrames, PULONGLONG dllWorkingSet,
                                PULONGLONG dllAccessedFrames, PULONG extra) {
  EngineState& e = Engine();
  std::lock_guard<std::mutex> hold(e.lock);
  Collection* col = FindCollection(e, collection);
  if (!col || col->pid == 0) return MVWS_INIT_ERROR;
  ProcRoot root;
  ProcessSample s;
  ULONG result = ProcessTick(root, *col, workingSet ? *workingSet : 1, &s);
  // Returns with the outputs untouched, so *workingSet still holds the length the caller passed.
  if (result != 0) return result;
  Put<ULONGLONG>(nowFrames, s.now / MV_FRAME_BYTES);
  Put<ULONGLONG>(workingSet, s.workingSet / MV_FRAME_BYTES);
  Put<ULONGLONG>(accessedFrames, s.accessed / MV_FRAME_BYTES);
  Put<ULONGLONG>(dllNowFrames, s.dllNow / MV_FRAME_BYTES);
  Put<ULONGLONG>(dllWorkingSet, s.dllWorkingSet / MV_FRAME_BYTES);
  Put<ULONGLONG>(dllAccessedFrames, s.dllAccessed / MV_FRAME_BYTES);
  // Where the collection stands in its window after this tick. In MvWSSystemTick the output of the
  // same name counts the processes that could not be collected.
  Put<ULONG>(extra, col->clock.position);
  return 0;
}

ULONG APIENTRY MvWSProcessTick(ULONG collection, ULONG intervalSeconds, PULONGLONG nowFrames, PULONGLONG workingSet,
                               PULONGLONG accessedFrames, PULONG extra) {
  // Takes the library figures and drops them: the caller sees only the process's own part, not a
  // sum of both.
  ULONGLONG dllNow, dllWs, dllAccessed;
  return MvWSProcessTick2(collection, intervalSeconds, nowFrames, workingSet, accessedFrames, &dllNow, &dllWs,
                          &dllAccessed, extra);
}

ULONG APIENTRY MvWSStop2(PULONG collection, ULONG, PULONG cycles, PULONGLONG minimumFrames,
                         PULONGLONG recommendedFrames, PULONGLONG accessedFrames, PULONGLONG dllMinimumFrames,
                         PULONGLONG dllRecommendedFrames, PULONGLONG dllAccessedFrames) {
  EngineState& e = Engine();
  std::lock_guard<std::mutex> hold(e.lock);
  // These stay zero if no collection is found, so the writes below need no case of their own.
  WindowStats none, own, dll;
  // A null pointer is treated like an unknown id.
  auto it = collection ? e.collections.find(*collection) : e.collections.end();
  if (it != e.collections.end()) {
    Collection& col = *it->second;
    // A system collection keeps one set of figures without a library part, so its library outputs
    // are zero.
    own = col.pid == 0 ? col.system : col.own.stats;
    dll = col.pid == 0 ? none : col.dll.stats;
  }
  // Counts samples, not windows: three ticks with a length of two give 3, the last of them in a
  // window still open.
  Put<ULONG>(cycles, own.samples);
  Put<ULONGLONG>(minimumFrames, own.Minimum() / MV_FRAME_BYTES);
  Put<ULONGLONG>(recommendedFrames, own.Recommended() / MV_FRAME_BYTES);
  Put<ULONGLONG>(accessedFrames, own.lastAccessed / MV_FRAME_BYTES);
  Put<ULONGLONG>(dllMinimumFrames, dll.Minimum() / MV_FRAME_BYTES);
  Put<ULONGLONG>(dllRecommendedFrames, dll.Recommended() / MV_FRAME_BYTES);
  Put<ULONGLONG>(dllAccessedFrames, dll.lastAccessed / MV_FRAME_BYTES);
  // A second stop finds nothing and leaves zeros: harmless.
  if (it == e.collections.end()) return MVWS_INIT_ERROR;
  // Comes after the figures are read and destroys the collection, so its pid, or the whole system,
  // can be collected again.
  e.collections.erase(it);
  *collection = 0;
  return 0;
}

ULONG APIENTRY MvWSStop(PULONG collection, ULONG one, PULONG cycles, PULONGLONG minimumFrames,
                        PULONGLONG recommendedFrames, PULONGLONG accessedFrames) {
  // The library outputs are null and get skipped, but the stop itself is the same and ends the
  // library part too.
  return MvWSStop2(collection, one, cycles, minimumFrames, recommendedFrames, accessedFrames, nullptr, nullptr,
                   nullptr);
}

}  // extern "C"
