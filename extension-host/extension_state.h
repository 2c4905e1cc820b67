// The program's side of the extension: what the binding found out, the
// entries it bound and the state of a working-set collection. One instance
// for the process; a test may assign a fresh one.
#ifndef TARNVIK_EXTENSION_HOST_EXTENSION_STATE_H
#define TARNVIK_EXTENSION_HOST_EXTENSION_STATE_H

#include "extension/brenlock.h"
#include "os2/os2.h"

namespace tarnvik {

inline constexpr ULONG kWorkingSetTimer = 17;

struct ExtensionEntries {
  PFN_MvAnalyse Analyse = nullptr;
  PFN_MvMemory Memory = nullptr;
  PFN_MvProcesses Processes = nullptr;
  PFN_MvWSParam WSParam = nullptr;
  PFN_MvBegin Begin = nullptr;
  PFN_MvProcessTick ProcessTick = nullptr;
  PFN_MvSystemTick SystemTick = nullptr;
  PFN_MvFinish Finish = nullptr;
  PFN_MvCheck Check = nullptr;
  PFN_MvResetTitle ResetTitle = nullptr;
};

struct ExtensionState {
  // Decided once at start-up: /N or a failed binding sets ExtensionOff; a
  // library whose MvInit answered with nothing to say is ready.
  bool ExtensionOff = false;
  bool ExtensionReady = false;
  HMODULE Module = NULLHANDLE;
  ExtensionEntries Entries;

  // The working-set collection; only "start immediately" is a setting.
  LONG WsInterval = 5;
  LONG WsLength = 12;
  ULONG WsProcessId = 0;  // whole Linux pids; 0 is the entire system
  bool* WsStartImmediately = nullptr;  // the setting; null: on
  bool WsParamsSet = false;
  bool WsRunning = false;

  // The help panel of the message box open now (the monitor's), set while
  // the "Sorry" box is up; null: none.
  USHORT* PendingHelpId = nullptr;
};

ExtensionState& Extension();

}  // namespace tarnvik

#endif  // TARNVIK_EXTENSION_HOST_EXTENSION_STATE_H
