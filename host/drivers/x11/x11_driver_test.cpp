// The driver against a real X server: an Xvfb of its own, real clients
// (xdotool, xclip) on the other side, and a second connection of the test
// that looks at what the server shows.
#include <gtest/gtest.h>

#include "host/drivers/signals/end_signals.h"
#include "host/drivers/x11/x11_display.h"
#include "host/drivers/x11/x11_driver.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "os2/pmwinbase.h"

namespace os2host::x11 {
namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// One Xvfb for the whole test program, on a display number it picks itself
// (and one of 16-bit pixels for the tests that need a layout not our own).
class XvfbServer {
 public:
  static XvfbServer& Get() {
    static XvfbServer server("1024x768x24");
    return server;
  }
  static XvfbServer& Get16() {
    static XvfbServer server("1024x768x16");
    return server;
  }
  // A server of the test's own, for a test that kills it.
  static std::unique_ptr<XvfbServer> Own(const char* screen) {
    return std::unique_ptr<XvfbServer>(new XvfbServer(screen));
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  bool ok() const { return !display_.empty(); }
  const std::string& display() const { return display_; }
  const std::string& why() const { return why_; }

  ~XvfbServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  explicit XvfbServer(const char* screen) {
    int fds[2];
    if (pipe(fds) != 0) {
      why_ = "no pipe";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      // Dies with the test, however the test ends; and keeps no pipe of
      // whoever ran the test open.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0), dup2(null, 1), dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string got;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') got += c;
    close(fds[0]);
    if (got.empty()) {
      why_ = "Xvfb is not installed or did not start";
      return;
    }
    display_ = ":" + got;
  }

  pid_t pid_ = -1;
  std::string display_;
  std::string why_;
};

struct Child {
  std::string out;
  int status = -1;
};

class X11DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XvfbServer& x = XvfbServer::Get();
    if (!x.ok()) GTEST_SKIP() << x.why();
    setenv("DISPLAY", x.display().c_str(), 1);
    std::string error;
    auto d = CreateX11Driver(&error);
    ASSERT_NE(d, nullptr) << error;
    driver_.reset(static_cast<X11Driver*>(d.release()));
    probe_ = XOpenDisplay(x.display().c_str());
    ASSERT_NE(probe_, nullptr);
  }
  void TearDown() override {
    driver_.reset();
    if (probe_) {
      XSetInputFocus(probe_, PointerRoot, RevertToPointerRoot, CurrentTime);
      XCloseDisplay(probe_);
    }
  }

  // Runs events through the driver until `done` or a 5-second watchdog.
  bool PumpUntil(const std::function<bool()>& done) {
    const int64_t end = NowMs() + 5000;
    while (!done()) {
      if (NowMs() > end) return false;
      InputEvent ev;
      if (driver_->WaitEvent(&ev, 20)) Take(ev);
    }
    return true;
  }
  void Pump(int ms) {
    const int64_t end = NowMs() + ms;
    InputEvent ev;
    while (NowMs() < end)
      if (driver_->WaitEvent(&ev, 10)) Take(ev);
  }
  // The window manager's part: an exposed surface is presented again.
  void Take(const InputEvent& ev) {
    events_.push_back(ev);
    auto it = pixels_of_.find(ev.surface);
    if (ev.kind == kExposeKind && it != pixels_of_.end())
      driver_->Present(ev.surface, *it->second, {0, 0, it->second->width, it->second->height});
  }
  // Bytes this process wrote (to the X connection: nothing else writes).
  static int64_t Written() {
    FILE* f = std::fopen("/proc/self/io", "r");
    long long n = -1;
    char key[32];
    long long v = 0;
    while (f && std::fscanf(f, "%31s %lld", key, &v) == 2)
      if (std::string(key) == "wchar:") n = v;
    if (f) std::fclose(f);
    return n;
  }

  // A shell command run while the driver keeps answering the server, as it
  // must when the command is a client asking us for the clipboard.
  Child Run(const std::string& cmd) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    Child c;
    bool exited = false;
    EXPECT_TRUE(PumpUntil([&] {
      char buf[4096];
      ssize_t n;
      while ((n = read(fds[0], buf, sizeof buf)) > 0) c.out.append(buf, static_cast<size_t>(n));
      if (!exited) exited = waitpid(pid, &c.status, WNOHANG) == pid;
      return exited && n == 0;
    })) << cmd;
    if (!exited) {
      kill(pid, SIGKILL);
      waitpid(pid, &c.status, 0);
    }
    close(fds[0]);
    return c;
  }

  bool HasProperty(Window w, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(probe_, w, XInternAtom(probe_, name, False), 0, 16, False, AnyPropertyType, &type, &format,
                       &n, &after, &data);
    if (data) XFree(data);
    return type != None;
  }
  std::vector<Atom> AtomList(Window w, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(probe_, w, XInternAtom(probe_, name, False), 0, 64, False, XA_ATOM, &type, &format, &n,
                       &after, &data);
    std::vector<Atom> out;
    if (data) {
      for (unsigned long i = 0; i < n; ++i) out.push_back(reinterpret_cast<Atom*>(data)[i]);
      XFree(data);
    }
    return out;
  }

  // The window system's close request for w, as the server has it.
  void AskToClose(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(probe_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(probe_, "WM_DELETE_WINDOW", False));
    XSendEvent(probe_, w, False, NoEventMask, &e);
    XSync(probe_, False);
  }

  // A shown, drawn surface: safe to look at and to send input to.
  SurfaceId ShowDrawn(const SurfaceDesc& desc, Framebuffer* fb) {
    const SurfaceId id = driver_->CreateSurface(desc);
    pixels_of_[id] = fb;
    fb->Resize(desc.rect.cx, desc.rect.cy);
    for (int y = 0; y < fb->height; ++y)
      for (int x = 0; x < fb->width; ++x)
        fb->pixels[static_cast<size_t>(y) * fb->width + x] =
            static_cast<uint32_t>(((x * 4) & 0xff) << 16 | ((y * 4) & 0xff) << 8 | ((x ^ y) & 0xff));
    driver_->ShowSurface(id, true);
    driver_->Present(id, *fb, {0, 0, fb->width, fb->height});
    const Window w = driver_->WindowOf(id);
    EXPECT_TRUE(PumpUntil([&] { return HasProperty(w, "_OS2HOST_PRESENTED"); }));
    return id;
  }

