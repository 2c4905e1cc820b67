// Connection, surfaces and pixels of the X11 driver.
#include "host/drivers/x11/x11_driver.h"

#include "host/drivers/x11/x11_display.h"

#include "host/drivers/signals/end_signals.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace os2host {

std::unique_ptr<Driver> CreateX11Driver(std::string* error) {
  auto d = std::make_unique<x11::X11Driver>();
  if (!d->Open(error)) return nullptr;
  return d;
}

}  // namespace os2host

namespace os2host::x11 {

namespace {

// X errors arrive asynchronously, long after the request that caused them.
// The ones listed here are the races of a client that does not own the
// other end: a window that went away between our learning of it and our
// request (the requestor of a paste, the window that had the focus), a focus
// request for a window the window manager has not mapped yet, and shared
// memory that a server on another machine cannot attach.
struct ErrorTrap {
  bool armed = false;  // a request whose failure we check right after XSync
  bool failed = false;
};
ErrorTrap g_trap;

int OnXError(Display* dpy, XErrorEvent* e) {
  if (g_trap.armed) {
    g_trap.failed = true;
    return 0;
  }
  if (e->error_code == BadWindow) return 0;
  if (e->request_code == X_SetInputFocus && e->error_code == BadMatch) return 0;
  if (e->request_code == X_GrabPointer) return 0;
  char text[160];
  XGetErrorText(dpy, e->error_code, text, sizeof text);
  std::fprintf(stderr, "os2host: X error: %s (request %d.%d)\n", text, e->request_code, e->minor_code);
  return 0;
}

int OnXIOError(Display*) {
  std::fprintf(stderr, "os2host: lost the connection to the X display\n");
  return 0;  // Xlib goes on to the exit handler below, which returns
}

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr long kMotifHintsDecorations = 2;
constexpr long kSurfaceEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                                KeyReleaseMask | StructureNotifyMask | FocusChangeMask | PropertyChangeMask |
                                VisibilityChangeMask;

constexpr long kNetWmStateRemove = 0, kNetWmStateAdd = 1;

}  // namespace

void ArmTrap(Display* dpy) {
  XSync(dpy, False);
  g_trap = {true, false};
}

bool DisarmTrap(Display* dpy) {
  XSync(dpy, False);
  const bool ok = !g_trap.failed;
  g_trap = {};
  return ok;
}

void X11Driver::OnLostDisplay(Display*, void* self) {
  // The server was killed or the connection broken. The display is gone,
  // the program is not: its end is the close request a signal brings, so
  // its settings are written on the way out. From here on every Xlib call
  // is a quiet no-op and the driver waits on the signal pipe alone.
  auto* d = static_cast<X11Driver*>(self);
  // Told again (a write and a read can each find the connection dead): the
  // same loss, whose end is asked for already.
  if (d->lost_) return;
  d->lost_ = true;
  if (d->pixels_) d->pixels_->Disconnect();
  // Already ending and still here: nothing is left to end in order for.
  if (!RequestEnd()) std::_Exit(1);
}

X11Driver::~X11Driver() {
  // The framebuffers may outlive us: their memory stays theirs, the
  // server's side of it goes with the connection.
  if (pixels_) pixels_->Disconnect();
  if (!dpy_) return;
  if (lost_) {
    // The server is gone and Xlib drops every request on a dead
    // connection: only what lives on our side is freed.
    shm_puts_ = 0;
    for (auto& [id, s] : surfaces_) ReleaseImage(*s);
    surfaces_.clear();
    if (gc_) XFreeGC(dpy_, gc_);
    XCloseDisplay(dpy_);
    return;
  }
  while (!surfaces_.empty()) DestroySurface(surfaces_.begin()->first);
  if (im_) XCloseIM(im_);
  if (cursor_ != None) XFreeCursor(dpy_, cursor_);
  if (gc_) XFreeGC(dpy_, gc_);
  if (helper_) XDestroyWindow(dpy_, helper_);
  XCloseDisplay(dpy_);
}

bool X11Driver::Open(std::string* error) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    *error = "os2host: no X display: DISPLAY is not set";
    return false;
  }
  dpy_ = XOpenDisplay(name);
  if (!dpy_) {
    *error = std::string("os2host: cannot open the X display \"") + name + "\"";
    return false;
  }
  screen_ = DefaultScreen(dpy_);
  root_ = RootWindow(dpy_, screen_);
  visual_ = DefaultVisual(dpy_, screen_);
  depth_ = DefaultDepth(dpy_, screen_);
  colormap_ = DefaultColormap(dpy_, screen_);
  if (visual_->c_class != TrueColor || depth_ < 15) {
    *error = std::string("os2host: the X display \"") + name + "\" has no true-colour visual";
    XCloseDisplay(dpy_);
    dpy_ = nullptr;
    return false;
  }
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIOError);
  XSetIOErrorExitHandler(dpy_, &X11Driver::OnLostDisplay, this);
  // A request written after the server died must come back as an error
  // that ends us in order, not as SIGPIPE that ends us on the spot. A
  // handler, not SIG_IGN, so the programs we start get the default again;
  // one who started us ignoring it has the last word.
  struct sigaction pipe_action {};
  if (sigaction(SIGPIPE, nullptr, &pipe_action) == 0 && pipe_action.sa_handler == SIG_DFL) {
    pipe_action.sa_handler = [](int) {};
    sigemptyset(&pipe_action.sa_mask);
    pipe_action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &pipe_action, nullptr);
  }
  ReadScale();

  static const char* const kNames[] = {
      "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE", "_MOTIF_WM_HINTS",
      "_NET_WM_NAME", "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
      "_NET_WM_USER_TIME", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
      "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_PID", "_NET_SUPPORTING_WM_CHECK",
      "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW", "UTF8_STRING", "CLIPBOARD", "TARGETS",
      "TIMESTAMP", "TEXT", "INCR", "MULTIPLE", "ATOM_PAIR", "_OS2HOST_PASTE", "_OS2HOST_TIMESTAMP",
      nullptr /* xsettings, per screen */, "_XSETTINGS_SETTINGS", "_OS2HOST_PRESENTED",
      "_OS2HOST_HWND", "_NET_WM_STATE_STICKY", "_NET_WM_DESKTOP",
      "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_ABOVE"};
  constexpr int kCount = sizeof kNames / sizeof kNames[0];
  static_assert(kCount * sizeof(Atom) == sizeof(Atoms));
  char xsettings[32];
  std::snprintf(xsettings, sizeof xsettings, "_XSETTINGS_S%d", screen_);
  char* names[kCount];
  for (int i = 0; i < kCount; ++i) names[i] = const_cast<char*>(kNames[i] ? kNames[i] : xsettings);
  XInternAtoms(dpy_, names, kCount, False, reinterpret_cast<Atom*>(&atom_));

  gc_ = XCreateGC(dpy_, root_, 0, nullptr);
  XSetWindowAttributes a{};
  a.event_mask = PropertyChangeMask;
  helper_ = XCreateWindow(dpy_, root_, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                          CWEventMask, &a);

  // Without this the server reports a held key as release/press pairs and
  // KC_PREVDOWN could never be told from a fresh press.
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(dpy_, True, &detectable);

  ReadImageLayout();
  shm_available_ = XShmQueryExtension(dpy_) && !std::getenv("OS2HOST_X11_NOSHM");
  if (shm_available_) shm_completion_ = XShmGetEventBase(dpy_) + ShmCompletion;
  // The server reads the framebuffers' words where they are only when it
  // takes them as they are: our 0x00RRGGBB in our byte order, unscaled.
  if (shm_available_ && native_layout_ && scale_ == 1) pixels_ = std::make_shared<ShmPixels>(dpy_);
  const long max_request = XExtendedMaxRequestSize(dpy_) ? XExtendedMaxRequestSize(dpy_) : XMaxRequestSize(dpy_);
  max_property_bytes_ = static_cast<size_t>(max_request) * 4 - 1024;

  // Monitors come and go (plugged, turned, mirrored): RandR says when.
  int rr_event = 0, rr_error = 0;
  if (XRRQueryExtension(dpy_, &rr_event, &rr_error)) {
    randr_event_ = rr_event + RRScreenChangeNotify;
    XRRSelectInput(dpy_, root_, RRScreenChangeNotifyMask);
  }
  ReadScreens();
  WatchCompositor();

  InitHandlers();
  ReadDoubleClickTime();
  return true;
}

