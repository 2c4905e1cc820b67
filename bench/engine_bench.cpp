// The engine's own figures. A process report (MvFindProcesses and
// MvRamUseByProcess over every process) beside `ps -eo pid,ppid,rss,comm`;
// one working-set sample of this small process and of a large child beside
// the clear_refs write and smaps read underneath; and the engine's resident
// size and heap after 10, 1,000 and 10,000 samples of a child that maps and
// unmaps a region each interval, and of the system (up to
// ENGINE_BENCH_SYSTEM_SAMPLES, default 1,000).
//
// ENGINE_BENCH_CHILD_MIB (default 4096) sizes the large child and
// ENGINE_BENCH_CHILD_MAPS (default 20000) the one-page mappings it adds; the
// process report runs once without it and once with it alive, as the page
// walk then dominates. The raw pass over smaps_rollup is extension_bench's
// BM_RawSmapsRollupPass.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/miravel0.h"

extern char** environ;

namespace {

// mv_child, beside the benchmark's build tree, with pipes to its input and
// output.
struct Child {
  pid_t pid = -1;
  FILE* in = nullptr;
  FILE* out = nullptr;

  bool Start(unsigned long mib) {
    int to[2], from[2];
    if (pipe(to) != 0 || pipe(from) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, to[0], 0);
    posix_spawn_file_actions_adddup2(&fa, from[1], 1);
    posix_spawn_file_actions_addclose(&fa, to[1]);
    posix_spawn_file_actions_addclose(&fa, from[0]);
    const std::string mibText = std::to_string(mib);
    char* argv[] = {const_cast<char*>(MV_CHILD), const_cast<char*>(mibText.c_str()), nullptr};
    const int rc = posix_spawn(&pid, MV_CHILD, &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(to[0]);
    close(from[1]);
    if (rc != 0) return false;
    in = fdopen(to[1], "w");
    out = fdopen(from[0], "r");
    return Answer();
  }
  bool Say(const std::string& line) {
    std::fprintf(in, "%s\n", line.c_str());
    std::fflush(in);
    return Answer();
  }
  bool Answer() {
    char buf[256];
    return std::fgets(buf, sizeof buf, out) != nullptr;
  }
  ~Child() {
    if (in) std::fclose(in);
    if (out) std::fclose(out);
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

unsigned long EnvNumber(const char* name, unsigned long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoul(v, nullptr, 10) : fallback;
}

ULONG Handle() {
  static ULONG handle = [] {
    ULONG version = 0;
    MvInitialize0(&version, nullptr);
    return MvGetHandle0(nullptr);
  }();
  return handle;
}

Child* g_big = nullptr;  // the large child, alive for the Big benchmarks

Child& Big() {
  if (!g_big) {
    g_big = new Child;
    if (!g_big->Start(EnvNumber("ENGINE_BENCH_CHILD_MIB", 4096)) ||
        !g_big->Say("maps " + std::to_string(EnvNumber("ENGINE_BENCH_CHILD_MAPS", 20000))))
      std::fprintf(stderr, "engine_bench: the large child did not start\n");
  }
  return *g_big;
}

void ProcessReport(benchmark::State& state) {
  const ULONG handle = Handle();
  ULONG count = 0;
  for (auto _ : state) {
    PMVPROCESS p = nullptr;
    PMVRAMUSE r = nullptr;
    ULONGLONG free = 0;
    count = MvFindProcesses(handle, &p);
    MvRamUseByProcess(handle, &r, &free);
    if (p) DosFreeMem(p);
    if (r) DosFreeMem(r);
  }
  state.counters["processes"] = count;
}

void Ps(benchmark::State& state) {
  for (auto _ : state) {
    const int rc = std::system("ps -eo pid,ppid,rss,comm >/dev/null");
    benchmark::DoNotOptimize(rc);
  }
}

void BM_ProcessReport(benchmark::State& state) { ProcessReport(state); }
BENCHMARK(BM_ProcessReport)->Unit(benchmark::kMillisecond);
void BM_Ps(benchmark::State& state) { Ps(state); }
BENCHMARK(BM_Ps)->Unit(benchmark::kMillisecond);
void BM_ProcessReportBigChild(benchmark::State& state) {
  Big();
  ProcessReport(state);
}
BENCHMARK(BM_ProcessReportBigChild)->Unit(benchmark::kMillisecond);
void BM_PsBigChild(benchmark::State& state) {
  Big();
  Ps(state);
}
BENCHMARK(BM_PsBigChild)->Unit(benchmark::kMillisecond);

// One sample of a collection of pid, window 12.
void Sample(benchmark::State& state, pid_t pid) {
  ULONG collection = 0;
  if (MvWSStart(Handle(), &collection, static_cast<ULONG>(pid)) != MVWS_STARTED) {
    state.SkipWithError("the engine refused the collection");
    return;
  }
  for (auto _ : state) {
    ULONGLONG now, ws = 12, acc, dn, dws, dacc;
    ULONG extra;
    MvWSProcessTick2(collection, 5, &now, &ws, &acc, &dn, &dws, &dacc, &extra);
  }
  ULONG cycles;
  ULONGLONG a, b, c;
  MvWSStop(&collection, 1, &cycles, &a, &b, &c);
}

// What every sample costs at least: clearing the bits and reading smaps.
void ClearAndRead(benchmark::State& state, pid_t pid) {
  const std::string base = "/proc/" + std::to_string(pid);
  static char buf[1 << 16];
  for (auto _ : state) {
    int fd = open((base + "/clear_refs").c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      benchmark::DoNotOptimize(write(fd, "1", 1));
      close(fd);
    }
    fd = open((base + "/smaps").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      while (read(fd, buf, sizeof buf) > 0) {
      }
      close(fd);
    }
  }
}

void BM_SampleSelf(benchmark::State& state) { Sample(state, getpid()); }
BENCHMARK(BM_SampleSelf)->Unit(benchmark::kMicrosecond);
void BM_ClearAndReadSelf(benchmark::State& state) { ClearAndRead(state, getpid()); }
BENCHMARK(BM_ClearAndReadSelf)->Unit(benchmark::kMicrosecond);
void BM_SampleBigChild(benchmark::State& state) { Sample(state, Big().pid); }
BENCHMARK(BM_SampleBigChild)->Unit(benchmark::kMillisecond);
void BM_ClearAndReadBigChild(benchmark::State& state) { ClearAndRead(state, Big().pid); }
BENCHMARK(BM_ClearAndReadBigChild)->Unit(benchmark::kMillisecond);

long StatusKb(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  const size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, n) == 0) kb = std::strtol(line + n, nullptr, 10);
  std::fclose(f);
  return kb;
}

// Resident anonymous memory and heap in use after each count of samples;
// the counters are the figures, the time is of no interest.
void BM_ResidentAfterSamples(benchmark::State& state) {
  const bool system = state.range(0) == 0;
  Child cycler;
  if (!system && !cycler.Start(4)) {
    state.SkipWithError("mv_child did not start");
    return;
  }
  for (auto _ : state) {
    ULONG collection = 0;
    if (MvWSStart(Handle(), &collection, system ? 0u : static_cast<ULONG>(cycler.pid)) != MVWS_STARTED) {
      state.SkipWithError("the engine refused the collection");
      return;
    }
    long taken = 0;
    // A system sample reads every process's smaps (about a tenth of a
    // second on a desktop): 10,000 of them would take a quarter of an hour.
    const long last = system ? static_cast<long>(EnvNumber("ENGINE_BENCH_SYSTEM_SAMPLES", 1000)) : 10000L;
    for (long mark : {10L, std::min(1000L, last), last}) {
      for (; taken < mark; ++taken) {
        if (!system) cycler.Say("cycle");
        ULONGLONG now, ws = 12, acc, a, b, c, d;
        ULONG used, total, extra;
        if (system)
          MvWSSystemTick(collection, 5, &now, &ws, &acc, &a, &b, &used, &total, &c, &extra);
        else
          MvWSProcessTick2(collection, 5, &now, &ws, &acc, &a, &b, &c, &extra);
        benchmark::DoNotOptimize(d = now);
      }
      const std::string at = std::to_string(mark);
      state.counters["rss_anon_kb_" + at] = static_cast<double>(StatusKb("RssAnon:"));
      state.counters["heap_kb_" + at] = static_cast<double>(mallinfo2().uordblks / 1024);
    }
    ULONG cycles;
    ULONGLONG a, b, c;
    MvWSStop(&collection, 1, &cycles, &a, &b, &c);
  }
}
// 0: the system; 1: a process.
BENCHMARK(BM_ResidentAfterSamples)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
