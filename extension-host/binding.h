// Binding the extension at start-up.
#ifndef TARNVIK_EXTENSION_HOST_BINDING_H
#define TARNVIK_EXTENSION_HOST_BINDING_H

#include "extension-host/extension_state.h"

namespace tarnvik {

// Loads BRENLOCK, shakes hands with its MvInit under the program's title
// and binds its entries. Does nothing when x.ExtensionOff is set already
// (/N). Afterwards the extension is off, loaded but not ready (no MvInit),
// or ready; a message box has told the user when the library or its engine
// had something to say, and the library is freed then.
void BindExtension(ExtensionState& x, const char* programTitle);

}  // namespace tarnvik

#endif  // TARNVIK_EXTENSION_HOST_BINDING_H
