// What the headless driver costs per frame: taking presented pixels, putting
// the screen together for `shot screen`, and writing the PNG.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "host/drivers/headless/headless_driver.h"
#include "host/pmgpi/png.h"

namespace {

using os2host::Framebuffer;
using os2host::HeadlessDriver;
using os2host::HeadlessOptions;

std::unique_ptr<HeadlessDriver> QuietDriver() {
  HeadlessOptions o;
  o.scripted = true;
  o.script_text = "quit\n";
  o.transcript_path = "/dev/null";
  o.watchdog_ms = 0;
  o.install_hooks = false;
  // An empty function, so the driver cannot end the benchmark's process through it.
  o.exit = [](int) {};
  std::string error;
  return HeadlessDriver::Create(o, &error);
}

// A window's worth of pixels with some structure, so PNG compression has
// real work to do: text-like stripes on a light background.
Framebuffer Scene(int w, int h, uint32_t seed) {
  Framebuffer fb;
  fb.Resize(w, h, 0x00FFFFFF);
  // Of every 16 rows the first 10 carry ink, in 4 columns of every 11. With seed 1 and y 0, x = 0
  // gives 1 and x = 3 gives 22 % 11 = 0, both inked, while x = 1 gives 8 and stays white. The seed
  // shifts the pattern and also sets the ink: 0 is black, 1 is 0x010203.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((y / 2) % 8 < 5 && ((x * 7 + y * 3 + static_cast<int>(seed)) % 11) < 4)
        fb.pixels[static_cast<size_t>(y) * w + x] = 0x00000000 | (seed * 0x10203u & 0xFFFFFF);
  return fb;
}

void BM_PresentWholeWindow(benchmark::State& state) {
  auto d = QuietDriver();
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  os2host::SurfaceDesc desc;
  desc.hwnd = 7;
  desc.rect = {10, 10, w, h};
  const os2host::SurfaceId s = d->CreateSurface(desc);
  d->ShowSurface(s, true);
  const Framebuffer fb = Scene(w, h, 1);
  // The first frame goes in before the loop, so work done only once for a new surface stays out of
  // the figure.
  d->Present(s, fb, {0, 0, w, h});
  for (auto _ : state) d->Present(s, fb, {0, 0, w, h});
  // An item is one pixel: 72,000 a pass for 360 x 200.
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_PresentWholeWindow)->Args({360, 200})->Args({1024, 768});

void BM_PresentOneTextLine(benchmark::State& state) {
  auto d = QuietDriver();
  os2host::SurfaceDesc desc;
  desc.rect = {0, 0, 640, 480};
  const os2host::SurfaceId s = d->CreateSurface(desc);
  const Framebuffer fb = Scene(640, 480, 2);
  d->Present(s, fb, {0, 0, 640, 480});
  // The whole frame is passed, but the rectangle (x, y, width, height) names only 16 rows, 10,240
  // of 307,200 pixels.
  for (auto _ : state) d->Present(s, fb, {0, 200, 640, 16});
}
BENCHMARK(BM_PresentOneTextLine);

void BM_ComposeScreen(benchmark::State& state) {
  auto d = QuietDriver();
  for (int i = 0; i < state.range(0); ++i) {
    os2host::SurfaceDesc desc;
    desc.hwnd = static_cast<uint32_t>(100 + i);
    // Each window lies 30 pixels further in x and 20 in y than the last, so neighbours overlap by
    // 370 x 280.
    desc.rect = {30 * i, 20 * i, 400, 300};
    const os2host::SurfaceId s = d->CreateSurface(desc);
    d->ShowSurface(s, true);
    d->Present(s, Scene(400, 300, static_cast<uint32_t>(i)), {0, 0, 400, 300});
  }
  for (auto _ : state) benchmark::DoNotOptimize(d->ComposeScreen());
}
BENCHMARK(BM_ComposeScreen)->Arg(1)->Arg(4);

void BM_WriteScreenPng(benchmark::State& state) {
  auto d = QuietDriver();
  os2host::SurfaceDesc desc;
  desc.rect = {100, 100, 400, 300};
  const os2host::SurfaceId s = d->CreateSurface(desc);
  d->ShowSurface(s, true);
  d->Present(s, Scene(400, 300, 3), {0, 0, 400, 300});
  const std::string path = "/tmp/headless_bench_screen.png";
  for (auto _ : state) {
    std::string error;
    // Composing is timed together with the compression and the file write; the one-window run of
    // BM_ComposeScreen shows roughly how much of the figure is composing.
    if (!os2host::WritePng(d->ComposeScreen(), path, &error)) state.SkipWithError(error.c_str());
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_WriteScreenPng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
