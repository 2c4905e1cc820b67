// The process list end to end (engine, pairing, formatting, each line into
// a log store) against the engine's two calls alone and against one raw
// read of the same processes' smaps_rollup underneath; and one working-set
// sample of this process end to end against the engine's sample alone and
// against the clear_refs write and smaps read under it. `ps` for
// comparison: time ps -eo pid,ppid,rss,comm >/dev/null.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "extension/init.h"
#include "extension/reports.h"
#include "extension/working_set.h"
#include "log/logstore.h"

namespace {

tarnvik::LogStore* g_store = nullptr;

// The extension's state bound to the real engine beside the benchmark.
tarnvik::BrenlockState& Bound() {
  static tarnvik::BrenlockState st;
  static bool done = false;
  if (!done) {
    done = true;
    char failed[100];
    HMODULE module = NULLHANDLE;
    if (DosLoadModule(failed, sizeof failed, "MIRAVEL0", &module) != NO_ERROR) {
      std::fprintf(stderr, "extension_bench: no libmiravel0.so beside the benchmark\n");
      std::exit(1);
    }
    tarnvik::BindEngine(st, module);
    ULONG version = 0;
    st.Engine.Initialize0(&version, nullptr);
    st.SendLine = [](HWND, const char* line) {
      if (g_store) tarnvik::StoreLogLine(*g_store, line);
    };
  }
  return st;
}

// Empties the store before it runs full, outside the timing.
void KeepRoom(benchmark::State& state, tarnvik::LogStore& store) {
  if (store.LogLineCount <= 30000) return;
  state.PauseTiming();
  tarnvik::ReleaseLogStore(store);
  store = tarnvik::LogStore();
  state.ResumeTiming();
}

size_t ReadAll(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[8192];
  size_t total = 0;
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) total += static_cast<size_t>(n);
  close(fd);
  return total;
}

void BM_ProcessListEndToEnd(benchmark::State& state) {
  tarnvik::BrenlockState& st = Bound();
  tarnvik::LogStore store;
  g_store = &store;
  for (auto _ : state) {
    tarnvik::ReportProcesses(st, 1, 114, ',');
    KeepRoom(state, store);
  }
  g_store = nullptr;
  tarnvik::ReleaseLogStore(store);
}
BENCHMARK(BM_ProcessListEndToEnd)->Unit(benchmark::kMillisecond);

void BM_EngineCallsAlone(benchmark::State& state) {
  tarnvik::BrenlockState& st = Bound();
  const ULONG handle = st.Engine.GetHandle0(nullptr);
  ULONG count = 0;
  for (auto _ : state) {
    PMVPROCESS p = nullptr;
    PMVRAMUSE r = nullptr;
    ULONGLONG free = 0;
    count = st.Engine.FindProcesses(handle, &p);
    st.Engine.RamUseByProcess(handle, &r, &free);
    if (p) DosFreeMem(p);
    if (r) DosFreeMem(r);
  }
  ULONG h = handle;
  st.Engine.ReleaseHandle0(&h);
  state.counters["processes"] = count;
}
BENCHMARK(BM_EngineCallsAlone)->Unit(benchmark::kMillisecond);

void BM_RawSmapsRollupPass(benchmark::State& state) {
  size_t processes = 0;
  for (auto _ : state) {
    processes = 0;
    DIR* d = opendir("/proc");
    while (dirent* e = d ? readdir(d) : nullptr) {
      if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
      const std::string base = std::string("/proc/") + e->d_name;
      benchmark::DoNotOptimize(ReadAll(base + "/stat"));
      benchmark::DoNotOptimize(ReadAll(base + "/smaps_rollup"));
      ++processes;
    }
    if (d) closedir(d);
  }
  state.counters["processes"] = static_cast<double>(processes);
}
BENCHMARK(BM_RawSmapsRollupPass)->Unit(benchmark::kMillisecond);

// A collection of this process, as timer 17 samples it.
void BM_WorkingSetTickEndToEnd(benchmark::State& state) {
  tarnvik::BrenlockState& st = Bound();
  tarnvik::LogStore store;
  g_store = &store;
  st.Ws.Length = 12;
  if (!tarnvik::BeginWorkingSet(st, 1, static_cast<ULONG>(getpid()), 114)) {
    state.SkipWithError("the engine refused a collection of this process");
    return;
  }
  for (auto _ : state) {
    tarnvik::ProcessSample(st, 1);
    KeepRoom(state, store);
  }
  tarnvik::FinishWorkingSet(st, 1, 114, ',');
  g_store = nullptr;
  tarnvik::ReleaseLogStore(store);
}
BENCHMARK(BM_WorkingSetTickEndToEnd)->Unit(benchmark::kMicrosecond);

void BM_WorkingSetEngineSampleAlone(benchmark::State& state) {
  tarnvik::BrenlockState& st = Bound();
  const ULONG handle = st.Engine.GetHandle0(nullptr);
  ULONG collection = 0;
  if (st.Engine.WSStart(handle, &collection, static_cast<ULONG>(getpid())) != 0) {
    state.SkipWithError("the engine refused a collection of this process");
    return;
  }
  for (auto _ : state) {
    ULONGLONG now, ws = 12, acc, dn, dws, dacc;
    ULONG extra;
    st.Engine.WSProcessTick2(collection, 5, &now, &ws, &acc, &dn, &dws, &dacc, &extra);
  }
  ULONG cycles;
  ULONGLONG a, b, c;
  st.Engine.WSStop(&collection, 1, &cycles, &a, &b, &c);
  ULONG h = handle;
  st.Engine.ReleaseHandle0(&h);
}
BENCHMARK(BM_WorkingSetEngineSampleAlone)->Unit(benchmark::kMicrosecond);

void BM_ClearRefsAndSmapsRead(benchmark::State& state) {
  for (auto _ : state) {
    const int fd = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      benchmark::DoNotOptimize(write(fd, "1", 1));
      close(fd);
    }
    benchmark::DoNotOptimize(ReadAll("/proc/self/smaps"));
  }
}
BENCHMARK(BM_ClearRefsAndSmapsRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