  // Another client's window over the screen and gone again: the server
  // then asks for the pixels it covered. (look_x, look_y) is under it.
  void CoverAndUncover(int x, int y, int w, int h, unsigned long colour, int look_x, int look_y) {
    Window cover = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), x, y, static_cast<unsigned>(w),
                                       static_cast<unsigned>(h), 0, 0, colour);
    XSetWindowAttributes a;
    a.override_redirect = True;
    XChangeWindowAttributes(probe_, cover, CWOverrideRedirect, &a);
    XMapRaised(probe_, cover);
    XSync(probe_, False);
    EXPECT_TRUE(PumpUntil([&] { return Screen(look_x, look_y, 1, 1)[0] == colour; }));
    XDestroyWindow(probe_, cover);
    XSync(probe_, False);
  }

  // The screen's pixels under a surface, top row first.
  std::vector<uint32_t> Screen(int x, int y_top, int w, int h) {
    XImage* img = XGetImage(probe_, DefaultRootWindow(probe_), x, y_top, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
    std::vector<uint32_t> out;
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) out.push_back(static_cast<uint32_t>(XGetPixel(img, col, row)) & 0xffffff);
    XDestroyImage(img);
    return out;
  }

  const InputEvent* Last(Kind kind) {
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
      if (it->kind == kind) return &*it;
    return nullptr;
  }
  std::vector<InputEvent> Of(Kind kind) {
    std::vector<InputEvent> out;
    for (const InputEvent& e : events_)
      if (e.kind == kind) out.push_back(e);
    return out;
  }

  std::unique_ptr<X11Driver> driver_;
  Display* probe_ = nullptr;
  std::vector<InputEvent> events_;
  std::map<SurfaceId, const Framebuffer*> pixels_of_;  // what answers an Expose
};

TEST(CreateX11Driver, NoDisplayIsAMessageNotACrash) {
  const char* saved = std::getenv("DISPLAY");
  const std::string keep = saved ? saved : "";
  for (const char* display : {"", ":97"}) {
    setenv("DISPLAY", display, 1);
    std::string error;
    EXPECT_EQ(CreateX11Driver(&error), nullptr) << display;
    EXPECT_NE(error.find(*display ? "cannot open the X display \":97\"" : "DISPLAY is not set"), std::string::npos)
        << error;
  }
  setenv("DISPLAY", keep.c_str(), 1);
}

// The server dies while the program is still drawing: a window made or
// resized after that gets pixels all the same (the first request that finds
// the connection dead is the one asking for shared memory), and presenting
// them does nothing, so the program ends in order.
TEST(X11LostDisplay, PixelsAskedForAfterTheServerDiedAreStillMemory) {
  auto x = XvfbServer::Own("320x200x24");
  if (!x->ok()) GTEST_SKIP() << x->why();
  const char* saved = std::getenv("DISPLAY");
  const std::string keep = saved ? saved : "";
  setenv("DISPLAY", x->display().c_str(), 1);
  InstallEndSignals();  // the loss asks for the end a signal brings
  std::string error;
  std::unique_ptr<Driver> driver = CreateX11Driver(&error);
  ASSERT_NE(driver, nullptr) << error;
  std::shared_ptr<PixelStore> store = driver->PixelMemory();
  ASSERT_NE(store, nullptr) << "Xvfb has shared memory; the path must really be taken";
  SurfaceDesc desc;
  desc.rect = {10, 10, 40, 30};
  const SurfaceId id = driver->CreateSurface(desc);

  x->Kill();
  Framebuffer fb(store);
  fb.Resize(40, 30, 0x00ff00);
  ASSERT_EQ(fb.pixels.size(), 40u * 30u);
  fb.pixels.data()[0] = 0x123456;
  EXPECT_EQ(fb.pixels.data()[0], 0x123456u);
  EXPECT_EQ(fb.pixels.data()[40 * 30 - 1], 0x00ff00u);
  driver->Present(id, fb, {0, 0, 40, 30});
  EXPECT_TRUE(TakeEndSignal()) << "the loss did not ask for the end";
  driver.reset();
  setenv("DISPLAY", keep.c_str(), 1);
}

TEST_F(X11DriverTest, PresentsAtThePlaceInPmCoordinatesAndOnlyTheChangedRectangle) {
  for (bool shm : {true, false}) {
    SCOPED_TRACE(shm ? "shared memory" : "plain XPutImage");
    if (shm) {
      EXPECT_TRUE(driver_->UsesShm());  // Xvfb has MIT-SHM; the path must really be taken
    }
    if (!shm) {
      setenv("OS2HOST_X11_NOSHM", "1", 1);
      std::string error;
      driver_.reset(static_cast<X11Driver*>(CreateX11Driver(&error).release()));
      unsetenv("OS2HOST_X11_NOSHM");
      ASSERT_FALSE(driver_->UsesShm());
      ASSERT_EQ(driver_->PixelMemory(), nullptr);
    }
    // The window manager's framebuffers, in the memory the driver offers.
    Framebuffer fb(driver_->PixelMemory());
    SurfaceDesc desc;
    desc.rect = {100, 200, 320, 240};  // lower-left at y=200: the top edge is 768-440 = 328 in X
    const SurfaceId id = ShowDrawn(desc, &fb);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(probe_, driver_->WindowOf(id), DefaultRootWindow(probe_), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 328);
    EXPECT_EQ(Screen(100, 328, 320, 240), fb.pixels);

    // Shared, the whole window is a request of a few words. Through the
    // socket, what the server has already is not sent again, and one changed
    // pixel costs about its tile.
    driver_->Sync();
    int64_t before = Written();
    driver_->Sync();
    const int64_t sync_bytes = Written() - before;
    before = Written();
    driver_->Present(id, fb, {0, 0, 320, 240});
    driver_->Sync();
    if (shm)
      EXPECT_LT(Written() - before, sync_bytes + 64);
    else
      EXPECT_EQ(Written() - before, sync_bytes) << "nothing but the sync's own request";
    fb.RowFromBottom(100)[100] ^= 0xffffff;
    EXPECT_TRUE(PumpUntil([&] { return Screen(100, 328, 320, 240) != fb.pixels; })) << "not presented yet";
    before = Written();
    driver_->Present(id, fb, {0, 0, 320, 240});
    driver_->Sync();
    constexpr int kTileBytes = SentTiles::kTileWidth * SentTiles::kTileHeight * 4;
    if (!shm) {
      EXPECT_GT(Written() - before, kTileBytes);
      EXPECT_LT(Written() - before, kTileBytes + 100);
    }
    EXPECT_TRUE(PumpUntil([&] { return Screen(100, 328, 320, 240) == fb.pixels; }));

    // A small rectangle (sent through the socket) and a large one (through
    // shared memory where there is some) change; a pixel away from both
    // changes in the framebuffer too but is not presented and must not show.
    Framebuffer next(driver_->PixelMemory());
    next = fb;
    pixels_of_[id] = &next;
    auto fill = [&](const SurfaceRect& r, uint32_t colour) {
      for (int py = r.y; py < r.y + r.cy; ++py)
        for (int px = r.x; px < r.x + r.cx; ++px) next.RowFromBottom(py)[px] = colour;
    };
    const SurfaceRect small{2, 3, 10, 5}, large{10, 10, 300, 220};
    fill(small, 0x00ff0000);
    fill(large, 0x000000ff);
    next.RowFromBottom(235)[315] = 0x0000ff00;
    driver_->Present(id, next, small);
    driver_->Present(id, next, large);
    Framebuffer want = next;
    want.RowFromBottom(235)[315] = fb.RowFromBottom(235)[315];
    EXPECT_TRUE(PumpUntil([&] { return Screen(100, 328, 320, 240) == want.pixels; }));

    // Covered and uncovered by another client's window: the driver asks
    // for the pixels again, and shows what the framebuffer has now.
    CoverAndUncover(90, 318, 200, 130, 0x123456, 100, 328);
    EXPECT_TRUE(PumpUntil([&] { return Screen(100, 328, 320, 240) == next.pixels; }));
    EXPECT_NE(Last(kExposeKind), nullptr);
    pixels_of_.erase(id);
    driver_->DestroySurface(id);
  }
}

