// The X11 driver's state: one connection, one record per surface.
//
// Only this folder sees Xlib. Events are read in WaitEvent (and, for a
// bounded time, while the clipboard is being read) and dispatched through a
// table indexed by event type; what the window manager must see is queued
// in `pending_` and handed out one by one.
#ifndef OS2HOST_DRIVERS_X11_X11_DISPLAY_H
#define OS2HOST_DRIVERS_X11_X11_DISPLAY_H

// The driver interface names event kinds that Xlib defines as macros
// (None, Expose, FocusIn, FocusOut): it is read before Xlib, and this
// folder refers to those kinds by the names below only.
#include "host/drivers/driver.h"
#include "host/drivers/x11/x11_input.h"
#include "host/drivers/x11/x11_scale.h"
#include "host/drivers/x11/x11_stacking.h"

namespace os2host::x11 {
using Kind = InputEvent::Kind;
inline constexpr Kind kFocusInKind = Kind::FocusIn;
inline constexpr Kind kFocusOutKind = Kind::FocusOut;
inline constexpr Kind kExposeKind = Kind::Expose;
}  // namespace os2host::x11

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

struct xcb_connection_t;

#include <bitset>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace os2host::x11 {

struct Atoms {
  Atom wm_protocols, wm_delete_window, wm_state, wm_change_state;
  Atom motif_wm_hints;
  Atom net_wm_name, net_wm_state, net_wm_state_skip_taskbar, net_wm_state_skip_pager;
  Atom net_wm_user_time, net_wm_window_type, net_wm_window_type_normal, net_wm_window_type_popup_menu;
  Atom net_wm_pid, net_supporting_wm_check, net_client_list_stacking, net_active_window;
  Atom utf8_string, clipboard, targets, timestamp, text, incr, multiple, atom_pair;
  Atom paste_property, timestamp_property;
  Atom xsettings_selection, xsettings_settings;
  Atom os2host_presented, os2host_hwnd;
  Atom net_wm_state_sticky, net_wm_desktop;
  Atom net_wm_state_maximized_vert, net_wm_state_maximized_horz;
  Atom net_wm_state_above;
};

// A rectangle as the server measures it: device pixels, origin at the top
// left of the screen.
struct DeviceRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Xlib reports the failure of a request long after it; between these two
// calls a failure is caught and told instead of printed.
void ArmTrap(Display* dpy);
bool DisarmTrap(Display* dpy);

// Framebuffers in shared memory that the server maps too: the pixels of a
// window are held once, and any rectangle of them is sent as a few words.
// Outlives the driver when framebuffers do: cut off from the display, it
// only gives back our side of the memory.
class ShmPixels final : public PixelStore {
 public:
  explicit ShmPixels(Display* dpy) : dpy_(dpy) {}
  ~ShmPixels() override;
  uint32_t* Allocate(size_t count) override;
  void Release(uint32_t* words, size_t count) override;
  // The segment whose memory starts at `words`, or null.
  const XShmSegmentInfo* SegmentOf(const uint32_t* words) const;
  void Disconnect() { dpy_ = nullptr; }

 private:
  Display* dpy_;
  bool refused_ = false;  // the server could not attach one: a server elsewhere
  std::vector<std::unique_ptr<XShmSegmentInfo>> segments_;
};

// What the server was last sent of a surface whose pixels go through the
// socket (no shared memory: a server elsewhere, or an image layout not our
// own), as a hash of each tile of pixels: a repaint sends only the tiles
// whose pixels really changed. A tile
// is a run of 8 pixels of one row, so that what goes out is exact in rows
// and within a few pixels in columns (as many bytes as a pixel-exact copy
// of what the server has would send, at a quarter of its memory). A tile
// whose hash is 0 is not known to be on the server.
class SentTiles {
 public:
  static constexpr int kTileWidth = 8, kTileHeight = 1;
  // The changed tiles of `box` (whole tiles, within the framebuffer) as one
  // box, counted as sent from here on.
  PixelBox Update(const Framebuffer& fb, PixelBox box);
  void Forget(PixelBox box);  // the server lost these pixels

