// What a fuzz target asserts: a broken property ends the run at once with the
// property's text, the way libFuzzer and the corpus replay both report.
#ifndef TARNVIK_TESTS_FUZZ_FUZZ_CHECK_H
#define TARNVIK_TESTS_FUZZ_FUZZ_CHECK_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(cond)                                                                  \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

inline std::string FuzzText(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

#endif  // TARNVIK_TESTS_FUZZ_FUZZ_CHECK_H
