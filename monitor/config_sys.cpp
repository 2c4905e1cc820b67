#include "monitor/config_sys.h"

#include <cctype>
#include <cstring>

namespace tarnvik {

bool SwapPathValue(const char* line, const char** value, size_t* value_len, char* upper, size_t upper_cap) {
  size_t n = 0;
  for (; line[n] != '\0' && n + 1 < upper_cap; ++n)
    upper[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[n])));
  upper[n] = '\0';

  // A comment: the first "REM" of the line is where its text begins. Only
  // spaces count as leading blanks, tabs do not.
  const char* rem = std::strstr(upper, "REM");
  const char* first = upper;
  while (*first == ' ') ++first;
  if (rem != nullptr && rem == first) return false;

  const char* key = std::strstr(upper, "SWAPPATH");
  if (key == nullptr) return false;
  const char* eq = std::strchr(key, '=');
  if (eq == nullptr) return false;  // "SWAPPATH" without "=" is no statement
  const char* v = eq + 1;
  while (*v == ' ') ++v;
  size_t len = 0;
  // The line end (a DOS file's CR LF, too) is not part of the value.
  while (v[len] != '\0' && v[len] != ' ' && v[len] != '\n' && v[len] != '\r') ++len;
  *value = v;
  *value_len = len;
  return true;
}

bool ReadSwapPath(std::FILE* config, char* path, size_t cap) {
  char piece[150];
  char upper[150];
  path[0] = '\0';
  while (std::fgets(piece, sizeof piece, config) != nullptr) {
    const char* value;
    size_t len;
    if (!SwapPathValue(piece, &value, &len, upper, sizeof upper)) continue;
    // The first statement wins, even one with an empty value.
    if (len >= cap) len = cap - 1;
    std::memcpy(path, value, len);
    path[len] = '\0';
    return len > 0;
  }
  return false;
}

}  // namespace tarnvik
