#include "monitor/title.h"

#include <algorithm>
#include <cstring>

namespace tarnvik {

namespace {

void Append(char* buffer, size_t capacity, const char* text) {
  size_t used = strnlen(buffer, capacity);
  size_t room = capacity - used - 1;
  size_t n = std::min(room, std::strlen(text));
  std::memcpy(buffer + used, text, n);
  buffer[used + n] = '\0';
}

}  // namespace

size_t ComposeTitle(char* buffer, size_t capacity, const TitleOptions& o, Formatter& f, bool& alternateToggle,
                    uint64_t swapSize, uint64_t freeSpace, const std::tm& local) {
  if (buffer == nullptr || capacity == 0) return 0;
  buffer[0] = '\0';
  uint32_t mode = o.DisplayMode;
  if (mode == kModeAlternating) {
    alternateToggle = !alternateToggle;
    mode = alternateToggle ? kModeSwapOnly : kModeFreeOnly;
  }
  switch (mode) {
    case kModeSwapOnly:
      f.FormatSize(buffer, capacity, "Swap ", swapSize, kSizePlain);
      break;
    case kModeFreeOnly:
      f.FormatSize(buffer, capacity, "Free ", freeSpace, kSizePlain);
      break;
    default:
      f.FormatSize(buffer, capacity, "/", swapSize, kSizePlain);
      f.FormatSize(buffer, capacity, "", freeSpace, kSizePlain);
      break;
  }
  // The date and time overwrite their buffer, so they are made apart and
  // appended.
  char part[32];
  if (o.ShowDate) {
    // A date format the formatter does not know leaves its buffer alone.
    part[0] = '\0';
    f.FormatDate(part, sizeof part, local);
    Append(buffer, capacity, part);
  }
  if (o.ShowClock) {
    f.FormatTime(part, sizeof part, local, o.ShowSeconds);
    Append(buffer, capacity, part);
  }
  return strnlen(buffer, capacity);
}

}  // namespace tarnvik
