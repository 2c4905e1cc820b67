// The display driver for a machine without a display.
//
// Surfaces live in memory as framebuffers; what a user would see and hear is
// written to a transcript. Unattended (no script) it runs on the real clock,
// writes the transcript to standard output and answers every message box and
// dialog that opens with its default button, as Enter would. With a script it
// runs on a virtual clock and takes its input from the script, one command
// each time the window manager goes idle. docs/automation.md is the manual.
#ifndef OS2HOST_DRIVERS_HEADLESS_HEADLESS_DRIVER_H
#define OS2HOST_DRIVERS_HEADLESS_HEADLESS_DRIVER_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/drivers/driver.h"
#include "host/drivers/headless/script.h"
#include "host/drivers/headless/transcript.h"
#include "host/drivers/headless/virtual_clock.h"

namespace os2host {

struct HeadlessOptions {
  bool scripted = false;
  std::string script_path;      // read at start unless script_text is given
  std::string script_text;      // the script itself (tests)
  std::string base_dir;         // for relative PNG paths; default: the script's directory
  std::string transcript_path;  // empty: standard output
  int screen_width = 1024;
  int screen_height = 768;
  // Real time a scripted run may go without progress (a command read, script
  // time moving) before it ends with an error; 0: no watchdog.
  int64_t watchdog_ms = 30000;
  // Ends the run with a status. Default: flush everything and _exit, since the
  // window manager is somewhere up the stack and must not be unwound. An exit
  // that returns is called again at every later idle call.
  std::function<void(int status)> exit;
  // Install the virtual clock and the beep hook for the whole host.
  bool install_hooks = true;
};

// OS2HOST_SCRIPT, OS2HOST_TRANSCRIPT, OS2HOST_SCREEN=WxH, OS2HOST_WATCHDOG_MS.
bool HeadlessOptionsFromEnvironment(HeadlessOptions* options, std::string* error);

class HeadlessDriver : public Driver {
 public:
  // Null with a reason when the script cannot be read or the transcript
  // cannot be written. A script with a bad line is no failure here: the run
  // starts, writes the error and ends with status 3, as a run-time error does.
  static std::unique_ptr<HeadlessDriver> Create(HeadlessOptions options, std::string* error);
  ~HeadlessDriver() override;

  const char* Name() const override { return "headless"; }
  // Not when the transcript goes to /dev/null: no one reads what a ticking
  // title would cost to write down.
  bool KeepsTranscript() const override { return !transcript_discarded_; }

  SurfaceId CreateSurface(const SurfaceDesc& desc) override;
  void DestroySurface(SurfaceId id) override;
  void SetSurfaceRect(SurfaceId id, const SurfaceRect& rect) override;
  void ShowSurface(SurfaceId id, bool visible) override;
  void RaiseSurface(SurfaceId id, bool activate) override;
  void ActivateSurface(SurfaceId id) override;
  void MinimizeSurface(SurfaceId id, bool minimized) override;
  void SetSurfaceTitle(SurfaceId id, const std::string& utf8) override;
  void Present(SurfaceId id, const Framebuffer& fb, const SurfaceRect& changed) override;

  bool WaitEvent(InputEvent* ev, int64_t timeout_ms) override;

  int ScreenWidth() const override { return options_.screen_width; }
  int ScreenHeight() const override { return options_.screen_height; }
  void PointerPosition(int* x, int* y) const override {
    *x = pointer_x_;
    *y = pointer_y_;
  }

  bool SetClipboardText(std::string text) override {
    clipboard_ = std::move(text);
    has_clipboard_ = true;
    return true;
  }
  bool GetClipboardText(std::string* text) override;

  bool Beep(uint32_t hz, uint32_t ms) override;
  void SetPointerShape(int sptr) override;

  void NoteText(const std::string& window, const std::string& text) override;
  void NoteWindowState(const std::string& window, const char* state) override;
  void NoteMessageBox(uint32_t id, const std::string& title, const std::string& text,
                      const std::string& buttons, const std::string& icon) override;
  void NoteClipboard(const std::string& text) override;
  void NoteHelp(const std::string& line) override;

