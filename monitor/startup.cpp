#include "monitor/startup.h"

#include <cstring>

#include "extension-host/binding.h"
#include "extension-host/extension_state.h"
#include "monitor/command_line.h"
#include "monitor/monitor_state.h"
#include "monitor/monitor_window.h"
#include "monitor/swap_location.h"
#include "monitor/terminal_options.h"
#include "os2/os2.h"
#include "resources/monitor_resources.h"
#include "resources/program_ids.h"
#include "resources/program_texts.h"
#include "settings/settings_state.h"

namespace tarnvik {

MonitorState& Monitor() {
  static MonitorState state;
  return state;
}

namespace {

// False when start-up ends here. A bad option ends it without a word; a
// value that does not fit its buffer is refused with a message rather than
// cut into another path.
bool ReadCommandLine(int argc, const char* const* argv, MonitorState& m, SettingsState& s) {
  CommandLineOptions o;
  const char* message = nullptr;
  switch (ParseCommandLine(argc, argv, &o, &message)) {
    case CommandLineResult::Failed:
      return false;
    case CommandLineResult::TooLong:
      WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, message, kProgramTitle, 0, MB_OK | MB_ERROR);
      return false;
    case CommandLineResult::Ok:
      break;
  }
  std::strcpy(m.SwapFilePath, o.SwapFilePath);
  m.HelpOption = o.HelpOption;
  m.ResetOption = o.ResetOption;
  m.NoConfirmOption = o.NoConfirmOption;
  m.ProfileDirOption = o.ProfileDirOption;
  std::strcpy(m.ProfileDir, o.ProfileDir);
  Extension().ExtensionOff = o.ExtensionOff;
  m.RefreshIntervalOption = o.RefreshInterval != 0;
  if (m.RefreshIntervalOption) s.RefreshInterval = o.RefreshInterval;
  m.LogMinimizedOption = o.LogMinimized;
  if (o.LogMinimized) s.LogMinimized = true;
  return true;
}

}  // namespace

int TarnvikMain(int argc, const char* const* argv) {
  // Answered before any window exists, so they work without a display.
  if (HandleTerminalOption(argc, argv, stdout)) return 0;
  MonitorState& m = Monitor();
  SettingsState& s = Settings();
  m.Hab = WinInitialize(0);
  m.Hmq = WinCreateMsgQueue(m.Hab, 0);
  RegisterMonitorResources();

  bool ok = ReadCommandLine(argc, argv, m, s);
  if (ok) ok = LocateSwapFile(m);
  if (ok) {
    ExtensionState& x = Extension();
    x.WsStartImmediately = &s.WsStartImmediately;
    x.PendingHelpId = &m.PendingHelpId;
    BindExtension(x, kProgramTitle);
  }
  if (ok) WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, MonitorWindowProc, NULLHANDLE, IDD_MONITOR, nullptr);

  WinDestroyMsgQueue(m.Hmq);
  WinTerminate(m.Hab);
  return 0;
}

}  // namespace tarnvik