void X11Driver::ReadScreens() {
  // Xinerama lists the monitors, whether the server joins its screens
  // itself or drives them through RandR; one screen without it. Both, and
  // OS2HOST_SCREENS, count the display's pixels.
  screens_.clear();
  int n = 0;
  if (const char* given = std::getenv("OS2HOST_SCREENS")) {
    if (auto list = ParseMonitorList(given)) {
      for (const MonitorRect& m : *list) screens_.push_back(MonitorFromDevice(m.x, m.y, m.width, m.height));
      return;
    }
    std::fprintf(stderr, "os2host: OS2HOST_SCREENS=\"%s\" is not a list of WxH+X+Y; using the display's monitors\n",
                 given);
  }
  if (XineramaIsActive(dpy_)) {
    if (XineramaScreenInfo* info = XineramaQueryScreens(dpy_, &n)) {
      for (int i = 0; i < n; ++i)
        screens_.push_back(MonitorFromDevice(info[i].x_org, info[i].y_org, info[i].width, info[i].height));
      XFree(info);
    }
  }
  if (screens_.empty()) screens_.push_back(SurfaceRect{0, 0, ScreenWidth(), ScreenHeight()});
}

// Opening the input method reads the locale's whole compose table, which
// costs more than everything else a start does before the first window is
// drawn; it is opened when one of our windows first gets the keyboard
// focus (or a key without it), before that event is looked at.
void X11Driver::EnsureInputMethod() {
  if (im_tried_) return;
  im_tried_ = true;
  InitInputMethod();
  if (!im_) return;
  for (auto& [id, s] : surfaces_)
    if (!s->desc.popup && !s->ic) CreateInputContext(*s);
}

