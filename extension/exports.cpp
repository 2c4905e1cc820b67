// The eleven exports. Each hands the module state to the code that does
// the work, so that the work can be tested on a state of its own.
#include "extension/brenlock.h"
#include "extension/brenlock_state.h"
#include "extension/init.h"
#include "extension/reports.h"
#include "extension/working_set.h"

using tarnvik::Brenlock;

extern "C" {

// Must come first, since it binds the engine functions the other exports rely on. A return of 1
// alone is not success: the caller also has to find text empty.
ULONG APIENTRY MvInit(PSZ text) { return tarnvik::InitBrenlock(Brenlock(), text); }

ULONG APIENTRY MvAnalyse(HWND window, ULONG unit, ULONGLONG swapSize, ULONG separator) {
  return tarnvik::AnalyseSwapFile(Brenlock(), window, unit, swapSize, separator);
}

ULONG APIENTRY MvMemory(HWND window, ULONG unit, ULONG separator) {
  return tarnvik::ReportMemory(Brenlock(), window, unit, separator);
}

// The report builds its lines and column width in the shared module state, so two reports must not
// run at the same time.
ULONG APIENTRY MvProcesses(HWND window, ULONG unit, ULONG separator) {
  return tarnvik::ReportProcesses(Brenlock(), window, unit, separator);
}

ULONG APIENTRY MvWSParam(HWND owner, PLONG interval, PLONG length, PULONG pid, PULONG startImmediately) {
  return tarnvik::AskWorkingSetParameters(Brenlock(), owner, interval, length, pid, startImmediately);
}

// The pid also settles which tick the program calls afterwards: MvSystemTick for 0, MvProcessTick
// for any other value.
ULONG APIENTRY MvBegin(HWND window, ULONG pid, ULONG unit) {
  return tarnvik::BeginWorkingSet(Brenlock(), window, pid, unit);
}

ULONG APIENTRY MvSystemTick(HWND window) { return tarnvik::SystemSample(Brenlock(), window); }

ULONG APIENTRY MvProcessTick(HWND window) { return tarnvik::ProcessSample(Brenlock(), window); }

ULONG APIENTRY MvFinish(HWND window, ULONG unit, ULONG separator) {
  return tarnvik::FinishWorkingSet(Brenlock(), window, unit, separator);
}

// Goes straight to the engine. The answer is also 0 when WSCheck is not bound, as before MvInit.
ULONG APIENTRY MvCheck(ULONG pid) {
  const tarnvik::EngineEntries& e = Brenlock().Engine;
  return e.WSCheck ? e.WSCheck(pid) : 0;
}

// Only marks the headings as due; nothing is written to a window here.
VOID APIENTRY MvResetTitle(VOID) { Brenlock().HeadingCountdown = 0; }

}  // extern "C"
