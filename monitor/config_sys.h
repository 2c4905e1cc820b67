// Finding the SWAPPATH statement of CONFIG.SYS.
#ifndef TARNVIK_MONITOR_CONFIG_SYS_H
#define TARNVIK_MONITOR_CONFIG_SYS_H

#include <cstddef>
#include <cstdio>

namespace tarnvik {

// Reads the open CONFIG.SYS in pieces of at most 149 characters, as the
// program always has, and copies the value of the first SWAPPATH statement
// into path (capacity cap). Returns false when no value was read: no
// statement, or an empty value.
bool ReadSwapPath(std::FILE* config, char* path, size_t cap);

// One piece of a line: is it a SWAPPATH statement, and what is its value?
// Returns false for comments and for lines without a statement; *value_len
// may be 0 for an empty value.
bool SwapPathValue(const char* line, const char** value, size_t* value_len, char* upper, size_t upper_cap);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_CONFIG_SYS_H