TEST_F(X11DriverTest, AServerOfAnotherPixelLayoutIsSentConvertedPixels) {
  XvfbServer& x = XvfbServer::Get16();
  if (!x.ok()) GTEST_SKIP() << x.why();
  setenv("DISPLAY", x.display().c_str(), 1);
  std::string error;
  driver_.reset(static_cast<X11Driver*>(CreateX11Driver(&error).release()));
  ASSERT_NE(driver_, nullptr) << error;
  XCloseDisplay(probe_);
  probe_ = XOpenDisplay(x.display().c_str());
  ASSERT_NE(probe_, nullptr);
  // The server cannot read our words as they are: no shared framebuffers.
  EXPECT_EQ(driver_->PixelMemory(), nullptr);
  auto as565 = [](const std::vector<uint32_t>& rgb) {
    std::vector<uint32_t> out;
    for (uint32_t p : rgb) out.push_back(((p >> 19) & 0x1f) << 11 | ((p >> 10) & 0x3f) << 5 | ((p >> 3) & 0x1f));
    return out;
  };
  auto pixels = [](const Framebuffer& fb) { return std::vector<uint32_t>(fb.pixels.begin(), fb.pixels.end()); };

  Framebuffer fb;
  SurfaceDesc desc;
  desc.rect = {100, 200, 64, 40};
  const SurfaceId id = ShowDrawn(desc, &fb);
  EXPECT_TRUE(PumpUntil([&] { return Screen(100, 528, 64, 40) == as565(pixels(fb)); }));
  // A rectangle that does not start at the image's edge lands in its place.
  for (int py = 10; py < 20; ++py)
    for (int px = 30; px < 45; ++px) fb.RowFromBottom(py)[px] = 0xF800F8;
  driver_->Present(id, fb, {30, 10, 15, 10});
  EXPECT_TRUE(PumpUntil([&] { return Screen(100, 528, 64, 40) == as565(pixels(fb)); }));
  // Covered and uncovered: presented again, converted again.
  CoverAndUncover(90, 518, 50, 30, 0x1234, 100, 528);
  EXPECT_TRUE(PumpUntil([&] { return Screen(100, 528, 64, 40) == as565(pixels(fb)); }));
  pixels_of_.erase(id);
  driver_->DestroySurface(id);
}

TEST_F(X11DriverTest, OwnMovesAreNotReportedBack) {
  Framebuffer fb;
  SurfaceDesc desc;
  desc.rect = {10, 10, 40, 30};
  const SurfaceId id = ShowDrawn(desc, &fb);
  // Two moves in a row: the server's notice of the first arrives after the
  // second was asked for and must not be taken for somebody moving us.
  driver_->SetSurfaceRect(id, {300, 400, 50, 20});
  driver_->SetSurfaceRect(id, {310, 410, 60, 25});
  Pump(300);
  EXPECT_EQ(Last(Kind::Moved), nullptr);
  XWindowAttributes wa;
  XGetWindowAttributes(probe_, driver_->WindowOf(id), &wa);
  EXPECT_EQ(wa.x, 310);
  EXPECT_EQ(wa.y, 768 - 410 - 25);
  EXPECT_EQ(wa.width, 60);
  EXPECT_EQ(wa.height, 25);

  // Moved and sized by somebody else, as a window manager does: reported,
  // in PM coordinates.
  XMoveResizeWindow(probe_, driver_->WindowOf(id), 200, 300, 70, 40);
  XSync(probe_, False);
  ASSERT_TRUE(PumpUntil([&] { return Last(Kind::Moved) != nullptr; }));
  const InputEvent* m = Last(Kind::Moved);
  EXPECT_EQ(m->surface, id);
  EXPECT_EQ(m->rect.x, 200);
  EXPECT_EQ(m->rect.y, 768 - 300 - 40);
  EXPECT_EQ(m->rect.cx, 70);
  EXPECT_EQ(m->rect.cy, 40);
}

// The server's notice of a restack alone (the monitor raising itself at
// every refresh, another program's window put over it) tells nothing new
// of a window on the root: it costs no request, so no round trip. A window
// in a frame is told its place relative to the frame, so there the server
// is asked; a window manager's synthetic notice carries the screen place.
TEST_F(X11DriverTest, ARestackCostsNoRoundTripAndEveryPlaceStaysRight) {
  Framebuffer fb;
  SurfaceDesc desc;
  desc.rect = {100, 400, 80, 40};
  const SurfaceId id = ShowDrawn(desc, &fb);
  pixels_of_.erase(id);  // an Expose (the frame's remapping) presents nothing: only notices are counted
  const Window w = driver_->WindowOf(id);
  const Window root = DefaultRootWindow(probe_);
  Window other = XCreateSimpleWindow(probe_, root, 600, 10, 20, 20, 0, 0, 0);  // apart from ours
  XMapWindow(probe_, other);
  Window frame = XCreateSimpleWindow(probe_, root, 400, 100, 300, 300, 0, 0, 0);
  Window decoration = XCreateSimpleWindow(probe_, frame, 0, 0, 5, 5, 0, 0, 0);  // apart from ours in it
  XMapWindow(probe_, decoration);
  XMapWindow(probe_, frame);
  XSync(probe_, False);
  Pump(50);
  auto synthetic = [&](int x, int y) {
    XEvent e{};
    e.xconfigure.type = ConfigureNotify;
    e.xconfigure.event = e.xconfigure.window = w;
    e.xconfigure.x = x, e.xconfigure.y = y, e.xconfigure.width = 80, e.xconfigure.height = 40;
    XSendEvent(probe_, w, False, StructureNotifyMask, &e);
  };
  const struct {
    const char* what;
    std::function<void()> act;
    bool asks;     // the driver makes a request to learn its place
    int x, y_top;  // the place reported since, in X coordinates; -1: none
  } kSteps[] = {
      {"lowered on the root", [&] { XLowerWindow(probe_, w); }, false, -1, 0},
      {"raised over another", [&] { XRaiseWindow(probe_, w); }, false, -1, 0},
      {"moved on the root", [&] { XMoveWindow(probe_, w, 120, 300); }, false, 120, 300},
      {"given a border", [&] { XSetWindowBorderWidth(probe_, w, 3); }, false, 123, 303},
      {"restacked with its border", [&] { XLowerWindow(probe_, w); }, false, -1, 0},
      {"framed", [&] { XReparentWindow(probe_, w, frame, 10, 20); }, false, -1, 0},
      {"moved in the frame", [&] { XMoveWindow(probe_, w, 12, 25); }, true, 415, 128},
      {"frame moved, told by the manager", [&] { XMoveWindow(probe_, frame, 500, 150), synthetic(515, 178); },
       false, 515, 178},
      {"frame moved untold, then restacked", [&] { XMoveWindow(probe_, frame, 510, 160), XLowerWindow(probe_, w); },
       true, 525, 188},
      {"back on the root and restacked", [&] { XReparentWindow(probe_, w, root, 40, 50), XLowerWindow(probe_, w); },
       false, 43, 53},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.what);
    events_.clear();
    step.act();
    XSync(probe_, False);  // every notice is on its way to the driver now
    const unsigned long before = driver_->NextSerial();
    Pump(150);
    EXPECT_EQ(driver_->NextSerial() != before, step.asks);
    const InputEvent* m = Last(Kind::Moved);
    if (step.x < 0) {
      EXPECT_EQ(m, nullptr);
      continue;
    }
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->surface, id);
    EXPECT_EQ(m->rect.x, step.x);
    EXPECT_EQ(m->rect.y, 768 - step.y_top - 40);
    EXPECT_EQ(m->rect.cx, 80);
    EXPECT_EQ(m->rect.cy, 40);
  }
  driver_->DestroySurface(id);
  XDestroyWindow(probe_, other);
  XDestroyWindow(probe_, frame);
  XSync(probe_, False);
}

