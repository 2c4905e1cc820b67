// mv_child: a process with memory the engine's tests and figures know
// exactly. Built without the sanitizers, so touching N bytes touches N bytes
// and no shadow memory.
//
//   mv_child MIB     maps MIB MiB of 4 KiB pages (no huge pages), writes
//                    every page, prints "ready", then obeys lines on stdin:
//   read OFF LEN     reads the pages of [OFF, OFF+LEN) MiB of it
//   lock MIB         mlock()s the first MIB MiB
//   pageout PAGES    pushes the first PAGES pages out to swap
//   huge MIB         maps MIB MiB with huge pages, touches one byte per 2 MiB
//                    (answers with the bytes of huge pages it got)
//   maps N           adds N separate one-page mappings, each touched
//   cycle            maps, touches and unmaps 1 MiB
//   nodump           stops being dumpable
//   name TEXT        sets its name (the rest of the line, up to 15 bytes)
// Each command answers "ok" (and a figure) once done; end of input ends it.
#include <sys/mman.h>
#include <sys/prctl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef MADV_PAGEOUT
#define MADV_PAGEOUT 21
#endif

namespace {

constexpr size_t kMiB = 1 << 20;

char* Map(size_t bytes, int advice) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    std::perror("mv_child: mmap");
    std::exit(1);
  }
  madvise(p, bytes, advice);
  return static_cast<char*>(p);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s MIB\n", argv[0]);
    return 2;
  }
  size_t size = std::strtoull(argv[1], nullptr, 10) * kMiB;
  char* region = size ? Map(size, MADV_NOHUGEPAGE) : nullptr;
  for (size_t i = 0; i < size; i += 4096) region[i] = 1;
  std::vector<char*> small;
  std::printf("ready\n");
  std::fflush(stdout);
  char line[256];
  volatile char sink = 0;
  while (std::fgets(line, sizeof line, stdin)) {
    line[std::strcspn(line, "\n")] = 0;
    unsigned long long a = 0, b = 0;
    std::string answer = "ok";
    if (std::sscanf(line, "read %llu %llu", &a, &b) == 2) {
      for (size_t i = a * kMiB; i < (a + b) * kMiB && i < size; i += 4096) sink = sink + region[i];
    } else if (std::sscanf(line, "lock %llu", &a) == 1) {
      if (mlock(region, a * kMiB) != 0) answer = "failed";
    } else if (std::sscanf(line, "pageout %llu", &a) == 1) {
      if (madvise(region, a * 4096, MADV_PAGEOUT) != 0) answer = "failed";
    } else if (std::sscanf(line, "huge %llu", &a) == 1) {
      // Aligned to 2 MiB, so that whole huge pages fit.
      size_t bytes = a * kMiB;
      char* raw = Map(bytes + 2 * kMiB, MADV_NOHUGEPAGE);
      char* huge = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(raw) + 2 * kMiB - 1) & ~(2 * kMiB - 1));
      madvise(huge, bytes, MADV_HUGEPAGE);
      for (size_t i = 0; i < bytes; i += 2 * kMiB) huge[i] = 1;
      answer += " " + std::to_string(reinterpret_cast<uintptr_t>(huge));
    } else if (std::sscanf(line, "maps %llu", &a) == 1) {
      for (unsigned long long i = 0; i < a; ++i) {
        // Alternating protections keep the kernel from merging neighbours.
        char* p = Map(4096, MADV_NOHUGEPAGE);
        p[0] = 1;
        if (i % 2) mprotect(p, 4096, PROT_READ);
        small.push_back(p);
      }
    } else if (std::strcmp(line, "cycle") == 0) {
      char* p = Map(kMiB, MADV_NOHUGEPAGE);
      for (size_t i = 0; i < kMiB; i += 4096) p[i] = 1;
      munmap(p, kMiB);
    } else if (std::strcmp(line, "nodump") == 0) {
      prctl(PR_SET_DUMPABLE, 0);
    } else if (std::strncmp(line, "name ", 5) == 0) {
      std::string name(line + 5);
      for (size_t at; (at = name.find("\\n")) != std::string::npos;) name.replace(at, 2, "\n");
      prctl(PR_SET_NAME, name.c_str());
    } else {
      answer = "unknown";
    }
    std::printf("%s\n", answer.c_str());
    std::fflush(stdout);
  }
  return 0;
}
