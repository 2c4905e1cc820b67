// How many sizes, dates and times the formatter writes per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "format/formatter.h"

namespace {

// Each value is three times the last plus one (7, 22, 67), which passes 2^40 after 24 values. The
// restart at 11 then gives 24 sizes the first run did not have, and the last 16 repeat the start
// of that second run.
std::vector<uint64_t> Values() {
  // From a few bytes to beyond 4 GiB, so every group count occurs.
  std::vector<uint64_t> values;
  uint64_t v = 7;
  for (int i = 0; i < 64; ++i) {
    values.push_back(v);
    v = v * 3 + 1;
    if (v > (uint64_t{1} << 40)) v = 11;
  }
  return values;
}

void BM_FormatSize(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  tarnvik::Formatter f = tarnvik::ProgramFormatter(1024, true, ".", {0, 1});
  const std::vector<uint64_t> values = Values();
  f.MaxGroupCount = 4;
  char buffer[150];
  size_t i = 0;
  for (auto _ : state) {
    // Emptied on each pass so that no call starts with the text of the one before.
    buffer[0] = '\0';
    benchmark::DoNotOptimize(f.FormatSize(buffer, sizeof buffer, " free", values[i], mode));
    benchmark::ClobberMemory();
    // Steps through all 64 sizes, so the figure averages short and long results.
    i = (i + 1) % values.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(mode == 0 ? "plain" : mode == 1 ? "measure" : "aligned");
}
BENCHMARK(BM_FormatSize)->Arg(tarnvik::kSizePlain)->Arg(tarnvik::kSizeMeasure)->Arg(tarnvik::kSizeAligned);

void BM_FormatTimeStamp(benchmark::State& state) {
  tarnvik::Formatter f = tarnvik::ProgramFormatter(1024, false, ".", {1, 0});
  std::tm t{};
  t.tm_mday = 21;
  t.tm_mon = 11;
  char buffer[150];
  for (auto _ : state) {
    // Varies the input on each pass and wraps 59 to 0, which keeps tm_sec in range.
    t.tm_sec = (t.tm_sec + 1) % 60;
    benchmark::DoNotOptimize(f.FormatTimeStamp(buffer, sizeof buffer, t));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatTimeStamp);

}  // namespace

BENCHMARK_MAIN();