TEST_F(X11DriverTest, MinimizeWithoutAWindowManagerHidesAndRestoreShowsTheSamePixels) {
  Framebuffer fb;
  SurfaceDesc desc;
  desc.rect = {100, 200, 160, 100};
  const SurfaceId id = ShowDrawn(desc, &fb);
  auto map_state = [&] {
    XWindowAttributes wa;
    XGetWindowAttributes(probe_, driver_->WindowOf(id), &wa);
    return wa.map_state;
  };
  driver_->MinimizeSurface(id, true);
  ASSERT_TRUE(PumpUntil([&] { return map_state() == IsUnmapped; }));
  driver_->MinimizeSurface(id, false);
  ASSERT_TRUE(PumpUntil([&] { return map_state() == IsViewable; }));
  EXPECT_TRUE(PumpUntil([&] { return Screen(100, 468, 160, 100) == fb.pixels; }));
  // Our own requests are no news to the window manager core.
  EXPECT_EQ(Last(Kind::Minimized), nullptr);
  EXPECT_EQ(Last(Kind::Restored), nullptr);
}

TEST_F(X11DriverTest, TheWindowSystemsCloseIsACloseRequest) {
  Framebuffer fb;
  SurfaceDesc desc;
  desc.rect = {0, 0, 40, 40};
  const SurfaceId id = ShowDrawn(desc, &fb);
  AskToClose(driver_->WindowOf(id));
  ASSERT_TRUE(PumpUntil([&] { return Last(Kind::CloseRequest) != nullptr; }));
  EXPECT_EQ(Last(Kind::CloseRequest)->surface, id);
}

TEST_F(X11DriverTest, APopupMenuHoldsThePointerWhileItIsUp) {
  Framebuffer fb, menu_fb;
  SurfaceDesc frame;
  frame.rect = {100, 400, 200, 100};
  ShowDrawn(frame, &fb);
  SurfaceDesc menu;
  menu.rect = {120, 300, 80, 90};
  menu.popup = true;
  const SurfaceId popup = ShowDrawn(menu, &menu_fb);
  // A click far from both windows still reaches the menu, so it can close.
  ASSERT_EQ(Run("xdotool mousemove 900 700 click 1").status, 0);
  ASSERT_TRUE(PumpUntil([&] { return Last(Kind::ButtonDown) != nullptr; }));
  const InputEvent* down = Last(Kind::ButtonDown);
  EXPECT_EQ(down->surface, popup);
  EXPECT_EQ(down->screen_x, 900);
  EXPECT_EQ(down->screen_y, 767 - 700);
  // The same point relative to the menu, outside it.
  EXPECT_EQ(down->x, 900 - 120);
  EXPECT_EQ(down->y, (767 - 700) - 300);

  // Once the menu is gone the pointer is free again.
  driver_->ShowSurface(popup, false);
  Pump(100);
  EXPECT_EQ(XGrabPointer(probe_, DefaultRootWindow(probe_), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                         None, None, CurrentTime),
            GrabSuccess);
  XUngrabPointer(probe_, CurrentTime);
}

TEST_F(X11DriverTest, ButtonsArriveInPmCoordinatesWithDoubleClicks) {
  Framebuffer fb;
  SurfaceDesc desc;
  desc.rect = {100, 200, 64, 48};
  const SurfaceId id = ShowDrawn(desc, &fb);
  // X (110, 530) is 10 right of the left edge, 10 below the top edge (520).
  ASSERT_EQ(Run("xdotool mousemove 110 530 click 1 sleep 0.1 click 3 sleep 0.1 click 2").status, 0);
  ASSERT_TRUE(PumpUntil([&] { return Of(Kind::ButtonUp).size() == 3; }));
  const std::vector<InputEvent> downs = Of(Kind::ButtonDown);
  ASSERT_EQ(downs.size(), 3u);
  const int want_buttons[] = {1, 2, 3};  // left, right, middle
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(downs[i].surface, id);
    EXPECT_EQ(downs[i].button, want_buttons[i]);
    EXPECT_EQ(downs[i].x, 10);
    EXPECT_EQ(downs[i].y, 48 - 1 - 10);
    EXPECT_EQ(downs[i].screen_x, 110);
    EXPECT_EQ(downs[i].screen_y, 767 - 530);
    EXPECT_FALSE(downs[i].dbl);
  }
  int px = 0, py = 0;
  driver_->PointerPosition(&px, &py);
  EXPECT_EQ(px, 110);
  EXPECT_EQ(py, 767 - 530);

  events_.clear();
  ASSERT_EQ(Run("xdotool click --repeat 2 --delay 60 1").status, 0);
  ASSERT_TRUE(PumpUntil([&] { return Of(Kind::ButtonUp).size() == 2; }));
  ASSERT_EQ(Of(Kind::ButtonDown).size(), 2u);
  EXPECT_FALSE(Of(Kind::ButtonDown)[0].dbl);
  EXPECT_TRUE(Of(Kind::ButtonDown)[1].dbl);

  events_.clear();
  ASSERT_EQ(Run("xdotool mousemove 120 540").status, 0);
  ASSERT_TRUE(PumpUntil([&] { return Last(Kind::Motion) && Last(Kind::Motion)->x == 20; }));
  EXPECT_EQ(Last(Kind::Motion)->y, 48 - 1 - 20);
}

