// The machine's swap, as the swap drive shows it.
#ifndef OS2HOST_DOSCALLS_SWAP_H
#define OS2HOST_DOSCALLS_SWAP_H

#include <optional>
#include <string_view>

#include "host/doscalls/hostview.h"

namespace os2host {

// The figures of /proc/swaps: every area summed, exact to the KiB, as
// `swapon --show` and `free` give them. nullopt when the text is no such
// table; a table with no area is no swap (all zero).
std::optional<SwapFigures> ParseProcSwaps(std::string_view text);

// /proc/swaps read now; sysinfo(2) where the file cannot be read (a
// container may hide it). Asked at most once per refresh, so that no figure
// outlives the swap areas it describes.
SwapFigures MachineSwap();

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_SWAP_H
