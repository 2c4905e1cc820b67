// DosError: the program switches hard-error pop-ups off around drive scans.
// There are none on this host; the setting is kept for anyone who asks.
#include <atomic>

#include "bsedossys.h"

namespace os2host {
namespace {
std::atomic<ULONG> g_error_flags{FERR_ENABLEHARDERR};
}
ULONG HardErrorFlags() { return g_error_flags.load(); }
}  // namespace os2host

extern "C" APIRET APIENTRY DosError(ULONG error) {
  if (error & ~ULONG{FERR_ENABLEHARDERR | FERR_DISABLEEXCEPTION}) return ERROR_INVALID_PARAMETER;
  os2host::g_error_flags.store(error);
  return NO_ERROR;
}
