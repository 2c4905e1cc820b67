// The floor an idle monitor can be held to: a bare Xlib window that, once a
// second, reads the swap figures (sysinfo) and one file system's free space
// (statvfs) and draws one line of text with XDrawImageString. side_by_side.sh
// runs it beside tarnvik2 and a clock on the same display.
//   x11_floor [TITLE]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
  const char* title = argc > 1 ? argv[1] : "x11 floor";
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 1;
  const int screen = DefaultScreen(dpy);
  Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, 300, 24, 0, BlackPixel(dpy, screen),
                                   WhitePixel(dpy, screen));
  XStoreName(dpy, win, title);
  XSelectInput(dpy, win, ExposureMask);
  GC gc = XCreateGC(dpy, win, 0, nullptr);
  XSetForeground(dpy, gc, BlackPixel(dpy, screen));
  XSetBackground(dpy, gc, WhitePixel(dpy, screen));
  XMapWindow(dpy, win);
  XFlush(dpy);
  char line[128] = "";
  for (;;) {
    struct sysinfo si {};
    struct statvfs fs {};
    sysinfo(&si);
    statvfs("/", &fs);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int n = std::snprintf(line, sizeof line, "%lu KB swap %llu KB free %02d:%02d:%02d",
                                (si.totalswap - si.freeswap) * si.mem_unit / 1024,
                                static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize / 1024, local.tm_hour,
                                local.tm_min, local.tm_sec);
    XDrawImageString(dpy, win, gc, 4, 16, line, n);
    XFlush(dpy);
    // Asleep until the next second, or until the server says something.
    pollfd p{ConnectionNumber(dpy), POLLIN, 0};
    poll(&p, 1, 1000);
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
    }
  }
}