 private:
  uint64_t Hash(const Framebuffer& fb, int tx, int ty) const;
  int width_ = 0, height_ = 0, cols_ = 0;
  std::vector<uint64_t> hash_;
};

// One top-level surface. Its pixels are the window manager's framebuffer;
// the driver keeps only what it needs to tell what the server has, and at a
// scale above 1 the image the server is sent from (Expose is answered from
// it). desc.rect is in the program's pixels.
// An image header over a framebuffer's own words, kept from one present to
// the next: made again only when the framebuffer's size or memory changes.
// The words stay the framebuffer's; only the header is ours to free.
class FramebufferImage {
 public:
  FramebufferImage() = default;
  FramebufferImage(const FramebufferImage&) = delete;
  FramebufferImage& operator=(const FramebufferImage&) = delete;
  ~FramebufferImage() { Reset(); }
  XImage* Over(Display* dpy, Visual* visual, int depth, const Framebuffer& fb);
  void Reset();

 private:
  XImage* img_ = nullptr;
};

struct Surface {
  SurfaceId id = 0;
  Window win = 0;
  XIC ic = nullptr;
  SurfaceDesc desc;
  bool visible = false;     // the window manager wants it shown
  bool minimized = false;
  bool mapped = false;      // MapNotify seen
  bool focus_wanted = false;  // activate once the server can focus it
  bool presented = false;
  bool user_time_zero = false;  // _NET_WM_USER_TIME says: never focus on your own
  bool sticky = false;          // on every workspace
  bool maximized = false;       // told to the window manager as maximized
  bool above = false;           // kept above ordinary windows
  SentTiles sent;     // pixels that go through the socket
  bool drawn = false;  // something of ours is on the server
  FramebufferImage fb_image;  // the header of the framebuffer's puts
  XImage* image = nullptr;  // the scaled pixels, at a scale above 1
  XShmSegmentInfo shm{};
  bool shm_used = false;
  unsigned long configure_serial = 0;  // our last move; older ConfigureNotify is stale
  bool framed = false;  // a window manager's frame holds it, not the root
};

// A transfer of the CLIPBOARD to another client too big for one request.
struct IncrTransfer {
  Window requestor = 0;
  Atom property = 0;
  Atom type = 0;
  std::shared_ptr<const std::string> data;  // shared with the clipboard, not copied
  size_t sent = 0;
};

class X11Driver final : public Driver {
 public:
  X11Driver() = default;
  ~X11Driver() override;
  bool Open(std::string* error);

  const char* Name() const override { return "x11"; }
  SurfaceId CreateSurface(const SurfaceDesc& desc) override;
  void DestroySurface(SurfaceId id) override;
  void SetSurfaceRect(SurfaceId id, const SurfaceRect& rect) override;
  void ShowSurface(SurfaceId id, bool visible) override;
  void RaiseSurface(SurfaceId id, bool activate) override;
  void ActivateSurface(SurfaceId id) override;
  void MinimizeSurface(SurfaceId id, bool minimized) override;
  void SetSurfaceTitle(SurfaceId id, const std::string& utf8) override;
  void SetSurfaceInTaskBar(SurfaceId id, bool in_task_bar) override;
  void SetSurfaceOwner(SurfaceId id, SurfaceId owner) override;
  void SetSurfaceOnAllWorkspaces(SurfaceId id, bool on) override;
  void SetSurfaceMaximized(SurfaceId id, bool maximized) override;
  void SetSurfaceKeepAbove(SurfaceId id, bool above) override;
  void Present(SurfaceId id, const Framebuffer& fb, const SurfaceRect& changed) override;
  bool PresentsAnyArea(const Framebuffer& fb) const override;
  std::shared_ptr<PixelStore> PixelMemory() override { return pixels_; }
  bool WaitEvent(InputEvent* ev, int64_t timeout_ms) override;
  bool PollInput(InputEvent* ev) override { return WaitEvent(ev, 0); }
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  std::vector<SurfaceRect> Screens() const override { return screens_; }
  void PointerPosition(int* x, int* y) const override;
  int DoubleClickMs() const override { return double_click_ms_; }
  bool SetClipboardText(std::string utf8) override;
  bool GetClipboardText(std::string* utf8) override;
  void SetPointerShape(int sptr) override;
  bool Beep(uint32_t, uint32_t) override { return false; }

