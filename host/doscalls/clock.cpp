#include "host/doscalls/clock.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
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
  const time_t t = static_cast<time_t>(FloorDiv(wall_ms, 1000));
  const int64_t minute = FloorDiv(t, 60);
  const int second = static_cast<int>(t - minute * 60);
  // A monitor converts the time of every refresh, mostly within the minute
  // of the last one. Zones change their offset only at whole minutes, so
  // within one the local time differs in its seconds alone: kept while the
  // zone is the one converted in (tzset names its zone anew), and only where
  // the local seconds are the clock's (an offset of whole minutes, no leap
  // second).
  struct Converted {
    int64_t minute = INT64_MIN;
    const char* zone[2] = {nullptr, nullptr};
    long offset = 0;
    struct tm local {};
  };
  [[gnu::tls_model("initial-exec")]] thread_local Converted last;
  if (minute == last.minute && last.zone[0] == tzname[0] && last.zone[1] == tzname[1] && last.offset == timezone) {
    *out = last.local;
    out->tm_sec = second;
    return;
  }
  if (!localtime_r(&t, out)) {
    std::memset(out, 0, sizeof *out);
    return;
  }
  if (out->tm_sec == second) {
    last.minute = minute;
    last.zone[0] = tzname[0];
    last.zone[1] = tzname[1];
    last.offset = timezone;
    last.local = *out;
  } else {
    last.minute = INT64_MIN;
  }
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
