// The window manager's one way out to a display.
//
// A driver shows top-level surfaces (one per top-level window, pop-up menus
// included), delivers input, keeps the clipboard and plays tones. Every entry
// point has a safe do-nothing default, so a driver that lacks one never
// crashes the window manager. Coordinates are PM screen coordinates: origin at
// the lower left of the screen, y grows upwards; a surface's position is its
// lower-left corner.
//
// The window manager is single-threaded. It calls WaitEvent when it is idle:
// no posted message waiting and no timer due. The headless driver runs its
// script from there; the X11 driver waits on its connection there.
#ifndef OS2HOST_DRIVERS_DRIVER_H
#define OS2HOST_DRIVERS_DRIVER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/pmgpi/framebuffer.h"

namespace os2host {

using SurfaceId = uint32_t;  // 0 is never a surface

struct SurfaceRect {
  int x = 0, y = 0;    // lower-left corner on the screen
  int cx = 0, cy = 0;  // size in pixels
};

struct SurfaceDesc {
  uint32_t hwnd = 0;      // the top-level window it shows (for transcripts)
  SurfaceRect rect;
  bool popup = false;     // menus and similar: no decoration, no focus, no task bar
  bool in_task_bar = false;
  std::string title;      // task-bar title, UTF-8
};

// Virtual key codes and key flags travel as in WM_CHAR (see pmwin.h).
struct InputEvent {
  enum class Kind {
    None,
    ButtonDown,    // button 1..3, dbl set for the second press of a double click
    ButtonUp,
    Motion,
    Key,           // a key went down (or repeats); vk/ch/flags as WM_CHAR wants
    KeyUp,
    CloseRequest,  // the user asked the window system to close the surface
    FocusIn,       // the display gave the input focus to the surface
    FocusOut,
    Expose,        // the display lost pixels of the surface; present again
    Moved,         // the user (or a window manager) moved or sized the surface
    Minimized,
    Restored,
    Wheel,         // wheel notches in dy (negative: up) or dx (negative: left)
    Wake,          // nothing happened; the loop should look again
  };
  Kind kind = Kind::None;
  SurfaceId surface = 0;
  int x = 0, y = 0;        // pointer, surface coordinates (origin lower left)
  int screen_x = 0, screen_y = 0;
  int button = 0;
  bool dbl = false;
  uint16_t vk = 0;         // VK_* or 0
  uint32_t ch = 0;         // Unicode character or 0
  uint16_t key_flags = 0;  // KC_* flags
  uint8_t scan = 0;
  uint8_t repeat = 1;
  SurfaceRect rect;        // Moved
  int dx = 0, dy = 0;      // Wheel
};

class Driver {
 public:
  virtual ~Driver() = default;
  virtual const char* Name() const { return "null"; }

  // Surfaces.
  virtual SurfaceId CreateSurface(const SurfaceDesc&) { return next_++; }
  virtual void DestroySurface(SurfaceId) {}
  virtual void SetSurfaceRect(SurfaceId, const SurfaceRect&) {}
  virtual void ShowSurface(SurfaceId, bool /*visible*/) {}
  // Raise to the top; take the input focus only when activate is set.
  virtual void RaiseSurface(SurfaceId, bool /*activate*/) {}
  virtual void ActivateSurface(SurfaceId) {}
  virtual void MinimizeSurface(SurfaceId, bool /*minimized*/) {}
  virtual void SetSurfaceTitle(SurfaceId, const std::string& /*utf8*/) {}
  virtual void SetSurfaceInTaskBar(SurfaceId, bool) {}
  // A modal dialog belongs to the surface whose input it holds (0: none), so
  // a window manager keeps it above that surface.
  virtual void SetSurfaceOwner(SurfaceId, SurfaceId /*owner*/) {}
  // On every workspace of the desktop (the program's main window).
  virtual void SetSurfaceOnAllWorkspaces(SurfaceId, bool) {}
  // The surface fills the screen because its window is maximized (not
  // because it wants to be a full-screen window).
  virtual void SetSurfaceMaximized(SurfaceId, bool) {}
  // Kept above ordinary windows by the window system (a tool that stays on
  // top), or an ordinary window again.
  virtual void SetSurfaceKeepAbove(SurfaceId, bool) {}
  // Pixels of fb inside `changed` (surface coordinates) are new. A driver
  // may send more than `changed` (what it cannot tell from what the display
  // has), never less. The pixels are the window manager's: a driver that
  // keeps no copy asks for them again with an Expose event.
  virtual void Present(SurfaceId, const Framebuffer& /*fb*/, const SurfaceRect& /*changed*/) {}
  // Whether presenting more of fb costs no more than presenting less (the
  // display reads fb's memory itself): changed places apart then go out as
  // one rectangle around them, one request in place of several.
  virtual bool PresentsAnyArea(const Framebuffer& /*fb*/) const { return false; }
  // Where the framebuffers of surfaces should keep their pixels so that the
  // display reads them without a copy of its own; null: the heap.
  virtual std::shared_ptr<PixelStore> PixelMemory() { return nullptr; }

