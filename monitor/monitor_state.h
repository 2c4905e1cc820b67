// The monitor window's module state: what start-up finds out and the window
// keeps for its whole life. One instance for the process; a test may assign
// a fresh one.
#ifndef TARNVIK_MONITOR_MONITOR_STATE_H
#define TARNVIK_MONITOR_MONITOR_STATE_H

#include "monitor/command_line.h"
#include "os2/os2.h"

namespace tarnvik {

struct MonitorFontInfo {
  FATTRS Attrs = {};
  FONTMETRICS Metrics = {};
};

struct MonitorState {
  HAB Hab = NULLHANDLE;
  HMQ Hmq = NULLHANDLE;
  HWND MonitorWindow = NULLHANDLE;

  // Start-up.
  char SwapFilePath[kSwapPathSize] = {};  // upper-cased when the window is made
  char BootDrive = 'C';
  ULONG SwapDrive = 0;                    // 1 = A:
  bool HelpOption = false;
  bool ResetOption = false;
  bool NoConfirmOption = false;
  bool ProfileDirOption = false;
  char ProfileDir[kProfilePathSize] = {};
  bool RefreshIntervalOption = false;     // /T: gave RefreshInterval
  bool LogMinimizedOption = false;        // /M
  COUNTRYINFO CountryInfo = {};           // zero when the country is unknown

  // What the refresh reuses: the swap file's search record (64-bit sizes,
  // since the host's swap can pass 4 GiB) and the free-space query.
  FILEFINDBUF3L SwapFind = {};
  ULONG FsInfoLevel = FSIL_ALLOC;
  FSALLOCATE FsAllocate = {};

  // The window.
  MonitorFontInfo MonitorFont;
  LONG BaseHeight = 0;
  LONG MonitorWidth = 0;
  LONG MonitorHeight = 0;
  PFNWP TitleBarProc = nullptr;  // the title bar's own procedure
  HWND PopupMenu = NULLHANDLE;
  HEV InstanceSem = NULLHANDLE;
  HWND LogFrame = NULLHANDLE;    // the log window, once its creation ran

  // Help.
  bool HelpAvailable = false;
  HWND HelpInstance = NULLHANDLE;
  USHORT PendingHelpId = 0;      // the panel of the message box open now
};

MonitorState& Monitor();

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_MONITOR_STATE_H
