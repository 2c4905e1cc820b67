// Painting figures of the graphics engine: a 600 x 400 window with 30 rows of
// log text in the bitmap monitor font and in the proportional default font,
// the font list, and a PNG of the painted window.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>
#include <string>

#include "host/pmgpi/png.h"
#include "host/pmgpi/ps.h"
#include "pmgpi.h"

using namespace os2host;

namespace {

const char* const kLines[] = {
    "12/21 14:05:07  Swap size  :  20.480 KB",
    "12/21 14:05:07  Free space : 102.400 KB",
    " C:   1.234.496 KB  * ",
    "Largest 24.576 KB 12/21 13:59  Smallest 20.480 KB 12/21 14:05",
};

// Takes the first non-outline face of this name at 10 points or more (sNominalPointSize counts
// tenths of a point) and makes it character set 1 of hps. If none qualifies, hps keeps the font it
// had.
void SelectBitmapFont(HPS hps) {
  LONG n = 0;
  // With n at 0 nothing is copied and the return value is the number of matching fonts, which
  // sizes the vector for the second call.
  LONG total = GpiQueryFonts(hps, QF_PUBLIC, "System Monospaced", &n, sizeof(FONTMETRICS), nullptr);
  std::vector<FONTMETRICS> fm(static_cast<size_t>(total));
  n = total;
  GpiQueryFonts(hps, QF_PUBLIC, "System Monospaced", &n, sizeof(FONTMETRICS), fm.data());
  for (const FONTMETRICS& m : fm) {
    if (m.sNominalPointSize < 100 || (m.fsDefn & FM_DEFN_OUTLINE)) continue;
    FATTRS fa{};
    fa.usRecordLength = sizeof fa;
    fa.lMatch = m.lMatch;
    std::memcpy(fa.szFacename, m.szFacename, FACESIZE);
    fa.lMaxBaselineExt = m.lMaxBaselineExt;
    fa.lAveCharWidth = m.lAveCharWidth;
    GpiCreateLogFont(hps, nullptr, 1, &fa);
    GpiSetCharSet(hps, 1);
    return;
  }
}

void Paint(HPS hps, bool bitmap_font) {
  GpiErase(hps);
  // The font has to be set before the metrics are read, because the row positions come from them.
  if (bitmap_font) SelectBitmapFont(hps);
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  for (int i = 0; i < 30; ++i) {
    const char* line = kLines[i % 4];
    // y counts up from the bottom edge, so 400 must equal the framebuffer's height. With
    // lMaxBaselineExt 16 and lMaxDescender 4, row 0 has its baseline at 388 and its cell ends at
    // 384, where row 1 begins.
    POINTL at{fm.lEmInc, 400 + fm.lMaxDescender - fm.lMaxBaselineExt * (i + 1)};
    GpiCharStringAt(hps, &at, static_cast<LONG>(std::strlen(line)), line);
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(hps, static_cast<LONG>(std::strlen(line)), line, TXTBOX_COUNT, box);
    benchmark::DoNotOptimize(box[TXTBOX_CONCAT].x);
  }
}

void BM_Paint30Rows(benchmark::State& state) {
  Framebuffer fb;
  fb.Resize(600, 400);
  for (auto _ : state) {
    // A new presentation space on each pass has no character set 1 yet, so the bitmap case also
    // times the two font queries and the font creation.
    HPS hps = gpi::CreatePS(&fb, {0, 0}, {{0, 0, 600, 400}}, 0);
    Paint(hps, state.range(0) != 0);
    gpi::DestroyPS(hps);
  }
  state.SetLabel(state.range(0) ? "bitmap System Monospaced" : "outline System Proportional");
}
BENCHMARK(BM_Paint30Rows)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_QueryAllFonts(benchmark::State& state) {
  Framebuffer fb;
  fb.Resize(1, 1);
  HPS hps = gpi::CreatePS(&fb, {0, 0}, {{0, 0, 1, 1}}, 0);
  for (auto _ : state) {
    // n is both input and output, so each pass sets it back to 0 to ask for the count alone.
    LONG n = 0;
    benchmark::DoNotOptimize(GpiQueryFonts(hps, QF_PUBLIC, nullptr, &n, sizeof(FONTMETRICS), nullptr));
  }
  gpi::DestroyPS(hps);
}
BENCHMARK(BM_QueryAllFonts);

void BM_WritePng(benchmark::State& state) {
  Framebuffer fb;
  fb.Resize(600, 400);
  HPS hps = gpi::CreatePS(&fb, {0, 0}, {{0, 0, 600, 400}}, 0);
  Paint(hps, true);
  gpi::DestroyPS(hps);
  const std::string path = "/tmp/gpi_bench_" + std::to_string(::getpid()) + ".png";
  std::string error;
  for (auto _ : state) {
    if (!WritePng(fb, path, &error)) {
      // SkipWithError does not leave the loop by itself; the break does, and the file is still
      // removed below.
      state.SkipWithError(error.c_str());
      break;
    }
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
