// The machine's swap, as the swap drive shows it.
#ifndef OS2HOST_DOSCALLS_SWAP_H
#define OS2HOST_DOSCALLS_SWAP_H

#include "host/doscalls/hostview.h"

namespace os2host {

// One sysinfo(2) call: the monitor asks every few seconds for days, so the
// figures never come from parsing /proc text.
SwapFigures MachineSwap();

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_SWAP_H