TEST_F(X11DriverTest, AtScaleTwoTheProgramSeesHalfTheScreenAndEveryPixelIsDoubled) {
  setenv("OS2HOST_SCALE", "2", 1);
  setenv("OS2HOST_SCREENS", "512x768+0+0,512x768+512+0", 1);
  std::string error;
  driver_.reset(static_cast<X11Driver*>(CreateX11Driver(&error).release()));
  unsetenv("OS2HOST_SCALE");
  unsetenv("OS2HOST_SCREENS");
  ASSERT_NE(driver_, nullptr) << error;
  EXPECT_EQ(driver_->ScreenWidth(), 512);
  EXPECT_EQ(driver_->ScreenHeight(), 384);
  const std::vector<SurfaceRect> screens = driver_->Screens();
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[1].x, 256);
  EXPECT_EQ(screens[1].y, 0);
  EXPECT_EQ(screens[1].cx, 256);
  EXPECT_EQ(screens[1].cy, 384);

  // The program's (50, 100) is the server's (100, 2 * (384 - 100 - 60)).
  Framebuffer fb;
  SurfaceDesc desc;
  desc.rect = {50, 100, 80, 60};
  const SurfaceId id = ShowDrawn(desc, &fb);
  const Window w = driver_->WindowOf(id);
  XWindowAttributes wa;
  XGetWindowAttributes(probe_, w, &wa);
  EXPECT_EQ(wa.x, 100);
  EXPECT_EQ(wa.y, 448);
  EXPECT_EQ(wa.width, 160);
  EXPECT_EQ(wa.height, 120);
  auto doubled = [](const Framebuffer& f) {
    std::vector<uint32_t> out;
    for (int y = 0; y < f.height * 2; ++y)
      for (int x = 0; x < f.width * 2; ++x) out.push_back(f.pixels[static_cast<size_t>(y / 2) * f.width + x / 2]);
    return out;
  };
  EXPECT_EQ(Screen(100, 448, 160, 120), doubled(fb));
  Framebuffer next = fb;
  for (int py = 3; py < 8; ++py)
    for (int px = 2; px < 12; ++px) next.RowFromBottom(py)[px] = 0x00ff0000;
  next.RowFromBottom(50)[70] = 0x0000ff00;  // changed but not presented: must not show
  driver_->Present(id, next, {2, 3, 10, 5});
  Framebuffer want = next;
  want.RowFromBottom(50)[70] = fb.RowFromBottom(50)[70];
  EXPECT_TRUE(PumpUntil([&] { return Screen(100, 448, 160, 120) == doubled(want); }));

  // A press on the server's (121, 459) is on the program's pixel (10, 5)
  // from the top.
  ASSERT_EQ(Run("xdotool mousemove 121 459 click 1").status, 0);
  ASSERT_TRUE(PumpUntil([&] { return Last(Kind::ButtonUp) != nullptr; }));
  const InputEvent* down = Last(Kind::ButtonDown);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->x, 10);
  EXPECT_EQ(down->y, 60 - 1 - 5);
  EXPECT_EQ(down->screen_x, 60);
  EXPECT_EQ(down->screen_y, 383 - 229);
  int px = 0, py = 0;
  driver_->PointerPosition(&px, &py);
  EXPECT_EQ(px, 60);
  EXPECT_EQ(py, 383 - 229);

  // Moved by somebody else to an odd size: told in the program's pixels,
  // the size rounded up so that every pixel of the window is drawn.
  XMoveResizeWindow(probe_, w, 200, 300, 70, 41);
  XSync(probe_, False);
  ASSERT_TRUE(PumpUntil([&] { return Last(Kind::Moved) != nullptr; }));
  const InputEvent* m = Last(Kind::Moved);
  EXPECT_EQ(m->rect.x, 100);
  EXPECT_EQ(m->rect.cx, 35);
  EXPECT_EQ(m->rect.cy, 21);
  EXPECT_EQ(m->rect.y, 384 - 150 - 21);

  // Placed by the program: twice its pixels; the size hints say the same.
  driver_->SetSurfaceRect(id, {10, 20, 30, 40});
  driver_->Sync();
  XGetWindowAttributes(probe_, w, &wa);
  EXPECT_EQ(wa.x, 20);
  EXPECT_EQ(wa.y, 2 * (384 - 20 - 40));
  EXPECT_EQ(wa.width, 60);
  EXPECT_EQ(wa.height, 80);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(probe_, w, &hints, &supplied));
  EXPECT_EQ(hints.width, 60);
  EXPECT_EQ(hints.height, 80);
  EXPECT_EQ(hints.y, 2 * (384 - 20 - 40));
  EXPECT_EQ(hints.width_inc, 2);
  driver_->DestroySurface(id);
}

TEST_F(X11DriverTest, KeysArriveAsVirtualKeysAndCharacters) {
  Framebuffer fb;
  SurfaceDesc desc;
  desc.rect = {100, 200, 64, 48};
  const SurfaceId id = ShowDrawn(desc, &fb);
  driver_->ActivateSurface(id);
  ASSERT_TRUE(PumpUntil([&] { return Last(kFocusInKind) != nullptr; }));
  // Keys for two characters outside the US layout, for good: xdotool would
  // otherwise map a spare key for each and take it back at once, sooner
  // than any client can look the key up.
  KeySym extra[] = {0x6d6 /* Cyrillic_zhe */, 0xe9 /* eacute */};
  XChangeKeyboardMapping(probe_, 250, 1, extra, 2);
  XSync(probe_, False);
  Pump(100);
  struct Case {
    const char* xdotool;
    uint16_t vk;
    uint32_t ch;
    uint16_t flags;  // without KC_SCANCODE
  } cases[] = {
      {"key a", 0, 'a', KC_CHAR},
      {"key shift+a", 0, 'A', KC_CHAR | KC_SHIFT},
      {"key ctrl+c", 0, 'c', KC_CHAR | KC_CTRL},
      {"key F5", VK_F5, 0, KC_VIRTUALKEY},
      {"key Return", VK_NEWLINE, '\r', KC_VIRTUALKEY | KC_CHAR},
      {"key Delete", VK_DELETE, 0, KC_VIRTUALKEY},
      {"key shift+Tab", VK_BACKTAB, '\t', KC_VIRTUALKEY | KC_CHAR | KC_SHIFT},
      {"type \xd0\xb6", 0, 0x436, KC_CHAR},  // not Latin-1: through the input method
      {"type \xc3\xa9", 0, 0xe9, KC_CHAR},
  };
  for (const Case& c : cases) {
    events_.clear();
    ASSERT_EQ(Run(std::string("xdotool ") + c.xdotool).status, 0) << c.xdotool;
    auto typed = [&]() -> const InputEvent* {
      for (const InputEvent& e : events_)
        if (e.kind == Kind::Key && e.vk != VK_SHIFT && e.vk != VK_CTRL) return &e;
      return nullptr;
    };
    ASSERT_TRUE(PumpUntil([&] { return typed() && Last(Kind::KeyUp); })) << c.xdotool;
    const InputEvent* k = typed();
    EXPECT_EQ(k->surface, id) << c.xdotool;
    EXPECT_EQ(k->vk, c.vk) << c.xdotool;
    EXPECT_EQ(k->ch, c.ch) << c.xdotool;
    EXPECT_EQ(k->key_flags, c.flags | KC_SCANCODE) << c.xdotool;
  }
}

