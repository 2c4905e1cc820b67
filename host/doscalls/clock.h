// The host's clock. Everything the program reads as the time comes from here,
// so that a driver (the headless one, with a script) can substitute a virtual
// clock that moves only when told to.
#ifndef OS2HOST_DOSCALLS_CLOCK_H
#define OS2HOST_DOSCALLS_CLOCK_H

#include <cstdint>
#include <ctime>

namespace os2host {

class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual int64_t WallMs() = 0;       // ms since the Unix epoch
  virtual int64_t MonotonicMs() = 0;  // for timers
  virtual void LocalTime(int64_t wall_ms, struct tm* out);  // default localtime_r
  // DosSleep and silent tones wait here. The real clock sleeps; a virtual
  // clock is expected to move by ms instead.
  virtual void SleepMs(int64_t ms);
};

void SetClockSource(ClockSource*);  // nullptr: the real clock
int64_t HostWallMs();
int64_t HostMonotonicMs();
void HostLocalTimeMs(int64_t wall_ms, struct tm* out);
void HostSleepMs(int64_t ms);

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_CLOCK_H
