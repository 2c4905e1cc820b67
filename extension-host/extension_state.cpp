/*
 * Holds the process's one ExtensionState, built at the first call.
 */
#include "extension-host/extension_state.h"

namespace tarnvik {

ExtensionState& Extension() {
  static ExtensionState state;
  return state;
}

}  // namespace tarnvik
