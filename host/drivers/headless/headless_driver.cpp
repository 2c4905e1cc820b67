#include "host/drivers/headless/headless_driver.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/doscalls/beep.h"
#include "host/doscalls/clock.h"
#include "host/drivers/signals/end_signals.h"
#include "host/pmgpi/engine.h"

namespace os2host {

using headless::ScriptCommand;

namespace {

// The transcript named is the null device (OS2HOST_TRANSCRIPT=/dev/null).
// Standard output sent there is not asked about: what a run writes must not
// depend on where its output goes.
bool IsDevNull(std::FILE* out) {
  struct stat st, null;
  return out && ::fstat(::fileno(out), &st) == 0 && ::stat("/dev/null", &null) == 0 && S_ISCHR(st.st_mode) &&
         st.st_rdev == null.st_rdev;
}

int64_t RealMonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void EndProcess(int status) {
  std::fflush(nullptr);
  _exit(status);
}

bool ParseScreenSize(const std::string& text, int* w, int* h) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  uint64_t a, b;
  if (!headless::ParseUnsigned(text.substr(0, x), &a) || !headless::ParseUnsigned(text.substr(x + 1), &b))
    return false;
  if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
  *w = static_cast<int>(a);
  *h = static_cast<int>(b);
  return true;
}

}  // namespace

// The virtual clock as the host's clock, so that timers, WinGetCurrentTime
// and the program's dates all read script time.
struct HeadlessDriver::ClockHook : ClockSource {
  explicit ClockHook(headless::VirtualClock* c) : clock(c) {}
  int64_t WallMs() override { return clock->WallMs(); }
  int64_t MonotonicMs() override { return clock->MonotonicMs(); }
  void LocalTime(int64_t wall_ms, struct tm* out) override { headless::VirtualClock::LocalTime(wall_ms, out); }
  // Script time does not pass while the program sleeps; it jumps.
  void SleepMs(int64_t ms) override { clock->Advance(ms); }
  headless::VirtualClock* clock;
};

bool HeadlessOptionsFromEnvironment(HeadlessOptions* options, std::string* error) {
  if (const char* script = std::getenv("OS2HOST_SCRIPT"); script && *script) {
    options->scripted = true;
    options->script_path = script;
  }
  if (const char* transcript = std::getenv("OS2HOST_TRANSCRIPT"); transcript && *transcript)
    options->transcript_path = transcript;
  if (const char* screen = std::getenv("OS2HOST_SCREEN"); screen && *screen) {
    if (!ParseScreenSize(screen, &options->screen_width, &options->screen_height)) {
      *error = std::string("OS2HOST_SCREEN must be WIDTHxHEIGHT (64 to 16384), not ") + screen;
      return false;
    }
  }
  if (const char* watchdog = std::getenv("OS2HOST_WATCHDOG_MS"); watchdog && *watchdog) {
    uint64_t ms;
    if (!headless::ParseUnsigned(watchdog, &ms)) {
      *error = std::string("OS2HOST_WATCHDOG_MS must be a number of milliseconds, not ") + watchdog;
      return false;
    }
    options->watchdog_ms = static_cast<int64_t>(ms);
  }
  return true;
}

