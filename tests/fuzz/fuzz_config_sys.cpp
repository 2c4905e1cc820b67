// CONFIG.SYS, read the two ways the program and the host read it: the
// SWAPPATH value of the monitor never overruns its buffer and is terminated;
// the host's statements and SET values never hold a line end.
#include <cstring>

#include "host/doscalls/environment.h"
#include "monitor/config_sys.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = FuzzText(data, size);
  os2host::ConfigSysSettings s = os2host::ParseConfigSys(text);
  for (const auto& [name, value] : s.set) FUZZ_CHECK(value.find('\n') == std::string::npos && !name.empty());
  for (const auto& [name, value] : s.statements) FUZZ_CHECK(value.find('\n') == std::string::npos);

  if (size == 0) return 0;
  std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (!f) return 0;
  char path[268];
  std::memset(path, 'X', sizeof path);
  if (tarnvik::ReadSwapPath(f, path, 150)) {
    FUZZ_CHECK(std::memchr(path, 0, 150) != nullptr);
    FUZZ_CHECK(path[0] != 0);
  }
  FUZZ_CHECK(path[150] == 'X');  // nothing written past the capacity
  std::fclose(f);
  return 0;
}
