// The pointer's shape as the X server shows it, for scenarios that check
// which pointer a program set: its size, hot spot and a digest of its
// pixels, one line.
//
//   x_pointer          the pointer as it is now
//   x_pointer SHAPE    the cursor font's SHAPE (watch, left_ptr, ...), seen
//                      through a window of its own put under the pointer
#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

struct Shape {
  const char* name;
  unsigned int glyph;
};
constexpr Shape kShapes[] = {{"watch", XC_watch}, {"left_ptr", XC_left_ptr}, {"xterm", XC_xterm}};

// FNV-1a over the ARGB pixels: enough to tell two pointers apart.
uint64_t Digest(const XFixesCursorImage* img) {
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < img->width * img->height; ++i) {
    const uint32_t p = static_cast<uint32_t>(img->pixels[i]);
    for (int b = 0; b < 4; ++b) h = (h ^ ((p >> (8 * b)) & 0xff)) * 1099511628211ull;
  }
  return h;
}

bool Print(Display* dpy) {
  XFixesCursorImage* img = XFixesGetCursorImage(dpy);
  if (!img) return false;
  std::printf("%ux%u+%u+%u %016llx %s\n", img->width, img->height, img->xhot, img->yhot,
              static_cast<unsigned long long>(Digest(img)), img->name && *img->name ? img->name : "-");
  XFree(img);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "x_pointer: no display\n");
    return 2;
  }
  int event_base = 0, error_base = 0;
  if (!XFixesQueryExtension(dpy, &event_base, &error_base)) {
    std::fprintf(stderr, "x_pointer: the server has no XFIXES\n");
    return 2;
  }
  if (argc < 2) return Print(dpy) ? 0 : 1;

  const Shape* shape = nullptr;
  for (const Shape& s : kShapes)
    if (std::strcmp(argv[1], s.name) == 0) shape = &s;
  if (!shape) {
    std::fprintf(stderr, "x_pointer: unknown shape %s\n", argv[1]);
    return 2;
  }
  const Window root = DefaultRootWindow(dpy);
  Window r, child;
  int rx = 0, ry = 0, wx, wy;
  unsigned int mask;
  XQueryPointer(dpy, root, &r, &child, &rx, &ry, &wx, &wy, &mask);
  XSetWindowAttributes a;
  a.override_redirect = True;
  a.cursor = XCreateFontCursor(dpy, shape->glyph);
  const Window w = XCreateWindow(dpy, root, rx - 20, ry - 20, 40, 40, 0, CopyFromParent, InputOnly, CopyFromParent,
                                 CWOverrideRedirect | CWCursor, &a);
  uint64_t before = 0;
  if (XFixesCursorImage* img = XFixesGetCursorImage(dpy)) {
    before = Digest(img);
    XFree(img);
  }
  XMapRaised(dpy, w);
  XSync(dpy, False);
  // The server changes the pointer once the window is mapped under it.
  bool ok = false;
  for (int i = 0; i < 100 && !ok; ++i) {
    XFixesCursorImage* img = XFixesGetCursorImage(dpy);
    ok = img && Digest(img) != before && img->width > 1;
    if (img) XFree(img);
    if (!ok) {
      timespec ts{0, 10 * 1000 * 1000};
      nanosleep(&ts, nullptr);
    }
  }
  ok = ok && Print(dpy);
  XDestroyWindow(dpy, w);
  XCloseDisplay(dpy);
  return ok ? 0 : 1;
}
