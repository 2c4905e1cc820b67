#include "monitor/refresh_lines.h"

#include <cstdio>
#include <cstring>

namespace tarnvik {

namespace {

void Copy(char* buffer, size_t capacity, const char* text) {
  std::snprintf(buffer, capacity, "%s", text);
}

}  // namespace

size_t BuildExtremesLine(char* buffer, size_t capacity, Formatter& f, uint64_t maxSize, const std::tm& maxTime,
                         uint64_t minSize, const std::tm& minTime) {
  if (buffer == nullptr || capacity == 0) return 0;
  char time[32];
  char suffix[64];
  Copy(buffer, capacity, "SwapMax =");
  f.FormatTime(time, sizeof time, maxTime, true);
  std::snprintf(suffix, sizeof suffix, "at %s SwapMin =", time);
  f.FormatSize(buffer, capacity, suffix, maxSize, kSizePlain);
  f.FormatTime(time, sizeof time, minTime, true);
  std::snprintf(suffix, sizeof suffix, "at %s", time);
  return f.FormatSize(buffer, capacity, suffix, minSize, kSizePlain);
}

void BuildChangeRecord(char* sizeLine, char* freeLine, size_t capacity, Formatter& f, uint64_t swapSize,
                       uint64_t freeSpace, const std::tm& now) {
  f.MaxGroupCount = 0;
  f.FormatSize(nullptr, 0, nullptr, swapSize, kSizeMeasure);
  f.FormatSize(nullptr, 0, nullptr, freeSpace, kSizeMeasure);
  f.FormatTimeStamp(sizeLine, capacity, now);
  const size_t used = strnlen(sizeLine, capacity);
  std::snprintf(sizeLine + used, capacity - used, "%s", "Swap size  :");
  f.FormatSize(sizeLine, capacity, "", swapSize, kSizeAligned);
  // As wide as the time stamp, so that both colons line up.
  Copy(freeLine, capacity, "                Free space :");
  f.FormatSize(freeLine, capacity, "", freeSpace, kSizeAligned);
}

}  // namespace tarnvik
