// The window manager's state: one object holds every window, class, timer,
// queued message, the focus, the clipboard, the switch list and the hooks.
// Only the window manager's own files include this; other modules use wm.h.
#ifndef OS2HOST_PMWIN_WM_STATE_H
#define OS2HOST_PMWIN_WM_STATE_H

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/pmwin/region.h"
#include "host/pmwin/wm.h"

namespace os2host {

struct WindowClass {
  std::string name;  // "#1" for the standard classes, else as registered
  PFNWP proc = nullptr;
  ULONG style = 0;
  ULONG cb_window_data = 0;
};

struct PresParam {
  ULONG id = 0;
  std::vector<uint8_t> value;
};

// The largest coordinate or size a window takes (sixteen million pixels):
// far beyond any screen, and small enough that sums of them never overflow.
inline constexpr LONG kMaxCoordinate = 1 << 24;

struct Window {
  HWND hwnd = 0;  // 0: the slot is free
  uint16_t generation = 0;
  bool destroying = false;
  std::shared_ptr<WindowClass> cls;
  PFNWP proc = nullptr;
  HWND parent = 0;
  HWND owner = 0;
  std::vector<HWND> children;  // z-order, topmost first
  ULONG style = 0;
  USHORT id = 0;
  LONG x = 0, y = 0, cx = 0, cy = 0;  // relative to the parent
  std::string text;                   // kept by the default window procedure
  std::vector<uint8_t> words;
  std::vector<PresParam> pres;
  Region update;              // invalid part, window coordinates
  uint64_t invalid_serial = 0;  // bumped by every invalidation
  bool in_paint = false;
  bool is_dialog = false;

  // Top-level windows.
  std::unique_ptr<Framebuffer> fb;
  SurfaceId surface = 0;
  LONG restore_x = 0, restore_y = 0, restore_cx = 0, restore_cy = 0;
  HWND focus_save = 0;
  bool hilite = false;  // title bar shows the active colours

  // Frames.
  bool is_frame = false;
  ULONG fcf = 0;
};

struct Timer {
  HWND hwnd = 0;
  ULONG id = 0;
  int64_t period = 0;
  int64_t deadline = 0;
  uint64_t order = 0;  // start order, breaks deadline ties
};

// Input as the driver or a script delivered it, resolved to a window only
// when it is taken from the queue (the capture may have changed meanwhile).
struct RawInput {
  enum class Kind { Down, Up, Dbl, Move, Key } kind = Kind::Move;
  HWND top = 0;     // top-level window it arrived at
  HWND target = 0;  // explicit target (injected), or 0
  POINTL screen{};  // where the pointer was, screen coordinates
  int button = 0;
  uint16_t vk = 0;
  uint32_t ch = 0;
  uint16_t flags = 0;
  uint8_t scan = 0;
  uint8_t repeat = 1;
  int64_t time = 0;
};

struct Tracking {
  HWND frame = 0;
  HWND capture = 0;  // window that receives the mouse while tracking
  ULONG flags = 0;   // TF_*
  POINTL start{};    // pointer at the start, screen
  LONG x = 0, y = 0, cx = 0, cy = 0;
  bool moved = false;
};

struct SwitchEntry {
  HSWITCH handle = 0;
  SWCNTRL data{};
};

struct PaintPS {
  HPS hps = 0;
  HWND hwnd = 0;
  bool from_begin_paint = false;  // WinEndPaint destroys it
  bool caller_ps = false;         // WinBeginPaint got the caller's PS
  RECTL bounds{};                 // framebuffer rectangle to present
  // What WinBeginPaint painted, when it is a few rectangles far apart (two
  // changed times in one line of text): presented one by one, so the
  // pixels between them are not sent again.
  std::vector<RECTL> parts;
};

struct WindowManager {
  bool initialized = false;
  // A window that paints at once (WS_SYNCPAINT) may wait to be painted:
  // set when one is invalidated, cleared when a look finds none, so that
  // the many calls that end by painting such windows cost nothing otherwise.
  bool sync_paint_due = true;
  // The one window marked so since the last look found none, while only one
  // was (0: none known, or several, or marked some other way): the next look
  // tries it alone instead of walking every window. A text set at every
  // tick marks its own control and nothing else.
  HWND sync_paint_one = 0;
  // A look passed over a window that waits with an update it could not
  // paint then (inside its own paint, or covered): the next look walks.
  bool sync_paint_passed = false;
  // Likewise for WM_PAINT of any window: set when an update region grows,
  // cleared when the queue looked through every window and found none to
  // paint, so that a queue with nothing to paint does not walk the windows
  // at every look.
  bool paint_due = true;
  // The windows marked so since paint_due was last clear (-1 in
  // paint_marked_n: more than fit, or a cause that is not one window's
  // invalidation). Once each of them is painted, no other can wait, and the
  // look that would walk every window to find none is not needed: a tick
  // marks its own few controls and the synchronous paints empty them.
  std::array<HWND, 4> paint_marked{};
  int paint_marked_n = -1;
  // Counts every change of a presentation parameter anywhere, so that a
  // window may keep what it read of them (inherited ones too) until the
  // count moves.
  uint64_t pres_serial = 0;
  HAB hab = 0;
  HMQ hmq = 0;
  ERRORID last_error = 0;

