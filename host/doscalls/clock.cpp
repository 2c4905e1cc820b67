#include "host/doscalls/clock.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace os2host {

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

class RealClock final : public ClockSource {
 public:
  int64_t WallMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  int64_t MonotonicMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
};

RealClock g_real_clock;
std::atomic<ClockSource*> g_clock{nullptr};

ClockSource& Clock() {
  ClockSource* c = g_clock.load(std::memory_order_acquire);
  return c ? *c : g_real_clock;
}

}  // namespace

void ClockSource::LocalTime(int64_t wall_ms, struct tm* out) {
  time_t t = static_cast<time_t>(FloorDiv(wall_ms, 1000));
  if (!localtime_r(&t, out)) std::memset(out, 0, sizeof *out);
}

void ClockSource::SleepMs(int64_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetClockSource(ClockSource* clock) { g_clock.store(clock, std::memory_order_release); }
int64_t HostWallMs() { return Clock().WallMs(); }
int64_t HostMonotonicMs() { return Clock().MonotonicMs(); }
void HostLocalTimeMs(int64_t wall_ms, struct tm* out) { Clock().LocalTime(wall_ms, out); }
void HostSleepMs(int64_t ms) { Clock().SleepMs(ms); }

}  // namespace os2host
