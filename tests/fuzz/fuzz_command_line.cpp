// The command line: the input's lines are the arguments. Whatever they are,
// the result is one of the three, the directories fit their buffers, and a
// refresh time is within 1 to 65 seconds.
#include <cstring>
#include <vector>

#include "monitor/command_line.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = FuzzText(data, size);
  std::vector<std::string> args{"tarnvik2"};
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    args.push_back(text.substr(start, nl - start));
  if (start < text.size()) args.push_back(text.substr(start));
  std::vector<const char*> argv;
  for (std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  tarnvik::CommandLineOptions o;
  const char* message = nullptr;
  tarnvik::CommandLineResult r =
      tarnvik::ParseCommandLine(static_cast<int>(args.size()), argv.data(), &o, &message);
  FUZZ_CHECK(r == tarnvik::CommandLineResult::Ok || r == tarnvik::CommandLineResult::Failed ||
             r == tarnvik::CommandLineResult::TooLong);
  if (r == tarnvik::CommandLineResult::TooLong) FUZZ_CHECK(message != nullptr);
  FUZZ_CHECK(std::memchr(o.ProfileDir, 0, sizeof o.ProfileDir) != nullptr);
  FUZZ_CHECK(o.RefreshInterval == 0 || (o.RefreshInterval >= 1000 && o.RefreshInterval <= 65000));
  return 0;
}