TEST_F(X11DriverTest, RaisingWithoutActivationLeavesTheFocusWhereItIs) {
  // Another program's window has the focus, as when the user types there.
  Window other = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 500, 100, 200, 200, 0, 0, 0xffffff);
  XSelectInput(probe_, other, ExposureMask);
  XMapWindow(probe_, other);
  XEvent e;
  XWindowEvent(probe_, other, ExposureMask, &e);
  XSetInputFocus(probe_, other, RevertToPointerRoot, CurrentTime);
  XSync(probe_, False);

  Framebuffer fb;
  SurfaceDesc desc;
  desc.rect = {520, 500, 80, 40};
  const SurfaceId id = ShowDrawn(desc, &fb);
  auto focus = [&] {
    Window w;
    int revert;
    XGetInputFocus(probe_, &w, &revert);
    return w;
  };
  driver_->RaiseSurface(id, false);
  Pump(200);
  EXPECT_EQ(focus(), other);
  EXPECT_EQ(Last(kFocusInKind), nullptr);

  driver_->RaiseSurface(id, true);
  ASSERT_TRUE(PumpUntil([&] { return focus() == driver_->WindowOf(id); }));
  ASSERT_TRUE(PumpUntil([&] { return Last(kFocusInKind) != nullptr; }));

  // Deactivation hands the focus back to whoever had it.
  driver_->ActivateSurface(0);
  ASSERT_TRUE(PumpUntil([&] { return focus() == other; }));
  EXPECT_TRUE(PumpUntil([&] { return Last(kFocusOutKind) != nullptr; }));
  XDestroyWindow(probe_, other);
}

// The monitor raises itself at every refresh. A raise goes out only when it
// may change the screen: the window is covered, or a request of ours since
// its last raise may have put another of our windows over it (the server
// reports what that did only later).
TEST_F(X11DriverTest, ARaiseGoesOutOnlyWhenSomethingMayCoverTheWindow) {
  Framebuffer fa, fb;
  SurfaceDesc desc;
  desc.rect = {100, 400, 120, 60};
  const SurfaceId a = ShowDrawn(desc, &fa);
  desc.rect = {150, 420, 120, 60};  // over a part of a
  const SurfaceId b = ShowDrawn(desc, &fb);
  const Window wa = driver_->WindowOf(a);
  auto sends = [&](SurfaceId id) {
    const unsigned long before = driver_->NextSerial();
    driver_->RaiseSurface(id, false);
    return driver_->NextSerial() != before;
  };
  // Which of `candidates` the server has highest, once it did all we asked.
  auto highest = [&](std::vector<Window> candidates) {
    driver_->Sync();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    XQueryTree(probe_, DefaultRootWindow(probe_), &root, &parent, &children, &n);
    Window top = 0;
    for (unsigned int i = 0; i < n; ++i)
      if (std::find(candidates.begin(), candidates.end(), children[i]) != candidates.end()) top = children[i];
    if (children) XFree(children);
    return top;
  };

  // Shown last, b lies over a: a's raise goes out, and once the server has
  // said that nothing covers a, its raises stop.
  EXPECT_TRUE(sends(a));
  ASSERT_TRUE(PumpUntil([&] { return !sends(a); }));
  EXPECT_FALSE(sends(a));
  EXPECT_EQ(highest({wa, driver_->WindowOf(b)}), wa);

  // Knowledge spoilt by a request of ours: b brought over a in the same turn
  // as a's raise, before the server could say so.
  const struct {
    const char* what;
    std::function<void()> change;
  } kChanges[] = {
      {"b raised", [&] { driver_->RaiseSurface(b, false); }},
      {"b raised and activated", [&] { driver_->RaiseSurface(b, true); }},
      {"b hidden and shown", [&] { driver_->ShowSurface(b, false), driver_->ShowSurface(b, true); }},
      {"b minimized and restored", [&] { driver_->MinimizeSurface(b, true), driver_->MinimizeSurface(b, false); }},
      {"b moved", [&] { driver_->SetSurfaceRect(b, {140, 410, 120, 60}); }},
  };
  for (const auto& c : kChanges) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(PumpUntil([&] { return !sends(a); }));
    c.change();
    EXPECT_TRUE(sends(a));
    EXPECT_EQ(highest({wa, driver_->WindowOf(b)}), wa);
  }
  // And in the turn after, with the server's word on b in between.
  ASSERT_TRUE(PumpUntil([&] { return !sends(a); }));
  driver_->RaiseSurface(b, false);
  Pump(100);
  EXPECT_TRUE(sends(a));

  // Another program's window over a: a's next raise goes out, once the
  // server has said so, and brings a back over it.
  ASSERT_TRUE(PumpUntil([&] { return !sends(a); }));
  Window cover = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 90, 768 - 400 - 70, 60, 40, 0, 0, 0xff0000);
  XSetWindowAttributes attr;
  attr.override_redirect = True;
  XChangeWindowAttributes(probe_, cover, CWOverrideRedirect, &attr);
  XMapRaised(probe_, cover);
  XSync(probe_, False);
  EXPECT_TRUE(PumpUntil([&] { return sends(a); }));
  EXPECT_EQ(highest({wa, cover}), wa);
  EXPECT_TRUE(PumpUntil([&] { return !sends(a); }));
  XDestroyWindow(probe_, cover);
  XSync(probe_, False);

  // Under a compositing manager the server calls every window uncovered:
  // every raise goes out while one runs.
  const Atom cm = XInternAtom(probe_, "_NET_WM_CM_S0", False);
  Window manager = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(probe_, cm, manager, CurrentTime);
  XSync(probe_, False);
  EXPECT_TRUE(PumpUntil([&] { return sends(a); }));
  EXPECT_TRUE(sends(a));
  EXPECT_TRUE(sends(a));
  XDestroyWindow(probe_, manager);  // the manager gone, its selection with it
  XSync(probe_, False);
  EXPECT_TRUE(PumpUntil([&] { return !sends(a); }));
}

