#include "monitor/title.h"

namespace tarnvik {

size_t ComposeTitle(char* buffer, size_t capacity, const TitleOptions& o, Formatter& f, bool& alternateToggle,
                    uint64_t swapSize, uint64_t freeSpace, const std::tm& local) {
  if (buffer == nullptr || capacity == 0) return 0;
  buffer[0] = '\0';
  uint32_t mode = o.DisplayMode;
  if (mode == kModeAlternating) {
    alternateToggle = !alternateToggle;
    mode = alternateToggle ? kModeSwapOnly : kModeFreeOnly;
  }
  size_t length = 0;
  switch (mode) {
    case kModeSwapOnly:
      length = f.FormatSize(buffer, capacity, "Swap ", swapSize, kSizePlain);
      break;
    case kModeFreeOnly:
      length = f.FormatSize(buffer, capacity, "Free ", freeSpace, kSizePlain);
      break;
    default:
      f.FormatSize(buffer, capacity, "/", swapSize, kSizePlain);
      length = f.FormatSize(buffer, capacity, "", freeSpace, kSizePlain);
      break;
  }
  // The date and the time overwrite the buffer they are given: given the
  // title's end, they append to it, with no copy between.
  if (o.ShowDate) length += f.FormatDate(buffer + length, capacity - length, local);
  if (o.ShowClock) length += f.FormatTime(buffer + length, capacity - length, local, o.ShowSeconds);
  return length;
}

}  // namespace tarnvik
