// Windows and classes: handles, creation, destruction, the tree, window
// words and window text.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "host/doscalls/clock.h"
#include "host/drivers/signals/end_signals.h"
#include "host/pmwin/wm_state.h"

namespace os2host {

namespace {

// Holds the window manager's state in a single WindowManager and turns handles into the windows of
// its slot table. A handle carries a slot number and a generation, so lookups refuse the handle of
// a destroyed window even after its slot is taken again. Each parent's list of children, front
// first, is both the tree and the stacking order. Creation, destruction and text changes send
// messages whose handlers may destroy windows, so the code looks the handle up again afterwards
// instead of relying on the old pointer. WinInitialize must come before WinCreateMsgQueue, and
// class registration before the creation of a window of that class.
[[gnu::always_inline]] inline std::unique_ptr<WindowManager>& State() {
  static std::unique_ptr<WindowManager> wm = std::make_unique<WindowManager>();
  return wm;
}
// Asked for by every call that reaches the display, several times a refresh:
// inlined, each slot read once.
[[gnu::always_inline]] inline std::unique_ptr<Driver>& DriverSlot() {
  static std::unique_ptr<Driver> d;
  return d;
}
// Kept apart from the real driver's slot so that WinInitialize can tell that a test has supplied
// one and start no display.
[[gnu::always_inline]] inline std::unique_ptr<Driver>& TestDriverSlot() {
  static std::unique_ptr<Driver> d;
  return d;
}
std::function<int64_t()>& ClockOverride() {
  static std::function<int64_t()> c;
  return c;
}
// A static inside a function is built on first use, so a hook can be added from another file's
// static initializer, whatever order the files are initialized in.
std::vector<StartupHook>& StartupHooks() {
  static std::vector<StartupHook> hooks;
  return hooks;
}
// Stands in when neither slot holds a driver, so that Drv() can return a reference in every case.
Driver& NullDriver() {
  static Driver d;
  return d;
}

// These slots match the values of HWND_DESKTOP and HWND_OBJECT, which Lookup uses directly as
// indexes. Slot 0 stays empty, so ordinary windows begin at slot 3.
constexpr uint32_t kDesktopIndex = 1;
constexpr uint32_t kObjectIndex = 2;
constexpr HAB kHab = 0x00A10001;
constexpr HMQ kHmq = 0x00B10001;

// Starts the table afresh with three slots. It runs on the first lookup or in WinInitialize,
// whichever finds the table empty, and at once after a reset for tests.
void MakeSpecialWindows(WindowManager& wm) {
  wm.slots.clear();
  wm.slots.resize(3);
  for (uint32_t i : {kDesktopIndex, kObjectIndex}) {
    auto w = std::make_unique<Window>();
    w->hwnd = i;  // HWND_DESKTOP and HWND_OBJECT are the handles themselves
    w->proc = WinDefWindowProc;
    w->style = WS_VISIBLE;
    wm.slots[i] = std::move(w);
  }
}

}  // namespace

WindowManager& WM() { return *State(); }

// A driver started by WinInitialize wins over one supplied by a test, and the do-nothing default
// comes last.
Driver& Drv() {
  if (Driver* d = DriverSlot().get()) return *d;
  if (Driver* d = TestDriverSlot().get()) return *d;
  return NullDriver();
}

Driver* GetDriver() { return &Drv(); }

// The real driver must go as well, since Drv() asks for it first and would otherwise never reach
// the test's driver.
void SetDriverForTests(std::unique_ptr<Driver> driver) {
  TestDriverSlot() = std::move(driver);
  DriverSlot().reset();
}

// A test's clock, once set, replaces the host's monotonic clock; setting an empty function brings
// the host's back.
int64_t WmNowMs() {
  if (ClockOverride()) return ClockOverride()();
  return HostMonotonicMs();
}

void SetClockForTests(std::function<int64_t()> clock) { ClockOverride() = std::move(clock); }

// Hooks run at the end of WinInitialize, in the order they were added. One added later waits until
// the manager is initialized again.
void AddStartupHook(StartupHook hook) { StartupHooks().push_back(hook); }

void ResetWindowManagerForTests() {
  // The graphics engine must not keep presentation spaces on pixels that go.
  for (auto& slot : WM().slots)
    if (slot && slot->hwnd && slot->fb) ForgetFramebufferOf(slot.get());
  // Drivers, startup hooks and the clock override live in statics of their own and outlast this
  // replacement. Classes, windows and queues go with the old manager.
  State() = std::make_unique<WindowManager>();
  MakeSpecialWindows(WM());
}

// The severity goes in the high 16 bits and the code in the low ones. Only the latest error is
// kept, until WinGetLastError reads it.
void SetError(ULONG code) { WM().last_error = (SEVERITY_ERROR << 16) | code; }

namespace {

// Every call of the window manager looks handles up, a refresh some hundred
// times: this is kept where the compiler can fold it into its callers.
inline Window* Lookup(HWND hwnd) {
  // Reaches the state directly, without WM(). The special windows are made here when needed, so a
  // handle can be looked up before WinInitialize has run.
  WindowManager& wm = *State();
  if (wm.slots.empty()) MakeSpecialWindows(wm);
  uint32_t index = hwnd & 0xFFFF;
  if (hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return wm.slots[hwnd].get();
  // Slots 0 to 2 are never reached through an ordinary handle: the two special handles have
  // returned already, and anything else with such a low word is refused.
  if (index <= kObjectIndex || index >= wm.slots.size()) return nullptr;
  Window* w = wm.slots[index].get();
  // The whole handle must match, not just the slot. After slot 5 passes from 0x00010005 to
  // 0x00020005, the first handle finds nothing.
  if (!w || w->hwnd != hwnd || hwnd == 0) return nullptr;
  return w;
}

}  // namespace

// For callers to whom a missing window is an ordinary outcome: the last error stays as it was,
// where Win() would set PMERR_INVALID_HWND.
Window* WinQuiet(HWND hwnd) { return Lookup(hwnd); }

Window* Win(HWND hwnd) {
  Window* w = Lookup(hwnd);
  if (!w) SetError(PMERR_INVALID_HWND);
  return w;
}

bool IsWindowHandle(HWND hwnd) { return Lookup(hwnd) != nullptr; }

Window* Desktop() { return Lookup(HWND_DESKTOP); }

bool IsTop(const Window* w) { return w && w->parent == HWND_DESKTOP; }

// Climbs to the window directly under the desktop, which may be the one given. A chain that ends
// at HWND_OBJECT or at a missing parent gives null.
Window* TopOf(Window* w) {
  while (w && w->parent && w->parent != HWND_DESKTOP && w->parent != HWND_OBJECT) w = Lookup(w->parent);
  if (w && (w->parent == HWND_DESKTOP)) return w;
  return nullptr;
}

HWND TopLevelOf(HWND hwnd) {
  Window* t = TopOf(Lookup(hwnd));
  return t ? t->hwnd : 0;
}

// A window counts as its own ancestor. WinDestroyWindow needs this to find the focus on the dying
// window itself, and WinSetParent to refuse a window as its own parent.
bool IsAncestorOf(HWND ancestor, HWND hwnd) {
  for (Window* w = Lookup(hwnd); w; w = w->parent ? Lookup(w->parent) : nullptr) {
    if (w->hwnd == ancestor) return true;
    // Tested after the comparison, so that asking for HWND_DESKTOP or HWND_OBJECT as the ancestor
    // can still succeed.
    if (w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT) break;
  }
  return false;
}

// WS_VISIBLE must be set at every level up to the desktop. Windows under HWND_OBJECT are never
// visible, whatever their style says.
bool IsReallyVisible(const Window* w) {
  while (w) {
    if (w->hwnd == HWND_DESKTOP) return true;
    if (w->hwnd == HWND_OBJECT) return false;
    if (!(w->style & WS_VISIBLE)) return false;
    w = Lookup(w->parent);
  }
  return false;
}

// Adds up the offsets of the window and its parents. A child at (5,6) in a top-level window at
// (10,20) gives (15,26).
POINTL ScreenOrigin(const Window* w) {
  POINTL p{0, 0};
  while (w && w->hwnd != HWND_DESKTOP && w->hwnd != HWND_OBJECT) {
    p.x += w->x;
    p.y += w->y;
    w = Lookup(w->parent);
  }
  return p;
}

// Stops before adding the top-level window's own position, so the result is an offset into that
// window's framebuffer. The child at (5,6) gives (5,6) wherever its top-level window stands, and a
// top-level window gives (0,0).
POINTL OriginInTop(const Window* w) {
  POINTL p{0, 0};
  while (w && !IsTop(w) && w->hwnd != HWND_DESKTOP && w->hwnd != HWND_OBJECT) {
    p.x += w->x;
    p.y += w->y;
    w = Lookup(w->parent);
  }
  return p;
}

// Standard classes are passed as numbers in a pointer: 0xFFFF0001 becomes "#1". A null name
// becomes an empty string, which WinRegisterClass refuses.
std::string NormalizeClassName(PCSZ name) {
  uintptr_t v = reinterpret_cast<uintptr_t>(name);
  // The upper bound matters with 64-bit pointers: a real address may have these same bits in its
  // lower half, and must still be read as a string.
  if ((v & 0xFFFF0000u) == 0xFFFF0000u && v <= 0xFFFFFFFFu) return "#" + std::to_string(v & 0xFFFF);
  if (!name) return std::string();
  return std::string(name);
}

// --- Anchor block and queue ------------------------------------------------

extern "C" HAB APIENTRY WinInitialize(ULONG) {
  WindowManager& wm = WM();
  // A repeated call gives the same anchor block and registers nothing again.
  if (wm.initialized) return wm.hab;
  if (wm.slots.empty()) MakeSpecialWindows(wm);
  if (!TestDriverSlot() && !DriverSlot()) {
    std::string error;
    DriverSlot() = CreateDriver(&error);
    if (!DriverSlot()) {
      // Without a display there is nothing to return to the program, so the process ends here with
      // the driver's reason on stderr.
      std::fprintf(stderr, "%s\n", error.empty() ? "no display driver could be started" : error.c_str());
      std::exit(1);
    }
  }
  InstallEndSignals();
  wm.initialized = true;
  // Set before the next two steps: RegisterBuiltinClasses reads it from the manager, and the hooks
  // receive it.
  wm.hab = kHab;
  RegisterBuiltinClasses();
  for (StartupHook hook : StartupHooks()) hook(wm.hab);
  return wm.hab;
}

// Only the flag changes. Windows, classes and driver remain, and a later WinInitialize registers
// the built-in classes and runs the hooks again.
extern "C" BOOL APIENTRY WinTerminate(HAB hab) {
  WindowManager& wm = WM();
  if (!wm.initialized || hab != wm.hab) return FALSE;
  wm.initialized = false;
  return TRUE;
}

extern "C" HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG) {
  WindowManager& wm = WM();
  if (!wm.initialized || hab != wm.hab) return 0;
  // There is one queue for the whole program; a second cannot be made until the first is
  // destroyed.
  if (wm.hmq) {
    SetError(PMERR_INVALID_HMQ);
    return 0;
  }
  wm.hmq = kHmq;
  return wm.hmq;
}

extern "C" BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq) {
  WindowManager& wm = WM();
  if (!hmq || hmq != wm.hmq) return FALSE;
  // Windows of the thread go with its queue.
  std::vector<HWND> tops = Desktop()->children;
  for (HWND h : tops) WinDestroyWindow(h);
  // Copied, like the list above, because each destruction removes the window from its parent's
  // list while the loop runs.
  std::vector<HWND> objs = Lookup(HWND_OBJECT)->children;
  for (HWND h : objs) WinDestroyWindow(h);
  // Cleared after the windows are gone, so that messages posted by their WM_DESTROY handlers are
  // dropped too.
  wm.posted.clear();
  wm.input.clear();
  wm.hmq = 0;
  return TRUE;
}

