// The message queue.
//
// Five kinds of events reach a window. Sent messages (WinSendMsg) call the
// window procedure at once, on the caller's stack, and may nest to any depth.
// Everything else waits in the queue and comes out of WinGetMsg/WinPeekMsg in
// a fixed order of priority: posted messages first, in the order they were
// posted (WM_QUIT among them, which makes WinGetMsg return FALSE); then input
// from the driver or a script (mouse and keys, resolved to a window only when
// taken, so a capture set meanwhile is honoured; keys pass the accelerator
// translator); then WM_TIMER for timers that are due (input that the driver
// already has is fetched before each timer is taken), earliest deadline
// first, one message per timer however late it is; then WM_PAINT for a
// window with an invalid region, which is generated, not queued, so all
// invalidations before it merge into one paint. Only when none of these is
// ready does the queue wait on the driver, no longer than until the next
// timer is due. A nested loop (a modal dialog, a message box, a menu) is just
// another WinGetMsg caller on the same queue: it sees the same posted
// messages, timers and paints, and the outer loop carries on where it left
// off once the nested one returns.
#include <algorithm>

#include "host/drivers/signals/end_signals.h"
#include "host/pmwin/dialog.h"
#include "host/pmwin/wm_state.h"

namespace os2host {

AccelTranslator g_accel_translator = nullptr;

namespace {

bool MatchFilter(HWND hwnd, ULONG msg, HWND hwnd_filter, ULONG first, ULONG last) {
  if (hwnd_filter && !(hwnd && IsAncestorOf(hwnd_filter, hwnd))) return false;
  if (first == 0 && last == 0) return true;
  if (first <= last) return msg >= first && msg <= last;
  // A reversed range excludes the messages between.
  return msg >= first || msg <= last;
}

ULONG MsgTime() { return static_cast<ULONG>(WmNowMs()); }

// Mouse input to the window under the point (or the capture).
bool ResolveMouse(const RawInput& in, QMSG* q) {
  WindowManager& wm = WM();
  Window* top = WinQuiet(in.top);
  if (!top) return false;
  POINTL top_origin = ScreenOrigin(top);
  POINTL screen = in.screen;
  wm.pointer = screen;
  wm.pointer_known = true;
  HWND target = 0;
  if (wm.capture && WinQuiet(wm.capture)) {
    target = wm.capture;
  } else if (in.target && WinQuiet(in.target)) {
    target = in.target;
  } else {
    // The deepest visible window under the point.
    Window* w = top;
    POINTL p{screen.x - top_origin.x, screen.y - top_origin.y};
    for (;;) {
      Window* hit = nullptr;
      for (HWND c : w->children) {
        Window* k = WinQuiet(c);
        if (k && (k->style & WS_VISIBLE) && p.x >= k->x && p.x < k->x + k->cx && p.y >= k->y &&
            p.y < k->y + k->cy) {
          hit = k;
          break;
        }
      }
      if (!hit) break;
      p.x -= hit->x;
      p.y -= hit->y;
      w = hit;
    }
    target = w->hwnd;
  }
  if (target != wm.capture) {
    // Disabled windows (a modal dialog's owner) take no mouse input.
    for (Window* a = WinQuiet(target); a && a->hwnd != HWND_DESKTOP; a = WinQuiet(a->parent))
      if (a->style & WS_DISABLED) return false;
  }
  Window* tw = WinQuiet(target);
  if (!tw) return false;
  POINTL o = ScreenOrigin(tw);
  SHORT x = static_cast<SHORT>(screen.x - o.x);
  SHORT y = static_cast<SHORT>(screen.y - o.y);
  ULONG msg = WM_MOUSEMOVE;
  int b = std::clamp(in.button, 1, 3) - 1;
  switch (in.kind) {
    case RawInput::Kind::Down: msg = WM_BUTTON1DOWN + 3 * b; break;
    case RawInput::Kind::Up: msg = WM_BUTTON1UP + 3 * b; break;
    case RawInput::Kind::Dbl: msg = WM_BUTTON1DBLCLK + 3 * b; break;
    default: break;
  }
  q->hwnd = target;
  q->msg = msg;
  q->mp1 = MPFROM2SHORT(x, y);
  q->mp2 = MPFROM2SHORT(HT_NORMAL, in.flags & (KC_SHIFT | KC_CTRL | KC_ALT));
  q->time = static_cast<ULONG>(in.time);
  q->ptl = screen;
  return true;
}

bool ResolveKey(const RawInput& in, QMSG* q) {
  WindowManager& wm = WM();
  HWND target = in.target && WinQuiet(in.target) ? in.target : wm.focus;
  if (!WinQuiet(target)) target = wm.active;
  if (!WinQuiet(target)) return false;
  USHORT flags = in.flags;
  USHORT ch = 0;
  if (in.ch) {
    ch = UnicodeToCp850(in.ch);
    flags |= KC_CHAR;
  }
  if (in.vk) flags |= KC_VIRTUALKEY;
  if (in.scan) flags |= KC_SCANCODE;
  q->hwnd = target;
  q->msg = WM_CHAR;
  q->mp1 = MPFROMSH2CH(flags, in.repeat ? in.repeat : 1, in.scan);
  q->mp2 = MPFROM2SHORT(ch, in.vk);
  q->time = static_cast<ULONG>(in.time);
  q->ptl = wm.pointer;
  return true;
}

// The first window, parents before children, top-level windows front to
// back, that waits for WM_PAINT.
HWND FindPaint(const WindowManager& wm, Window* w, HWND filter) {
  for (HWND c : w->children) {
    Window* k = WinIn(wm, c);
    if (!k || !(k->style & WS_VISIBLE)) continue;
    if (k->parent == HWND_DESKTOP && (k->style & WS_MINIMIZED)) continue;
    if (!k->update.Empty() && !k->in_paint && (!filter || IsAncestorOf(filter, c))) return c;
    if (HWND h = FindPaint(wm, k, filter)) return h;
  }
  return 0;
}

bool PeekInternal(QMSG* out, HWND hwnd_filter, ULONG first, ULONG last, bool remove, bool polled = false) {
  WindowManager& wm = WM();
  // Posted messages.
  for (auto it = wm.posted.begin(); it != wm.posted.end();) {
    if (it->hwnd && !WinQuiet(it->hwnd)) {
      it = wm.posted.erase(it);  // its window died since
      continue;
    }
    if (MatchFilter(it->hwnd, it->msg, hwnd_filter, first, last)) {
      *out = *it;
      if (remove) wm.posted.erase(it);
      return true;
    }
    ++it;
  }
  // Input.
  for (auto it = wm.input.begin(); it != wm.input.end();) {
    QMSG q{};
    bool ok = it->kind == RawInput::Kind::Key ? ResolveKey(*it, &q) : ResolveMouse(*it, &q);
    if (!ok) {
      it = wm.input.erase(it);
      continue;
    }
    if (MatchFilter(q.hwnd, q.msg, hwnd_filter, first, last)) {
      if (remove) {
        wm.input.erase(it);
        if (q.msg >= WM_BUTTON1DOWN && q.msg <= WM_BUTTON3DBLCLK) {
          const unsigned bit = 1u << ((q.msg - WM_BUTTON1DOWN) / 3);
          if ((q.msg - WM_BUTTON1DOWN) % 3 == 1)
            wm.buttons_down &= ~bit;
          else
            wm.buttons_down |= bit;
        }
        if (q.msg == WM_CHAR) {
          if (g_accel_translator) g_accel_translator(&q);
        }
      }
      *out = q;
      return true;
    }
    ++it;
  }
  // Timers.
  int64_t now = WmNowMs();
  Timer* best = nullptr;
  for (Timer& t : wm.timers) {
    if (t.deadline > now) continue;
    if (t.hwnd && !WinQuiet(t.hwnd)) continue;
    if (!MatchFilter(t.hwnd, WM_TIMER, hwnd_filter, first, last)) continue;
    if (!best || t.deadline < best->deadline || (t.deadline == best->deadline && t.order < best->order)) best = &t;
  }
  // What the display has sent meanwhile goes before a timer: a timer whose
  // work takes as long as its period is always due, and would otherwise keep
  // the window deaf to keys, exposes and close requests for ever.
  if (best && remove && !polled) {
    bool got = false;
    InputEvent ev;
    while (Drv().PollInput(&ev)) {
      HandleDriverEvent(ev);
      got = true;
    }
    if (got) return PeekInternal(out, hwnd_filter, first, last, remove, true);
  }
  if (best) {
    *out = QMSG{};
    out->hwnd = best->hwnd;
    out->msg = WM_TIMER;
    out->mp1 = MPFROMSHORT(best->id);
    out->mp2 = MPVOID;
    out->time = static_cast<ULONG>(now);
    out->ptl = wm.pointer;
    if (remove) {
      best->deadline += best->period;
      // A late timer fires once, not once for every period it missed.
      if (best->deadline <= now) best->deadline = now + best->period;
    }
    return true;
  }
  // Paint.
  // The synchronous paints usually painted all that was marked already.
  if (wm.paint_due && MarkedPaintsDone()) wm.paint_due = false;
  if (MatchFilter(0, WM_PAINT, 0, first, last) && wm.paint_due) {
    const HWND h = FindPaint(wm, Desktop(), hwnd_filter);
    if (!h && !hwnd_filter) wm.paint_due = false;
    if (h) {
      *out = QMSG{};
      out->hwnd = h;
      out->msg = WM_PAINT;
      out->time = static_cast<ULONG>(now);
      out->ptl = wm.pointer;
      return true;
    }
  }
  return false;
}

// An end asked for (a signal, the display gone) is the window system's close
// request to the program's main window: the frame of its first switch-list
// entry. A program still asking its first question (where to keep its
// profile) has no main window yet; then the modal dialog or message box in
// front is closed as its user would close it, or, when it stays, ended as
// WM_QUIT ends a modal loop, and the request waits for the main window, so
// the end still comes in order with the save. A program with neither is
// told to close its active window, or to quit. True when a message is on
// its way.
bool DeliverEnd() {
  WindowManager& wm = WM();
  HWND top = 0;
  for (const SwitchEntry& e : wm.switch_list)
    if (Win(e.data.hwnd)) {
      top = e.data.hwnd;
      break;
    }
  if (!top && !ModalStack().empty()) {
    const HWND dlg = ModalStack().back();
    if (dlg != wm.end_closing) wm.end_closing = dlg, wm.end_tries = 0;
    switch (wm.end_tries++) {
      case 0: return WinPostMsg(dlg, WM_CLOSE, MPVOID, MPVOID);
      case 1: return WinPostMsg(0, WM_QUIT, MPVOID, MPVOID);
      default: return false;  // a loop of the program's own, deaf to both: it ends as it will
    }
  }
  wm.end_pending = false;
  if (!top && Win(wm.active)) top = wm.active;
  if (!top) return WinPostMsg(0, WM_QUIT, MPVOID, MPVOID);
  HWND client = WinWindowFromID(top, FID_CLIENT);
  return WinPostMsg(client ? client : top, WM_CLOSE, MPVOID, MPVOID);
}

// Waits for driver input or the next timer, whichever comes first.
void WaitForSomething(bool block) {
  WindowManager& wm = WM();
  if (TakeEndSignal()) wm.end_pending = true;
  if (wm.end_pending && DeliverEnd()) return;
  int64_t timeout = -1;
  int64_t now = WmNowMs();
  for (const Timer& t : wm.timers) {
    int64_t d = std::max<int64_t>(t.deadline - now, 0);
    if (timeout < 0 || d < timeout) timeout = d;
  }
  if (!block) timeout = 0;
  InputEvent ev;
  if (Drv().WaitEvent(&ev, timeout)) HandleDriverEvent(ev);
}

}  // namespace

void SetAccelTranslator(AccelTranslator translator) { g_accel_translator = translator; }

// --- Sending and posting ---------------------------------------------------------

extern "C" MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Win(hwnd);
  if (!w || !w->proc) return 0;
  PFNWP proc = w->proc;
  WindowManager& wm = WM();
  ++wm.send_depth;
  MRESULT r = proc(hwnd, msg, mp1, mp2);
  --WM().send_depth;
  return r;
}

