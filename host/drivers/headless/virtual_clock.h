// The clock of a scripted run.
//
// Time moves only when the script waits or the program beeps, so a run gives
// the same transcript on every machine. The wall clock knows no time zones:
// the time a script sets with `clock` is the local time the program sees,
// whatever TZ the machine has.
#ifndef OS2HOST_DRIVERS_HEADLESS_VIRTUAL_CLOCK_H
#define OS2HOST_DRIVERS_HEADLESS_VIRTUAL_CLOCK_H

#include <atomic>
#include <cstdint>
#include <ctime>

namespace os2host::headless {

class VirtualClock {
 public:
  // 2000-01-01 00:00:00, the wall clock of a script that sets none.
  static constexpr int64_t kDefaultWallMs = 946684800000;

  int64_t MonotonicMs() const { return monotonic_ms_.load(std::memory_order_relaxed); }
  int64_t WallMs() const { return wall_at_zero_ms_ + MonotonicMs(); }
  // The wall clock reads `wall_ms` now; monotonic time is not touched.
  void SetWallMs(int64_t wall_ms) { wall_at_zero_ms_ = wall_ms - MonotonicMs(); }
  void Advance(int64_t ms) {
    if (ms > 0) monotonic_ms_.fetch_add(ms, std::memory_order_relaxed);
  }
  void AdvanceTo(int64_t monotonic_ms) {
    if (monotonic_ms > MonotonicMs()) monotonic_ms_.store(monotonic_ms, std::memory_order_relaxed);
  }
  // Broken-down local time of a wall-clock reading: the reading itself.
  static void LocalTime(int64_t wall_ms, struct tm* out);

 private:
  // Atomic because the watchdog stamps its error line from another thread.
  std::atomic<int64_t> monotonic_ms_{0};
  int64_t wall_at_zero_ms_ = kDefaultWallMs;
};

}  // namespace os2host::headless

#endif  // OS2HOST_DRIVERS_HEADLESS_VIRTUAL_CLOCK_H