void X11Driver::CreateInputContext(Surface& s) {
  s.ic = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, s.win, XNFocusWindow,
                   s.win, nullptr);
  long filter = 0;
  if (s.ic && !XGetICValues(s.ic, XNFilterEvents, &filter, nullptr) && filter)
    XSelectInput(dpy_, s.win, kSurfaceEvents | filter);
}

void X11Driver::InitInputMethod() {
  // The input method speaks the encoding of the locale it was opened in; we
  // want UTF-8 whatever LC_CTYPE the program runs with, and give the
  // program its own locale back afterwards.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current ? current : "C";
  if (!std::setlocale(LC_CTYPE, "") || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
    std::setlocale(LC_CTYPE, "C.UTF-8");
  if (XSupportsLocale()) {
    XSetLocaleModifiers("");
    im_ = XOpenIM(dpy_, nullptr, nullptr, nullptr);
    if (!im_) {
      XSetLocaleModifiers("@im=none");
      im_ = XOpenIM(dpy_, nullptr, nullptr, nullptr);
    }
  }
  std::setlocale(LC_CTYPE, saved.c_str());
}

void X11Driver::ReadDoubleClickTime() {
  const Window owner = XGetSelectionOwner(dpy_, atom_.xsettings_selection);
  if (owner == None) return;
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  ArmTrap(dpy_);
  const int rc = XGetWindowProperty(dpy_, owner, atom_.xsettings_settings, 0, 1 << 16, False,
                                    atom_.xsettings_settings, &type, &format, &n, &after, &data);
  DisarmTrap(dpy_);
  if (rc == Success && data && format == 8) {
    if (auto ms = XSettingsDoubleClickTime(std::string_view(reinterpret_cast<char*>(data), n)); ms && *ms > 0)
      double_click_ms_ = *ms;
  }
  if (data) XFree(data);
}

Surface* X11Driver::Find(SurfaceId id) {
  // On a lost connection no surface is there to be changed: every call on
  // one is a no-op, and none sends a request down a dead socket.
  if (lost_) return nullptr;
  auto it = surfaces_.find(id);
  return it == surfaces_.end() ? nullptr : it->second.get();
}

const Surface* X11Driver::Find(SurfaceId id) const {
  if (lost_) return nullptr;
  auto it = surfaces_.find(id);
  return it == surfaces_.end() ? nullptr : it->second.get();
}

Surface* X11Driver::FindWindow(Window w) {
  for (auto& [id, s] : surfaces_)
    if (s->win == w) return s.get();
  return nullptr;
}

Window X11Driver::WindowOf(SurfaceId id) const {
  const Surface* s = Find(id);
  return s ? s->win : 0;
}

void X11Driver::PointerPosition(int* x, int* y) const {
  if (lost_) {
    *x = *y = 0;
    return;
  }
  Window r = 0, child = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned int mask = 0;
  XQueryPointer(dpy_, root_, &r, &child, &rx, &ry, &wx, &wy, &mask);
  *x = FloorDiv(rx, scale_);
  *y = ScreenHeight() - 1 - FloorDiv(ry, scale_);
}

bool X11Driver::WindowManagerRunning() {
  // A compliant window manager names a window of its own on the root and
  // on that window itself; a stale property left by a dead one does not.
  auto check = [&](Window w, Window* out) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    ArmTrap(dpy_);
    const int rc = XGetWindowProperty(dpy_, w, atom_.net_supporting_wm_check, 0, 1, False, XA_WINDOW, &type,
                                      &format, &n, &after, &data);
    const bool ok = DisarmTrap(dpy_) && rc == Success && data && n == 1 && format == 32;
    if (ok) *out = static_cast<Window>(reinterpret_cast<unsigned long*>(data)[0]);
    if (data) XFree(data);
    return ok;
  };
  Window a = 0, b = 0;
  return check(root_, &a) && check(a, &b) && a == b;
}

