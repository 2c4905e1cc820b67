// The clock of a scripted run.
//
// Time moves only when the script waits or the program beeps, so a run gives
// the same transcript on every machine. The wall clock knows no time zones:
// the time a script sets with `clock` is the local time the program sees,
// whatever TZ the machine has.
#ifndef OS2HOST_DRIVERS_HEADLESS_VIRTUAL_CLOCK_H
#define OS2HOST_DRIVERS_HEADLESS_VIRTUAL_CLOCK_H

#include <ctime>
#include <cstdint>

namespace os2host::headless {

class VirtualClock {
 public:
  // 2000-01-01 00:00:00, the wall clock of a script that sets none.
  static constexpr int64_t kDefaultWallMs = 946684800000;

  int64_t MonotonicMs() const { return monotonic_ms_; }
  int64_t WallMs() const { return wall_at_zero_ms_ + monotonic_ms_; }
  // The wall clock reads `wall_ms` now; monotonic time is not touched.
  void SetWallMs(int64_t wall_ms) { wall_at_zero_ms_ = wall_ms - monotonic_ms_; }
  void Advance(int64_t ms) {
    if (ms > 0) monotonic_ms_ += ms;
  }
  void AdvanceTo(int64_t monotonic_ms) {
    if (monotonic_ms > monotonic_ms_) monotonic_ms_ = monotonic_ms;
  }
  // Broken-down local time of a wall-clock reading: the reading itself.
  static void LocalTime(int64_t wall_ms, struct tm* out);

 private:
  int64_t monotonic_ms_ = 0;
  int64_t wall_at_zero_ms_ = kDefaultWallMs;
};

}  // namespace os2host::headless

#endif  // OS2HOST_DRIVERS_HEADLESS_VIRTUAL_CLOCK_H
