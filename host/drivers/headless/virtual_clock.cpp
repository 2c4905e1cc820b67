#include "host/drivers/headless/virtual_clock.h"

namespace os2host::headless {

void VirtualClock::LocalTime(int64_t wall_ms, struct tm* out) {
  // Floor division, so that a moment before 1970 still rounds down.
  int64_t seconds = wall_ms / 1000;
  if (wall_ms % 1000 < 0) --seconds;
  const time_t t = static_cast<time_t>(seconds);
  gmtime_r(&t, out);
}

}  // namespace os2host::headless