extern "C" HAB APIENTRY WinQueryAnchorBlock(HWND hwnd) {
  if (!Win(hwnd)) return 0;
  return WM().hab ? WM().hab : kHab;
}

// Reading the error also clears it, so a second call returns 0 unless something failed in between.
extern "C" ERRORID APIENTRY WinGetLastError(HAB) {
  ERRORID e = WM().last_error;
  WM().last_error = 0;
  return e;
}

// --- Classes -----------------------------------------------------------------

extern "C" BOOL APIENTRY WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                                          ULONG cbWindowData) {
  std::string name = NormalizeClassName(pszClassName);
  if (name.empty() || !pfnWndProc) {
    SetError(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  // Windows share ownership of their class. Registering a name again puts a new object in the map,
  // while existing windows keep the one they were created with.
  auto cls = std::make_shared<WindowClass>();
  cls->name = name;
  cls->proc = pfnWndProc;
  cls->style = flStyle;
  cls->cb_window_data = cbWindowData;
  // Standard classes keep QWL_USER for the program in their first bytes.
  if (name[0] == '#' && cls->cb_window_data < sizeof(void*)) cls->cb_window_data = sizeof(void*);
  WM().classes[name] = cls;
  return TRUE;
}

extern "C" BOOL APIENTRY WinQueryClassInfo(HAB, PCSZ pszClassName, PCLASSINFO pClassInfo) {
  auto it = WM().classes.find(NormalizeClassName(pszClassName));
  if (it == WM().classes.end() || !pClassInfo) {
    SetError(PMERR_INVALID_CLASS);
    return FALSE;
  }
  pClassInfo->flClassStyle = it->second->style;
  pClassInfo->pfnWindowProc = it->second->proc;
  pClassInfo->cbWindowData = it->second->cb_window_data;
  return TRUE;
}

extern "C" LONG APIENTRY WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch) {
  Window* w = Win(hwnd);
  if (!w || !pch || cchMax <= 0) return 0;
  // The desktop and object windows belong to no registered class, so their names are supplied
  // here.
  std::string name = w->cls ? w->cls->name : std::string(hwnd == HWND_DESKTOP ? "#32766" : "#32767");
  // One byte is kept for the terminator: with cchMax 4, "#32766" comes back as "#32" and the
  // result is 3.
  LONG n = std::min<LONG>(static_cast<LONG>(name.size()), cchMax - 1);
  std::memcpy(pch, name.data(), static_cast<size_t>(n));
  pch[n] = 0;
  return n;
}

// --- Creation ------------------------------------------------------------------

static void InsertChild(Window* parent, HWND child, HWND behind) {
  // The front of this list is the top of the stacking order.
  auto& c = parent->children;
  // Removing the child first lets the same function restack a window that is already in the list,
  // without entering it twice.
  c.erase(std::remove(c.begin(), c.end(), child), c.end());
  if (behind == HWND_BOTTOM) {
    c.push_back(child);
  } else if (behind == HWND_TOP || behind == 0) {
    c.insert(c.begin(), child);
  } else {
    auto it = std::find(c.begin(), c.end(), behind);
    // A window to go behind that is not a child of this parent counts as HWND_TOP.
    if (it == c.end())
      c.insert(c.begin(), child);
    else
      c.insert(it + 1, child);
  }
  // A window put on top while a menu is open goes under the menu, and an
  // owner put on top goes under the modal dialog it waits for.
  if (parent == Desktop() && !IsMenuWindow(Lookup(child))) {
    KeepModalDialogsInFront();
    KeepMenusInFront();
  }
}

void ZOrderInsert(Window* parent, HWND child, HWND behind) { InsertChild(parent, child, behind); }

static Window* AllocWindow() {
  WindowManager& wm = WM();
  uint32_t index;
  // Freed slots wait until the table has reached 0xFFFF entries, and then the one freed longest
  // ago goes first. This puts off the reuse of a slot for as long as possible.
  if (!wm.free_slots.empty() && wm.slots.size() >= 0xFFFF) {
    index = wm.free_slots.front();
    wm.free_slots.pop_front();
  } else if (wm.slots.size() < 0xFFFF) {
    index = static_cast<uint32_t>(wm.slots.size());
    // The table holds pointers, so growing it moves no Window, and a Window* taken earlier keeps
    // its address.
    wm.slots.push_back(std::make_unique<Window>());
  } else {
    return nullptr;
  }
  Window* w = wm.slots[index].get();
  uint16_t gen = static_cast<uint16_t>(w->generation + 1);
  // The generation wraps from 65535 to 0 and is moved on to 1, so the high word of an ordinary
  // handle is never 0.
  if (gen == 0) gen = 1;
  *w = Window();
  w->generation = gen;
  // Generation 3 in slot 5 gives the handle 0x00030005.
  w->hwnd = (static_cast<uint32_t>(gen) << 16) | index;
  return w;
}

// The block is a 4-byte length of what follows, then records of a 4-byte id, a 4-byte size and
// that many bytes, with no padding. A length of 12 holds one record with a 4-byte value.
static void AddPresParamsFromBlock(Window* w, PVOID block) {
  if (!block) return;
  const uint8_t* p = static_cast<const uint8_t*>(block);
  ULONG total;
  std::memcpy(&total, p, 4);
  const uint8_t* q = p + 4;
  const uint8_t* end = q + total;
  while (q + 8 <= end) {
    ULONG id, cb;
    std::memcpy(&id, q, 4);
    // Copied rather than read through a pointer, because a value of odd length leaves the next
    // record unaligned.
    std::memcpy(&cb, q + 4, 4);
    // A record that claims more than the block has left ends the reading; those before it are
    // kept.
    if (q + 8 + cb > end) break;
    PresParam pp;
    pp.id = id;
    pp.value.assign(q + 8, q + 8 + cb);
    w->pres.push_back(std::move(pp));
    q += 8 + cb;
  }
}

// Validates parent, owner and class before taking a slot, so those failures leave nothing to undo.
// The window is in the tree, with its surface if it is top-level, before WM_CREATE is sent; then
// come WM_SIZE and showing.
extern "C" HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x,
                                         LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind,
                                         ULONG id, PVOID pCtlData, PVOID pPresParams) {
  Window* parent = Win(hwndParent);
  if (!parent) return 0;
  if (hwndOwner && !Win(hwndOwner)) return 0;
  std::string cname = NormalizeClassName(pszClass);
  auto it = WM().classes.find(cname);
  if (it == WM().classes.end()) {
    SetError(PMERR_INVALID_CLASS);
    return 0;
  }
  Window* w = AllocWindow();
  if (!w) return 0;
  HWND hwnd = w->hwnd;
  w->cls = it->second;
  w->proc = it->second->proc;
  w->parent = hwndParent;
  w->owner = hwndOwner;
  // The window stays hidden through WM_CREATE and WM_SIZE, so nothing is shown half built.
  // WinShowWindow at the end acts on the caller's flag.
  w->style = flStyle & ~WS_VISIBLE;
  w->id = static_cast<USHORT>(id);
  w->x = x;
  w->y = y;
  w->cx = std::max<LONG>(cx, 0);
  w->cy = std::max<LONG>(cy, 0);
  if (pszName) w->text = pszName;
  w->words.assign(it->second->cb_window_data, 0);
  w->is_frame = (cname == "#1");
  if (w->cls->style & CS_CLIPCHILDREN) w->style |= WS_CLIPCHILDREN;
  if (w->cls->style & CS_CLIPSIBLINGS) w->style |= WS_CLIPSIBLINGS;
  if (w->cls->style & CS_SYNCPAINT) w->style |= WS_SYNCPAINT;
  if (w->cls->style & CS_SAVEBITS) w->style |= WS_SAVEBITS;
  AddPresParamsFromBlock(w, pPresParams);
  InsertChild(parent, hwnd, hwndInsertBehind);

  // Only direct children of the desktop own pixels and a driver surface; windows below them are
  // placed within these by OriginInTop.
  if (IsTop(w)) {
    // Its pixels come when it is shown (SyncFramebuffer).
    w->fb = std::make_unique<Framebuffer>(Drv().PixelMemory());
    SurfaceDesc desc;
    desc.hwnd = hwnd;
    desc.rect = SurfaceRect{x, y, w->cx, w->cy};
    desc.popup = !w->is_frame;
    desc.title = Cp850ToUtf8(w->text);
    w->surface = Drv().CreateSurface(desc);
  }

  // Carries the caller's values as given: flStyle may still have WS_VISIBLE, and cx and cy have
  // not been raised to 0.
  CREATESTRUCT cs{};
  cs.pPresParams = pPresParams;
  cs.pCtlData = pCtlData;
  cs.id = id;
  cs.hwndInsertBehind = hwndInsertBehind;
  cs.hwndOwner = hwndOwner;
  cs.cy = cy;
  cs.cx = cx;
  cs.y = y;
  cs.x = x;
  cs.flStyle = flStyle;
  cs.pszText = const_cast<PSZ>(pszName);
  cs.pszClass = const_cast<PSZ>(pszClass);
  cs.hwndParent = hwndParent;
  MRESULT refuse = WinSendMsg(hwnd, WM_CREATE, MPFROMP(pCtlData), MPFROMP(&cs));
  // The handler may have destroyed the window. Its slot would then have been wiped, so only the
  // handle can tell.
  w = Lookup(hwnd);
  if (!w) return 0;
  // A nonzero answer to WM_CREATE refuses the creation. The window is already in the tree and may
  // have children, so it goes through full destruction.
  if (refuse) {
    WinDestroyWindow(hwnd);
    return 0;
  }
  // The old size is given as 0 by 0. Nothing is sent when both new dimensions are 0.
  if (w->cx || w->cy) WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(w->cx, w->cy));
  if ((flStyle & WS_VISIBLE) && Lookup(hwnd)) WinShowWindow(hwnd, TRUE);
  // WM_SIZE and the showing can destroy the window as well, so the handle is returned only while
  // it still resolves.
  return Lookup(hwnd) ? hwnd : 0;
}

