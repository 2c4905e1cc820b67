// Writes the manual page tarnvik2.1 from the options table --help prints.
#include <cstdio>

#include "monitor/terminal_options.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "w");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  tarnvik::WriteManualPage(f);
  return std::fclose(f) == 0 ? 0 : 1;
}
