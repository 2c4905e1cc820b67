// Frame windows: creation with their frame controls, layout, the frame
// rectangle arithmetic, minimize and maximize, and move and size tracking.
//
// The geometry of the frame controls comes from one function, FrameLayout,
// used both to place them and to answer WinCalcFrameRect, so that the
// program's arithmetic and the drawn frame cannot disagree.
#include <algorithm>

#include "host/pmwin/wm_state.h"
#include "os2/pmgpi.h"
#include "os2/pmhelp.h"
#include "os2/pmwinctl.h"

namespace os2host {

namespace {

// A default Layout holds only zero rectangles. A minimized frame gets exactly that, and so does
// each control the frame does not have, so readers of ctl see an empty rectangle rather than
// garbage.
struct Layout {
  RECTL ctl[7]{};  // FID_SYSMENU .. FID_CLIENT, indexed by id - FID_SYSMENU
  bool present[7]{};
};

// One width serves all four sides. The first matching style wins, so a frame with both
// FS_SIZEBORDER and FS_BORDER gets the wide sizing border.
LONG BorderWidth(const Window* f) {
  if (f->style & FS_SIZEBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  if (f->style & FS_DLGBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
  if (f->style & FS_BORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
  return 0;
}

// Presence is asked of the live child windows, not of fcf, so a control that is added or removed
// after creation changes the next layout.
bool Has(const Window* f, USHORT id) { return WinWindowFromID(f->hwnd, id) != 0; }

// The frame controls of a frame cx by cy, in frame coordinates.
Layout FrameLayout(const Window* f, LONG cx, LONG cy) {
  Layout l;
  // With all rectangles zero, FrameFormat shrinks every control of a minimized frame to nothing.
  if (f->style & WS_MINIMIZED) return l;
  LONG b = BorderWidth(f);
  // `in` is the space not yet given away; the blocks below cut from it in turn, so their order
  // decides who sits outermost. The max keeps it from turning inside out in a tiny frame: with b =
  // 4 and cx = 6 both sides come to 4, an empty width.
  RECTL in{b, b, std::max(b, cx - b), std::max(b, cy - b)};
  LONG title_h = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  bool sys = Has(f, FID_SYSMENU), title = Has(f, FID_TITLEBAR), minmax = Has(f, FID_MINMAX);
  auto set = [&](USHORT id, RECTL r) {
    l.ctl[id - FID_SYSMENU] = r;
    l.present[id - FID_SYSMENU] = true;
  };
  if (sys || title || minmax) {
    // Coordinates grow upward, so the title row is cut from yTop downward: with yTop = 96 and
    // title_h = 20 it runs from 76 to 96. In a low frame it stops at the bottom border instead of
    // passing it.
    LONG top = in.yTop, bottom = std::max(in.yBottom, in.yTop - title_h);
    LONG left = in.xLeft, right = in.xRight;
    if (sys) {
      set(FID_SYSMENU, RECTL{left, bottom, std::min(right, left + title_h), top});
      // The system menu is as wide as the row is high; what follows starts to the right of it.
      left = std::min(right, left + title_h);
    }
    if (minmax) {
      ULONG fcf = f->fcf;
      LONG n = ((fcf & FCF_MINBUTTON) ? 1 : 0) + ((fcf & FCF_MAXBUTTON) ? 1 : 0);
      // A min/max control can exist without either flag in fcf; it then gets room for two buttons.
      if (n == 0) n = 2;
      LONG w = n * WinQuerySysValue(HWND_DESKTOP, SV_CXMINMAXBUTTON);
      set(FID_MINMAX, RECTL{std::max(left, right - w), bottom, right, top});
      right = std::max(left, right - w);
    }
    // Must come after the other two: the title bar takes whatever they left between `left` and
    // `right`, which may be nothing.
    if (title) set(FID_TITLEBAR, RECTL{left, bottom, right, top});
    in.yTop = bottom;
  }
  if (Has(f, FID_MENU)) {
    LONG h = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    LONG bottom = std::max(in.yBottom, in.yTop - h);
    set(FID_MENU, RECTL{in.xLeft, bottom, in.xRight, in.yTop});
    in.yTop = bottom;
  }
  bool hs = Has(f, FID_HORZSCROLL), vs = Has(f, FID_VERTSCROLL);
  // A missing bar counts as 0 wide or high, so the arithmetic below holds for no bar, one or both.
  // With a space of 4..196 by 4..150 and both bars 16 thick, the vertical one gets 180..196 by
  // 20..150, the horizontal one 4..180 by 4..20 and the client 4..180 by 20..150. The corner
  // square belongs to nobody.
  LONG vw = vs ? WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL) : 0;
  LONG hh = hs ? WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL) : 0;
  if (vs) set(FID_VERTSCROLL, RECTL{std::max(in.xLeft, in.xRight - vw), std::min(in.yTop, in.yBottom + hh),
                                    in.xRight, in.yTop});
  if (hs) set(FID_HORZSCROLL, RECTL{in.xLeft, in.yBottom, std::max(in.xLeft, in.xRight - vw),
                                    std::min(in.yTop, in.yBottom + hh)});
  in.xRight = std::max(in.xLeft, in.xRight - vw);
  in.yBottom = std::min(in.yTop, in.yBottom + hh);
  set(FID_CLIENT, in);
  return l;
}

// The height a frame needs for its border and title row.
LONG MinFrameHeight(const Window* f) {
  // Zero means no minimum, for a frame without a title row. Otherwise it counts both borders, the
  // title row and a menu bar, but no client height: borders of 4, a title of 20 and a menu of 20
  // give 48.
  if (!(f->fcf & (FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX)) && !Has(f, FID_TITLEBAR)) return 0;
  LONG h = 2 * BorderWidth(f) + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  if (Has(f, FID_MENU)) h += WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  return h;
}

// The menu bar and the accelerator table come from the controls module.
void LoadFrameResources(HWND frame, ULONG fcf, HMODULE hmod, ULONG id_resources) {
  // The frame is looked up again before each load, because loading a menu creates a window and
  // sends messages, and a program may destroy the frame while handling them.
  if ((fcf & FCF_MENU) && WinQuiet(frame)) WinLoadMenu(frame, hmod, id_resources);
  if ((fcf & FCF_ACCELTABLE) && WinQuiet(frame)) {
    HACCEL haccel = WinLoadAccelTable(WM().hab, hmod, id_resources);
    if (haccel) WinSetAccelTable(WM().hab, haccel, frame);
  }
}

// Creates the controls with no size; FrameFormat gives them their places later. A control whose
// class is not registered is skipped, and FrameLayout then leaves no room for it, since it looks
// for the window itself.
void CreateFrameControls(Window* f, ULONG fcf, HMODULE hmod, ULONG id_resources) {
  HWND frame = f->hwnd;
  auto make = [&](PCSZ cls, USHORT id, ULONG style, PCSZ text) {
    if (WM().classes.count(NormalizeClassName(cls)) == 0) return;
    WinCreateWindow(frame, cls, text, style | WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP, id, nullptr, nullptr);
  };
  Window* w = WinQuiet(frame);
  if (!w) return;
  // A copy, because it is used again after the controls are created, when the frame and its text
  // may be gone.
  std::string title = w->text;
  if (fcf & FCF_SYSMENU) make(WC_MENU, FID_SYSMENU, 0, nullptr);
  if (fcf & FCF_TITLEBAR) make(WC_TITLEBAR, FID_TITLEBAR, 0, title.c_str());
  if (fcf & FCF_MINMAX) make(WC_MENU, FID_MINMAX, 0, nullptr);
  if (fcf & FCF_VERTSCROLL) make(WC_SCROLLBAR, FID_VERTSCROLL, 0x0001 /* SBS_VERT */, nullptr);
  if (fcf & FCF_HORZSCROLL) make(WC_SCROLLBAR, FID_HORZSCROLL, 0x0000 /* SBS_HORZ */, nullptr);
  // A window that can be minimized must be found again: on this desktop the
  // task bar is where minimized windows live, so it gets an entry there
  // whether or not it has a switch-list entry of its own.
  if ((fcf & FCF_MINBUTTON) && (w = WinQuiet(frame)) && IsTop(w) && w->surface) {
    Drv().SetSurfaceInTaskBar(w->surface, true);
    Drv().SetSurfaceTitle(w->surface, Cp850ToUtf8(title));
  }
  LoadFrameResources(frame, fcf, hmod, id_resources);
}

HWND Client(const Window* f) { return WinWindowFromID(f->hwnd, FID_CLIENT); }

void PaintFrame(HWND hwnd) {
  RECTL r;
  HPS hps = WinBeginPaint(hwnd, 0, &r);
  if (!hps) return;
  Window* f = WinQuiet(hwnd);
  if (f) {
    // Switches the presentation space to RGB colours, so that the values below are taken as
    // colours and not as indices into the colour table.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    RECTL all = MakeRect(0, 0, f->cx, f->cy);
    WinFillRect(hps, &all, 0xCCCCCC);
    LONG b = BorderWidth(f);
    if (b > 0) {
      // A raised edge: light at the top and left, dark at the bottom and right.
      RECTL e;
      e = RECTL{0, f->cy - 1, f->cx, f->cy};
      WinFillRect(hps, &e, 0xFFFFFF);
      e = RECTL{0, 0, 1, f->cy};
      WinFillRect(hps, &e, 0xFFFFFF);
      e = RECTL{0, 0, f->cx, 1};
      // Drawn after the light strips on purpose: the dark ones overwrite the pixels they share at
      // the lower left and upper right corners.
      WinFillRect(hps, &e, 0x404040);
      e = RECTL{f->cx - 1, 0, f->cx, f->cy};
      WinFillRect(hps, &e, 0x404040);
    }
    HWND client = Client(f);
    if (Window* c = WinQuiet(client)) {
      RECTL cr = MakeRect(c->x, c->y, c->cx, c->cy);
      // The client may paint its own background; a nonzero answer asks the frame to fill the area
      // white. The rectangle is in frame coordinates, as the presentation space is the frame's.
      if (WinSendMsg(client, WM_ERASEBACKGROUND, MPFROMLONG(hps), MPFROMP(&cr))) WinFillRect(hps, &cr, 0xFFFFFF);
    }
  }
  WinEndPaint(hps);
}

// The help items of a frame's menus, answered by the frame's help instance;
// without one they do nothing.
void FrameHelpCommand(HWND frame, USHORT command) {
  HWND instance = WinQueryHelpInstance(frame);
  if (!instance) return;
  if (command == SC_HELPEXTENDED) {
    WinSendMsg(instance, HM_EXT_HELP, MPFROMHWND(frame), MPVOID);
  } else if (command == SC_HELPINDEX) {
    WinSendMsg(instance, HM_HELP_INDEX, MPVOID, MPVOID);
  } else if (USHORT panel = SHORT1FROMMR(WinSendMsg(frame, HM_QUERY_KEYS_HELP, MPVOID, MPVOID))) {
    // The panel number comes from the frame's own HM_QUERY_KEYS_HELP, which ForwardToClient passes
    // on to the client; an answer of 0 shows no panel.
    WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
  }
}

// Messages a frame hands to its client.
bool ForwardToClient(ULONG msg) {
  // WM_SYSCOMMAND is missing here because FrameWndProc treats it separately: without a client the
  // frame must carry it out itself, while the messages below are then answered with 0.
  switch (msg) {
    case WM_COMMAND:
    case WM_HELP:
    case WM_INITMENU:
    case WM_MENUSELECT:
    case WM_MENUEND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_CONTROL:
    case HM_QUERY_KEYS_HELP:
      return true;
    default:
      return false;
  }
}

// Returns the edges under a point in frame coordinates, or 0 when it is not on a border that can
// be dragged. Two bits together mean a corner: in a frame of 200 by 100 with a border of 4, the
// point (1, 98) gives TF_LEFT | TF_TOP.
ULONG BorderHit(const Window* f, LONG x, LONG y) {
  if (!(f->style & FS_SIZEBORDER) || (f->style & (WS_MINIMIZED | WS_MAXIMIZED))) return 0;
  LONG b = std::max<LONG>(BorderWidth(f), 1);
  ULONG fl = 0;
  if (x < b) fl |= TF_LEFT;
  if (x >= f->cx - b) fl |= TF_RIGHT;
  if (y < b) fl |= TF_BOTTOM;
  if (y >= f->cy - b) fl |= TF_TOP;
  return fl;
}

// A move or size chosen from the system menu: the arrows move the frame or
// its lower-right corner, Enter keeps and Esc undoes; the pointer moves it
// too, and a click ends it.
struct KeyboardTrack {
  // 0 while no keyboard tracking runs; the other fields mean something only when it is set.
  HWND frame = 0;
  LONG x = 0, y = 0, cx = 0, cy = 0;  // where it was, for Esc
};
KeyboardTrack& KeyTrack() {
  static KeyboardTrack k;
  return k;
}

void EndKeyboardTrack() {
  WindowManager& wm = WM();
  // The shared tracking is cleared only if it still belongs to this frame, so a drag begun since
  // on another one survives. The capture is compared first, as resetting `tracking` forgets which
  // window had it.
  if (wm.tracking.frame == KeyTrack().frame) {
    if (wm.capture == wm.tracking.capture) wm.capture = 0;
    wm.tracking = Tracking();
  }
  KeyTrack() = KeyboardTrack();
}

void StartKeyboardTrack(Window* f, ULONG flags) {
  // The frame captures the pointer itself, not its title bar, so TrackingMouse gets the moves with
  // the frame's handle. The mouse and the keys then work on the same Tracking record.
  StartTracking(f->hwnd, f->hwnd, flags);
  KeyTrack() = KeyboardTrack{f->hwnd, f->x, f->y, f->cx, f->cy};
}

}  // namespace

// Returns true when the key is used up by the tracking and false when none runs, in which case the
// key goes its normal way.
bool FrameTrackingKey(const QMSG& q) {
  KeyboardTrack& k = KeyTrack();
  if (!k.frame) return false;
  WindowManager& wm = WM();
  Tracking& t = wm.tracking;
  Window* f = WinQuiet(k.frame);
  if (!f || t.frame != k.frame) {  // the mouse ended it, or the frame is gone
    KeyTrack() = KeyboardTrack();
    return false;
  }
  CHARMSG m = CHARMSG_FROM(q.mp1, q.mp2);
  // Releases are used up as well, including that of the key which chose the menu command.
  if (m.fs & KC_KEYUP) return true;
  const USHORT vk = (m.fs & KC_VIRTUALKEY) ? m.vkey : 0;
  // Copied because k refers to the record that EndKeyboardTrack clears, while Esc still needs the
  // handle afterwards.
  const HWND frame = k.frame;
  const LONG step = 8;
  LONG dx = 0, dy = 0;
  switch (vk) {
    case VK_LEFT: dx = -step; break;
    case VK_RIGHT: dx = step; break;
    case VK_UP: dy = step; break;
    case VK_DOWN: dy = -step; break;
    case VK_ENTER:
    case VK_NEWLINE:
      EndKeyboardTrack();
      return true;
    case VK_ESC: {
      // Copied for the same reason: after EndKeyboardTrack the old rectangle would read as zeros.
      KeyboardTrack was = k;
      EndKeyboardTrack();
      WinSetWindowPos(frame, 0, was.x, was.y, was.cx, was.cy, SWP_MOVE | SWP_SIZE);
      return true;
    }
    default:
      return true;  // every key is the tracking's while it runs
  }
  LONG x = f->x, y = f->y, cx = f->cx, cy = f->cy;
  // Compared as a whole, not tested as a bit: TF_MOVE is all four edge bits together, so a bit
  // test would also match a plain resize.
  if (t.flags == TF_MOVE) {
    x += dx;
    y += dy;
  } else {
    const LONG min = MinFrameHeight(f) + 8;
    cx = std::max(min, cx + dx);
    // The top edge stays put, because y and cy change by opposite amounts. Down gives d = -8, so
    // the bottom drops by 8 and the height grows by 8. Up stops at the minimum: with cy = 52 and
    // min = 48, d is 4 and not 8.
    LONG d = std::min(dy, cy - min);  // the bottom edge moves
    y += d;
    cy -= d;
  }
  // The pointer goes on from here.
  t.x += x - f->x;
  // TrackingMouse adds the pointer's whole distance to this starting rectangle, so each key step
  // must be put into it too, or the next mouse move would throw the frame back. This has to happen
  // before WinSetWindowPos changes f.
  t.y += y - f->y;
  t.cx += cx - f->cx;
  t.cy += cy - f->cy;
  WinSetWindowPos(frame, 0, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
  return true;
}

// Puts the controls that exist where FrameLayout wants them. It relies on the ids from FID_SYSMENU
// to FID_CLIENT being consecutive, as the layout is indexed by them.
void FrameFormat(Window* f) {
  HWND frame = f->hwnd;
  Layout l = FrameLayout(f, f->cx, f->cy);
  for (USHORT id = FID_SYSMENU; id <= FID_CLIENT; ++id) {
    HWND c = WinWindowFromID(frame, id);
    if (!c) continue;
    const RECTL& r = l.ctl[id - FID_SYSMENU];
    WinSetWindowPos(c, 0, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_MOVE | SWP_SIZE);
    // Moving a control sends messages in which the program may destroy the frame, so f is fetched
    // again after each one.
    f = WinQuiet(frame);
    if (!f) return;
  }
}

RECTL FrameClientRect(Window* f, LONG cx, LONG cy) { return FrameLayout(f, cx, cy).ctl[FID_CLIENT - FID_SYSMENU]; }

// Rewrites *prcl in place. It goes through a message rather than calling the layout directly, so a
// procedure that subclasses the frame can change the answer.
extern "C" BOOL APIENTRY WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient) {
  Window* f = Win(hwndFrame);
  if (!f || !prcl) return FALSE;
  return WinSendMsg(hwndFrame, WM_CALCFRAMERECT, MPFROMP(prcl), MPFROMLONG(fClient)) ? TRUE : FALSE;
}

// Replaces whatever tracking was running. The pointer and the rectangle at this moment are the
// base from which TrackingMouse computes each later position.
void StartTracking(HWND frame, HWND capture, ULONG flags) {
  Window* f = WinQuiet(frame);
  if (!f) return;
  WindowManager& wm = WM();
  wm.tracking = Tracking();
  wm.tracking.frame = frame;
  wm.tracking.capture = capture;
  wm.tracking.flags = flags;
  // If no pointer position is known yet, the driver is asked; a wrong start would make the frame
  // jump at the first move.
  if (!wm.pointer_known) {
    int x = 0, y = 0;
    Drv().PointerPosition(&x, &y);
    wm.pointer = POINTL{x, y};
  }
  wm.tracking.start = wm.pointer;
  wm.tracking.x = f->x;
  wm.tracking.y = f->y;
  wm.tracking.cx = f->cx;
  wm.tracking.cy = f->cy;
  WinSetCapture(HWND_DESKTOP, capture);
}

// Returns true when the message was used up by a tracking that `hwnd` holds the capture for.
bool TrackingMouse(HWND hwnd, ULONG msg, MPARAM mp1) {
  WindowManager& wm = WM();
  Tracking& t = wm.tracking;
  if (!t.frame || t.capture != hwnd) return false;
  Window* w = WinQuiet(hwnd);
  if (!w || !WinQuiet(t.frame)) {
    wm.tracking = Tracking();
    return false;
  }
  // Screen coordinates are needed because the capturing window moves along with the frame, so
  // positions relative to it would shift under the pointer. The SHORT casts keep points left of or
  // below the window negative: 0xFFFB is -5, not 65531.
  POINTL o = ScreenOrigin(w);
  POINTL p{o.x + static_cast<SHORT>(SHORT1FROMMP(mp1)), o.y + static_cast<SHORT>(SHORT2FROMMP(mp1))};
  if (msg == WM_MOUSEMOVE) {
    LONG dx = p.x - t.start.x, dy = p.y - t.start.y;
    // A press without movement leaves `moved` false, so a plain click neither places the frame nor
    // counts as a drag on release. Once it has moved, coming back to the start still places it.
    if (dx == 0 && dy == 0 && !t.moved) return true;
    LONG x = t.x, y = t.y, cx = t.cx, cy = t.cy;
    if (t.flags == TF_MOVE) {
      x += dx;
      y += dy;
    } else {
      LONG min = MinFrameHeight(WinQuiet(t.frame)) + 8;
      if (t.flags & TF_LEFT) {
        // The right edge stays fixed and the width stops at the minimum. With x = 100, cx = 200,
        // min = 60 and dx = 150, d is 140: x becomes 240, cx 60, and the right edge is still at
        // 300.
        LONG d = std::min(dx, cx - min);
        x += d;
        cx -= d;
      }
      // The origin is the lower left corner, so dragging the right or the top edge changes only
      // the size.
      if (t.flags & TF_RIGHT) cx = std::max(min, cx + dx);
      if (t.flags & TF_BOTTOM) {
        LONG d = std::min(dy, cy - min);
        y += d;
        cy -= d;
      }
      if (t.flags & TF_TOP) cy = std::max(min, cy + dy);
    }
    t.moved = true;
    HWND frame = t.frame;
    WinSetWindowPos(frame, 0, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
    return true;
  }
  if (KeyTrack().frame == t.frame) {
    // Tracking from the system menu: a press puts the frame down and is
    // used up; a release belongs to the click that chose the command.
    bool down = msg != WM_MOUSEMOVE && msg != WM_BUTTON1UP && msg != WM_BUTTON2UP && msg != WM_BUTTON3UP;
    if (down) EndKeyboardTrack();
    return true;
  }
  if (msg != WM_BUTTON1UP && msg != WM_MOUSEMOVE) {
    // Another press while tracking: the release went missing (the display
    // kept it); the drag is over and the press is handled as usual.
    wm.tracking = Tracking();
    if (wm.capture == hwnd) wm.capture = 0;
    return false;
  }
  if (msg == WM_BUTTON1UP) {
    // t refers to wm.tracking, so it is copied before the reset. Tracking and capture are cleared
    // before the message goes out, so its handler finds the drag already finished.
    Tracking done = t;
    wm.tracking = Tracking();
    if (wm.capture == hwnd) wm.capture = 0;
    Window* cw = WinQuiet(done.capture);
    if (done.moved && cw && cw->id == FID_TITLEBAR) {
      // The title bar does not get the release itself, so it is told of the end of the drag, in
      // coordinates relative to where it is now.
      POINTL co = ScreenOrigin(cw);
      WinSendMsg(done.capture, WM_BUTTON1MOTIONEND, MPFROM2SHORT(p.x - co.x, p.y - co.y),
                 MPFROM2SHORT(HT_NORMAL, 0));
    }
    return true;
  }
  return false;
}

// What a frame does with a system command once its client has seen it.
MRESULT FrameSysCommand(HWND hwnd, MPARAM mp1) {
  Window* f = WinQuiet(hwnd);
  if (!f) return 0;
  switch (SHORT1FROMMP(mp1)) {
    case SC_CLOSE: {
      HWND client = Client(f);
      // Posted, not sent, so the window is not closed from within the handling of the system
      // command. The client gets it first if there is one.
      WinPostMsg(client ? client : hwnd, WM_CLOSE, MPVOID, MPVOID);
      return 0;
    }
    case SC_MINIMIZE:
      WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
      return 0;
    case SC_RESTORE:
      WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_RESTORE);
      return 0;
    case SC_MOVE:
      if (!(f->style & WS_MAXIMIZED)) StartKeyboardTrack(f, TF_MOVE);
      return 0;
    case SC_SIZE:
      // The right and bottom edges match the lower-right corner that FrameTrackingKey moves with
      // the arrows.
      if ((f->style & FS_SIZEBORDER) && !(f->style & (WS_MINIMIZED | WS_MAXIMIZED)))
        StartKeyboardTrack(f, TF_RIGHT | TF_BOTTOM);
      return 0;
    case SC_HIDE:
      WinShowWindow(hwnd, FALSE);
      return 0;
    case SC_HELPEXTENDED:
    case SC_HELPINDEX:
    case SC_HELPKEYS:
      FrameHelpCommand(hwnd, SHORT1FROMMP(mp1));
      return 0;
    default:
      return 0;
  }
}

MRESULT EXPENTRY FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* f = Win(hwnd);
  if (!f) return 0;
  if (ForwardToClient(msg)) {
    HWND client = Client(f);
    if (client) return WinSendMsg(client, msg, mp1, mp2);
    // A frame without client (a dialog) is where help is asked for.
    if (msg == WM_HELP) DefaultFrameHelp(hwnd);
    return 0;
  }
  switch (msg) {
    case WM_CREATE: {
      f->is_frame = true;
      const FRAMECDATA* fcd = static_cast<const FRAMECDATA*>(PVOIDFROMMP(mp1));
      // A frame created without control data has no flags, and its resources are looked up under
      // its own window id.
      ULONG fcf = fcd ? fcd->flCreateFlags : 0;
      f->fcf = fcf;
      // The flags are copied into style bits because BorderWidth and BorderHit look only at the
      // style.
      if (fcf & FCF_SIZEBORDER) f->style |= FS_SIZEBORDER;
      if (fcf & FCF_DLGBORDER) f->style |= FS_DLGBORDER;
      if (fcf & FCF_BORDER) f->style |= FS_BORDER;
      if (fcf & FCF_SCREENALIGN) f->style |= FS_SCREENALIGN;
      CreateFrameControls(f, fcf, fcd ? fcd->hmodResources : 0, fcd ? fcd->idResources : f->id);
      f = WinQuiet(hwnd);
      // A frame created with height 0 thereby already has room for its border and title row.
      if (f) f->cy = std::max(f->cy, MinFrameHeight(f));
      return 0;
    }
    case WM_ADJUSTWINDOWPOS: {
      PSWP swp = static_cast<PSWP>(PVOIDFROMMP(mp1));
      if (!swp) return 0;
      if (swp->fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE)) WinSendMsg(hwnd, WM_MINMAXFRAME, mp1, MPVOID);
      WinSendMsg(hwnd, WM_ADJUSTFRAMEPOS, mp1, MPVOID);
      f = WinQuiet(hwnd);
      // The minimum applies to the size left after the two messages above, so their handlers
      // cannot go below it. It is skipped while the frame is being minimized, or already is and is
      // not being restored or maximized.
      if (f && (swp->fl & SWP_SIZE) && !(swp->fl & SWP_MINIMIZE) && !(f->style & WS_MINIMIZED && !(swp->fl & (SWP_RESTORE | SWP_MAXIMIZE))))
        swp->cy = std::max(swp->cy, MinFrameHeight(f));
      return 0;
    }
    case WM_ADJUSTFRAMEPOS:
    case WM_MINMAXFRAME:
      return 0;
    case WM_SIZE:
    case WM_FORMATFRAME:
    case WM_UPDATEFRAME:
      FrameFormat(f);
      return 0;
    case WM_QUERYFRAMECTLCOUNT: {
      LONG n = 0;
      for (USHORT id = FID_SYSMENU; id < FID_CLIENT; ++id)
        if (WinWindowFromID(hwnd, id)) ++n;
      return MRFROMLONG(n);
    }
    case WM_CALCFRAMERECT: {
      PRECTL r = static_cast<PRECTL>(PVOIDFROMMP(mp1));
      if (!r) return 0;
      LONG cx = r->xRight - r->xLeft, cy = r->yTop - r->yBottom;
      if (LONGFROMMP(mp2)) {
        RECTL c = FrameLayout(f, cx, cy).ctl[FID_CLIENT - FID_SYSMENU];
        *r = RectOffset(c, r->xLeft, r->yBottom);
      } else {
        // Frame size for a client size: the layout's margins do not depend
        // on the size, so measure them on a large frame.
        const LONG big = 10000;
        // With a border of 4 and a title row of 20 the client here is 4..9996 by 4..9976. A client
        // of 0,0..300,200 therefore needs a frame of -4,-4..304,224, which is 308 by 228.
        RECTL c = FrameLayout(f, big, big).ctl[FID_CLIENT - FID_SYSMENU];
        r->xLeft -= c.xLeft;
        r->yBottom -= c.yBottom;
        r->xRight += big - c.xRight;
        r->yTop += big - c.yTop;
      }
      return MRFROMLONG(TRUE);
    }
    case WM_PAINT:
      PaintFrame(hwnd);
      return 0;
    case WM_ERASEBACKGROUND:
      return MRFROMLONG(TRUE);
    case WM_ACTIVATE: {
      f->hilite = SHORT1FROMMP(mp1) != 0;
      if (HWND tb = WinWindowFromID(hwnd, FID_TITLEBAR)) WinSendMsg(tb, TBM_SETHILITE, MPFROMSHORT(f->hilite), MPVOID);
      return 0;
    }
    case WM_SETWINDOWPARAMS: {
      PWNDPARAMS wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
      DefWindowParams(f, msg, wp);
      if (wp && (wp->fsStatus & WPM_TEXT)) {
        // The title bar keeps a text of its own, so it is given the same parameters after the
        // frame has taken them.
        if (HWND tb = WinWindowFromID(hwnd, FID_TITLEBAR)) WinSendMsg(tb, WM_SETWINDOWPARAMS, mp1, mp2);
        f = WinQuiet(hwnd);
        // A frame in the switch list keeps the entry's title in the task bar.
        if (f && f->surface && !WinQuerySwitchHandle(hwnd, 0)) Drv().SetSurfaceTitle(f->surface, Cp850ToUtf8(f->text));
      }
      return MRFROMLONG(TRUE);
    }
    case WM_SYSCOMMAND:
      // The client hears of a system command first, as of WM_COMMAND; its
      // default processing hands it back (FrameSysCommand).
      if (HWND client = Client(f)) return WinSendMsg(client, msg, mp1, mp2);
      return FrameSysCommand(hwnd, mp1);
    case WM_TRACKFRAME: {
      ULONG flags = SHORT1FROMMP(mp1) & TF_MOVE;
      HWND tb = WinWindowFromID(hwnd, FID_TITLEBAR);
      // For a move the title bar captures the pointer, so that TrackingMouse can report the end of
      // the drag to it; for sizing the frame does.
      StartTracking(hwnd, flags == TF_MOVE && tb ? tb : hwnd, flags);
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DOWN: {
      if (KeyTrack().frame == hwnd) return WinDefWindowProc(hwnd, msg, mp1, mp2);  // puts it down
      if (ULONG edge = BorderHit(f, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)))) {
        // Default processing comes first and may run program code, hence the check before tracking
        // begins.
        WinDefWindowProc(hwnd, msg, mp1, mp2);
        if (WinQuiet(hwnd)) WinSendMsg(hwnd, WM_TRACKFRAME, MPFROMSHORT(edge), MPVOID);
        return MRFROMLONG(TRUE);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_CLOSE:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

extern "C" HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                                            PCSZ pszClientClass, PCSZ pszTitle, ULONG flClientStyle,
                                            HMODULE hmod, ULONG idResources, PHWND phwndClient) {
  if (phwndClient) *phwndClient = 0;
  ULONG fcf = pflCreateFlags ? *pflCreateFlags : 0;
  FRAMECDATA fcd{};
  fcd.cb = sizeof fcd;
  fcd.flCreateFlags = fcf;
  fcd.hmodResources = static_cast<USHORT>(hmod);
  fcd.idResources = static_cast<USHORT>(idResources);
  // WM_CREATE makes the frame controls during this call. The frame stays hidden until the end, so
  // it appears once, complete and in its place, and not at size 0.
  HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, flStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0, HWND_TOP,
                               idResources, &fcd, nullptr);
  if (!frame) return 0;
  if (pszClientClass && *pszClientClass) {
    // Placed at the bottom of the order, behind the frame controls.
    HWND client = WinCreateWindow(frame, pszClientClass, nullptr, flClientStyle | WS_VISIBLE, 0, 0, 0, 0, frame, HWND_BOTTOM,
                                  FID_CLIENT, nullptr, nullptr);
    if (!client) {
      WinDestroyWindow(frame);
      return 0;
    }
    if (phwndClient) *phwndClient = client;
  }
  // The client's creation runs program code, which may have destroyed the frame.
  if (!WinQuiet(frame)) return 0;
  if (fcf & FCF_SHELLPOSITION) {
    SWP swp;
    WinQueryTaskSizePos(WM().hab, 0, &swp);
    WinSetWindowPos(frame, 0, swp.x, swp.y, swp.cx, swp.cy, SWP_MOVE | SWP_SIZE);
  } else if (Window* f = WinQuiet(frame); f && (f->cx || f->cy)) {
    // Without FCF_SHELLPOSITION the frame gets no sizing here, so the new client is laid out
    // directly. The height may be nonzero even now, because WM_CREATE raised it to the minimum.
    FrameFormat(f);
  }
  if (fcf & FCF_TASKLIST) {
    SWCNTRL sw{};
    sw.hwnd = frame;
    WinQueryWindowProcess(frame, &sw.idProcess, nullptr);
    sw.uchVisibility = SWL_VISIBLE;
    sw.fbJump = SWL_JUMPABLE;
    WinQueryWindowText(frame, MAXNAMEL, sw.szSwtitle);
    WinAddSwitchEntry(&sw);
  }
  if ((flStyle & WS_VISIBLE) && WinQuiet(frame)) WinShowWindow(frame, TRUE);
  return WinQuiet(frame) ? frame : 0;
}

}  // namespace os2host
