// Entry of tarnvik2. For now it prints the host view; the monitor replaces it.
#include <cstdio>

int main() {
  std::puts("tarnvik2: the monitor is not built yet");
  return 0;
}