// --- Destruction ---------------------------------------------------------------

static void FreeWindow(Window* w) {
  WindowManager& wm = WM();
  Window* parent = Lookup(w->parent);
  if (parent) {
    auto& c = parent->children;
    c.erase(std::remove(c.begin(), c.end(), w->hwnd), c.end());
  }
  if (w->fb) {
    // Must come before the slot is wiped, which drops the framebuffer that presentation spaces may
    // still draw on.
    ForgetFramebufferOf(w);
  }
  if (w->surface) Drv().DestroySurface(w->surface);
  // The switch-list entry itself stays, without a window.
  for (auto& s : wm.switch_list)
    if (s.data.hwnd == w->hwnd) s.data.hwnd = 0;
  uint32_t index = w->hwnd & 0xFFFF;
  uint16_t gen = w->generation;
  *w = Window();
  // The generation outlives the wipe, so that AllocWindow counts on from it and the next handle
  // for this slot differs from this one.
  w->generation = gen;
  wm.free_slots.push_back(index);
}

extern "C" BOOL APIENTRY WinDestroyWindow(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) {
    SetError(PMERR_WINDOW_NOT_DESTROYABLE);
    return FALSE;
  }
  // A handler may destroy the window again while this call is still at work; the inner call
  // reports success and leaves the job to the outer one.
  if (w->destroying) return TRUE;
  w->destroying = true;
  WindowManager& wm = WM();
  bool top = IsTop(w);

  // The focus and the capture leave the dying windows first.
  if (wm.capture && IsAncestorOf(hwnd, wm.capture)) wm.capture = 0;
  if (wm.tracking.frame && IsAncestorOf(hwnd, wm.tracking.frame)) wm.tracking = Tracking();
  if (wm.focus && IsAncestorOf(hwnd, wm.focus)) {
    // A dying top-level window passes activation on to another; a dying child gives the focus to
    // its parent.
    if (top) {
      ActivateNextAfter(hwnd);
    } else {
      WinSetFocus(HWND_DESKTOP, w->parent);
    }
    // Changing the focus can run window procedures, which may have removed this window.
    w = Lookup(hwnd);
    if (!w) return TRUE;
    // If the focus did not leave the dying tree, it is cleared, so that it never names a window
    // that is gone.
    if (wm.focus && IsAncestorOf(hwnd, wm.focus)) {
      wm.focus = 0;
      if (top) wm.active = 0;
    }
  }
  if (wm.active == hwnd) wm.active = 0;

  // Hide it: the parent repaints where it was.
  if (w->style & WS_VISIBLE) {
    // A child's pixels lie in its top-level window's framebuffer, so the parent must repaint that
    // rectangle. A top-level window has its own surface, which is simply hidden.
    if (!top) {
      Window* parent = Lookup(w->parent);
      if (parent) Invalidate(parent, Region(MakeRect(w->x, w->y, w->cx, w->cy)), true);
    } else if (w->surface) {
      Drv().ShowSurface(w->surface, false);
    }
    w->style &= ~WS_VISIBLE;
  }

  // Children go first, each with its own WM_DESTROY.
  std::vector<HWND> kids = w->children;
  for (HWND k : kids) WinDestroyWindow(k);
  // Timers stop before WM_DESTROY is sent, and are released once more below for those the handler
  // started.
  ReleaseTimersOf(hwnd);
  if (Lookup(hwnd)) WinSendMsg(hwnd, WM_DESTROY, MPVOID, MPVOID);
  w = Lookup(hwnd);
  if (!w) return TRUE;
  // Children created during WM_DESTROY go too.
  kids = w->children;
  for (HWND k : kids) WinDestroyWindow(k);
  w = Lookup(hwnd);
  if (!w) return TRUE;
  if (top) NoteState(w, "destroyed");
  ReleaseTimersOf(hwnd);
  // Owned windows lose their owner.
  for (auto& slot : wm.slots)
    if (slot && slot->hwnd && slot->owner == hwnd) slot->owner = 0;
  // Last, since it wipes the slot: until here the handle still resolves for the handlers and
  // helpers called above.
  FreeWindow(w);
  return TRUE;
}