Time X11Driver::ServerTime() {
  // An empty append changes nothing but brings a PropertyNotify with the
  // server's time, the timestamp ICCCM wants for taking a selection.
  XChangeProperty(dpy_, helper_, atom_.timestamp_property, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
  XEvent e;
  if (WaitForWindowEvent(PropertyNotify, helper_, &e, 1000, atom_.timestamp_property)) return e.xproperty.time;
  return CurrentTime;
}

SurfaceId X11Driver::CreateSurface(const SurfaceDesc& desc) {
  if (lost_) return next_id_++;  // a window made while ending shows nowhere
  auto s = std::make_unique<Surface>();
  s->id = next_id_++;
  s->desc = desc;
  s->desc.rect.cx = std::max(desc.rect.cx, 1);
  s->desc.rect.cy = std::max(desc.rect.cy, 1);
  const DeviceRect r = ToDevice(s->desc.rect);

  XSetWindowAttributes a{};
  a.background_pixmap = None;  // we paint every pixel ourselves; no flash of grey
  a.border_pixel = 0;
  a.colormap = colormap_;
  a.override_redirect = desc.popup ? True : False;
  a.bit_gravity = NorthWestGravity;
  a.event_mask = kSurfaceEvents;
  s->win = XCreateWindow(dpy_, root_, r.x, r.y, static_cast<unsigned>(r.width), static_cast<unsigned>(r.height), 0,
                         depth_, InputOutput,
                         visual_, CWBackPixmap | CWBorderPixel | CWColormap | CWOverrideRedirect |
                         CWBitGravity | CWEventMask, &a);

  const long hwnd = desc.hwnd;
  XChangeProperty(dpy_, s->win, atom_.os2host_hwnd, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&hwnd), 1);
  const long pid = getpid();
  XChangeProperty(dpy_, s->win, atom_.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);

  XClassHint cls;
  std::string res_name = program_invocation_short_name ? program_invocation_short_name : "os2host";
  std::string res_class = res_name;
  if (!res_class.empty()) res_class[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(res_class[0])));
  cls.res_name = res_name.data();
  cls.res_class = res_class.data();
  XSetClassHint(dpy_, s->win, &cls);

  if (desc.popup) {
    XChangeProperty(dpy_, s->win, atom_.net_wm_window_type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atom_.net_wm_window_type_popup_menu), 1);
  } else {
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(dpy_, s->win, &hints);
    SetNormalHints(*s);
    XSetWMProtocols(dpy_, s->win, &atom_.wm_delete_window, 1);
    const long motif[5] = {kMotifHintsDecorations, 0, 0, 0, 0};
    XChangeProperty(dpy_, s->win, atom_.motif_wm_hints, atom_.motif_wm_hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    XChangeProperty(dpy_, s->win, atom_.net_wm_window_type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atom_.net_wm_window_type_normal), 1);
    if (im_) CreateInputContext(*s);
  }
  if (cursor_ != None) XDefineCursor(dpy_, s->win, cursor_);
  Surface& ref = *s;
  surfaces_[s->id] = std::move(s);
  SetSurfaceTitle(ref.id, desc.title);
  SetWmState(ref);
  return ref.id;
}

