#include "monitor/refresh_lines.h"

#include <algorithm>
#include <cstring>

namespace tarnvik {

namespace {

// The extremes line is made at every refresh, so its pieces are joined by
// copying rather than through a format string. Both cut what does not fit
// and leave a terminated text.
void Copy(char* buffer, size_t capacity, const char* text) {
  if (capacity == 0) return;
  const size_t n = std::min(capacity - 1, std::strlen(text));
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}

void Append(char* buffer, size_t capacity, const char* text) {
  const size_t used = strnlen(buffer, capacity);
  if (used < capacity) Copy(buffer + used, capacity - used, text);
}

}  // namespace

size_t BuildExtremesLine(char* buffer, size_t capacity, Formatter& f, uint64_t maxSize, const std::tm& maxTime,
                         uint64_t minSize, const std::tm& minTime) {
  if (buffer == nullptr || capacity == 0) return 0;
  char time[32];
  char suffix[64];
  Copy(buffer, capacity, "SwapMax =");
  f.FormatTime(time, sizeof time, maxTime, true);
  Copy(suffix, sizeof suffix, "at ");
  Append(suffix, sizeof suffix, time);
  Append(suffix, sizeof suffix, " SwapMin =");
  f.FormatSize(buffer, capacity, suffix, maxSize, kSizePlain);
  f.FormatTime(time, sizeof time, minTime, true);
  Copy(suffix, sizeof suffix, "at ");
  Append(suffix, sizeof suffix, time);
  return f.FormatSize(buffer, capacity, suffix, minSize, kSizePlain);
}

void BuildChangeRecord(char* sizeLine, char* freeLine, size_t capacity, Formatter& f, uint64_t swapSize,
                       uint64_t freeSpace, const std::tm& now) {
  f.MaxGroupCount = 0;
  f.FormatSize(nullptr, 0, nullptr, swapSize, kSizeMeasure);
  f.FormatSize(nullptr, 0, nullptr, freeSpace, kSizeMeasure);
  f.FormatTimeStamp(sizeLine, capacity, now);
  Append(sizeLine, capacity, "Swap size  :");
  f.FormatSize(sizeLine, capacity, "", swapSize, kSizeAligned);
  // As wide as the time stamp, so that both colons line up.
  Copy(freeLine, capacity, "                Free space :");
  f.FormatSize(freeLine, capacity, "", freeSpace, kSizeAligned);
}

}  // namespace tarnvik