// --- The tree --------------------------------------------------------------

extern "C" BOOL APIENTRY WinIsWindow(HAB, HWND hwnd) { return Lookup(hwnd) != nullptr; }

extern "C" BOOL APIENTRY WinIsChild(HWND hwnd, HWND hwndParent) {
  if (!Lookup(hwnd) || !Lookup(hwndParent)) return FALSE;
  return IsAncestorOf(hwndParent, hwnd);
}

extern "C" HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd) {
  Window* w = Win(hwnd);
  if (!w) return 0;
  Window* parent = Lookup(w->parent);
  // Finds the neighbour in the parent's front-to-back list: +1 is the window just behind, -1 the
  // one just in front, and past either end the answer is 0.
  auto sib = [&](int delta) -> HWND {
    if (!parent) return 0;
    auto& c = parent->children;
    auto it = std::find(c.begin(), c.end(), hwnd);
    if (it == c.end()) return 0;
    long i = (it - c.begin()) + delta;
    if (i < 0 || i >= static_cast<long>(c.size())) return 0;
    return c[static_cast<size_t>(i)];
  };
  switch (cmd) {
    case QW_NEXT: return sib(1);
    case QW_PREV: return sib(-1);
    case QW_TOP: return w->children.empty() ? 0 : w->children.front();
    case QW_BOTTOM: return w->children.empty() ? 0 : w->children.back();
    case QW_OWNER: return Lookup(w->owner) ? w->owner : 0;
    case QW_PARENT: return w->parent;
    case QW_NEXTTOP: {
      Window* t = TopOf(w);
      return t ? WinQueryWindow(t->hwnd, QW_NEXT) : 0;
    }
    case QW_PREVTOP: {
      Window* t = TopOf(w);
      return t ? WinQueryWindow(t->hwnd, QW_PREV) : 0;
    }
    case QW_FRAMEOWNER: {
      // The search starts at the owner, not at the window itself, and climbs through parents until
      // it meets a frame.
      for (Window* o = Lookup(w->owner); o; o = Lookup(o->parent)) {
        if (o->is_frame) return o->hwnd;
        if (o->hwnd == HWND_DESKTOP) break;
      }
      return 0;
    }
    default:
      SetError(PMERR_PARAMETER_OUT_OF_RANGE);
      return 0;
  }
}

