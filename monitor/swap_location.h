// Finding SWAPPER.DAT: the /P: directory, the DPATH list, or the SWAPPATH
// statement of the boot drive's CONFIG.SYS.
#ifndef TARNVIK_MONITOR_SWAP_LOCATION_H
#define TARNVIK_MONITOR_SWAP_LOCATION_H

#include "monitor/monitor_state.h"

namespace tarnvik {

// Fills SwapFilePath, BootDrive and the search record of m. False when
// start-up has to end; the user has then been told why.
bool LocateSwapFile(MonitorState& m);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_SWAP_LOCATION_H
