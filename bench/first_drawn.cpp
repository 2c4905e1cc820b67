// Exec to first drawn window, measured alike for any X client:
//   first_drawn [-t SECONDS] PROGRAM [ARGS...]
// Watches the root window for the first top-level window to be mapped,
// then reads that window's pixels back from the server as fast as the
// server answers until they hold more than one colour: a window the
// server has only cleared is one colour (its background, or the black of
// a root started with -br), a drawn one has text or lines on it. The clock
// starts just before the fork that execs PROGRAM. Prints
// "mapped MICROSECONDS drawn MICROSECONDS" and ends PROGRAM (SIGTERM, then
// SIGKILL). Exit status 1 when nothing was drawn within the time limit.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

long long Since(Clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
}

// A window that goes away between the map and the read is not an error here.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

bool MoreThanOneColour(Display* dpy, Window w) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable || a.width <= 0 || a.height <= 0) return false;
  XImage* img = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                          ZPixmap);
  if (!img) return false;
  const unsigned long first = XGetPixel(img, 0, 0);
  bool more = false;
  for (int y = 0; y < a.height && !more; ++y)
    for (int x = 0; x < a.width && !more; ++x) more = XGetPixel(img, x, y) != first;
  XDestroyImage(img);
  return more;
}

void End(pid_t child) {
  kill(child, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(child, nullptr, WNOHANG) == child) return;
    usleep(10000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  double limit = 20;
  if (arg + 1 < argc && std::strcmp(argv[arg], "-t") == 0) {
    limit = std::atof(argv[arg + 1]);
    arg += 2;
  }
  if (arg >= argc) {
    std::fprintf(stderr, "usage: first_drawn [-t SECONDS] PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "first_drawn: no display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, False);

  const Clock::time_point t0 = Clock::now();
  const pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    close(ConnectionNumber(dpy));
    execvp(argv[arg], argv + arg);
    _exit(127);
  }

  Window win = 0;
  long long mapped = -1, drawn = -1;
  const long long limit_us = static_cast<long long>(limit * 1e6);
  while (Since(t0) < limit_us && drawn < 0) {
    if (waitpid(child, nullptr, WNOHANG) == child) {
      std::fprintf(stderr, "first_drawn: %s ended before it drew a window\n", argv[arg]);
      return 1;
    }
    if (!win) {
      pollfd p{ConnectionNumber(dpy), POLLIN, 0};
      if (!XPending(dpy)) poll(&p, 1, 50);
      while (!win && XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == MapNotify && e.xmap.event == root) {
          win = e.xmap.window;
          mapped = Since(t0);
        }
      }
      if (!win) continue;
    }
    if (MoreThanOneColour(dpy, win)) drawn = Since(t0);
  }
  End(child);
  if (drawn < 0) {
    std::fprintf(stderr, "first_drawn: %s drew no window within %g s\n", argv[arg], limit);
    return 1;
  }
  std::printf("mapped %lld drawn %lld\n", mapped, drawn);
  return 0;
}