  // For tests and benchmarks: the X window that shows a surface, whether
  // images go through shared memory, a round trip that waits until the
  // server has done everything asked of it, and the serial of the next
  // request.
  Window WindowOf(SurfaceId id) const;
  bool UsesShm() const { return shm_available_; }
  Window ClipboardWindow() const { return helper_; }
  void Sync() { XSync(dpy_, False); }
  unsigned long NextSerial() const { return NextRequest(dpy_); }  // moves with every request made
  void SetMaxPropertyBytes(size_t n) { max_property_bytes_ = n; }
  int Scale() const { return scale_; }

 private:
  using Handler = void (X11Driver::*)(XEvent&);

  static void OnLostDisplay(Display*, void* self);

  Surface* Find(SurfaceId id);
  const Surface* Find(SurfaceId id) const;
  Surface* FindWindow(Window w);
  void Dispatch(XEvent& e);
  // The connection (x11_connection.cpp): XCB's side of it, a write of
  // what Xlib holds that reads nothing, whether XCB took in bytes since our
  // last read, one read, and the events Xlib has queued already, in turn
  // (SendQueued and TakeQueued are true when they wrote or dispatched any).
  void OpenConnectionAccounts();
  bool SendQueued();
  bool UnreadInput() const;
  void ReadInput();
  bool TakeQueued();
  void InitHandlers();
  void InitInputMethod();
  void EnsureInputMethod();
  void CreateInputContext(Surface& s);
  void ReadDoubleClickTime();
  bool WindowManagerRunning();
  Time ServerTime();
  void SetWmState(Surface& s);
  // Adds or removes up to two _NET_WM_STATE atoms: asked of a running window
  // manager once the window is mapped, written as the property before.
  void ChangeNetWmState(Surface& s, bool add, Atom a, Atom b = 0);
  void ReadScreens();
  void AskWindowManager(Surface& s, Atom what, long a, long b, long c);
  void SetNormalHints(Surface& s);
  void SetUserTimeZero(Surface& s);
  void ApplyFocus(Surface& s);
  bool PressComingFor(Window w);
  void ReleaseHeldFocusIn();
  void GiveFocusBack();
  void ReadImageLayout();
  void ReleaseImage(Surface& s);
  void AwaitShmPuts();
  bool EnsureImage(Surface& s, int w, int h);
  void PutRect(Surface& s, int x, int y, int w, int h);  // of the scaled image
  void PutShared(Surface& s, const Framebuffer& fb, const XShmSegmentInfo& seg, PixelBox box);
  void PutPixels(Surface& s, const Framebuffer& fb, PixelBox box);
  void Presented(Surface& s);
  void PutConverted(Surface& s, const Framebuffer& fb, PixelBox box);
  void UpdatePopupGrab();
  bool ImageIsNative(const XImage& img) const;
  unsigned long VisualPixel(const XImage& img, uint32_t rgb) const;

  // The scale (x11_scale.cpp): program pixels to the server's and back.
  void ReadScale();
  int DeviceHeight() const { return DisplayHeight(dpy_, screen_); }
  DeviceRect ToDevice(const SurfaceRect& r) const;
  SurfaceRect FromDevice(int x, int y, int width, int height) const;  // a window
  SurfaceRect MonitorFromDevice(int x, int y, int width, int height) const;
  // The pointer of an event at (x, y) in s and (x_root, y_root) on the screen.
  void SetEventPosition(InputEvent& ev, const Surface& s, int x, int y, int x_root, int y_root) const;
  void PresentScaled(Surface& s, const Framebuffer& fb, PixelBox box);

