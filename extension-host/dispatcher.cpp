/*
 * Turns menu commands and timer ticks into calls through the bound extension entries, and keeps
 * the state of a working-set collection. A collection goes through parameters, start, ticks and
 * stop: WsParamsSet opens the way to Start, and WsRunning admits ticks and Stop while it shuts out
 * new parameters. Every entry is tested for null before its call.
 */
#include "extension-host/dispatcher.h"

#include "extension-host/analysis_menu.h"

namespace tarnvik {

namespace {

// Clearing WsParamsSet as well means that the next Start is refused until the parameters have been
// confirmed again.
void EndCollection(ExtensionState& x, HAB hab, HWND monitor) {
  x.WsRunning = false;
  x.WsParamsSet = false;
  WinStopTimer(hab, monitor, kWorkingSetTimer);
}

void SetParameters(ExtensionState& x, HWND client) {
  const ExtensionEntries& e = x.Entries;
  if (x.WsRunning || !e.WSParam) return;
  ULONG startImmediately = x.WsStartImmediately ? *x.WsStartImmediately : 1;
  // A zero return leaves here early, so WsParamsSet and the stored setting keep their earlier
  // values.
  if (!e.WSParam(client, &x.WsInterval, &x.WsLength, &x.WsProcessId, &startImmediately)) return;
  if (x.WsStartImmediately) *x.WsStartImmediately = startImmediately != 0;
  x.WsParamsSet = true;
  // Posted rather than called, so the start arrives as a command of its own after this one has
  // returned.
  if (startImmediately) WinPostMsg(client, WM_COMMAND, MPFROMSHORT(kCmdWsStart), MPVOID);
}

void Start(ExtensionState& x, HWND client, const AnalysisContext& c) {
  const ExtensionEntries& e = x.Entries;
  if (x.WsRunning || !x.WsParamsSet || !e.Begin) return;
  if (e.Begin(client, x.WsProcessId, c.Unit)) {
    // The interval is in seconds and the timer wants milliseconds: the default of 5 becomes 5000.
    // The timer starts only once Begin has succeeded.
    WinStartTimer(c.Hab, c.Monitor, kWorkingSetTimer, static_cast<ULONG>(x.WsInterval) * 1000);
    x.WsRunning = true;
  } else {
    x.WsRunning = false;
    x.WsParamsSet = false;
  }
}

void Stop(ExtensionState& x, HWND client, const AnalysisContext& c) {
  const ExtensionEntries& e = x.Entries;
  if (!x.WsRunning) return;
  if (e.Finish) e.Finish(client, c.Unit, static_cast<UCHAR>(c.Separator));
  EndCollection(x, c.Hab, c.Monitor);
}

}  // namespace

void DispatchAnalysisCommand(ExtensionState& x, HWND client, USHORT id, const AnalysisContext& c) {
  if (!x.ExtensionReady || !IsAnalysisCommand(id)) return;
  const ExtensionEntries& e = x.Entries;
  // Going through UCHAR avoids sign extension where char is signed: byte 0xA0 arrives as 0xA0, not
  // as 0xFFFFFFA0.
  const ULONG separator = static_cast<UCHAR>(c.Separator);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  switch (id) {
    case kCmdSwapperAnalysis:
      if (e.Analyse) e.Analyse(client, c.Unit, c.SwapFileSize, separator);
      break;
    case kCmdMemoryAnalysis:
      if (e.Memory) e.Memory(client, c.Unit, separator);
      break;
    case kCmdProcessAnalysis:
      if (e.Processes) e.Processes(client, c.Unit, separator);
      break;
    case kCmdWsParameters:
      SetParameters(x, client);
      break;
    case kCmdWsStart:
      Start(x, client, c);
      break;
    case kCmdWsStop:
      Stop(x, client, c);
      break;
  }
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

void WorkingSetTick(ExtensionState& x, HAB hab, HWND monitor, HWND client) {
  const ExtensionEntries& e = x.Entries;
  if (!x.WsRunning) {
    // A tick that was already queued when the collection ended.
    WinStopTimer(hab, monitor, kWorkingSetTimer);
    return;
  }
  // Process id 0 stands for the whole system. Its tick result is not looked at, so such a
  // collection goes on until Stop.
  if (x.WsProcessId == 0) {
    if (e.SystemTick) e.SystemTick(client);
    return;
  }
  // A zero from the process tick, or no such entry, ends the collection here without a call to
  // Finish.
  if (!e.ProcessTick || e.ProcessTick(client) == 0) EndCollection(x, hab, monitor);
}

void ResetHeadingsIfCollecting(const ExtensionState& x) {
  if (x.WsRunning && x.Entries.ResetTitle) x.Entries.ResetTitle();
}

}  // namespace tarnvik
