/*
 * Holds the one engine state of the process, with small helpers that report to a handler or read
 * and parse a proc file.
 */
#include <cerrno>

#include "engine/engine.h"

namespace miravel0 {

EngineState& Engine() {
  // Never destroyed: the extension may call in from static destructors.
  static EngineState* state = new EngineState;
  return *state;
}

// Numbering restarts at 1, so earlier handle numbers can come up again. Takes e.lock itself; the
// caller must not hold it.
void RenewEngine() {
  EngineState& e = Engine();
  std::lock_guard<std::mutex> hold(e.lock);
  e.handles.clear();
  e.collections.clear();
  e.nextHandle = 1;
  e.nextCollection = 1;
  e.reasonTold = false;
}

void Report(const Context& c, ULONG handle, ULONG code, ULONG p1, ULONG p2) {
  if (c.handler) c.handler(handle, code, p1, p2);
}

bool ReadMeminfo(const ProcRoot& root, std::string& buffer, MemInfo* m) {
  if (root.Read("meminfo", buffer) != 0) return false;
  *m = ParseMeminfo(buffer);
  // *m is already overwritten when this gives false.
  return HasMemTotalAndFree(*m);
}

std::optional<ProcStat> ReadStat(const ProcRoot& root, std::string& buffer, uint32_t pid) {
  if (root.Read(PidPath(pid, "stat"), buffer) != 0) return std::nullopt;
  return ParseStat(buffer);
}

}  // namespace miravel0
