// The texts a refresh writes into the log window: the extremes line of the
// extremes bar and the two lines of a change record.
#ifndef TARNVIK_MONITOR_REFRESH_LINES_H
#define TARNVIK_MONITOR_REFRESH_LINES_H

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "format/formatter.h"

namespace tarnvik {

inline constexpr size_t kLineBytes = 150;

// "SwapMax = 20.480 KB at 14:05:07   SwapMin = 10.240 KB at 13:00:00  ".
size_t BuildExtremesLine(char* buffer, size_t capacity, Formatter& f, uint64_t maxSize, const std::tm& maxTime,
                         uint64_t minSize, const std::tm& minTime);

// "12/21 14:05:07  Swap size  : 20.480 KB " and
// "                Free space :102.400 KB ", the numbers aligned to each
// other. f's MaxGroupCount is reset and measured here.
void BuildChangeRecord(char* sizeLine, char* freeLine, size_t capacity, Formatter& f, uint64_t swapSize,
                       uint64_t freeSpace, const std::tm& now);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_REFRESH_LINES_H
