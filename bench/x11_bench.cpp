// What presenting costs on the X11 driver: a title-sized rectangle, a
// client-sized one and a whole window, through shared memory and through
// the socket, each until the server has put the pixels on the screen.
// Starts a private Xvfb when DISPLAY is not set.
#include <benchmark/benchmark.h>

#include "host/drivers/x11/x11_display.h"
#include "host/drivers/x11/x11_driver.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

pid_t StartXvfb() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string got;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') got += c;
  close(fds[0]);
  if (got.empty()) return -1;
  setenv("DISPLAY", (":" + got).c_str(), 1);
  return pid;
}

void Present(benchmark::State& state, bool shm) {
  if (!shm) setenv("OS2HOST_X11_NOSHM", "1", 1);
  std::string error;
  auto base = os2host::CreateX11Driver(&error);
  unsetenv("OS2HOST_X11_NOSHM");
  if (!base) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto* driver = static_cast<os2host::x11::X11Driver*>(base.get());
  if (shm && !driver->UsesShm()) {
    state.SkipWithError("the server has no shared memory");
    return;
  }
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  os2host::SurfaceDesc desc;
  desc.rect = {0, 0, 640, 480};
  const os2host::SurfaceId id = driver->CreateSurface(desc);
  os2host::Framebuffer fb(driver->PixelMemory());  // shared with the server when it can be
  fb.Resize(640, 480);
  driver->ShowSurface(id, true);
  driver->Present(id, fb, {0, 0, 640, 480});
  driver->Sync();
  uint32_t colour = 0;
  for (auto _ : state) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) fb.RowFromBottom(y)[x] = colour;
    ++colour;
    driver->Present(id, fb, {0, 0, w, h});
    driver->Sync();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w) * h * 4);
}

void BM_PresentShm(benchmark::State& state) { Present(state, true); }
void BM_PresentSocket(benchmark::State& state) { Present(state, false); }

// 280x22: the monitor's title bar; 600x400: a log window's client. With
// shared memory the framebuffer is the server's image too, and every
// rectangle is a request of a few words; through the socket only the
// pixels that changed go out (each iteration changes them all).
BENCHMARK(BM_PresentShm)->Args({280, 22})->Args({600, 400})->Args({640, 480});
BENCHMARK(BM_PresentSocket)->Args({280, 22})->Args({600, 400})->Args({640, 480});

}  // namespace

int main(int argc, char** argv) {
  pid_t xvfb = -1;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    xvfb = StartXvfb();
    if (xvfb < 0) {
      std::printf("x11_bench: no DISPLAY and no Xvfb; nothing to measure\n");
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
  return 0;
}
