// Filling the log: 32,767 lines of 40 characters (the last one becomes the
// full-log line), the time per line, and what the store then holds in
// memory. Reserved are 10 MB of text and 500 KB of table; resident should be
// only the pages the lines occupy.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "log/logstore.h"

namespace {

double ResidentKiB(void* base, size_t bytes) {
  std::vector<unsigned char> pages((bytes + 4095) / 4096);
  if (mincore(base, bytes, pages.data()) != 0) return -1;
  size_t n = 0;
  for (unsigned char p : pages) n += p & 1;
  return n * 4.0;
}

// The process's resident set, from the kernel's own count.
double ProcessResidentKiB() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return -1;
  unsigned long size = 0, resident = 0;
  const int n = std::fscanf(f, "%lu %lu", &size, &resident);
  std::fclose(f);
  return n == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024.0) : -1;
}

void BM_Fill32767Lines(benchmark::State& state) {
  char line[41];
  for (int i = 0; i < 40; ++i) line[i] = static_cast<char>('a' + i % 26);
  line[40] = '\0';
  double textKiB = 0, tableKiB = 0, processGrowthKiB = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const double before = ProcessResidentKiB();
    tarnvik::LogStore store;
    state.ResumeTiming();
    for (int i = 0; i < tarnvik::kLogMaxLines; ++i) tarnvik::StoreLogLine(store, line);
    state.PauseTiming();
    benchmark::DoNotOptimize(store.LogLineCount);
    textKiB = ResidentKiB(store.LogTextArea, tarnvik::kLogTextAreaSize);
    tableKiB = ResidentKiB(store.LogLineTable, tarnvik::kLogLineTableSize);
    processGrowthKiB = ProcessResidentKiB() - before;
    tarnvik::ReleaseLogStore(store);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * tarnvik::kLogMaxLines);
  state.counters["per_line"] = benchmark::Counter(static_cast<double>(state.iterations() * tarnvik::kLogMaxLines),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["text_resident_KiB"] = textKiB;
  state.counters["table_resident_KiB"] = tableKiB;
  state.counters["reserved_KiB"] = (tarnvik::kLogTextAreaSize + tarnvik::kLogLineTableSize) / 1024.0;
  state.counters["process_rss_growth_KiB"] = processGrowthKiB;
}
BENCHMARK(BM_Fill32767Lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
