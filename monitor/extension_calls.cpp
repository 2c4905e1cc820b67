/*
 * Forwards calls through one shared table of function pointers, testing each pointer first; an
 * unfilled check answers false.
 */
#include "monitor/extension_calls.h"

namespace tarnvik {

ExtensionCalls& BoundExtension() {
  static ExtensionCalls calls;
  return calls;
}

void ExtensionResetTitle() {
  if (BoundExtension().MvResetTitle) BoundExtension().MvResetTitle();
}

bool ExtensionCheck(ULONG processId) {
  return BoundExtension().MvCheck && BoundExtension().MvCheck(processId) != 0;
}

}  // namespace tarnvik