  std::vector<std::unique_ptr<Window>> slots;  // index 0 unused
  std::deque<uint32_t> free_slots;
  std::map<std::string, std::shared_ptr<WindowClass>> classes;

  std::deque<QMSG> posted;
  std::deque<RawInput> input;
  std::vector<Timer> timers;
  uint64_t timer_order = 0;
  ULONG next_free_timer_id = TID_USERMAX;
  int send_depth = 0;
  int paint_depth = 0;  // WM_PAINTs being delivered, one inside another
  ULONG msg_time = 0;
  POINTL msg_pos{};

  HWND focus = 0;
  HWND active = 0;
  // The top-level window the display has just given the focus to. Its
  // activation is not passed back to the display: the display's focus
  // events arrive late, and answering an old one with a new request makes
  // two windows trade the focus for ever.
  HWND display_focus = 0;
  // Set while the display itself takes the focus away from us: then the
  // focus is not handed back to the display, it has gone elsewhere already.
  bool focus_lost_to_display = false;
  HWND capture = 0;
  uint64_t focus_serial = 0;
  struct FocusChange {
    HWND from = 0, to = 0;
    uint64_t serial = 0;
  };
  std::vector<FocusChange> focus_changes;  // innermost last
  Tracking tracking;
  POINTL pointer{};
  unsigned buttons_down = 0;  // bit b-1 for mouse button b, as the queue handed them out
  bool pointer_known = false;
  HPOINTER pointer_shape = 0;
  int task_stagger = 0;

  std::vector<PaintPS> paint_ps;

  // Clipboard.
  bool clip_open = false;
  bool clip_emptied = false;
  // The text itself is the driver's alone, so a copied log is held once.
  std::string clip_query_copy;  // what WinQueryClipbrdData handed out, code page 850

  std::vector<SwitchEntry> switch_list;
  HSWITCH next_switch = 1;

  // An end asked for (a signal, the display gone) that has not reached the
  // program's main window yet, and the modal window last told to close on
  // its way there (with how often it was told).
  bool end_pending = false;
  HWND end_closing = 0;
  int end_tries = 0;