extern "C" BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (hwnd && !Win(hwnd)) return FALSE;
  QMSG q{};
  q.hwnd = hwnd;
  q.msg = msg;
  q.mp1 = mp1;
  q.mp2 = mp2;
  q.time = MsgTime();
  q.ptl = WM().pointer;
  WM().posted.push_back(q);
  return TRUE;
}

extern "C" BOOL APIENTRY WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!hmq || hmq != WM().hmq) {
    SetError(PMERR_INVALID_HMQ);
    return FALSE;
  }
  return WinPostMsg(0, msg, mp1, mp2);
}

extern "C" BOOL APIENTRY WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
  if (!pqmsg) return FALSE;
  for (;;) {
    if (PeekInternal(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, true)) {
      WM().msg_time = pqmsg->time;
      WM().msg_pos = pqmsg->ptl;
      return pqmsg->msg != WM_QUIT;
    }
    WaitForSomething(true);
  }
}

extern "C" BOOL APIENTRY WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast,
                                    ULONG fl) {
  if (!pqmsg) return FALSE;
  bool remove = (fl & PM_REMOVE) != 0;
  if (!PeekInternal(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, remove)) {
    WaitForSomething(false);
    if (!PeekInternal(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, remove)) return FALSE;
  }
  if (remove) {
    WM().msg_time = pqmsg->time;
    WM().msg_pos = pqmsg->ptl;
  }
  return TRUE;
}

