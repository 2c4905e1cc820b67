// The log window's menu bar and keys: the command table and the menu
// states, for the commands that reach beyond the log window's display.
#ifndef TARNVIK_MONITOR_LOG_COMMANDS_H
#define TARNVIK_MONITOR_LOG_COMMANDS_H

#include "os2/os2.h"

namespace tarnvik {

// WM_COMMAND of the log client for command `id`. Unknown ids do nothing.
void RunLogCommand(HWND client, USHORT id);

// WM_INITMENU of the log client: the states of the items of `submenu`,
// recomputed from the settings each time it opens.
void InitLogMenu(HWND client, USHORT submenu);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_LOG_COMMANDS_H