std::unique_ptr<HeadlessDriver> HeadlessDriver::Create(HeadlessOptions options, std::string* error) {
  if (options.scripted && options.script_text.empty() && !options.script_path.empty()) {
    std::ifstream in(options.script_path, std::ios::binary);
    if (!in) {
      *error = "cannot read the script " + options.script_path;
      return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    options.script_text = text.str();
  }
  if (options.base_dir.empty()) {
    const size_t slash = options.script_path.rfind('/');
    if (slash != std::string::npos)
      options.base_dir = options.script_path.substr(0, slash == 0 ? 1 : slash);
  }
  std::FILE* out = stdout;
  bool owned = false;
  if (!options.transcript_path.empty()) {
    out = std::fopen(options.transcript_path.c_str(), "w");
    if (!out) {
      *error = "cannot write the transcript " + options.transcript_path;
      return nullptr;
    }
    owned = true;
  }
  if (!options.exit) options.exit = EndProcess;

  std::unique_ptr<HeadlessDriver> d(new HeadlessDriver(std::move(options)));
  d->transcript_ = std::make_unique<headless::Transcript>(out, owned);
  d->transcript_discarded_ = owned && IsDevNull(out);
  if (d->options_.scripted) {
    headless::ScriptError bad;
    if (!headless::ParseScript(d->options_.script_text, &d->commands_, &bad)) {
      d->Fail(bad.line, bad.reason);
      return d;
    }
    if (d->options_.install_hooks) SetClockSource(d->clock_hook_.get());
    d->StartWatchdog();
  }
  if (d->options_.install_hooks) {
    HeadlessDriver* self = d.get();
    SetBeepHandler([self](uint32_t hz, uint32_t ms) { return self->Beep(hz, ms); });
  }
  return d;
}

HeadlessDriver::HeadlessDriver(HeadlessOptions options)
    : options_(std::move(options)),
      clock_hook_(std::make_unique<ClockHook>(&clock_)),
      real_start_ms_(RealMonotonicMs()) {}

HeadlessDriver::~HeadlessDriver() {
  stop_watchdog_ = true;
  watchdog_cv_.notify_all();
  if (watchdog_.joinable()) watchdog_.join();
  if (options_.install_hooks) {
    if (options_.scripted) SetClockSource(nullptr);
    SetBeepHandler({});
  }
}

int64_t HeadlessDriver::NowMs() const {
  return options_.scripted ? clock_.MonotonicMs() : RealMonotonicMs() - real_start_ms_;
}

void HeadlessDriver::Line(const std::string& event) {
  std::lock_guard<std::mutex> lock(transcript_mutex_);
  if (transcript_) transcript_->Write(NowMs(), event);
}

void HeadlessDriver::Finish(int status) {
  if (finished_.exchange(true)) return;  // the watchdog may have ended the run
  final_status_ = status;
  options_.exit(status);
}

void HeadlessDriver::Fail(int line, const std::string& reason) {
  Line("error " + std::to_string(line) + ": " + reason);
  Finish(3);
}

// A program that never goes idle again would hang a test run for good; the
// watchdog turns that into an error line and status 3.
void HeadlessDriver::StartWatchdog() {
  if (options_.watchdog_ms <= 0) return;
  watchdog_ = std::thread([this] {
    uint64_t seen = progress_.load();
    int64_t since = RealMonotonicMs();
    std::unique_lock<std::mutex> lock(watchdog_mutex_);
    while (!stop_watchdog_) {
      watchdog_cv_.wait_for(lock, std::chrono::milliseconds(50));
      if (stop_watchdog_ || finished_) return;
      const uint64_t now_seen = progress_.load();
      const int64_t now = RealMonotonicMs();
      if (now_seen != seen) {
        seen = now_seen;
        since = now;
        continue;
      }
      if (now - since >= options_.watchdog_ms) {
        if (finished_.exchange(true)) return;
        final_status_ = 3;
        const int line = current_line_.load() ? current_line_.load() : 1;
        {
          std::lock_guard<std::mutex> tl(transcript_mutex_);
          if (transcript_)
            transcript_->Write(NowMs(), "error " + std::to_string(line) + ": no progress for " +
                                            std::to_string(options_.watchdog_ms) +
                                            " ms of real time (the program does not go idle)");
        }
        options_.exit(3);
        return;
      }
    }
  });
}

// ---- Surfaces ---------------------------------------------------------------

SurfaceId HeadlessDriver::CreateSurface(const SurfaceDesc& desc) {
  const SurfaceId id = next_surface_++;
  Surface s;
  s.desc = desc;
  surfaces_[id] = std::move(s);
  z_order_.push_back(id);
  return id;
}

void HeadlessDriver::DestroySurface(SurfaceId id) {
  surfaces_.erase(id);
  z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), id), z_order_.end());
}

void HeadlessDriver::SetSurfaceRect(SurfaceId id, const SurfaceRect& rect) {
  if (auto it = surfaces_.find(id); it != surfaces_.end()) it->second.desc.rect = rect;
}

void HeadlessDriver::ShowSurface(SurfaceId id, bool visible) {
  if (auto it = surfaces_.find(id); it != surfaces_.end()) it->second.visible = visible;
}

void HeadlessDriver::RaiseSurface(SurfaceId id, bool /*activate*/) {
  if (surfaces_.find(id) == surfaces_.end()) return;
  z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), id), z_order_.end());
  z_order_.push_back(id);
}

void HeadlessDriver::ActivateSurface(SurfaceId id) { RaiseSurface(id, true); }

