// What one refresh of the monitor costs, with 0, 5 and 20 drives listed
// under the title, beside the sum of the host calls that refresh makes:
// the swap file's search, the free-space queries, the time, the drive scan
// of C: to Z:, the window texts, the raise, and the painting they cause.
// The ratio of the two is the program's own share. Every iteration starts
// a new change-check window of the host view, as real refreshes (a second
// or more apart) do.
//
// The monitor is the program's own window, made from its template with its
// window procedure, fonts and colours, and the log window is the one its
// first refresh makes, so the painting is the program's. The clock moves one
// second per refresh (/T:1). Four displays:
//   default  the stored defaults: the title alternates between the swap
//            size and the free space, and the extremes line's times follow
//            the clock while the size stays at its maximum and minimum;
//   clock    only the clock's text changes: the title shows the swap size
//            with the seconds, and the size lies between the extremes kept,
//            so the extremes line stays as it is;
//   drive    as clock, and the free space of C:, the first row of the list,
//            falls by 4 KB at every refresh;
//   drives   as clock, and the free space of every listed drive falls by
//            4 KB at every refresh, as when all of them are folders of one
//            file system that is being written to.
//
//   refresh_bench                        Google Benchmark figures
//   refresh_bench --refreshes=N --drives=D [--display=default|clock|drive|drives] [--x11] [--no-swap-file]
//                 [--transcript=FILE] [--cold]
//                                        N refreshes and nothing else, for
//                                        refresh_figures.sh to count under
//                                        strace and callgrind; with --x11 on
//                                        the X display of DISPLAY, printing
//                                        the bytes written to it per refresh;
//                                        with --no-swap-file the swap file is
//                                        looked for where there is none, as
//                                        on a machine without swap; with
//                                        --transcript the headless transcript
//                                        goes to FILE, as a headless run's
//                                        does, not to the null device; with
//                                        --cold the caches are filled with
//                                        other data before each refresh, as
//                                        after a second asleep, and the
//                                        median and 90th percentile of the
//                                        refreshes' times are printed
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/doscalls/clock.h"
#include "host/doscalls/hostview.h"
#include "host/doscalls/prefix.h"
#include "monitor/monitor_state.h"
#include "monitor/monitor_window.h"
#include "monitor/refresh.h"
#include "monitor/refresh_state.h"
#include "os2/os2.h"
#include "resources/dialog_resources.h"
#include "resources/monitor_resources.h"
#include "resources/program_ids.h"
#include "settings/settings_state.h"

namespace {

using namespace tarnvik;

enum class Display { Default, Clock, Drive, Drives };

// The wall clock of a monitor refreshed every second: each refresh reads a
// time one second later. Timers keep the real monotonic clock.
class SteppedClock : public os2host::ClockSource {
 public:
  int64_t WallMs() override { return wall_ms_; }
  int64_t MonotonicMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void Step() { wall_ms_ += 1000; }

 private:
  int64_t wall_ms_ = 1797861900000;  // 2026-12-21 14:05:00 UTC
};

// C: to V: are mapped, S: is the swap drive; the drives that are not to be
// listed are excluded, so a scan examines exactly the listed ones.
struct Fixture {
  std::string root;
  HAB hab = NULLHANDLE;
  HWND monitor = NULLHANDLE;
  SteppedClock clock;
  int listed = -1;
  Display display = Display::Default;
  uint64_t c_free = 100 << 20;
  uint64_t fallen = 0;  // what every drive lost in the drives display

