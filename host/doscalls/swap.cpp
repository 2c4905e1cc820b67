#include "host/doscalls/swap.h"

#include <sys/sysinfo.h>

namespace os2host {

SwapFigures MachineSwap() {
  struct sysinfo si;
  if (::sysinfo(&si) != 0) return {};
  uint64_t unit = si.mem_unit ? si.mem_unit : 1;
  SwapFigures f;
  f.total = static_cast<uint64_t>(si.totalswap) * unit;
  uint64_t free = static_cast<uint64_t>(si.freeswap) * unit;
  f.used = free <= f.total ? f.total - free : 0;
  return f;
}

}  // namespace os2host