extern "C" HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id) {
  Window* p = Win(hwndParent);
  if (!p) return 0;
  for (HWND c : p->children) {
    Window* k = Lookup(c);
    // Ids are compared in 16 bits, so 0x10008 finds a child with id 8. Only direct children are
    // searched, and of several with the same id the frontmost is returned.
    if (k && k->id == static_cast<USHORT>(id)) return c;
  }
  return 0;
}

extern "C" BOOL APIENTRY WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL) {
  Window* w = Win(hwnd);
  Window* np = Win(hwndNewParent);
  // Refuses the window itself and anything beneath it as the new parent, since a loop in the tree
  // would keep the upward walks from ending.
  if (!w || !np || IsAncestorOf(hwnd, hwndNewParent)) return FALSE;
  // Moving between the desktop and a window would need a surface change;
  // the program never does it.
  if (IsTop(w) != (hwndNewParent == HWND_DESKTOP)) {
    SetError(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  Window* op = Lookup(w->parent);
  if (op) {
    auto& c = op->children;
    c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    if (w->style & WS_VISIBLE) Invalidate(op, Region(MakeRect(w->x, w->y, w->cx, w->cy)), true);
  }
  // The position is not converted: x and y keep their values and now count from the new parent's
  // origin.
  w->parent = hwndNewParent;
  InsertChild(np, hwnd, HWND_TOP);
  if (w->style & WS_VISIBLE) InvalidateAll(w);
  // Its children may have waited unseen under the old parent.
  NotePaintDue(nullptr);
  return TRUE;
}

extern "C" BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
  Window* w = Win(hwnd);
  if (!w || (hwndNewOwner && !Win(hwndNewOwner))) return FALSE;
  w->owner = hwndNewOwner;
  return TRUE;
}

extern "C" HWND APIENTRY WinQueryDesktopWindow(HAB, HDC) { return HWND_DESKTOP; }
extern "C" HWND APIENTRY WinQueryObjectWindow(HWND) { return HWND_OBJECT; }

extern "C" BOOL APIENTRY WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid) {
  if (!Win(hwnd)) return FALSE;
  if (ppid) *ppid = static_cast<PID>(getpid());
  if (ptid) *ptid = 1;
  return TRUE;
}