  std::vector<PFNHELPHOOK> help_hooks;
  HWND help_asker = 0;  // the window whose help request the hooks are answering
};

WindowManager& WM();
// The driver; never null.
Driver& Drv();

// Lookup. Null for a stale or made-up handle (and records the error).
Window* Win(HWND hwnd);
Window* WinQuiet(HWND hwnd);
// WinQuiet for loops that look up every top-level window, as each raise
// does: the window manager is asked for once, before the loop.
inline Window* WinIn(const WindowManager& wm, HWND hwnd) {
  const uint32_t index = hwnd & 0xFFFF;
  if (hwnd == 0 || index >= wm.slots.size()) return nullptr;
  Window* w = wm.slots[index].get();
  return w && w->hwnd == hwnd ? w : nullptr;
}
void SetError(ULONG code);

// The desktop and object windows are real windows with fixed handles.
Window* Desktop();
bool IsTop(const Window* w);  // child of the desktop
Window* TopOf(Window* w);
bool IsAncestorOf(HWND ancestor, HWND hwnd);  // true also for hwnd itself
// Visible: WS_VISIBLE on the window and all its ancestors, not minimized
// away, and not under HWND_OBJECT.
bool IsReallyVisible(const Window* w);
// Position of w's lower-left corner in screen and top-level coordinates.
POINTL ScreenOrigin(const Window* w);
POINTL OriginInTop(const Window* w);
void Invalidate(Window* w, const Region& rgn, bool include_children);
void InvalidateAll(Window* w);
void SyncPaint();
// A window that paints at once may wait to be painted: w when it is known,
// null when the cause is not one window's invalidation.
void NoteSyncPaintDue(const Window* w);
// Some window may wait for WM_PAINT: w when it is the one whose update grew,
// null when the cause is not one window's invalidation (shown, restored,
// moved to a new parent, its style changed).
void NotePaintDue(const Window* w);
// True when every window marked since paint_due was set has painted
// everything it had, so that none can wait for WM_PAINT.
bool MarkedPaintsDone();
void ActivateNextAfter(HWND deactivated);
void NoteState(Window* w, const char* state);
void NoteWindowText(Window* w);
void FlushPresent(Window* top, const RECTL& fb_rect);
void SyncFramebuffer(Window* top);  // pixels for a top-level window while it is on the screen
void ReleaseTimersOf(HWND hwnd);
void FrameFormat(Window* frame);
RECTL FrameClientRect(Window* frame, LONG cx, LONG cy);
// Mouse during a frame's move or size tracking; true when it was consumed.
bool TrackingMouse(HWND hwnd, ULONG msg, MPARAM mp1);
void StartTracking(HWND frame, HWND capture, ULONG flags);
void RegisterBuiltinClasses();
std::string NormalizeClassName(PCSZ name);
uint32_t ColorIndexToRgb(LONG index);
// Presentation parameter lookup with inheritance; returns the found id.
void ForgetFramebufferOf(Window* w);
void RefreshPSClips();
void ZOrderInsert(Window* parent, HWND child, HWND behind);
// Menus that are open stay above every other top-level window, so that a
// window raising itself (the monitor at every refresh) never covers them.
// Asked for every top-level window whenever one is raised: the class name
// is told by its two characters, without a string comparison, and the
// visibility first, as most windows out there are hidden.
inline bool IsMenuWindow(const Window* w) {
  if (!w || !w->cls) return false;
  const std::string& name = w->cls->name;
  return name.size() == 2 && name[0] == '#' && name[1] == '4';
}
inline bool IsOpenMenu(const Window* w) {
  return w && (w->style & WS_VISIBLE) && w->parent == HWND_DESKTOP && IsMenuWindow(w);
}
void KeepMenusInFront();
// A running modal dialog stays in front of the top-level window that owns
// it, so an owner raising itself never covers the dialog it waits for.
void KeepModalDialogsInFront();
// The innermost shown modal dialog that waits on a top-level window
// (directly or through another dialog), or 0: the window the user answers
// before that one takes input again.
HWND ModalDialogWaitingOn(HWND top);
// The top-level window that is frontmost apart from open menus, or 0.
HWND FrontmostOrdinary();
// Raises a top-level window's surface; the open menus are raised again
// after it, so the display keeps them in front too.
void RaiseTopSurface(Window* t, bool activate);
MRESULT DefWindowParams(Window* w, ULONG msg, PWNDPARAMS wp);
// The input the driver delivered, turned into queue input or handled.
void HandleDriverEvent(const InputEvent& ev);
Window* WindowOfSurface(SurfaceId id);
// Wheel notches at a screen point (negative: up or left).
void DeliverWheel(Window* top, POINTL screen, int notches, bool vertical);
bool FindPresParam(HWND hwnd, ULONG id, std::vector<uint8_t>* value, bool inherit);
// The same value where it is kept, without a copy (null: not set); valid
// until presentation parameters next change.
const std::vector<uint8_t>* PresParamValue(HWND hwnd, ULONG id, bool inherit);

}  // namespace os2host

#endif  // OS2HOST_PMWIN_WM_STATE_H