  // Input. Blocks up to timeout_ms (negative: no limit) and returns true with
  // an event, or false when the time ran out. The clock is the host clock.
  virtual bool WaitEvent(InputEvent*, int64_t /*timeout_ms*/) { return false; }
  // Input that has already arrived, without waiting and without doing
  // anything else a driver does when idle (the headless driver's script runs
  // only when the window manager has nothing to do, so it has none here).
  virtual bool PollInput(InputEvent*) { return false; }

  // The screen.
  virtual int ScreenWidth() const { return 1024; }
  virtual int ScreenHeight() const { return 768; }
  // The monitors that show parts of the screen, in screen coordinates; the
  // whole screen when it is one.
  virtual std::vector<SurfaceRect> Screens() const { return {SurfaceRect{0, 0, ScreenWidth(), ScreenHeight()}}; }
  virtual void PointerPosition(int* x, int* y) const { *x = 0; *y = 0; }
  virtual int DoubleClickMs() const { return 500; }
  // The pointer's shape: a system pointer number (SPTR_ARROW, SPTR_WAIT,
  // ...), 0 for a shape of the program's own.
  virtual void SetPointerShape(int /*sptr*/) {}

  // The clipboard, as UTF-8 text with LF line ends. Set takes the text
  // over; false when the display refused it, and the clipboard is as it was.
  virtual bool SetClipboardText(std::string) { return false; }
  virtual bool GetClipboardText(std::string*) { return false; }

  // A tone; returns when it has ended. False: the driver does not play tones
  // and the caller should use the sound device.
  virtual bool Beep(uint32_t /*hz*/, uint32_t /*ms*/) { return false; }

  // What a user would see, for drivers that keep a transcript. `window` is
  // the script name of the window (an id path such as "100" or "257/client").
  // A driver that keeps none says so, and is spared the making of the lines.
  virtual bool KeepsTranscript() const { return false; }
  virtual void NoteText(const std::string& /*window*/, const std::string& /*text*/) {}
  virtual void NoteWindowState(const std::string& /*window*/, const char* /*state*/) {}
  virtual void NoteMessageBox(uint32_t /*id*/, const std::string& /*title*/, const std::string& /*text*/,
                              const std::string& /*buttons*/, const std::string& /*icon*/) {}
  virtual void NoteClipboard(const std::string& /*text*/) {}
  // A view of the help window: "help 3101 \"Title\"", "help contents", ...
  virtual void NoteHelp(const std::string& /*line*/) {}

 private:
  SurfaceId next_ = 1;
};

// The driver of this process: x11 when DISPLAY is set (or OS2HOST_DRIVER=x11),
// headless otherwise or with OS2HOST_DRIVER=headless. Returns null with a
// message in *error when the chosen driver cannot start.
std::unique_ptr<Driver> CreateDriver(std::string* error);

}  // namespace os2host

#endif  // OS2HOST_DRIVERS_DRIVER_H