// --- Window words ------------------------------------------------------------

static bool WordRange(Window* w, LONG index, size_t size) {
  // The whole value must fit: with 8 bytes of words, an 8-byte value at index 4 would end at 12
  // and is refused. Named indexes such as QWS_ID are handled by the callers before they get here.
  if (index < 0 || static_cast<size_t>(index) + size > w->words.size()) {
    SetError(PMERR_PARAMETER_OUT_OF_RANGE);
    return false;
  }
  return true;
}

// A value of the window words at byte `index`; false, with the error set,
// when it does not lie wholly inside them.
template <typename T>
static bool ReadWords(Window* w, LONG index, T* value) {
  if (!WordRange(w, index, sizeof(T))) return false;
  std::memcpy(value, w->words.data() + index, sizeof(T));
  return true;
}

// Writes the whole value or nothing. The bytes are copied because the program may choose an index
// that is not aligned for the type.
template <typename T>
static bool WriteWords(Window* w, LONG index, T value) {
  if (!WordRange(w, index, sizeof(T))) return false;
  std::memcpy(w->words.data() + index, &value, sizeof(T));
  return true;
}

extern "C" USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index) {
  Window* w = Win(hwnd);
  if (!w) return 0;
  if (index == QWS_ID) return w->id;
  USHORT v = 0;
  return ReadWords(w, index, &v) ? v : 0;
}