// A click-to-focus window manager holds the user's press, focuses the
// window and only then lets the press through, at once or a while later.
// The window must hear of the press first, or it takes the focus for one
// that nobody clicked for. A focus without a click, or one whose press the
// window manager keeps for itself, is news as it always was.
TEST_F(X11DriverTest, AFocusThatComesWithAClickIsToldAfterThePress) {
  Framebuffer fb;
  SurfaceDesc desc;
  desc.rect = {300, 300, 80, 40};
  const SurfaceId id = ShowDrawn(desc, &fb);
  const Window w = driver_->WindowOf(id);
  auto first = [&](Kind kind) {
    for (size_t i = 0; i < events_.size(); ++i)
      if (events_[i].kind == kind) return static_cast<int>(i);
    return -1;
  };
  auto unfocus = [&] {
    XSetInputFocus(probe_, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(probe_, False);
    ASSERT_TRUE(PumpUntil([&] { return Last(kFocusOutKind) != nullptr; }));
    events_.clear();
  };

  XSetInputFocus(probe_, w, RevertToPointerRoot, CurrentTime);
  XSync(probe_, False);
  ASSERT_TRUE(PumpUntil([&] { return Last(kFocusInKind) != nullptr; }));
  EXPECT_EQ(Last(kFocusInKind)->surface, id);
  EXPECT_EQ(Last(Kind::ButtonDown), nullptr);

  // The probe plays the window manager.
  XGrabButton(probe_, Button1, AnyModifier, w, False, ButtonPressMask, GrabModeSync, GrabModeAsync, None, None);
  XSync(probe_, False);
  enum class Then { ReplayAtOnce, ReplayLater, KeepThePress };
  for (Then then : {Then::ReplayAtOnce, Then::ReplayLater, Then::KeepThePress}) {
    SCOPED_TRACE(then == Then::ReplayAtOnce  ? "the press let through with the focus"
                 : then == Then::ReplayLater ? "the press let through after the focus was read"
                                             : "the press kept by the window manager");
    unfocus();
    // X (310, 438) is inside: the top edge is at 768 - 340 = 428.
    ASSERT_EQ(Run("xdotool mousemove 310 438 click 1").status, 0);
    XEvent press;
    const int64_t end = NowMs() + 5000;
    while (!XCheckMaskEvent(probe_, ButtonPressMask, &press)) {
      ASSERT_LT(NowMs(), end) << "the window manager's grab saw no press";
      usleep(10000);
    }
    events_.clear();
    XSetInputFocus(probe_, w, RevertToPointerRoot, press.xbutton.time);
    if (then != Then::ReplayAtOnce) {
      XSync(probe_, False);
      Pump(100);  // the driver reads the focus on its own
    }
    XAllowEvents(probe_, then == Then::KeepThePress ? AsyncPointer : ReplayPointer, press.xbutton.time);
    XSync(probe_, False);
    if (then == Then::KeepThePress) {
      ASSERT_TRUE(PumpUntil([&] { return Last(kFocusInKind) != nullptr; }));
      EXPECT_EQ(Last(Kind::ButtonDown), nullptr);
      continue;
    }
    ASSERT_TRUE(PumpUntil([&] { return Last(Kind::ButtonUp) && Last(kFocusInKind); }));
    EXPECT_EQ(Last(kFocusInKind)->surface, id);
    ASSERT_GE(first(Kind::ButtonDown), 0);
    EXPECT_LT(first(Kind::ButtonDown), first(kFocusInKind));
    EXPECT_LT(first(kFocusInKind), first(Kind::ButtonUp));
  }
  XUngrabButton(probe_, Button1, AnyModifier, w);
  XSync(probe_, False);
}

TEST_F(X11DriverTest, TaskBarEntriesAndPopups) {
  const Atom skip = XInternAtom(probe_, "_NET_WM_STATE_SKIP_TASKBAR", False);
  SurfaceDesc frame;
  frame.rect = {0, 0, 50, 20};
  frame.in_task_bar = true;
  frame.title = "Tarnvik \xd0\xb6";
  const SurfaceId listed = driver_->CreateSurface(frame);
  frame.in_task_bar = false;
  frame.title = "Log";
  const SurfaceId unlisted = driver_->CreateSurface(frame);
  SurfaceDesc menu;
  menu.rect = {10, 10, 30, 30};
  menu.popup = true;
  const SurfaceId popup = driver_->CreateSurface(menu);
  // Our requests first, then the probe's: the probe must read what the
  // server already did.
  driver_->Sync();
  XSync(probe_, False);
  Pump(50);

  auto skips = [&](SurfaceId id) {
    for (Atom a : AtomList(driver_->WindowOf(id), "_NET_WM_STATE"))
      if (a == skip) return true;
    return false;
  };
  EXPECT_FALSE(skips(listed));
  EXPECT_TRUE(skips(unlisted));
  driver_->SetSurfaceInTaskBar(unlisted, true);
  driver_->Sync();
  XSync(probe_, False);
  EXPECT_FALSE(skips(unlisted));

  char* name = nullptr;
  Atom type;
  int format;
  unsigned long n, after;
  XGetWindowProperty(probe_, driver_->WindowOf(listed), XInternAtom(probe_, "_NET_WM_NAME", False), 0, 64, False,
                     XInternAtom(probe_, "UTF8_STRING", False), &type, &format, &n, &after,
                     reinterpret_cast<unsigned char**>(&name));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name, n), "Tarnvik \xd0\xb6");
  XFree(name);

  XWindowAttributes wa;
  XGetWindowAttributes(probe_, driver_->WindowOf(popup), &wa);
  EXPECT_TRUE(wa.override_redirect);
  XGetWindowAttributes(probe_, driver_->WindowOf(listed), &wa);
  EXPECT_FALSE(wa.override_redirect);
  EXPECT_TRUE(HasProperty(driver_->WindowOf(listed), "_MOTIF_WM_HINTS"));
}

// The wheel's notches come as buttons 4 to 7 and leave as wheel events, not
// as clicks.
TEST_F(X11DriverTest, WheelNotchesArriveAsWheelEvents) {
  Framebuffer fb;
  SurfaceDesc desc;
  desc.rect = {100, 200, 64, 48};
  const SurfaceId id = ShowDrawn(desc, &fb);
  ASSERT_EQ(Run("xdotool mousemove 110 530 click 5 click 5 click 4 click 7").status, 0);
  ASSERT_TRUE(PumpUntil([&] { return Of(Kind::Wheel).size() == 4; }));
  const std::vector<InputEvent> w = Of(Kind::Wheel);
  EXPECT_EQ(w[0].surface, id);
  EXPECT_EQ(w[0].x, 10);
  EXPECT_EQ(w[0].y, 48 - 1 - 10);
  const int dy[] = {1, 1, -1, 0}, dx[] = {0, 0, 0, 1};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(w[i].dy, dy[i]) << i;
    EXPECT_EQ(w[i].dx, dx[i]) << i;
  }
  EXPECT_TRUE(Of(Kind::ButtonDown).empty());
}