void X11Driver::DestroySurface(SurfaceId id) {
  Surface* s = Find(id);
  if (!s) return;
  if (grab_ == s->win) {
    XUngrabPointer(dpy_, CurrentTime);
    grab_ = 0;
  }
  ReleaseImage(*s);
  if (s->ic) XDestroyIC(s->ic);
  XDestroyWindow(dpy_, s->win);
  stacking_.Forget(id);
  std::erase_if(pending_, [&](const InputEvent& e) { return e.surface == id; });
  surfaces_.erase(id);
  UpdatePopupGrab();
  XFlush(dpy_);
}

void X11Driver::SetSurfaceRect(SurfaceId id, const SurfaceRect& rect) {
  Surface* s = Find(id);
  if (!s) return;
  SurfaceRect r = rect;
  r.cx = std::max(r.cx, 1);
  r.cy = std::max(r.cy, 1);
  const SurfaceRect& o = s->desc.rect;
  if (r.x == o.x && r.y == o.y && r.cx == o.cx && r.cy == o.cy) return;
  s->desc.rect = r;
  if (!s->desc.popup) SetNormalHints(*s);
  s->configure_serial = NextRequest(dpy_);
  stacking_.MayCover(id);
  const DeviceRect d = ToDevice(r);
  XMoveResizeWindow(dpy_, s->win, d.x, d.y, static_cast<unsigned>(d.width), static_cast<unsigned>(d.height));
  XFlush(dpy_);
}

void X11Driver::SetNormalHints(Surface& s) {
  // The window manager places a window where the program says: PM
  // programs position their windows themselves.
  const DeviceRect r = ToDevice(s.desc.rect);
  XSizeHints size{};
  size.flags = USPosition | USSize | PPosition | PSize;
  size.x = r.x;
  size.y = r.y;
  size.width = r.width;
  size.height = r.height;
  if (scale_ > 1) {
    // A window the user sizes grows by whole program pixels.
    size.flags |= PResizeInc | PBaseSize;
    size.width_inc = size.height_inc = scale_;
  }
  XSetWMNormalHints(dpy_, s.win, &size);
}