extern "C" BOOL APIENTRY WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  if (index == QWS_ID) {
    w->id = us;
    return TRUE;
  }
  return WriteWords(w, index, us);
}

extern "C" ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index) {
  Window* w = Win(hwnd);
  if (!w) return 0;
  if (index == QWL_STYLE) return w->style;
  if (index == QWL_HMQ) return WM().hmq;
  ULONG v = 0;
  return ReadWords(w, index, &v) ? v : 0;
}

extern "C" BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  if (index == QWL_STYLE) {
    w->style = ul;
    // A window made visible, or painting at once, with an update waiting.
    NotePaintDue(nullptr);
    NoteSyncPaintDue(nullptr);
    return TRUE;
  }
  return WriteWords(w, index, ul);
}

extern "C" BOOL APIENTRY WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask) {
  if (!Win(hwnd)) return FALSE;
  ULONG v = WinQueryWindowULong(hwnd, index);
  // Only the bits in the mask change: 0x0F with mask 0x03 and data 0x01 becomes 0x0D. Going
  // through WinSetWindowULong gives a style change its check for waiting paints.
  return WinSetWindowULong(hwnd, index, (v & ~flMask) | (flData & flMask));
}

extern "C" PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index) {
  Window* w = Win(hwnd);
  if (!w) return nullptr;
  if (index == QWP_PFNWP) return reinterpret_cast<PVOID>(w->proc);
  PVOID v = nullptr;
  return ReadWords(w, index, &v) ? v : nullptr;
}

extern "C" BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  if (index == QWP_PFNWP) {
    if (!p) return FALSE;
    w->proc = reinterpret_cast<PFNWP>(p);
    return TRUE;
  }
  return WriteWords(w, index, p);
}

// Returns the procedure it replaces, which the new one calls for messages it does not handle
// itself. Passing that procedure in again undoes the change.
extern "C" PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
  Window* w = Win(hwnd);
  if (!w || !pfnwp || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return nullptr;
  PFNWP old = w->proc;
  w->proc = pfnwp;
  return old;
}

// --- Window text -----------------------------------------------------------------

extern "C" LONG APIENTRY WinQueryWindowTextLength(HWND hwnd) {
  if (!Win(hwnd)) return 0;
  // The length is asked for by message rather than read from the window, so a control that keeps
  // its text elsewhere can answer for itself.
  WNDPARAMS wp{};
  wp.fsStatus = WPM_CCHTEXT;
  if (!WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), MPVOID)) return 0;
  return static_cast<LONG>(wp.cchText);
}

