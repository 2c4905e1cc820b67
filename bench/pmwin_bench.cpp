// Messages per second through the window manager: sent (a direct call of the
// window procedure, nested as deep as asked), posted and taken from the
// queue, and a timer firing. Figures only; nothing here can fail.
#include <benchmark/benchmark.h>

#include <memory>

#include "host/pmwin/wm.h"
#include "os2/os2.h"

namespace {

// The depth in mp1 counts down through nested sends to the same window: a depth of 16 calls this
// procedure 17 times, the innermost returning 1 through all levels.
MRESULT EXPENTRY Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) {
    ULONG depth = LONGFROMMP(mp1);
    if (depth > 0) return WinSendMsg(hwnd, WM_USER, MPFROMLONG(depth - 1), mp2);
    return MRFROMLONG(1);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Setup {
  HAB hab = 0;
  HWND hwnd = 0;
  Setup() {
    os2host::SetDriverForTests(std::make_unique<os2host::Driver>());
    os2host::ResetWindowManagerForTests();
    hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Bench", Proc, 0, 0);
    // An object window is not on the desktop, so no painting mixes with the messages measured.
    hwnd = WinCreateWindow(HWND_OBJECT, "Bench", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
  }
};

void BM_SendMsg(benchmark::State& state) {
  Setup s;
  MPARAM depth = MPFROMLONG(static_cast<ULONG>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(WinSendMsg(s.hwnd, WM_USER, depth, MPVOID));
  // Counts procedure calls, not outer sends, so the rates for depths 0 and 16 compare directly.
  state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}
BENCHMARK(BM_SendMsg)->Arg(0)->Arg(16);

void BM_PostAndDispatch(benchmark::State& state) {
  Setup s;
  const int batch = static_cast<int>(state.range(0));
  QMSG q;
  for (auto _ : state) {
    // A null mp1 means depth 0, so the dispatch ends in one call without nested sends.
    for (int i = 0; i < batch; ++i) WinPostMsg(s.hwnd, WM_USER, MPVOID, MPVOID);
    for (int i = 0; i < batch; ++i) {
      // One removal per post keeps the queue from growing between iterations.
      WinPeekMsg(s.hab, &q, 0, 0, 0, PM_REMOVE);
      WinDispatchMsg(s.hab, &q);
    }
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostAndDispatch)->Arg(1)->Arg(100);

void BM_TimerTick(benchmark::State& state) {
  Setup s;
  int64_t now = 0;
  os2host::SetClockForTests([&] { return now; });
  WinStartTimer(s.hab, s.hwnd, 9, 10);
  QMSG q;
  for (auto _ : state) {
    // Steps the fake clock by the timer's whole interval, so a tick falls due without real
    // waiting.
    now += 10;
    WinPeekMsg(s.hab, &q, 0, 0, 0, PM_REMOVE);
    WinDispatchMsg(s.hab, &q);
  }
  state.SetItemsProcessed(state.iterations());
  // The installed clock refers to the local now, so it must be replaced before this function
  // returns.
  os2host::SetClockForTests({});
}
BENCHMARK(BM_TimerTick);

}  // namespace

BENCHMARK_MAIN();