void HeadlessDriver::MinimizeSurface(SurfaceId id, bool minimized) {
  if (auto it = surfaces_.find(id); it != surfaces_.end()) it->second.minimized = minimized;
}

void HeadlessDriver::SetSurfaceTitle(SurfaceId id, const std::string& utf8) {
  if (auto it = surfaces_.find(id); it != surfaces_.end()) it->second.desc.title = utf8;
}

void HeadlessDriver::Present(SurfaceId id, const Framebuffer& fb, const SurfaceRect& changed) {
  auto it = surfaces_.find(id);
  if (it == surfaces_.end()) return;
  Surface& s = it->second;
  if (s.pixels.width != fb.width || s.pixels.height != fb.height ||
      s.pixels.pixels.size() != fb.pixels.size()) {
    s.pixels = fb;
  } else {
    // Only the changed rows and columns; changed is in PM coordinates.
    const int x0 = std::clamp(changed.x, 0, fb.width);
    const int x1 = std::clamp(changed.x + changed.cx, 0, fb.width);
    const int y0 = std::clamp(changed.y, 0, fb.height);
    const int y1 = std::clamp(changed.y + changed.cy, 0, fb.height);
    for (int y = y0; y < y1 && x1 > x0; ++y)
      std::copy(fb.RowFromBottom(y) + x0, fb.RowFromBottom(y) + x1, s.pixels.RowFromBottom(y) + x0);
  }
  if (!s.drawn && fb.width > 0 && fb.height > 0) {
    s.drawn = true;
    Line("drawn " + WindowName(s.desc.hwnd));
  }
}

const Framebuffer* HeadlessDriver::SurfacePixels(uint32_t hwnd) const {
  for (const auto& [id, s] : surfaces_)
    if (s.desc.hwnd == hwnd) return &s.pixels;
  return nullptr;
}

HeadlessDriver::Surface* HeadlessDriver::SurfaceOfWindow(uint32_t hwnd) {
  for (auto& [id, s] : surfaces_)
    if (s.desc.hwnd == hwnd) return &s;
  return nullptr;
}

uint32_t HeadlessDriver::DesktopColor() { return gpi::DefaultColorRgb(CLR_BACKGROUND); }

Framebuffer HeadlessDriver::ComposeScreen() const {
  Framebuffer screen;
  const int sw = options_.screen_width, sh = options_.screen_height;
  screen.Resize(sw, sh, DesktopColor());
  for (SurfaceId id : z_order_) {
    const Surface& s = surfaces_.at(id);
    if (!s.visible || s.minimized) continue;
    const Framebuffer& fb = s.pixels;
    const int left = s.desc.rect.x;
    const int top = sh - (s.desc.rect.y + fb.height);  // screen row of the surface's top row
    for (int row = 0; row < fb.height; ++row) {
      const int sy = top + row;
      if (sy < 0 || sy >= sh) continue;
      const int from = std::max(0, -left), to = std::min(fb.width, sw - left);
      if (to <= from) continue;
      const uint32_t* src = fb.pixels.data() + static_cast<size_t>(row) * fb.width;
      std::copy(src + from, src + to, screen.pixels.data() + static_cast<size_t>(sy) * sw + left + from);
    }
  }
  return screen;
}

// ---- Input and time ---------------------------------------------------------

bool HeadlessDriver::WaitEvent(InputEvent* ev, int64_t timeout_ms) {
  return options_.scripted ? ScriptedWait(ev, timeout_ms) : UnattendedWait(ev, timeout_ms);
}