  Fixture(bool x11, const char* transcript) {
    char tmpl[] = "/tmp/refresh-bench-XXXXXX";
    root = ::mkdtemp(tmpl);
    const std::string prefix = root + "/prefix";
    ::setenv("OS2HOST_PREFIX", prefix.c_str(), 1);
    ::setenv("OS2HOST_DRIVER", x11 ? "x11" : "headless", 1);
    ::setenv("OS2HOST_TRANSCRIPT", transcript, 1);
    ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("TZ", "UTC", 1);
    ::unsetenv("DPATH");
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
    MonitorState& m = Monitor();
    m.Hab = hab;
    m.Hmq = WinCreateMsgQueue(hab, 0);
    os2host::SetClockSource(&clock);
    RegisterMonitorResources();
    RegisterDialogResources();
    std::strcpy(m.SwapFilePath, "S:\\SWAPPER.DAT");
    // As /I:C:\ gives it: no question about the profile's place.
    m.ProfileDirOption = true;
    std::strcpy(m.ProfileDir, "C:\\");
    monitor = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, MonitorWindowProc, NULLHANDLE, IDD_MONITOR, nullptr);
    // The bench gives the ticks itself.
    WinStopTimer(hab, monitor, TID_REFRESH);
    WinStopTimer(hab, monitor, TID_EARLY_REFRESH);
    SettingsState& s = Settings();
    s.LoggingOn = true;
    std::strcpy(s.ThousandsSeparator, ".");
  }
  ~Fixture() {
    os2host::SetClockSource(nullptr);
    os2host::ResetHostViewForTests();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  void Show(int drives, Display d) {
    if (drives == listed && d == display) return;
    listed = drives;
    display = d;
    SettingsState& s = Settings();
    s.ShowDrives = true;
    s.DisplayMode = d == Display::Default ? 112 : 110;
    s.ShowSeconds = d != Display::Default;
    int kept = 0;
    for (char l = 'C'; l <= 'Z'; ++l) {
      const bool keep = kept < drives;
      s.ExcludedDrives[l - 'A'] = !keep;
      if (keep) ++kept;
    }
    Refresh().RelayoutPending = true;
    // The first tick makes the log window and records the first figures.
    Tick();
    RefreshState& r = Refresh();
    if (d != Display::Default) {
      // Extremes on either side of the size: they are not written again.
      r.MaxSwapSize = r.LastSwapSize + 1;
      r.MinSwapSize = r.LastSwapSize - 1;
    } else {
      ResetExtremes(r);
    }
    Tick();
  }

  void Tick() {
    clock.Step();
    if (display == Display::Drive) os2host::HostViewSetFree('C', c_free -= 4096);
    if (display == Display::Drives) FallAll();
    os2host::HostViewRecheckForTests();
    MonitorTimer(monitor, MPFROMSHORT(TID_REFRESH), MPVOID);
    Drain();
  }

  // Each listed drive 4 KB less than at the last refresh, from the figures
  // the map gives it.
  void FallAll() {
    fallen += 4096;
    const SettingsState& s = Settings();
    for (char l = 'C'; l <= 'V'; ++l) {
      if (l == 'S' || s.ExcludedDrives[l - 'A']) continue;
      const uint64_t mapped = l == 'C' ? uint64_t{100} << 20 : uint64_t(l - 'A') << 30;
      os2host::HostViewSetFree(l, mapped - fallen);
    }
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

bool g_x11 = false;
const char* g_transcript = "/dev/null";

Fixture& F() {
  static Fixture f(g_x11, g_transcript);
  return f;
}

// One refresh and the painting it causes, apart from the first, which makes
// the log window. Not inlined: refresh_figures.sh has callgrind count from
// its entry (--toggle-collect), and tells painting from the rest by the
// host's paint dispatch beneath it.
[[gnu::noinline]] void CountedRefresh() { F().Tick(); }

void BM_Refresh(benchmark::State& state) {
  F().Show(static_cast<int>(state.range(0)), Display::Default);
  for (auto _ : state) F().Tick();
}
BENCHMARK(BM_Refresh)->Arg(0)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_RefreshClockOnly(benchmark::State& state) {
  F().Show(static_cast<int>(state.range(0)), Display::Clock);
  for (auto _ : state) F().Tick();
}
BENCHMARK(BM_RefreshClockOnly)->Arg(0)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_HostCallsOfARefresh(benchmark::State& state) {
  const int drives = static_cast<int>(state.range(0));
  F().Show(drives, Display::Default);
  for (auto _ : state) F().HostCalls(drives);
}
BENCHMARK(BM_HostCallsOfARefresh)->Arg(0)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

// What this process has written: on X11, all of it went to the server.
long long Written() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  long refreshes = -1;
  int drives = 5;
  Display display = Display::Default;
  bool cold = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--refreshes=", 12) == 0) refreshes = std::strtol(argv[i] + 12, nullptr, 10);
    if (std::strncmp(argv[i], "--drives=", 9) == 0) drives = static_cast<int>(std::strtol(argv[i] + 9, nullptr, 10));
    if (std::strcmp(argv[i], "--display=clock") == 0) display = Display::Clock;
    if (std::strcmp(argv[i], "--display=drive") == 0) display = Display::Drive;
    if (std::strcmp(argv[i], "--display=drives") == 0) display = Display::Drives;
    if (std::strcmp(argv[i], "--x11") == 0) g_x11 = true;
    if (std::strncmp(argv[i], "--transcript=", 13) == 0) g_transcript = argv[i] + 13;
    if (std::strcmp(argv[i], "--cold") == 0) cold = true;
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
    F().Show(drives, display);
    const long long before = Written();
    std::vector<double> cold_us;
    if (cold) {
      // More than any cache level holds, written again before each refresh.
      std::vector<char> other(64 << 20);
      for (long i = 0; i < refreshes; ++i) {
        std::memset(other.data(), static_cast<int>(i), other.size());
        const auto t0 = std::chrono::steady_clock::now();
        CountedRefresh();
        cold_us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
      }
    } else {
      for (long i = 0; i < refreshes; ++i) CountedRefresh();
    }
    const long long after = Written();
    if (!cold_us.empty()) {
      std::sort(cold_us.begin(), cold_us.end());
      std::printf("refresh with cold caches: median %.1f us, 90th percentile %.1f us\n", cold_us[cold_us.size() / 2],
                  cold_us[cold_us.size() * 9 / 10]);
    }
    std::printf("%ld refreshes with %d drives listed\n", refreshes, drives);
    if (g_x11 && refreshes > 0 && before >= 0)
      std::printf("bytes to the X server per refresh: %.0f\n", static_cast<double>(after - before) / refreshes);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
