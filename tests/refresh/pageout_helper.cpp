// Puts a known amount of this process's memory into swap: maps MiB mebibytes,
// writes every page, asks the kernel to page them out, prints "paged" and
// then holds the memory until it is killed, so the swap stays in use.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef MADV_PAGEOUT
#define MADV_PAGEOUT 21
#endif

int main(int argc, char** argv) {
  size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
  size_t bytes = mib << 20;
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    std::perror("mmap");
    return 1;
  }
  // Not zeros: the kernel may keep a page of zeros out of swap.
  for (size_t i = 0; i < bytes; i += 4096) static_cast<unsigned char*>(p)[i] = static_cast<unsigned char>(i >> 12 | 1);
  if (::madvise(p, bytes, MADV_PAGEOUT) != 0) {
    std::perror("madvise(MADV_PAGEOUT)");
    return 2;
  }
  std::printf("paged\n");
  std::fflush(stdout);
  for (;;) ::pause();
}
