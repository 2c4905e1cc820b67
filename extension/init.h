// MvInit's handshake and the engine's error callback.
#ifndef TARNVIK_EXTENSION_INIT_H
#define TARNVIK_EXTENSION_INIT_H

#include "extension/brenlock_state.h"

namespace tarnvik {

// MvInit on `st`: loads the engine, checks the caller's title and the
// engine's readiness. text holds BRENLOCK_INIT_BUFFER bytes.
ULONG InitBrenlock(BrenlockState& st, PSZ text);

// Binds the engine's functions from `module`; OldEngine when either of the
// second-generation working-set functions is missing.
void BindEngine(BrenlockState& st, HMODULE module);

// The engine's callback: the text goes into the first line buffer and is
// shown nowhere; what a user must know comes with the records' states.
VOID APIENTRY error_handler0(ULONG handle, ULONG code, ULONG p1, ULONG p2);

}  // namespace tarnvik

#endif  // TARNVIK_EXTENSION_INIT_H