void X11Driver::ShowSurface(SurfaceId id, bool visible) {
  Surface* s = Find(id);
  if (!s || s->visible == visible) return;
  s->visible = visible;
  if (visible) {
    if (!s->desc.popup) {
      // Shown is not activated: the window manager must not hand it the
      // focus on its own. Activation, if wanted, comes as its own call.
      SetUserTimeZero(*s);
      XWMHints* h = XGetWMHints(dpy_, s->win);
      XWMHints hints = h ? *h : XWMHints{};
      if (h) XFree(h);
      hints.flags |= StateHint;
      hints.initial_state = s->minimized ? IconicState : NormalState;
      XSetWMHints(dpy_, s->win, &hints);
      if (!s->minimized || WindowManagerRunning()) XMapWindow(dpy_, s->win);
    } else {
      XMapRaised(dpy_, s->win);
    }
    stacking_.MayCover(id);
  } else {
    s->focus_wanted = false;
    stacking_.Forget(id);
    if (s->desc.popup)
      XUnmapWindow(dpy_, s->win);
    else
      XWithdrawWindow(dpy_, s->win, screen_);
    if (grab_ == s->win) UpdatePopupGrab();
  }
  XFlush(dpy_);
}

void X11Driver::SetUserTimeZero(Surface& s) {
  // Written once, not at every raise: each write wakes us with a
  // PropertyNotify, and the monitor raises itself at every refresh.
  if (s.user_time_zero) return;
  s.user_time_zero = true;
  const long zero = 0;
  XChangeProperty(dpy_, s.win, atom_.net_wm_user_time, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&zero), 1);
}

void X11Driver::ActivateSurface(SurfaceId id) {
  if (lost_) return;
  if (id == 0) {
    GiveFocusBack();
    XFlush(dpy_);
    return;
  }
  Surface* s = Find(id);
  if (!s || s->desc.popup) return;  // menus work without the focus
  s->focus_wanted = true;
  if (s->mapped) ApplyFocus(*s);
  XFlush(dpy_);
}

void X11Driver::ApplyFocus(Surface& s) {
  XWindowAttributes wa;
  if (!XGetWindowAttributes(dpy_, s.win, &wa) || wa.map_state != IsViewable) return;  // retried at Expose
  s.focus_wanted = false;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy_, &focus, &revert);
  if (focus == s.win) return;
  if (focus != None && focus != PointerRoot && !FindWindow(focus)) focus_before_ = focus;
  if (last_user_time_ != CurrentTime) {
    const long t = static_cast<long>(last_user_time_);
    XChangeProperty(dpy_, s.win, atom_.net_wm_user_time, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&t), 1);
    s.user_time_zero = false;
  }
  XSetInputFocus(dpy_, s.win, RevertToPointerRoot, CurrentTime);
  stacking_.MayCover(s.id);  // a window manager may raise what has the focus
}

void X11Driver::GiveFocusBack() {
  for (auto& [id, s] : surfaces_) s->focus_wanted = false;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy_, &focus, &revert);
  if (!FindWindow(focus)) return;  // it is somebody else's already

  auto viewable = [&](Window w) {
    XWindowAttributes wa;
    ArmTrap(dpy_);
    const Status st = XGetWindowAttributes(dpy_, w, &wa);
    return DisarmTrap(dpy_) && st && wa.map_state == IsViewable;
  };
  Window target = focus_before_ && viewable(focus_before_) ? focus_before_ : 0;
  if (!target && WindowManagerRunning()) {
    // The topmost window of another client that the window manager lists.
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, root_, atom_.net_client_list_stacking, 0, 4096, False, XA_WINDOW, &type, &format,
                           &n, &after, &data) == Success && data && format == 32) {
      const auto* list = reinterpret_cast<unsigned long*>(data);
      for (unsigned long i = n; i-- > 0 && !target;)
        if (!FindWindow(list[i]) && viewable(list[i])) target = list[i];
    }
    if (data) XFree(data);
  }
  ArmTrap(dpy_);
  XSetInputFocus(dpy_, target ? target : PointerRoot, RevertToPointerRoot, CurrentTime);
  DisarmTrap(dpy_);
  stacking_.MayRestack();  // and raise it over ours
  focus_before_ = 0;
}

