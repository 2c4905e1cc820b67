// A window of our own on the X11 driver, without the window manager above
// it: it shows one surface, repaints a strip of it on a timer and, with
// --raise, raises itself without activation at every tick, as the monitor
// window does at every refresh. It prints what input reaches it, one event a
// line, so a scenario can see where the user's keys went. With --behind, a
// second surface (titled T + " behind") is raised just before the first at
// every tick, as a program brings its second window forward just behind
// its first.
//
//   x11_probe [--period MS] [--seconds N] [--raise] [--title T]
//             [--rect X Y W H] [--behind X Y W H]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/drivers/x11/x11_driver.h"

namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const char* KindName(os2host::InputEvent::Kind k) {
  using K = os2host::InputEvent::Kind;
  switch (k) {
    case K::ButtonDown: return "button-down";
    case K::ButtonUp: return "button-up";
    case K::Key: return "key";
    case K::KeyUp: return "key-up";
    case K::FocusIn: return "focus-in";
    case K::FocusOut: return "focus-out";
    case K::CloseRequest: return "close";
    default: return nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  int period = 1000;
  int64_t seconds = -1;
  bool raise = false;
  os2host::SurfaceDesc desc;
  desc.title = "x11 probe";
  desc.rect = {100, 100, 200, 60};
  os2host::SurfaceDesc behind;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--period" && i + 1 < argc) {
      period = std::atoi(argv[++i]);
    } else if (a == "--seconds" && i + 1 < argc) {
      seconds = std::atoll(argv[++i]);
    } else if (a == "--raise") {
      raise = true;
    } else if (a == "--title" && i + 1 < argc) {
      desc.title = argv[++i];
    } else if (a == "--rect" && i + 4 < argc) {
      desc.rect = {std::atoi(argv[i + 1]), std::atoi(argv[i + 2]), std::atoi(argv[i + 3]), std::atoi(argv[i + 4])};
      i += 4;
    } else if (a == "--behind" && i + 4 < argc) {
      behind.rect = {std::atoi(argv[i + 1]), std::atoi(argv[i + 2]), std::atoi(argv[i + 3]), std::atoi(argv[i + 4])};
      i += 4;
    } else {
      std::fprintf(stderr, "usage: x11_probe [--period MS] [--seconds N] [--raise] [--title T] [--rect X Y W H]"
                   " [--behind X Y W H]\n");
      return 2;
    }
  }
  std::string error;
  auto driver = os2host::CreateX11Driver(&error);
  if (!driver) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // The one behind first, so that the first lies over it from the start.
  os2host::SurfaceId second = 0;
  os2host::Framebuffer fb2;
  if (behind.rect.cx > 0) {
    behind.title = desc.title + " behind";
    second = driver->CreateSurface(behind);
    fb2.Resize(behind.rect.cx, behind.rect.cy, 0x00808080);
    driver->ShowSurface(second, true);
    driver->Present(second, fb2, {0, 0, fb2.width, fb2.height});
  }
  const os2host::SurfaceId id = driver->CreateSurface(desc);
  os2host::Framebuffer fb;
  fb.Resize(desc.rect.cx, desc.rect.cy, 0x00E0E0E0);
  driver->ShowSurface(id, true);
  driver->Present(id, fb, {0, 0, fb.width, fb.height});
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  const int64_t start = NowMs();
  int64_t next = start + period;
  uint32_t ticks = 0;
  for (;;) {
    const int64_t now = NowMs();
    if (seconds >= 0 && now - start >= seconds * 1000) return 0;
    if (now >= next) {
      // One strip changes per tick, as a title's text would.
      ++ticks;
      const int strip = static_cast<int>(ticks % 8) * fb.width / 8;
      for (int y = 0; y < 8; ++y)
        for (int x = strip; x < strip + fb.width / 8; ++x) fb.RowFromBottom(y)[x] = ticks * 0x00102030u;
      driver->Present(id, fb, {strip, 0, fb.width / 8, 8});
      if (second) driver->RaiseSurface(second, false);
      if (raise) driver->RaiseSurface(id, false);
      next += period;
      continue;
    }
    os2host::InputEvent ev;
    if (!driver->WaitEvent(&ev, next - now)) continue;
    // The window manager's part: an exposed surface is presented again.
    if (ev.kind == os2host::InputEvent::Kind::Expose && ev.surface == second && second)
      driver->Present(second, fb2, {0, 0, fb2.width, fb2.height});
    if (const char* name = KindName(ev.kind)) std::printf("%s vk=%u ch=%u\n", name, ev.vk, ev.ch);
    if (ev.kind == os2host::InputEvent::Kind::CloseRequest) return 0;
  }
}
