/*
 * Keeps the running figures of a working-set collection: bytes accessed per mapping, extremes over
 * samples and windows, and the place in the window. For AccessTracker a sample is BeginSample, Add
 * per mapping, then EndSample, which finds vanished mappings by their old generation stamp.
 */
#include "engine/window.h"

#include <algorithm>

namespace miravel0 {

void AccessTracker::Add(uint64_t key, uint64_t referenced) {
  Entry& e = entries_[key];
  e.largest = std::max(e.largest, referenced);
  e.seen = generation_;
}

uint64_t AccessTracker::EndSample() {
  // Copied before the loop, so a mapping folded now counts once: with 100 and 5 alive and 70 just
  // gone, the result is 175.
  uint64_t total = folded_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.seen != generation_) {
      folded_ += it->second.largest;
      total += it->second.largest;
      it = entries_.erase(it);
    } else {
      total += it->second.largest;
      ++it;
    }
  }
  return total;
}

uint64_t AccessTracker::Total() const {
  uint64_t total = folded_;
  for (const auto& [key, e] : entries_) total += e.largest;
  return total;
}

void WindowStats::Record(uint64_t workingSet, uint64_t accessed, bool closesWindow) {
  ++samples;
  lastWorkingSet = workingSet;
  lastAccessed = accessed;
  sampleMin = std::min(sampleMin, workingSet);
  sampleMax = std::max(sampleMax, workingSet);
  if (closesWindow) {
    anyFull = true;
    fullMin = std::min(fullMin, workingSet);
    fullMax = std::max(fullMax, workingSet);
  }
}

uint64_t WindowStats::Minimum() const {
  if (samples == 0) return 0;
  return anyFull ? fullMin : sampleMin;
}

uint64_t WindowStats::Recommended() const {
  if (samples == 0) return 0;
  return anyFull ? std::max(fullMax, lastWorkingSet) : sampleMax;
}

void WindowClock::Start(uint64_t requested) {
  // Clamped while still 64 bits wide; narrowed first, 1 << 40 would become 0 and end as 1, not
  // 254.
  length = static_cast<uint32_t>(std::clamp<uint64_t>(requested, 1, 254));
  position = 0;
}

bool WindowClock::Tick() {
  if (++position < length) return false;
  position = 0;
  return true;
}

}  // namespace miravel0