  // The whole screen as a user would see it: the visible surfaces in z-order
  // on the desktop.
  Framebuffer ComposeScreen() const;
  // The pixels last presented for the surface of a top-level window, or null.
  const Framebuffer* SurfacePixels(uint32_t hwnd) const;
  // Milliseconds since the start of the run, as transcripts stamp them.
  int64_t NowMs() const;
  headless::VirtualClock& Clock() { return clock_; }
  bool Finished() const { return finished_; }

  // The desktop behind the windows: CLR_BACKGROUND of the default colour table.
  static uint32_t DesktopColor();

 private:
  struct Surface {
    SurfaceDesc desc;
    bool visible = false;
    bool minimized = false;
    bool drawn = false;
    Framebuffer pixels;
  };

  explicit HeadlessDriver(HeadlessOptions options);
  void Line(const std::string& event);
  void Finish(int status);
  void Fail(int line, const std::string& reason);
  bool ScriptedWait(InputEvent* ev, int64_t timeout_ms);
  bool UnattendedWait(InputEvent* ev, int64_t timeout_ms);
  void StartWatchdog();

  // One command of the script; false with a reason when it cannot be done.
  bool Run(const headless::ScriptCommand& cmd, std::string* reason);
  bool RunClick(const headless::ScriptCommand& cmd, std::string* reason);
  bool RunDrag(const headless::ScriptCommand& cmd, std::string* reason);
  bool RunWheel(const headless::ScriptCommand& cmd, std::string* reason);
  bool RunKey(const headless::ScriptCommand& cmd, std::string* reason);
  bool RunShot(const headless::ScriptCommand& cmd, std::string* reason);
  bool RunHost(const headless::ScriptCommand& cmd, std::string* reason);
  bool RunControl(const headless::ScriptCommand& cmd, std::string* reason);
  bool RunMenu(const headless::ScriptCommand& cmd, std::string* reason);
  bool RunShell(const headless::ScriptCommand& cmd, std::string* reason);
  std::string PathFor(const std::string& file) const;
  std::string WindowName(uint32_t hwnd) const;
  Surface* SurfaceOfWindow(uint32_t hwnd);
  // Unattended runs answer what opened since the last idle call.
  bool AnswerOpenBoxes();

  HeadlessOptions options_;
  std::unique_ptr<headless::Transcript> transcript_;
  bool transcript_discarded_ = false;
  mutable std::mutex transcript_mutex_;
  headless::VirtualClock clock_;
  struct ClockHook;
  std::unique_ptr<ClockHook> clock_hook_;
  int64_t real_start_ms_ = 0;

  std::vector<headless::ScriptCommand> commands_;
  headless::ScriptError parse_error_;
  bool parse_failed_ = false;
  size_t next_command_ = 0;
  std::atomic<int> current_line_{0};
  bool waiting_ = false;
  int64_t wait_target_ms_ = 0;
  std::atomic<bool> finished_{false};
  std::atomic<int> final_status_{0};
  bool message_box_opened_ = false;
  std::vector<uint32_t> answered_dialogs_;
  std::set<std::string> seen_windows_;  // shown at least once, by script name

  // Mouse steps still to come, one per idle call, at screen positions: a hand
  // moves in screen space, so a window dragged along does not drag the
  // pointer with it.
  struct MouseStep {
    uint32_t hwnd;
    int screen_x, screen_y;
    int button;
    int action;  // MouseAction
  };
  std::vector<MouseStep> mouse_steps_;
  size_t next_mouse_step_ = 0;
  bool InjectNextMouseStep(std::string* reason);

  std::map<SurfaceId, Surface> surfaces_;
  std::vector<SurfaceId> z_order_;  // bottom first
  SurfaceId next_surface_ = 1;
  std::string clipboard_;
  bool has_clipboard_ = false;
  int pointer_x_ = 0, pointer_y_ = 0;
  int pointer_shape_ = 1;  // SPTR_ARROW until the program sets another

  std::atomic<uint64_t> progress_{0};
  std::atomic<bool> stop_watchdog_{false};
  std::mutex watchdog_mutex_;
  std::condition_variable watchdog_cv_;
  std::thread watchdog_;
};

}  // namespace os2host

#endif  // OS2HOST_DRIVERS_HEADLESS_HEADLESS_DRIVER_H