static MRESULT DispatchPaint(Window* w, const QMSG& q) {
  uint64_t serial = w->invalid_serial;
  MRESULT r = WinSendMsg(q.hwnd, WM_PAINT, q.mp1, q.mp2);
  // A procedure that ignores WM_PAINT must not get it again and again.
  w = WinQuiet(q.hwnd);
  if (w && w->invalid_serial == serial) w->update.Clear();
  return r;
}

// Every WM_PAINT, queued or synchronous, is delivered through DispatchPaint.
// The paints a paint causes (children painted at their parent's WinEndPaint)
// are part of it; the outermost ones alone pass through this function, so a
// profiler tells the whole of painting from the rest by its name.
[[gnu::noinline]] static MRESULT DispatchOutermostPaint(Window* w, const QMSG& q) {
  WindowManager& wm = WM();
  ++wm.paint_depth;
  MRESULT r = DispatchPaint(w, q);
  --wm.paint_depth;
  return r;
}

extern "C" MRESULT APIENTRY WinDispatchMsg(HAB, PQMSG pqmsg) {
  if (!pqmsg || !pqmsg->hwnd) return 0;
  Window* w = WinQuiet(pqmsg->hwnd);
  if (!w) return 0;
  if (pqmsg->msg != WM_PAINT) return WinSendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
  return WM().paint_depth == 0 ? DispatchOutermostPaint(w, *pqmsg) : DispatchPaint(w, *pqmsg);
}

