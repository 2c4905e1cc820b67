// The "~Miravel2" menus of both windows: what they hold and how they open.
#ifndef TARNVIK_EXTENSION_HOST_ANALYSIS_MENU_H
#define TARNVIK_EXTENSION_HOST_ANALYSIS_MENU_H

#include "extension-host/extension_state.h"

namespace tarnvik {

inline constexpr USHORT kCmdAnalysis = 1002;
inline constexpr USHORT kCmdSwapperAnalysis = 1003;
inline constexpr USHORT kCmdMemoryAnalysis = 1004;
inline constexpr USHORT kCmdProcessAnalysis = 1005;
inline constexpr USHORT kCmdWorkingSet = 1006;
inline constexpr USHORT kCmdWsParameters = 1007;
inline constexpr USHORT kCmdWsStart = 1008;
inline constexpr USHORT kCmdWsStop = 1009;

// True for the commands that reach the dispatcher (1003-1005, 1007-1009).
bool IsAnalysisCommand(USHORT id);

// When a menu holding 1002 is made: off, the pull-down goes; not ready, it
// stays empty so that opening it can say why.
void TrimAnalysisMenu(const ExtensionState& x, HWND menu);

// WM_INITMENU of `owner` for pull-down `id` (`submenu` is its menu). 1002
// while not ready tells the user why it is empty; 1006 enables what the
// collection's state allows. False for other pull-downs.
bool InitAnalysisMenu(ExtensionState& x, HWND owner, USHORT id, HWND submenu, const char* programTitle);

}  // namespace tarnvik

#endif  // TARNVIK_EXTENSION_HOST_ANALYSIS_MENU_H