// Progress, for the watchdog, is script time moving or a command being read:
// a program that never goes idle makes none, and neither does one that goes
// idle over and over with a timer it never serves.
bool HeadlessDriver::ScriptedWait(InputEvent* ev, int64_t timeout_ms) {
  // An exit that returns (a test's) is asked again at every idle call, so
  // that each nested modal loop gets to end.
  if (finished_) {
    options_.exit(final_status_);
    return false;
  }
  const int64_t before = clock_.MonotonicMs();
  struct NoteProgress {
    HeadlessDriver* d;
    int64_t before;
    ~NoteProgress() {
      if (d->clock_.MonotonicMs() != before) d->progress_.fetch_add(1);
    }
  } note{this, before};
  if (waiting_) {
    const int64_t now = clock_.MonotonicMs();
    if (timeout_ms >= 0 && now + timeout_ms <= wait_target_ms_) {
      // A timer is due first: let the window manager run it. A timer due just
      // at the end of the wait still runs before the next command.
      clock_.AdvanceTo(now + timeout_ms);
      if (clock_.MonotonicMs() == wait_target_ms_) waiting_ = false;
      return false;
    }
    clock_.AdvanceTo(wait_target_ms_);
    waiting_ = false;
  }
  if (next_mouse_step_ < mouse_steps_.size()) {
    std::string reason;
    if (!InjectNextMouseStep(&reason)) {
      Fail(current_line_, reason);
      return false;
    }
    progress_.fetch_add(1);
    *ev = InputEvent{};
    ev->kind = InputEvent::Kind::Wake;
    return true;
  }
  if (next_command_ >= commands_.size()) {
    Finish(0);
    return false;
  }
  const ScriptCommand& cmd = commands_[next_command_++];
  current_line_ = cmd.line;
  progress_.fetch_add(1);
  std::string reason;
  if (!Run(cmd, &reason)) {
    Fail(cmd.line, reason);
    return false;
  }
  *ev = InputEvent{};
  ev->kind = InputEvent::Kind::Wake;
  return true;
}

bool HeadlessDriver::UnattendedWait(InputEvent* ev, int64_t timeout_ms) {
  if (AnswerOpenBoxes()) {
    *ev = InputEvent{};
    ev->kind = InputEvent::Kind::Wake;
    return true;
  }
  // Nothing can arrive from outside, so sleeping until the timer is due is
  // all there is to do: an idle monitor wakes once per refresh. The cap keeps
  // a caller that waits without limit looking now and then.
  // An ending signal cuts the sleep short.
  const int64_t ms = timeout_ms < 0 ? 1000 : timeout_ms;
  if (ms > 0) {
    pollfd p{EndSignalFd(), POLLIN, 0};
    if (p.fd >= 0)
      poll(&p, 1, static_cast<int>(std::min<int64_t>(ms, INT_MAX)));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  return false;
}

bool HeadlessDriver::Beep(uint32_t hz, uint32_t ms) {
  Line("beep " + std::to_string(hz) + " " + std::to_string(ms));
  if (!options_.scripted) return false;  // the sound device plays it, in real time
  clock_.Advance(ms);
  return true;
}

bool HeadlessDriver::GetClipboardText(std::string* text) {
  if (!has_clipboard_) return false;
  *text = clipboard_;
  return true;
}

// ---- What a user sees -------------------------------------------------------

void HeadlessDriver::NoteText(const std::string& window, const std::string& text) {
  Line("text " + window + " " + headless::Quote(text));
}

// A window a user never saw (a menu's pull-down that never opened) is not
// news when it is hidden or destroyed.
void HeadlessDriver::NoteWindowState(const std::string& window, const char* state) {
  const std::string s = state;
  if (s == "shown" || s == "restored" || s == "minimized") {
    seen_windows_.insert(window);
  } else if (!seen_windows_.count(window)) {
    return;
  } else if (s == "destroyed") {
    seen_windows_.erase(window);
  }
  Line("window " + window + " " + state);
}

void HeadlessDriver::NoteMessageBox(uint32_t id, const std::string& title, const std::string& text,
                                    const std::string& buttons, const std::string& icon) {
  Line("msgbox " + std::to_string(id) + " " + headless::Quote(title) + " " + headless::Quote(text) + " " +
       buttons + " " + icon);
  message_box_opened_ = true;
}

// Only changes are written, and the arrow that every window shows at first
// is no change, so a transcript speaks of the pointer only when a program
// shows another one (the wait pointer of a long command) and back.
void HeadlessDriver::SetPointerShape(int sptr) {
  const int shape = sptr == 0 ? 1 : sptr;
  if (shape == pointer_shape_) return;
  pointer_shape_ = shape;
  static const char* const kNames[] = {"", "arrow", "text", "wait", "size", "move", "sizenwse", "sizenesw", "sizewe", "sizens"};
  const std::string name = shape > 0 && shape < 10 ? kNames[shape] : std::to_string(shape);
  Line("pointer " + name);
}

void HeadlessDriver::NoteClipboard(const std::string& text) { Line("clipboard " + headless::Quote(text)); }

void HeadlessDriver::NoteHelp(const std::string& line) { Line(line); }

std::string HeadlessDriver::PathFor(const std::string& file) const {
  if (file.empty() || file[0] == '/' || options_.base_dir.empty()) return file;
  return options_.base_dir + "/" + file;
}

}  // namespace os2host
