// What one refresh of the monitor costs, with 0, 5 and 20 drives listed
// under the title, beside the sum of the host calls that refresh makes:
// the swap file's search, the free-space queries, the time, the drive scan
// of C: to Z:, the window texts, the raise, and the painting they cause.
// The ratio of the two is the program's own share. Every iteration starts
// a new change-check window of the host view, as real refreshes (a second
// or more apart) do.
//
//   refresh_bench                        Google Benchmark figures
//   refresh_bench --refreshes=N --drives=D [--no-swap-file]
//                                        N refreshes and nothing else, for
//                                        refresh_figures.sh to count under
//                                        strace and callgrind; with
//                                        --no-swap-file the swap file is
//                                        looked for where there is none, as
//                                        on a machine without swap
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/doscalls/hostview.h"
#include "host/doscalls/prefix.h"
#include "monitor/monitor_state.h"
#include "monitor/refresh.h"
#include "monitor/refresh_state.h"
#include "os2/os2.h"
#include "resources/program_ids.h"
#include "settings/settings_state.h"

namespace {

using namespace tarnvik;

// C: to V: are mapped, S: is the swap drive; the drives that are not to be
// listed are excluded, so a scan examines exactly the listed ones.
struct Fixture {
  std::string root;
  HAB hab = NULLHANDLE;
  HWND monitor = NULLHANDLE;
  int listed = -1;

