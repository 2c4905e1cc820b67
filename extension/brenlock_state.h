// BRENLOCK's module state: one instance for the process, shared by every
// export; a test may assign a fresh one.
#ifndef TARNVIK_EXTENSION_BRENLOCK_STATE_H
#define TARNVIK_EXTENSION_BRENLOCK_STATE_H

#include <cstdint>
#include <ctime>

#include "engine/miravel0.h"
#include "os2/os2.h"

namespace tarnvik {

// The library's own title; a program of another title is another version.
#ifndef BRENLOCK_TITLE
#define BRENLOCK_TITLE "Tarnvik v2.20"
#endif
inline constexpr const char kBrenlockTitle[] = BRENLOCK_TITLE;

inline constexpr size_t kReportLineBytes = 512;

// The engine's fifteen functions, bound by name; a missing one stays null
// and is never called.
struct EngineEntries {
  PFN_MvInitialize0 Initialize0 = nullptr;
  PFN_MvTerminate0 Terminate0 = nullptr;
  PFN_MvGetHandle0 GetHandle0 = nullptr;
  PFN_MvReleaseHandle0 ReleaseHandle0 = nullptr;
  PFN_MvAnalyzeSwapper AnalyzeSwapper = nullptr;
  PFN_MvFreeMemory FreeMemory = nullptr;
  PFN_MvFindProcesses FindProcesses = nullptr;
  PFN_MvRamUseByProcess RamUseByProcess = nullptr;
  PFN_MvWSCheck WSCheck = nullptr;
  PFN_MvWSStart WSStart = nullptr;
  PFN_MvWSSystemTick WSSystemTick = nullptr;
  PFN_MvWSProcessTick WSProcessTick = nullptr;
  PFN_MvWSProcessTick2 WSProcessTick2 = nullptr;
  PFN_MvWSStop WSStop = nullptr;
  PFN_MvWSStop2 WSStop2 = nullptr;
};

// A working-set collection, from MvWSParam to MvFinish.
struct WorkingSetState {
  // Parameters, copied in by MvWSParam.
  LONG Interval = 5;
  LONG Length = 12;
  ULONG ProcessId = 0;
  ULONG StartImmediately = 1;

  bool Collecting = false;
  LONGLONG StartTime = 0;  // calendar seconds at MvBegin
  ULONG EngineHandle = 0;
  ULONG CollectionId = 0;
  bool FirstHeading = false;
  LONG LengthAtStart = 0;
  ULONG SampleUnit = 114;
  ULONG SampleDivisor = 1024;
  ULONG LastNotMeasured = 0;  // processes of others a system sample left out

  // What the engine answered last; WorkingSet goes in as the window length.
  ULONGLONG Now = 0, WorkingSet = 0, Accessed = 0, Free = 0, Idle = 0, Resident = 0;
  ULONG ProcessesUsed = 0, ProcessesTotal = 0, Extra = 0;
  ULONGLONG DllNow = 0, DllWorkingSet = 0, DllAccessed = 0;
};

struct BrenlockState {
  HMODULE EngineModule = NULLHANDLE;
  EngineEntries Engine;
  bool OldEngine = false;  // no MvWSProcessTick2 or no MvWSStop2
  COUNTRYINFO Country = {};

  HWND ReportWindow = NULLHANDLE;
  ULONG ReportUnit = 114;
  ULONG ReportDivisor = 1024;
  char SeparatorText[2] = {};
  uint32_t CommonWidth = 0;
  LONG HeadingCountdown = 0;
  char Line[kReportLineBytes] = {};
  char Line2[kReportLineBytes] = {};

  WorkingSetState Ws;

  // How a line reaches its window: WM_LOGAPPEND, sent. Tests catch it.
  void (*SendLine)(HWND window, const char* line) = nullptr;
};

BrenlockState& Brenlock();

}  // namespace tarnvik

#endif  // TARNVIK_EXTENSION_BRENLOCK_STATE_H