extern "C" BOOL APIENTRY WinInSendMsg(HAB) { return WM().send_depth > 0 ? TRUE : FALSE; }
extern "C" ULONG APIENTRY WinQueryMsgTime(HAB) { return WM().msg_time; }
extern "C" BOOL APIENTRY WinQueryMsgPos(HAB, PPOINTL pptl) {
  if (!pptl) return FALSE;
  *pptl = WM().msg_pos;
  return TRUE;
}

// --- Timers ----------------------------------------------------------------------

extern "C" ULONG APIENTRY WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
  WindowManager& wm = WM();
  if (hwnd && !Win(hwnd)) return 0;
  if (!hwnd) idTimer = wm.next_free_timer_id++ | 0x8000;
  if (idTimer == 0) {
    SetError(PMERR_PARAMETER_OUT_OF_RANGE);
    return 0;
  }
  int64_t period = std::max<ULONG>(dtTimeout, 1);
  int64_t now = WmNowMs();
  for (Timer& t : wm.timers) {
    if (t.hwnd == hwnd && t.id == idTimer) {
      // A restarted timer counts its new period from now.
      t.period = period;
      t.deadline = now + period;
      t.order = ++wm.timer_order;
      return idTimer;
    }
  }
  Timer t;
  t.hwnd = hwnd;
  t.id = idTimer;
  t.period = period;
  t.deadline = now + period;
  t.order = ++wm.timer_order;
  wm.timers.push_back(t);
  return idTimer;
}

extern "C" BOOL APIENTRY WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
  WindowManager& wm = WM();
  auto it = std::find_if(wm.timers.begin(), wm.timers.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
  if (it == wm.timers.end()) return FALSE;
  wm.timers.erase(it);
  return TRUE;
}

void ReleaseTimersOf(HWND hwnd) {
  auto& t = WM().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }), t.end());
}

extern "C" ULONG APIENTRY WinGetCurrentTime(HAB) { return MsgTime(); }

// --- Input -------------------------------------------------------------------------

Window* WindowOfSurface(SurfaceId id) {
  if (!id) return nullptr;
  for (HWND h : Desktop()->children) {
    Window* w = WinQuiet(h);
    if (w && w->surface == id) return w;
  }
  return nullptr;
}