  void OnButton(XEvent& e);  // press and release
  void OnMotion(XEvent& e);
  void OnKeyPress(XEvent& e);
  void OnKeyRelease(XEvent& e);
  void OnExpose(XEvent& e);
  void OnVisibility(XEvent& e);
  void OnConfigure(XEvent& e);
  void OnMap(XEvent& e);
  void OnUnmap(XEvent& e);
  void OnFocusIn(XEvent& e);
  void OnFocusOut(XEvent& e);
  void OnClientMessage(XEvent& e);
  void OnProperty(XEvent& e);
  void OnSelectionRequest(XEvent& e);
  void OnSelectionClear(XEvent& e);
  void OnDestroy(XEvent& e);
  void OnMappingNotify(XEvent& e);
  void OnReparent(XEvent& e);
  // Whether a compositing manager runs, and its coming and going.
  void WatchCompositor();
  void OnCompositor(XEvent& e);

  bool AnswerTarget(Window requestor, Atom target, Atom property);
  void SendIncrChunk(IncrTransfer& t);
  bool ReadSelection(Atom target, std::string* out);
  bool WaitLost(int64_t deadline);
  // Waits up to timeout_ms for an event of `type` on `w` (for PropertyNotify:
  // a new value of `atom`, when given), leaving every other event queued.
  bool WaitForWindowEvent(int type, Window w, XEvent* out, int timeout_ms, Atom atom = None);

  Display* dpy_ = nullptr;
  xcb_connection_t* xcb_ = nullptr;
  uint64_t read_mark_ = 0;  // XCB's count of bytes read at our last read
  // The last wait ended at its deadline with the connection silent: a look
  // without waiting right after it has nothing to find (what comes later
  // wakes the next wait at once), and makes no system call.
  bool quiet_ = false;
  bool lost_ = false;  // the connection is gone; see OnLostDisplay
  int64_t lost_at_ms_ = 0;
  // How long a program whose display is gone has to end after the close
  // request: one that does not end by then would run on unseen for ever.
  static constexpr int64_t kLostGraceMs = 5000;
  int screen_ = 0;
  Window root_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Colormap colormap_ = 0;
  GC gc_ = nullptr;
  Window helper_ = 0;  // owns the selection, receives what we paste
  XIM im_ = nullptr;
  bool im_tried_ = false;
  Atoms atom_{};
  Handler handlers_[LASTEvent] = {};
  bool native_layout_ = false;  // the server's images are our 0x00RRGGBB words
  bool shm_available_ = false;
  int shm_puts_ = 0;       // shared-memory puts of scaled images the server has not finished
  int shm_completion_ = -1;  // the event type that says it finished one
  std::shared_ptr<ShmPixels> pixels_;  // null: no shared memory, framebuffers on the heap
  int double_click_ms_ = 500;
  int scale_ = 1;  // device pixels per program pixel, each way
  std::vector<SurfaceRect> screens_;  // the monitors, in PM coordinates
  int randr_event_ = -1;              // RRScreenChangeNotify, when RandR is there
  StackingKnowledge stacking_;        // whether a raise would change anything
  int compositor_event_ = -1;         // XFixesSelectionNotify, when XFixes is there
  Atom compositor_selection_ = None;  // _NET_WM_CM_S<screen>
  SurfaceId next_id_ = 1;
  std::map<SurfaceId, std::unique_ptr<Surface>> surfaces_;
  std::deque<InputEvent> pending_;
  DoubleClickTracker clicks_;
  Time last_user_time_ = CurrentTime;
  Window focus_before_ = 0;  // who had the focus before we took it
  Window grab_ = 0;          // the pop-up that holds the pointer grab
  // The surface whose focus gain is told once the press behind it is, and
  // the moment it is told without the press.
  SurfaceId held_focus_in_ = 0;
  int64_t held_until_ms_ = 0;
  static constexpr int64_t kHeldFocusInMs = 500;
  std::shared_ptr<const std::string> clipboard_;  // null when we own nothing
  bool own_clipboard_ = false;
  Time clipboard_time_ = CurrentTime;
  std::deque<IncrTransfer> incr_;
  size_t max_property_bytes_ = 0;
  std::bitset<256> keys_down_;
  int pointer_shape_ = 0;
  Cursor cursor_ = None;  // None: the root's own pointer
};

}  // namespace os2host::x11

#endif  // OS2HOST_DRIVERS_X11_X11_DISPLAY_H