// The main window asks to be on every workspace: the old sticky state and
// the workspace number "all", both before it is mapped.
TEST_F(X11DriverTest, TheMainWindowIsOnEveryWorkspace) {
  SurfaceDesc desc;
  desc.rect = {0, 0, 50, 20};
  desc.in_task_bar = true;
  const SurfaceId id = driver_->CreateSurface(desc);
  driver_->SetSurfaceOnAllWorkspaces(id, true);
  // Our requests first, then the probe's: the probe must read what the
  // server already did.
  driver_->Sync();
  XSync(probe_, False);
  const Atom sticky = XInternAtom(probe_, "_NET_WM_STATE_STICKY", False);
  const std::vector<Atom> state = AtomList(driver_->WindowOf(id), "_NET_WM_STATE");
  EXPECT_NE(std::find(state.begin(), state.end(), sticky), state.end());
  unsigned char* data = nullptr;
  Atom type;
  int format;
  unsigned long n, after;
  XGetWindowProperty(probe_, driver_->WindowOf(id), XInternAtom(probe_, "_NET_WM_DESKTOP", False), 0, 1, False,
                     XA_CARDINAL, &type, &format, &n, &after, &data);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(*reinterpret_cast<unsigned long*>(data) & 0xFFFFFFFFul, 0xFFFFFFFFul);
  XFree(data);
}

// A modal dialog is marked as belonging to the window it disables, and no
// longer once it ends.
TEST_F(X11DriverTest, AModalDialogIsTransientForItsOwner) {
  SurfaceDesc desc;
  desc.rect = {0, 0, 50, 20};
  const SurfaceId owner = driver_->CreateSurface(desc);
  const SurfaceId dialog = driver_->CreateSurface(desc);
  Window for_window = None;
  // The server takes the driver's requests and the probe's in no set
  // order: the driver's are done before the probe looks.
  driver_->SetSurfaceOwner(dialog, owner);
  driver_->Sync();
  ASSERT_TRUE(XGetTransientForHint(probe_, driver_->WindowOf(dialog), &for_window));
  EXPECT_EQ(for_window, driver_->WindowOf(owner));
  driver_->SetSurfaceOwner(dialog, 0);
  driver_->Sync();
  EXPECT_FALSE(HasProperty(driver_->WindowOf(dialog), "WM_TRANSIENT_FOR"));
}

TEST_F(X11DriverTest, OtherProgramsPasteWhatWeCopied) {
  const std::string text = "Swap size  : 20.480 KB \xd0\xb6 \xc3\xa9";
  (void)driver_->SetClipboardText(text);
  EXPECT_EQ(Run("xclip -o -selection clipboard").out, text);
  EXPECT_EQ(Run("xclip -o -selection clipboard -t STRING").out, "Swap size  : 20.480 KB ? \xe9");
  const std::string targets = Run("xclip -o -selection clipboard -t TARGETS").out;
  // xclip lists one target a line; each is looked for as a line of its own
  // ("UTF8_STRING" holds "STRING" as a part).
  std::vector<std::string> offered;
  std::istringstream lines(targets);
  for (std::string t; std::getline(lines, t);) offered.push_back(t);
  for (const char* want : {"UTF8_STRING", "STRING", "TARGETS"})
    EXPECT_NE(std::find(offered.begin(), offered.end(), want), offered.end()) << want << " in " << targets;

  // Larger than one request: handed over in pieces.
  std::string big;
  for (int i = 0; i < 3000; ++i) big += "line " + std::to_string(i) + "\n";
  driver_->SetMaxPropertyBytes(1000);
  (void)driver_->SetClipboardText(big);
  EXPECT_EQ(Run("xclip -o -selection clipboard").out, big);
}

TEST_F(X11DriverTest, PastesWhatOtherProgramsCopied) {
  (void)driver_->SetClipboardText("ours");
  const Atom clipboard = XInternAtom(probe_, "CLIPBOARD", False);
  ASSERT_EQ(XGetSelectionOwner(probe_, clipboard), driver_->ClipboardWindow());
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"small", "pasted \xd0\xb6"},
      {"large enough to come in pieces", std::string(3000000, 'x')},
  };
  for (const Case& c : cases) {
    // xclip takes the clipboard (from us, then from the previous xclip) and
    // stays to serve it until it loses it.
    char path[] = "/tmp/x11_test_paste_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, c.text.data(), c.text.size()), static_cast<ssize_t>(c.text.size()));
    close(fd);
    const pid_t xclip = fork();
    if (xclip == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0), dup2(null, 1), dup2(null, 2);
      execlp("xclip", "xclip", "-i", "-selection", "clipboard", "-quiet", path, static_cast<char*>(nullptr));
      _exit(127);
    }
    std::string got;
    EXPECT_TRUE(PumpUntil([&] { return driver_->GetClipboardText(&got) && got == c.text; }))
        << c.what << ": got " << got.size() << " bytes";
    kill(xclip, SIGTERM);
    waitpid(xclip, nullptr, 0);
    unlink(path);
  }
}

TEST_F(X11DriverTest, IdleWaitEndsWithoutAnEvent) {
  Framebuffer fb;
  SurfaceDesc desc;
  desc.rect = {0, 0, 20, 20};
  ShowDrawn(desc, &fb);
  InputEvent ev;
  while (driver_->WaitEvent(&ev, 0)) {
  }
  EXPECT_FALSE(driver_->WaitEvent(&ev, 100));
}

// An event that reached us while the program was busy ends the next wait
// at once, whatever the program did meanwhile: the connection may show it
// as readable still, or the event may already have been taken in while a
// request was written or an answer awaited, and no longer show at all. A
// program whose timers are always due only ever looks without waiting, and
// must see it as well.
TEST_F(X11DriverTest, AnEventThatCameWhileTheProgramWasBusyIsNotLeftWaiting) {
  Framebuffer fb;
  SurfaceDesc desc;
  desc.rect = {0, 0, 30, 30};
  const SurfaceId id = ShowDrawn(desc, &fb);
  const Window w = driver_->WindowOf(id);
  struct Case {
    const char* busy;
    std::function<void()> meanwhile;
    bool waits;  // the program waits next, or only looks
  };
  const Case cases[] = {
      {"nothing", [] {}, true},
      {"a request queued, written by the wait", [&] { driver_->RaiseSurface(id, false); }, true},
      {"a round trip", [&] { driver_->Sync(); }, true},
      {"nothing, and timers always due", [] {}, false},
      {"a request queued, and timers always due", [&] { driver_->RaiseSurface(id, false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.busy);
    InputEvent ev;
    while (driver_->WaitEvent(&ev, 0)) {
    }
    // A wait that ends at its deadline: the connection was silent.
    ASSERT_FALSE(driver_->WaitEvent(&ev, 30));
    AskToClose(w);
    usleep(50 * 1000);  // in our socket by now
    c.meanwhile();
    bool got = false;
    if (c.waits) {
      got = driver_->WaitEvent(&ev, 3000);
    } else {
      // The queue looks before every timer it takes; a few timers later
      // the event must have come out.
      for (int i = 0; i < 3 && !got; ++i) got = driver_->PollInput(&ev);
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(ev.kind, Kind::CloseRequest);
    EXPECT_EQ(ev.surface, id);
  }
}

}  // namespace
}  // namespace os2host::x11
