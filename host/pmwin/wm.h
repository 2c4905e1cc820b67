// The window manager's interface inside the host.
//
// Other host modules (controls, dialogs, menus, the help manager, the
// drivers' script runner) reach the window manager through these functions;
// the program only sees pmwinbase.h. The resource registry (dialog
// templates, menus, accelerator tables) belongs to the controls module, next
// to the types it defines in pmwinctl.h; the window manager does not keep it.
//
// Everything here runs on the one thread that owns the message queue.
#ifndef OS2HOST_PMWIN_WM_H
#define OS2HOST_PMWIN_WM_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/doscalls/cp850.h"
#include "host/drivers/driver.h"
#include "host/pmgpi/framebuffer.h"
#include "os2/pmwinbase.h"

namespace os2host {

// --- State and the driver -------------------------------------------------

// Throws away every window, class, timer and queued message and starts from
// a fresh window manager. The driver installed for tests stays installed.
void ResetWindowManagerForTests();

// Installs the driver WinInitialize uses instead of CreateDriver().
void SetDriverForTests(std::unique_ptr<Driver> driver);

// The driver in use; a do-nothing driver before WinInitialize.
Driver* GetDriver();
Driver& Drv();  // the same, as a reference

// The clock of the message queue (timers, message times), in milliseconds.
// Tests may replace it; an empty function restores the host clock.
int64_t WmNowMs();
void SetClockForTests(std::function<int64_t()> clock);

// Functions run at WinInitialize and after ResetWindowManagerForTests, in
// the order added: other modules register their window classes here, so the
// window manager needs no link-time knowledge of them.
using StartupHook = void (*)(HAB);
void AddStartupHook(StartupHook hook);

// --- Windows --------------------------------------------------------------

// The window procedures of the classes the window manager itself provides.
// Dialogs subclass a frame and forward to FrameWndProc (WinDefDlgProc).
MRESULT EXPENTRY FrameWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EXPENTRY TitleBarWndProc(HWND, ULONG, MPARAM, MPARAM);

// True for a live window handle (pseudo handles HWND_DESKTOP and HWND_OBJECT
// included).
bool IsWindowHandle(HWND hwnd);
// The top-level window (child of the desktop) that holds hwnd, or 0.
HWND TopLevelOf(HWND hwnd);
// The frame-style bits and creation flags a frame was made with.
ULONG FrameCreateFlags(HWND frame);

// Marks a top-level window as a dialog so that "dialog" finds it in scripts,
// and tells the window manager which window a modal loop is running for.
void SetWindowIsDialog(HWND hwnd, bool dialog);
bool WindowIsDialog(HWND hwnd);

// The pixels of hwnd's top-level window and where hwnd's lower-left corner
// lies in them; null for a window that has none (hidden under HWND_OBJECT).
Framebuffer* WindowFramebuffer(HWND hwnd, POINTL* origin);
// The part of hwnd that drawing may touch, in framebuffer coordinates
// (origin lower left): the window clipped by its ancestors and, as their
// styles ask, by siblings and children.
std::vector<RECTL> WindowVisibleRegion(HWND hwnd);
// Presents the framebuffer rectangle (framebuffer coordinates) of the
// top-level window holding hwnd.
void PresentRect(HWND hwnd, const RECTL& fb_rect);

// --- Script names (headless driver, transcripts) --------------------------

// "100", "257/client", "101/106": a top-level window's id in decimal, then
// child ids or frame-control names (titlebar, sysmenu, minmax, menu, client,
// vscroll, hscroll).
std::string ScriptName(HWND hwnd);
// The reverse; the first component may also be "active" or a name
// registered with RegisterScriptResolver ("msgbox", "dialog"). 0 if none.
HWND FindScriptWindow(std::string_view path);
using ScriptResolver = std::function<HWND()>;
void RegisterScriptResolver(const std::string& name, ScriptResolver resolver);
// A top-level window that scripts and transcripts call by a name of its own
// ("help"), with names for some of its children ("help/viewer"). The name
// goes with the window when it is destroyed.
void NameScriptWindow(HWND top, const std::string& name, std::map<USHORT, std::string> children);

// --- Input ----------------------------------------------------------------

// While it runs, a modal dialog belongs to the window it disables on the
// display too (0: to none), so a window manager stacks it above that window.
void SetModalOwnerOnDisplay(HWND dlg, HWND ownerTop);

enum class MouseAction { Down, Up, DoubleClick, Move };
// Queues mouse input at (x, y) in hwnd's coordinates, addressed to hwnd
// unless the mouse is captured. button is 1..3 (ignored for Move).
bool InjectMouse(HWND hwnd, int x, int y, int button, MouseAction action);
// A mouse button is held: what is opened now is opened by the mouse.
bool MouseButtonHeld();
// Wheel notches at (x, y) in hwnd's coordinates; negative is up or left.
bool InjectWheel(HWND hwnd, int x, int y, int notches, bool vertical);
// Queues a key for target (0: the focus window). ch is a Unicode code point
// or 0; flags are KC_* flags, KC_CHAR / KC_VIRTUALKEY are added as needed.
bool InjectKey(HWND target, uint16_t vk, uint32_t ch, uint16_t flags);

// Keys while a move or size chosen from a frame's system menu runs (arrows,
// Enter, Esc). True: the key was used.
bool FrameTrackingKey(const QMSG& q);

// Accelerator translation, called for every WM_CHAR taken from the queue
// before it is returned; may rewrite the message (to WM_COMMAND, ...) and
// return true. The controls module installs it.
using AccelTranslator = bool (*)(QMSG*);
void SetAccelTranslator(AccelTranslator translator);

// --- Hooks ----------------------------------------------------------------

// Calls the HK_HELP hooks, the last installed first, until one returns TRUE.
bool CallHelpHook(SHORT mode, USHORT topic, USHORT subtopic, PRECTL position);
// The same for a request that window `asker` makes; while the hooks run,
// HelpAsker() names it, so the help manager finds the asker's instance.
bool RequestHelp(HWND asker, SHORT mode, USHORT topic, USHORT subtopic);
HWND HelpAsker();
// What a frame (or a client, for its frame) does with WM_HELP by default:
// one request for the frame, the focus window's id as the subtopic.
void DefaultFrameHelp(HWND frame);
// What a frame does with WM_SYSCOMMAND once its client (if any) has seen it:
// a client's default processing ends here.
MRESULT FrameSysCommand(HWND frame, MPARAM mp1);

// --- Text -----------------------------------------------------------------

// The program's text is code page 850; drivers speak UTF-8
// (host/doscalls/cp850.h).

}  // namespace os2host

#endif  // OS2HOST_PMWIN_WM_H
