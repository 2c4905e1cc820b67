// The engine's state: handles with their contexts and the running
// working-set collections, all in one struct that a test can renew.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/miravel0.h"
#include "engine/procfs.h"
#include "engine/procparse.h"
#include "engine/window.h"

namespace miravel0 {

// What a handle holds between calls: the buffer every read goes through and
// the last process listing, which the RAM figures follow record by record.
struct Context {
  PFN_MV_ERROR_HANDLER handler = nullptr;
  std::string buffer;
  std::vector<MVPROCESS> snapshot;
  bool haveSnapshot = false;
};

// The part of a process that is its own, or its libraries'.
struct CollectedPart {
  AccessTracker accessed;
  WindowStats stats;
};

// A process inside a whole-system collection.
struct Member {
  uint64_t startTime = 0;
  AccessTracker accessed;
};

struct Collection {
  uint32_t pid = 0;  // 0: the whole system
  uint64_t startTime = 0;
  WindowClock clock;
  // A process collection.
  CollectedPart own, dll;
  std::map<std::pair<uint64_t, uint64_t>, bool> libraryFiles;  // (device, inode) -> shared object
  uint64_t exeDevice = 0, exeInode = 0;
  std::string exePath;
  // A system collection.
  std::map<uint32_t, Member> members;
  uint64_t foldedAccessed = 0;
  WindowStats system;
  std::string buffer;
};

struct EngineState {
  std::mutex lock;
  std::map<ULONG, Context> handles;
  ULONG nextHandle = 1;
  std::map<ULONG, std::unique_ptr<Collection>> collections;
  ULONG nextCollection = 1;
  bool reasonTold = false;
};

EngineState& Engine();
// A fresh state, as after loading the library (for tests).
void RenewEngine();

// Error codes passed to a handle's error handler (p1 is the errno, p2 the pid
// or 0); the engine carries on after each.
constexpr ULONG kErrMeminfo = 1;
constexpr ULONG kErrSwaps = 2;
constexpr ULONG kErrProcessList = 3;
constexpr ULONG kErrNoMemory = 4;

void Report(const Context& c, ULONG handle, ULONG code, ULONG p1, ULONG p2);

// Reads and parses meminfo through the context's buffer; false when unreadable.
bool ReadMeminfo(const ProcRoot& root, std::string& buffer, MemInfo* m);
// stat of one process; nullopt when it is gone or does not read.
std::optional<ProcStat> ReadStat(const ProcRoot& root, std::string& buffer, uint32_t pid);

// The operations behind the exported functions, under the state's lock.
void FindProcesses(const ProcRoot& root, Context& c);
// The records MvRamUseByProcess hands out: record 0, then one per listed process.
std::vector<MVRAMUSE> RamUse(const ProcRoot& root, Context& c, ULONG handle, uint64_t* freeRam);

ULONG StartCollection(const ProcRoot& root, Collection& col, uint32_t pid);
struct ProcessSample {
  uint64_t now = 0, workingSet = 0, accessed = 0;
  uint64_t dllNow = 0, dllWorkingSet = 0, dllAccessed = 0;
};
ULONG ProcessTick(const ProcRoot& root, Collection& col, uint64_t requestedLength, ProcessSample* s);
struct SystemSample {
  uint64_t now = 0, workingSet = 0, accessed = 0, free = 0, idle = 0, resident = 0;
  uint32_t used = 0, total = 0, extra = 0;
};
ULONG SystemTick(const ProcRoot& root, Collection& col, uint64_t requestedLength, SystemSample* s);

}  // namespace miravel0