extern "C" LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
  if (!pchBuffer || cchBufferMax <= 0) return 0;
  pchBuffer[0] = 0;
  if (!Win(hwnd)) return 0;
  // The window writes into the caller's buffer, zero-terminated within its
  // size; one that leaves no zero there is cut at the last character that
  // fits, and nothing past the buffer is read.
  WNDPARAMS wp{};
  wp.fsStatus = WPM_TEXT;
  wp.cchText = static_cast<ULONG>(cchBufferMax);
  wp.pszText = pchBuffer;
  if (!WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), MPVOID)) {
    pchBuffer[0] = 0;
    return 0;
  }
  // With a buffer of 8, at most 7 characters are examined and the terminator lands at index 7 or
  // before.
  const size_t n = strnlen(pchBuffer, static_cast<size_t>(cchBufferMax - 1));
  pchBuffer[n] = 0;
  return static_cast<LONG>(n);
}

extern "C" BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  // A text set at every tick (a clock's title, a status line) is copied
  // into room on the stack, not onto the heap: the one handed on, and the
  // one it replaces for the transcript's comparison.
  const std::string_view given = pszText ? pszText : "";
  // Counts the terminator: a text of 159 characters stays on the stack, and one of 160 goes to the
  // string.
  constexpr size_t kRoom = 160;
  char room[2][kRoom];
  std::string long_text, long_before;
  auto kept = [](std::string_view from, char* into, std::string* or_into) -> std::string_view {
    if (from.size() < kRoom) {
      std::memcpy(into, from.data(), from.size());
      into[from.size()] = '\0';
      return std::string_view(into, from.size());
    }
    or_into->assign(from);
    return *or_into;
  };
  // The copy still holds the new text for the comparison after the message, even if the caller's
  // pointer leads into memory that the handler rewrites.
  const std::string_view text = kept(given, room[0], &long_text);
  // Must be taken before the message is sent, as the handler replaces w->text.
  const std::string_view before = kept(w->text, room[1], &long_before);
  WNDPARAMS wp{};
  wp.fsStatus = WPM_TEXT;
  wp.cchText = static_cast<ULONG>(text.size());
  // Either copy ends in a zero, so a procedure may read the text as a C string as well as by
  // cchText.
  wp.pszText = const_cast<PSZ>(text.data());
  BOOL ok = WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(&wp), MPVOID) ? TRUE : FALSE;
  w = Lookup(hwnd);
  if (ok && w) {
    Window* parent = Lookup(w->parent);
    // The transcript shows texts as they change, not every time they are set.
    if ((IsTop(w) || (w->id == FID_TITLEBAR && parent && IsTop(parent))) && before != text) {
      // A procedure that answers the message without DefWindowParams may have left w->text alone;
      // it is set here because NoteWindowText is given only the window.
      w->text.assign(text);
      NoteWindowText(w);
    }
  }
  return ok;
}

// The text a window keeps for the default procedure, and the generic answer
// to the window-parameter messages.
MRESULT DefWindowParams(Window* w, ULONG msg, PWNDPARAMS wp) {
  if (!wp) return MRFROMLONG(FALSE);
  if (msg == WM_SETWINDOWPARAMS) {
    // The length comes from cchText, not from a terminator. A null pointer empties the text.
    if (wp->fsStatus & WPM_TEXT) w->text.assign(wp->pszText ? wp->pszText : "", wp->pszText ? wp->cchText : 0);
    return MRFROMLONG(TRUE);
  }
  if (wp->fsStatus & WPM_CCHTEXT) wp->cchText = static_cast<ULONG>(w->text.size());
  if ((wp->fsStatus & WPM_TEXT) && wp->pszText && wp->cchText > 0) {
    // With WPM_TEXT alone, cchText comes in as the buffer's size and goes out as the length
    // copied: size 4 and the text "Title" give "Tit" and 3.
    size_t n = std::min<size_t>(w->text.size(), wp->cchText - 1);
    std::memcpy(wp->pszText, w->text.data(), n);
    wp->pszText[n] = 0;
    wp->cchText = static_cast<ULONG>(n);
  }
  if (wp->fsStatus & WPM_CBPRESPARAMS) wp->cbPresParams = 0;
  if (wp->fsStatus & WPM_CBCTLDATA) wp->cbCtlData = 0;
  return MRFROMLONG(TRUE);
}

void SetWindowIsDialog(HWND hwnd, bool dialog) {
  if (Window* w = Lookup(hwnd)) w->is_dialog = dialog;
}

bool WindowIsDialog(HWND hwnd) {
  Window* w = Lookup(hwnd);
  return w && w->is_dialog;
}

// Gives 0 for a handle that does not resolve or a window that is not a frame, so callers can test
// FCF_ bits without checking first.
ULONG FrameCreateFlags(HWND frame) {
  Window* w = Lookup(frame);
  return w && w->is_frame ? w->fcf : 0;
}

}  // namespace os2host
