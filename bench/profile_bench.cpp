// Reading a profile of many keys: an OS2.INI of 1 MB and one of 16 MB (the
// largest the host reads), each key a short text value, as a program that
// stores one key per item leaves it. The time is per whole read.
#include <benchmark/benchmark.h>

#include <string>

#include "host/pmshapi/profile_text.h"

namespace {

std::string ProfileOfBytes(size_t bytes) {
  std::string text = "[Items]\n";
  for (size_t i = 0; text.size() < bytes; ++i) text += "Item" + std::to_string(i) + " = \"value\\0\"\n";
  return text;
}

void BM_ReadProfile(benchmark::State& state) {
  const std::string text = ProfileOfBytes(static_cast<size_t>(state.range(0)) << 20);
  size_t keys = 0;
  for (auto _ : state) {
    os2host::ParsedProfile p = os2host::ParseProfile(text);
    keys = p.data.apps.empty() ? 0 : p.data.apps[0].keys.size();
    benchmark::DoNotOptimize(keys);
  }
  state.counters["keys"] = static_cast<double>(keys);
  state.counters["MB"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReadProfile)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
