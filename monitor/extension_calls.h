// The extension's entry points that the log window's commands call. Each
// does nothing (and answers 0) while the extension is not bound; the
// binding fills them in when it binds.
#ifndef TARNVIK_MONITOR_EXTENSION_CALLS_H
#define TARNVIK_MONITOR_EXTENSION_CALLS_H

#include "os2/os2.h"

namespace tarnvik {

struct ExtensionCalls {
  void (*MvResetTitle)() = nullptr;
  ULONG (*MvCheck)(ULONG processId) = nullptr;
};

ExtensionCalls& BoundExtension();

// The next working-set line repeats the column headings.
void ExtensionResetTitle();
// Whether the process of a working-set collection can be watched.
bool ExtensionCheck(ULONG processId);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_EXTENSION_CALLS_H