  Fixture() {
    char tmpl[] = "/tmp/refresh-bench-XXXXXX";
    root = ::mkdtemp(tmpl);
    const std::string prefix = root + "/prefix";
    ::setenv("OS2HOST_PREFIX", prefix.c_str(), 1);
    ::setenv("OS2HOST_DRIVER", "headless", 1);
    ::setenv("OS2HOST_TRANSCRIPT", "/dev/null", 1);
    std::filesystem::create_directories(prefix);
    std::string map = "C: local drive_c free=100M total=1G\nS: swap used=64M total=512M\n";
    for (char l = 'D'; l <= 'V'; ++l) {
      if (l == 'S') continue;
      const std::string d = root + "/" + l;
      std::filesystem::create_directories(d);
      map += std::string(1, l) + ": local " + d + " free=" + std::to_string(l - 'A') + "G total=2T\n";
    }
    os2host::WriteFileAtomically(prefix + "/drives", map);
    os2host::ResetHostViewForTests();
    os2host::PrefixDir();

    hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    ULONG fcf = FCF_TITLEBAR | FCF_BORDER;
    monitor = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, nullptr, "Tarnvik v2.20", 0, NULLHANDLE, 100,
                                 nullptr);
    MonitorState& m = Monitor();
    m.Hab = hab;
    m.MonitorWindow = monitor;
    std::strcpy(m.SwapFilePath, "S:\\SWAPPER.DAT");
    m.SwapDrive = 'S' - 'A' + 1;
    m.MonitorFont.Metrics.lAveCharWidth = 8;
    m.MonitorFont.Metrics.lMaxBaselineExt = 14;
    m.MonitorFont.Metrics.lMaxDescender = 3;
    m.BaseHeight = 22;
    SettingsState& s = Settings();
    s.RefreshInterval = 5000;
    s.LoggingOn = true;
    std::strcpy(s.ThousandsSeparator, ".");
    WinSetWindowPos(monitor, HWND_TOP, 0, 0, 200, 22, SWP_SIZE | SWP_MOVE | SWP_SHOW);
  }
  ~Fixture() {
    os2host::ResetHostViewForTests();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  void List(int drives) {
    if (drives == listed) return;
    listed = drives;
    SettingsState& s = Settings();
    s.ShowDrives = true;
    int kept = 0;
    for (char l = 'C'; l <= 'Z'; ++l) {
      const bool keep = kept < drives;
      s.ExcludedDrives[l - 'A'] = !keep;
      if (keep) ++kept;
    }
    // The first tick makes the log window and records the first figures.
    Tick();
  }

  void Tick() {
    os2host::HostViewRecheckForTests();
    MonitorTimer(monitor, MPFROMSHORT(TID_REFRESH), MPVOID);
    Drain();
  }

  void Drain() {
    QMSG q;
    while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
  }

  // The host calls of one refresh, in its order, with none of its logic.
  void HostCalls(int drives) {
    os2host::HostViewRecheckForTests();
    HDIR h = HDIR_SYSTEM;
    ULONG count = 1;
    FILEFINDBUF3L found;
    DosFindFirst("S:\\SWAPPER.DAT", &h, FILE_NORMAL, &found, sizeof found, &count, FIL_STANDARDL);
    DosFindClose(h);
    FSALLOCATEL a;
    DosQueryFSInfo('S' - 'A' + 1, FSIL_ALLOCL, &a, sizeof a);
    std::tm local;
    HostLocalTime(HostTime(), &local);
    const SettingsState& s = Settings();
    for (char l = 'C'; l <= 'Z' && drives > 0; ++l) {
      if (s.ExcludedDrives[l - 'A']) continue;
      char name[3] = {l, ':', 0};
      alignas(8) BYTE buffer[1024];
      ULONG cb = sizeof buffer;
      DosError(FERR_DISABLEHARDERR);
      DosQueryFSAttach(name, 0, FSAIL_QUERYNAME, reinterpret_cast<PFSQBUFFER2>(buffer), &cb);
      DosError(FERR_ENABLEHARDERR);
      HFILE f = NULLHANDLE;
      ULONG action = 0;
      if (DosOpen(name, &f, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                  OPEN_FLAGS_DASD | OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY,
                  nullptr) == NO_ERROR) {
        BYTE p = 0, d = 0;
        ULONG cp = 1, cd = 1;
        DosDevIOCtl(f, IOCTL_DISK, DSK_BLOCKREMOVABLE, &p, 1, &cp, &d, 1, &cd);
        DosClose(f);
      }
      DosQueryFSInfo(static_cast<ULONG>(l - 'A' + 1), FSIL_ALLOCL, &a, sizeof a);
    }
    // The title alternates, as in the default display mode.
    static bool odd = false;
    odd = !odd;
    WinSetWindowText(monitor, odd ? " 65.536 KB Swap 12/21 14:05  " : "458.752 KB Free 12/21 14:05  ");
    if (LogWindow* log = CurrentLogWindow())
      WinSetWindowText(log->ExtremaBar, "SwapMax = 65.536 KB at 14:05:02   SwapMin = 65.536 KB at 14:05:02  ");
    WinSetWindowPos(monitor, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    Drain();
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

// One refresh and the painting it causes, apart from the first, which makes
// the log window. Not inlined: refresh_figures.sh has callgrind count from
// its entry (--toggle-collect), and tells painting from the rest by the
// host's paint dispatch beneath it.
[[gnu::noinline]] void CountedRefresh() { F().Tick(); }

void BM_Refresh(benchmark::State& state) {
  const int drives = static_cast<int>(state.range(0));
  F().List(drives);
  for (auto _ : state) F().Tick();
}
BENCHMARK(BM_Refresh)->Arg(0)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_HostCallsOfARefresh(benchmark::State& state) {
  const int drives = static_cast<int>(state.range(0));
  F().List(drives);
  for (auto _ : state) F().HostCalls(drives);
}
BENCHMARK(BM_HostCallsOfARefresh)->Arg(0)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  long refreshes = -1;
  int drives = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--refreshes=", 12) == 0) refreshes = std::strtol(argv[i] + 12, nullptr, 10);
    if (std::strncmp(argv[i], "--drives=", 9) == 0) drives = static_cast<int>(std::strtol(argv[i] + 9, nullptr, 10));
  }
  if (refreshes >= 0) {
    F();  // the fixture first: it names the swap file
    for (int i = 1; i < argc; ++i)
      if (std::strcmp(argv[i], "--no-swap-file") == 0) {
        std::strcpy(Monitor().SwapFilePath, "C:\\OS2\\SYSTEM\\SWAPPER.DAT");
        // A folder made long ago, as on a machine that has run for a while.
        const std::string dir = os2host::PrefixDir() + "/drive_c/OS2/SYSTEM";
        const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, dir.c_str(), old, 0);
      }
    F().List(drives);
    for (long i = 0; i < refreshes; ++i) CountedRefresh();
    std::printf("%ld refreshes with %d drives listed\n", refreshes, drives);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