void HandleDriverEvent(const InputEvent& ev) {
  using K = InputEvent::Kind;
  WindowManager& wm = WM();
  Window* top = WindowOfSurface(ev.surface);
  RawInput in;
  in.time = WmNowMs();
  switch (ev.kind) {
    case K::ButtonDown:
    case K::ButtonUp:
    case K::Motion:
      if (!top) return;
      in.kind = ev.kind == K::Motion ? RawInput::Kind::Move
                : ev.kind == K::ButtonUp ? RawInput::Kind::Up
                : ev.dbl               ? RawInput::Kind::Dbl
                                       : RawInput::Kind::Down;
      in.top = top->hwnd;
      in.screen = POINTL{top->x + ev.x, top->y + ev.y};
      in.button = ev.button;
      in.flags = ev.key_flags;
      wm.input.push_back(in);
      return;
    case K::Key:
    case K::KeyUp:
      in.kind = RawInput::Kind::Key;
      in.vk = ev.vk;
      in.ch = ev.kind == K::KeyUp ? 0 : ev.ch;
      in.flags = static_cast<uint16_t>(ev.key_flags | (ev.kind == K::KeyUp ? KC_KEYUP : 0));
      in.scan = ev.scan;
      in.repeat = ev.repeat;
      wm.input.push_back(in);
      return;
    case K::Wheel:
      if (!top) return;
      if (ev.dy) DeliverWheel(top, POINTL{top->x + ev.x, top->y + ev.y}, ev.dy, true);
      if (ev.dx) DeliverWheel(top, POINTL{top->x + ev.x, top->y + ev.y}, ev.dx, false);
      return;
    case K::CloseRequest: {
      if (!top) return;
      HWND client = WinWindowFromID(top->hwnd, FID_CLIENT);
      WinPostMsg(client ? client : top->hwnd, WM_CLOSE, MPVOID, MPVOID);
      return;
    }
    case K::FocusIn:
      if (top && !(top->style & WS_DISABLED) && wm.active != top->hwnd) {
        HWND saved = wm.display_focus;
        wm.display_focus = top->hwnd;
        WinSetActiveWindow(HWND_DESKTOP, top->hwnd);
        WM().display_focus = saved;
      } else if (top && (top->style & WS_DISABLED)) {
        // The display gave the keyboard to a window that waits for its
        // dialog (a window manager's choice when a message box closed):
        // the dialog takes it, on the display too, or no window would.
        const HWND dlg = ModalDialogWaitingOn(top->hwnd);
        Window* d = TopOf(WinQuiet(dlg));
        if (d && wm.active != d->hwnd) WinSetActiveWindow(HWND_DESKTOP, d->hwnd);
        else if (d && d->surface) Drv().ActivateSurface(d->surface);
      }
      return;
    case K::FocusOut:
      if (top && wm.active == top->hwnd) {
        bool saved = wm.focus_lost_to_display;
        wm.focus_lost_to_display = true;
        WinSetFocus(HWND_DESKTOP, 0);
        WM().focus_lost_to_display = saved;
      }
      return;
    case K::Expose:
      if (top && top->fb) FlushPresent(top, MakeRect(0, 0, top->cx, top->cy));
      return;
    case K::Moved:
      if (top)
        WinSetWindowPos(top->hwnd, 0, ev.rect.x, ev.rect.y, ev.rect.cx, ev.rect.cy, SWP_MOVE | SWP_SIZE);
      return;
    case K::Minimized:
      if (top) WinSetWindowPos(top->hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE);
      return;
    case K::Restored:
      if (top) WinSetWindowPos(top->hwnd, 0, 0, 0, 0, 0, SWP_RESTORE);
      return;
    default:
      return;
  }
}

bool InjectMouse(HWND hwnd, int x, int y, int button, MouseAction action) {
  Window* w = WinQuiet(hwnd);
  Window* top = TopOf(w);
  if (!w || !top) return false;
  RawInput in;
  in.kind = action == MouseAction::Down   ? RawInput::Kind::Down
            : action == MouseAction::Up   ? RawInput::Kind::Up
            : action == MouseAction::Move ? RawInput::Kind::Move
                                          : RawInput::Kind::Dbl;
  in.top = top->hwnd;
  in.target = hwnd;
  POINTL o = ScreenOrigin(w);
  in.screen = POINTL{o.x + x, o.y + y};
  in.button = button;
  in.time = WmNowMs();
  WM().input.push_back(in);
  return true;
}

bool MouseButtonHeld() { return WM().buttons_down != 0; }

bool InjectWheel(HWND hwnd, int x, int y, int notches, bool vertical) {
  Window* w = WinQuiet(hwnd);
  Window* top = TopOf(w);
  if (!w || !top) return false;
  POINTL o = ScreenOrigin(w);
  DeliverWheel(top, POINTL{o.x + x, o.y + y}, notches, vertical);
  return true;
}

bool InjectKey(HWND target, uint16_t vk, uint32_t ch, uint16_t flags) {
  if (target && !WinQuiet(target)) return false;
  RawInput in;
  in.kind = RawInput::Kind::Key;
  in.target = target;
  in.vk = vk;
  in.ch = ch;
  in.flags = flags;
  in.time = WmNowMs();
  WM().input.push_back(in);
  return true;
}

}  // namespace os2host
