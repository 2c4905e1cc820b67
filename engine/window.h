// The arithmetic of a working-set collection, apart from where the figures
// come from. The kernel gives, per mapping, the bytes referenced since its
// bits were last cleared; the collection clears them only after every L-th
// sample (a tumbling window), so the sample just before each clear is exactly
// what the last L intervals touched, and a sample in between covers the
// intervals since the window began.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace miravel0 {

// "Accessed since the start", per mapping: within the first window the
// referenced total is exact; once the bits have been cleared the union of
// the windows is not knowable from totals, so each mapping keeps the largest
// window it showed (a lower bound). A mapping that goes away folds its figure
// into one sum, so the state is as large as the mappings alive, never as
// large as the number of samples.
class AccessTracker {
 public:
  void BeginSample() { ++generation_; }
  void Add(uint64_t key, uint64_t referenced);
  // Folds the mappings this sample did not see; returns accessed since start.
  uint64_t EndSample();
  // Everything folds (the process or the collection ended).
  uint64_t Total() const;
  size_t mappings() const { return entries_.size(); }

 private:
  struct Entry {
    uint64_t largest = 0;
    uint32_t seen = 0;
  };
  std::unordered_map<uint64_t, Entry> entries_;
  uint64_t folded_ = 0;
  uint32_t generation_ = 0;
};

// The working sets one part of a collection showed, for its final figures.
struct WindowStats {
  uint32_t samples = 0;
  uint64_t lastWorkingSet = 0;
  uint64_t lastAccessed = 0;
  bool anyFull = false;
  uint64_t fullMin = UINT64_MAX, fullMax = 0;      // samples that closed a window
  uint64_t sampleMin = UINT64_MAX, sampleMax = 0;  // every sample

  void Record(uint64_t workingSet, uint64_t accessed, bool closesWindow);
  // Smallest full-window working set; before a full window, the smallest sample.
  uint64_t Minimum() const;
  // Largest full-window working set, or the running window's if larger;
  // before a full window, the largest sample.
  uint64_t Recommended() const;
};

// Where a sample stands in the window of length L (1..254).
struct WindowClock {
  uint32_t length = 0;    // 0 until the first sample sets it
  uint32_t position = 0;  // samples taken in the running window
  // Sets L from the caller's value at the first sample (clamped to 1..254).
  void Start(uint64_t requested);
  // Counts a sample; true when it closes the window (the bits are cleared after it).
  bool Tick();
};

}  // namespace miravel0