void X11Driver::MinimizeSurface(SurfaceId id, bool minimized) {
  Surface* s = Find(id);
  if (!s || s->minimized == minimized) return;
  s->minimized = minimized;
  if (!s->visible) return;  // takes effect when shown
  if (minimized) {
    stacking_.Forget(id);
    if (WindowManagerRunning())
      XIconifyWindow(dpy_, s->win, screen_);
    else
      XUnmapWindow(dpy_, s->win);  // nobody keeps icons; hidden is the nearest
  } else {
    XMapRaised(dpy_, s->win);
    stacking_.MayCover(id);
  }
  XFlush(dpy_);
}

void X11Driver::SetSurfaceTitle(SurfaceId id, const std::string& utf8) {
  Surface* s = Find(id);
  if (!s) return;
  s->desc.title = utf8;
  XChangeProperty(dpy_, s->win, atom_.net_wm_name, atom_.utf8_string, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  const std::string latin1 = Utf8ToLatin1(utf8);
  XChangeProperty(dpy_, s->win, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
  XFlush(dpy_);
}

void X11Driver::SetSurfaceOwner(SurfaceId id, SurfaceId owner) {
  Surface* s = Find(id);
  if (!s) return;
  Surface* o = owner ? Find(owner) : nullptr;
  if (o)
    XSetTransientForHint(dpy_, s->win, o->win);
  else
    XDeleteProperty(dpy_, s->win, XA_WM_TRANSIENT_FOR);
  stacking_.MayRestack();  // a window manager keeps what is transient above its owner
  XFlush(dpy_);
}

// A request about a mapped window goes to the window manager, as a message
// to the root window; the last word says an application asks.
void X11Driver::AskWindowManager(Surface& s, Atom what, long a, long b, long c) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = s.win;
  e.xclient.format = 32;
  e.xclient.message_type = what;
  e.xclient.data.l[0] = a;
  e.xclient.data.l[1] = b;
  e.xclient.data.l[2] = c;
  e.xclient.data.l[3] = 1;
  XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

void X11Driver::SetSurfaceOnAllWorkspaces(SurfaceId id, bool on) {
  Surface* s = Find(id);
  if (!s || s->desc.popup || s->sticky == on) return;
  s->sticky = on;
  // Both the old hint and the workspace number: window managers read one or
  // the other.
  const long all = on ? 0xFFFFFFFFL : 0;
  XChangeProperty(dpy_, s->win, atom_.net_wm_desktop, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&all), 1);
  if (!s->mapped || !WindowManagerRunning()) {
    SetWmState(*s);
  } else {
    AskWindowManager(*s, atom_.net_wm_desktop, all, 1, 0);
    AskWindowManager(*s, atom_.net_wm_state, on ? kNetWmStateAdd : kNetWmStateRemove,
                     static_cast<long>(atom_.net_wm_state_sticky), 0);
  }
  XFlush(dpy_);
}

void X11Driver::SetSurfaceMaximized(SurfaceId id, bool maximized) {
  // An undecorated window as large as the screen is taken for a full-screen
  // one by some window managers, which then keep every other window below
  // it; told that it is maximized, they treat it as the ordinary window it is.
  Surface* s = Find(id);
  if (!s || s->desc.popup || s->maximized == maximized) return;
  s->maximized = maximized;
  stacking_.MayCover(id);
  const bool wm = WindowManagerRunning();
  const SurfaceRect& r = s->desc.rect;
  if (maximized && wm && r.x <= 0 && r.y <= 0 && r.cx >= ScreenWidth() && r.cy >= ScreenHeight()) {
    // Some window managers take any undecorated window that covers the
    // screen for a full-screen one, whatever its state says, and keep every
    // other window under it: the monitor could never come back on top. One
    // row short of the screen it stays an ordinary window; the change comes
    // back to us as a move, and the window follows it.
    const DeviceRect d = ToDevice(SurfaceRect{r.x, 1, r.cx, ScreenHeight() - 1});
    XMoveResizeWindow(dpy_, s->win, d.x, d.y, static_cast<unsigned>(d.width), static_cast<unsigned>(d.height));
  }
  if (!s->mapped || !wm) {
    SetWmState(*s);
  } else {
    AskWindowManager(*s, atom_.net_wm_state, maximized ? kNetWmStateAdd : kNetWmStateRemove,
                     static_cast<long>(atom_.net_wm_state_maximized_vert),
                     static_cast<long>(atom_.net_wm_state_maximized_horz));
  }
  XFlush(dpy_);
}

void X11Driver::SetSurfaceKeepAbove(SurfaceId id, bool above) {
  Surface* s = Find(id);
  if (!s || s->desc.popup || s->above == above) return;
  s->above = above;
  if (above)
    stacking_.MayCover(id);
  else
    stacking_.MayRestack();
  ChangeNetWmState(*s, above, atom_.net_wm_state_above);
  XFlush(dpy_);
}

void X11Driver::ChangeNetWmState(Surface& s, bool add, Atom a, Atom b) {
  if (!s.mapped || !WindowManagerRunning())
    SetWmState(s);
  else
    AskWindowManager(s, atom_.net_wm_state, add ? kNetWmStateAdd : kNetWmStateRemove, static_cast<long>(a),
                     static_cast<long>(b));
}

void X11Driver::SetSurfaceInTaskBar(SurfaceId id, bool in_task_bar) {
  Surface* s = Find(id);
  if (!s || s->desc.in_task_bar == in_task_bar) return;
  s->desc.in_task_bar = in_task_bar;
  SetWmState(*s);
  XFlush(dpy_);
}

void X11Driver::SetWmState(Surface& s) {
  if (s.desc.popup) return;
  if (!s.mapped || !WindowManagerRunning()) {
    // A withdrawn window's state is ours to write; the window manager reads
    // it when the window is mapped. With no window manager nobody answers
    // the request, and the property is ours to write all the same.
    Atom state[6];
    int n = 0;
    if (!s.desc.in_task_bar) {
      state[n++] = atom_.net_wm_state_skip_taskbar;
      state[n++] = atom_.net_wm_state_skip_pager;
    }
    if (s.sticky) state[n++] = atom_.net_wm_state_sticky;
    if (s.above) state[n++] = atom_.net_wm_state_above;
    if (s.maximized) {
      state[n++] = atom_.net_wm_state_maximized_vert;
      state[n++] = atom_.net_wm_state_maximized_horz;
    }
    XChangeProperty(dpy_, s.win, atom_.net_wm_state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), n);
    return;
  }
  AskWindowManager(s, atom_.net_wm_state, s.desc.in_task_bar ? kNetWmStateRemove : kNetWmStateAdd,
                   static_cast<long>(atom_.net_wm_state_skip_taskbar),
                   static_cast<long>(atom_.net_wm_state_skip_pager));
}

void X11Driver::UpdatePopupGrab() {
  // A pop-up menu holds the pointer while it is up, so that a click anywhere
  // else on the screen reaches the menu and closes it instead of leaving it
  // floating above everything.
  Window want = 0;
  for (auto& [id, s] : surfaces_)
    if (s->desc.popup && s->visible && s->mapped) want = s->win;
  if (want == grab_) return;
  if (grab_) XUngrabPointer(dpy_, CurrentTime);
  grab_ = 0;
  if (want &&
      XGrabPointer(dpy_, want, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                   GrabModeAsync, None, None, CurrentTime) == GrabSuccess)
    grab_ = want;
}

}  // namespace os2host::x11
