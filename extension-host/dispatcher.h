// The analysis commands, the working-set timer and the heading repeat: where
// the program calls into the extension.
#ifndef TARNVIK_EXTENSION_HOST_DISPATCHER_H
#define TARNVIK_EXTENSION_HOST_DISPATCHER_H

#include <cstdint>

#include "extension-host/extension_state.h"

namespace tarnvik {

// What a command needs from the program besides the log window's client.
struct AnalysisContext {
  HAB Hab = NULLHANDLE;
  HWND Monitor = NULLHANDLE;  // owns timer 17
  ULONG Unit = 114;           // LogUnit
  char Separator = '.';       // first character of ThousandsSeparator
  uint64_t SwapFileSize = 0;  // last measured size of SWAPPER.DAT
};

// WM_LOGCOMMAND at the log window's client: runs command `id` under the
// wait pointer. Ignored while the extension is not ready, and where the
// collection's state does not allow it (a key can still produce a command
// whose menu item is disabled).
void DispatchAnalysisCommand(ExtensionState& x, HWND client, USHORT id, const AnalysisContext& c);

// A tick of timer 17: one sample into the log window's client.
void WorkingSetTick(ExtensionState& x, HAB hab, HWND monitor, HWND client);

// The program wrote lines of its own into the log or emptied it: a running
// collection repeats its headings at its next sample.
void ResetHeadingsIfCollecting(const ExtensionState& x);

}  // namespace tarnvik

#endif  // TARNVIK_EXTENSION_HOST_DISPATCHER_H
