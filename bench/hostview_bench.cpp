// What one refresh of the monitor costs in the host view, beside the raw
// stat/statvfs calls it stands on: the search for SWAPPER.DAT, the free-space
// query of one drive, and the drive scan of every letter C: to Z: with five
// listed drives. Each host iteration starts a new change-check window, as
// every real refresh (1 s or more apart) does.
//
//   hostview_bench                 Google Benchmark figures, then the ratios
//   hostview_bench --syscalls=N [--what=scan|find|fsinfo]
//                                  N refreshes and nothing else, for
//                                  bench/hostview_syscalls.sh to count under strace
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bsedosfile.h"
#include "host/doscalls/hostview.h"
#include "host/doscalls/prefix.h"

namespace {

struct Fixture {
  std::string root;
  std::vector<std::string> dirs;  // the five listed drives C: D: E: F: G:
  std::string swap_file;
  Fixture() {
    char tmpl[] = "/tmp/hostview-bench-XXXXXX";
    root = ::mkdtemp(tmpl);
    std::string prefix = root + "/prefix";
    ::setenv("OS2HOST_PREFIX", prefix.c_str(), 1);
    std::filesystem::create_directories(prefix);
    std::string map = "C: local drive_c\n";
    dirs.push_back(prefix + "/drive_c");
    for (char l : {'D', 'E', 'F', 'G'}) {
      std::string d = root + "/" + l;
      std::filesystem::create_directories(d);
      dirs.push_back(d);
      map += std::string(1, l) + ": local " + d + "\n";
    }
    map += "S: swap used=64M total=512M\n";
    os2host::WriteFileAtomically(prefix + "/drives", map);
    os2host::ResetHostViewForTests();
    os2host::PrefixDir();
    swap_file = prefix + "/swap/SWAPPER.DAT";
  }
  ~Fixture() {
    os2host::ResetHostViewForTests();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

Fixture* fx;

ULONG FindSwapFile() {
  HDIR h = HDIR_SYSTEM;
  FILEFINDBUF3 f;
  ULONG count = 1;
  DosFindFirst("S:\\SWAPPER.DAT", &h, FILE_NORMAL, &f, sizeof f, &count, FIL_STANDARD);
  DosFindClose(h);
  return f.cbFile;
}

ULONG FreeOfC() {
  FSALLOCATE a;
  DosQueryFSInfo(3, FSIL_ALLOC, &a, sizeof a);
  return a.cUnitAvail * a.cSectorUnit * a.cbSector;
}

// The drive scan as the monitor runs it.
int ScanAllLetters() {
  int listed = 0;
  for (char l = 'C'; l <= 'Z'; ++l) {
    char name[3] = {l, ':', 0};
    alignas(8) BYTE buf[1024];
    ULONG cb = sizeof buf;
    auto* q = reinterpret_cast<PFSQBUFFER2>(buf);
    if (DosQueryFSAttach(name, 0, FSAIL_QUERYNAME, q, &cb) != NO_ERROR) continue;
    BYTE fixed = 0;
    if (q->iType == FSAT_LOCALDRV) {
      HFILE h;
      ULONG action;
      if (DosOpen(name, &h, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                  OPEN_FLAGS_DASD | OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY,
                  nullptr) == NO_ERROR) {
        BYTE param = 0;
        ULONG cbp = 1, cbd = 1;
        DosDevIOCtl(h, IOCTL_DISK, DSK_BLOCKREMOVABLE, &param, 1, &cbp, &fixed, 1, &cbd);
        DosClose(h);
      }
    }
    if (!fixed && q->iType != FSAT_REMOTEDRV) continue;
    FSALLOCATE a;
    if (DosQueryFSInfo(static_cast<ULONG>(l - 'A' + 1), FSIL_ALLOC, &a, sizeof a) == NO_ERROR) ++listed;
  }
  return listed;
}

void BM_HostFindSwapFile(benchmark::State& state) {
  for (auto _ : state) {
    os2host::HostViewRecheckForTests();
    benchmark::DoNotOptimize(FindSwapFile());
  }
}
void BM_RawStat(benchmark::State& state) {
  struct stat st;
  for (auto _ : state) benchmark::DoNotOptimize(::stat(fx->swap_file.c_str(), &st));
}
void BM_HostQueryFSInfo(benchmark::State& state) {
  for (auto _ : state) {
    os2host::HostViewRecheckForTests();
    benchmark::DoNotOptimize(FreeOfC());
  }
}
void BM_RawStatvfs(benchmark::State& state) {
  struct statvfs sv;
  for (auto _ : state) benchmark::DoNotOptimize(::statvfs(fx->dirs[0].c_str(), &sv));
}
void BM_HostScanAllLetters(benchmark::State& state) {
  for (auto _ : state) {
    os2host::HostViewRecheckForTests();
    benchmark::DoNotOptimize(ScanAllLetters());
  }
}
void BM_RawStatvfsFiveDrives(benchmark::State& state) {
  struct statvfs sv;
  for (auto _ : state)
    for (const auto& d : fx->dirs) benchmark::DoNotOptimize(::statvfs(d.c_str(), &sv));
}
BENCHMARK(BM_HostFindSwapFile);
BENCHMARK(BM_RawStat);
BENCHMARK(BM_HostQueryFSInfo);
BENCHMARK(BM_RawStatvfs);
BENCHMARK(BM_HostScanAllLetters);
BENCHMARK(BM_RawStatvfsFiveDrives);

// Keeps each run's time so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  Fixture f;
  fx = &f;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--syscalls=", 11) != 0) continue;
    int n = std::atoi(argv[i] + 11);
    std::string what = "scan";
    for (int j = 1; j < argc; ++j)
      if (std::strncmp(argv[j], "--what=", 7) == 0) what = argv[j] + 7;
    ScanAllLetters();  // the first use: prefix, map, mount table, workers
    FindSwapFile();
    for (int k = 0; k < n; ++k) {
      os2host::HostViewRecheckForTests();
      if (what == "scan") ScanAllLetters();
      else if (what == "find") FindSwapFile();
      else FreeOfC();
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* host, const char* raw) {
    auto h = reporter.times.find(host), r = reporter.times.find(raw);
    if (h == reporter.times.end() || r == reporter.times.end() || r->second <= 0) return;
    std::printf("%-26s %10.0f ns   %-26s %10.0f ns   ratio %.2f\n", host, h->second, raw, r->second,
                h->second / r->second);
  };
  std::printf("\nhost call against the raw call it stands on:\n");
  ratio("BM_HostFindSwapFile", "BM_RawStat");
  ratio("BM_HostQueryFSInfo", "BM_RawStatvfs");
  ratio("BM_HostScanAllLetters", "BM_RawStatvfsFiveDrives");
  benchmark::Shutdown();
  return 0;
}
