// The two words a Linux user types at a terminal before anything else:
// --help and --version. Nothing else is taken from this world: every OS/2
// option keeps its meaning, and a bad one still ends without a word.
#ifndef TARNVIK_MONITOR_TERMINAL_OPTIONS_H
#define TARNVIK_MONITOR_TERMINAL_OPTIONS_H

#include <cstdio>

namespace tarnvik {

// One row of the options table, shared by --help and the manual page.
struct OptionRow {
  const char* option;
  const char* meaning;
};
extern const OptionRow kOptionRows[];
extern const int kOptionRowCount;

// True when argv is exactly "--help" or "--version": the text went to out
// and the program ends with status 0.
bool HandleTerminalOption(int argc, const char* const* argv, std::FILE* out);

// The manual page, in roff, from the same table.
void WriteManualPage(std::FILE* out);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_TERMINAL_OPTIONS_H
