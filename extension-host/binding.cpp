/*
 * Loads the extension library, exchanges titles with it through MvInit and turns its exports into
 * typed pointers in the state. A failed load or a handshake that answers with a message sets
 * ExtensionOff, and an empty answer sets ExtensionReady. The entries are bound only after that
 * empty answer, so callers must look at ExtensionReady before using them.
 */
#include "extension-host/binding.h"

#include <cstdio>
#include <cstring>

#include "extension-host/extension_texts.h"

namespace tarnvik {

namespace {

template <typename Fn>
void Bind(HMODULE module, const char* name, Fn* entry) {
  PFN pfn = nullptr;
  // A library of this version exports every entry; one that does not is
  // left unbound, and an unbound entry is never called.
  *entry = DosQueryProcAddr(module, 0, name, &pfn) == NO_ERROR ? reinterpret_cast<Fn>(pfn) : nullptr;
}

void BindEntries(HMODULE module, ExtensionEntries& e) {
  Bind(module, "MvAnalyse", &e.Analyse);
  Bind(module, "MvMemory", &e.Memory);
  Bind(module, "MvProcesses", &e.Processes);
  Bind(module, "MvWSParam", &e.WSParam);
  Bind(module, "MvBegin", &e.Begin);
  Bind(module, "MvProcessTick", &e.ProcessTick);
  Bind(module, "MvSystemTick", &e.SystemTick);
  Bind(module, "MvFinish", &e.Finish);
  Bind(module, "MvCheck", &e.Check);
  Bind(module, "MvResetTitle", &e.ResetTitle);
}

void ShowExtensionError(const char* text, const char* programTitle) {
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, programTitle, 0, MB_OK | MB_ERROR);
}

}  // namespace

void BindExtension(ExtensionState& x, const char* programTitle) {
  if (x.ExtensionOff) return;
  char failed[100] = {};
  if (DosLoadModule(failed, sizeof failed, kExtensionModule, &x.Module) != NO_ERROR) {
    x.Module = NULLHANDLE;
    x.ExtensionOff = true;
    return;
  }
  PFN pfn = nullptr;
  if (DosQueryProcAddr(x.Module, 0, "MvInit", &pfn) != NO_ERROR) return;  // loaded, not ready
  const PFN_MvInit init = reinterpret_cast<PFN_MvInit>(pfn);

  char text[BRENLOCK_INIT_BUFFER] = {};
  // The buffer goes both ways: the title goes in, cut to 149 characters if longer, and the
  // library's answer comes back in the same bytes.
  std::snprintf(text, sizeof text, "%s", programTitle);
  const ULONG result = init(text);
  // The library has written here, so the end is set again before the text is read as a string.
  text[sizeof text - 1] = 0;
  // Zero means that the titles differ, and text then holds the library's own title.
  if (result == 0) {
    char message[2 * BRENLOCK_INIT_BUFFER + sizeof kVersionMismatchFormat];
    std::snprintf(message, sizeof message, kVersionMismatchFormat, programTitle, text);
    ShowExtensionError(message, programTitle);
    x.ExtensionOff = true;
  } else if (text[0] != 0) {
    ShowExtensionError(text, programTitle);
    x.ExtensionOff = true;
  } else {
    x.ExtensionReady = true;
    BindEntries(x.Module, x.Entries);
  }
  // No entry has been bound on the paths that set the flag above, so freeing the module leaves no
  // pointer into it.
  if (x.ExtensionOff) {
    DosFreeModule(x.Module);
    x.Module = NULLHANDLE;
  }
}

}  // namespace tarnvik
