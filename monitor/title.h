// The title text of the monitor window: the swap size, the free space of the
// swap drive, or both, with the date and the time.
#ifndef TARNVIK_MONITOR_TITLE_H
#define TARNVIK_MONITOR_TITLE_H

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "format/formatter.h"

namespace tarnvik {

inline constexpr size_t kTitleBytes = 150;

// Display modes, by the ids of the controls that choose them.
inline constexpr uint32_t kModeSwapOnly = 110;
inline constexpr uint32_t kModeFreeOnly = 111;
inline constexpr uint32_t kModeAlternating = 112;
inline constexpr uint32_t kModeBoth = 133;

struct TitleOptions {
  uint32_t DisplayMode = kModeAlternating;
  bool ShowDate = true;
  bool ShowClock = true;
  bool ShowSeconds = false;
};

// Writes the title into buffer and returns its length. In the alternating
// mode alternateToggle is flipped first; set means the swap size.
size_t ComposeTitle(char* buffer, size_t capacity, const TitleOptions& o, Formatter& f, bool& alternateToggle,
                    uint64_t swapSize, uint64_t freeSpace, const std::tm& local);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_TITLE_H
