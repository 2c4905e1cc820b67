// The script language: any text is either a script or an error that names a
// line of it, never an exception; numbers that pass are within their ranges.
#include "host/drivers/headless/script.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = FuzzText(data, size);
  std::vector<os2host::headless::ScriptCommand> commands;
  os2host::headless::ScriptError error;
  int lines = 1;
  for (char c : text) lines += c == '\n';
  if (!os2host::headless::ParseScript(text, &commands, &error)) {
    FUZZ_CHECK(error.line >= 1 && error.line <= lines);
    FUZZ_CHECK(!error.reason.empty());
    return 0;
  }
  for (const auto& c : commands) {
    FUZZ_CHECK(c.line >= 1 && c.line <= lines);
    if (c.name == "wait") {
      uint64_t ms = 0;
      FUZZ_CHECK(os2host::headless::ParseUnsigned(c.args.at(0).text, &ms) && ms <= 365ull * 24 * 3600 * 1000);
    }
  }
  return 0;
}
