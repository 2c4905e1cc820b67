// The event loop of the X11 driver: one wait on the connection and the
// caller's deadline, X events dispatched through a table by type.
#include "host/drivers/x11/x11_display.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/drivers/signals/end_signals.h"
#include "os2/pmwinbase.h"

namespace os2host::x11 {

namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// X numbers the middle button 2; PM's button 2 is the right one.
int PmButton(unsigned int x_button) {
  switch (x_button) {
    case Button1: return 1;
    case Button3: return 2;
    case Button2: return 3;
    default: return 0;  // wheel and extra buttons have no PM meaning here
  }
}

// Focus changes that mean our window gained or lost the keyboard, not the
// pointer wandering across a focus-follows-pointer root, and not the
// temporary grab of a window manager's window switcher.
bool RealFocusChange(const XFocusChangeEvent& f) {
  return (f.mode == NotifyNormal || f.mode == NotifyWhileGrabbed) && f.detail != NotifyPointer &&
         f.detail != NotifyInferior;
}

}  // namespace

void X11Driver::InitHandlers() {
  handlers_[ButtonPress] = &X11Driver::OnButton;
  handlers_[ButtonRelease] = &X11Driver::OnButton;
  handlers_[MotionNotify] = &X11Driver::OnMotion;
  handlers_[KeyPress] = &X11Driver::OnKeyPress;
  handlers_[KeyRelease] = &X11Driver::OnKeyRelease;
  handlers_[Expose] = &X11Driver::OnExpose;
  handlers_[VisibilityNotify] = &X11Driver::OnVisibility;
  handlers_[ConfigureNotify] = &X11Driver::OnConfigure;
  handlers_[MapNotify] = &X11Driver::OnMap;
  handlers_[UnmapNotify] = &X11Driver::OnUnmap;
  handlers_[FocusIn] = &X11Driver::OnFocusIn;
  handlers_[FocusOut] = &X11Driver::OnFocusOut;
  handlers_[ClientMessage] = &X11Driver::OnClientMessage;
  handlers_[PropertyNotify] = &X11Driver::OnProperty;
  handlers_[SelectionRequest] = &X11Driver::OnSelectionRequest;
  handlers_[SelectionClear] = &X11Driver::OnSelectionClear;
  handlers_[DestroyNotify] = &X11Driver::OnDestroy;
  handlers_[MappingNotify] = &X11Driver::OnMappingNotify;
  handlers_[ReparentNotify] = &X11Driver::OnReparent;
}

void X11Driver::Dispatch(XEvent& e) {
  if (!im_tried_ && (e.type == FocusIn || e.type == KeyPress)) EnsureInputMethod();
  // The input method sees everything first (compose sequences, pre-edit).
  if (XFilterEvent(&e, None)) return;
  const int type = e.type;
  if (type == shm_completion_ && shm_puts_ > 0) {
    --shm_puts_;
    return;
  }
  if (type == randr_event_) {
    XRRUpdateConfiguration(&e);
    ReadScreens();
    return;
  }
  if (type == compositor_event_) {
    OnCompositor(e);
    return;
  }
  if (type < 0 || type >= LASTEvent) return;
  if (const Handler h = handlers_[type]) (this->*h)(e);
}

bool X11Driver::WaitEvent(InputEvent* ev, int64_t timeout_ms) {
  // A look without waiting right after a wait that found the connection
  // silent (the queue's look before the timer that ended the wait) costs
  // nothing: what came since wakes the next wait at once.
  const bool look = timeout_ms != 0 || !quiet_;
  quiet_ = false;
  // The clock is read once for a wait that finds nothing to do: its poll
  // counts from the call. Only time spent on events or writing makes it
  // read again.
  int64_t now = timeout_ms > 0 ? NowMs() : 0;
  const int64_t deadline = timeout_ms < 0 ? INT64_MAX : now + timeout_ms;
  bool busy = false;
  for (;;) {
    if (lost_) return WaitLost(deadline);
    busy |= TakeQueued();
    // The press a focus gain waited for never came to us (the window
    // manager kept it, as for its own drag): the focus is news all the same.
    if (held_focus_in_ && NowMs() >= held_until_ms_) ReleaseHeldFocusIn();
    if (!pending_.empty()) {
      *ev = pending_.front();
      pending_.pop_front();
      return true;
    }
    // Bytes XCB took in that no read of ours handed on (while it wrote, or
    // in a round trip): the socket shows them no more, so they are read now.
    if (UnreadInput()) {
      ReadInput();
      busy = true;
      continue;
    }
    if (!look) return false;
    // A write can wait for a server that is slow to take it.
    busy |= SendQueued();
    if (UnreadInput()) continue;
    if (busy || held_focus_in_) now = NowMs();
    if (timeout_ms > 0 && now >= deadline) return false;
    // The end-signal pipe wakes us too: the window manager serves it.
    pollfd p[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {EndSignalFd(), POLLIN, 0}};
    const int64_t wake = held_focus_in_ ? std::min(deadline, held_until_ms_) : deadline;
    const int rc = poll(p, p[1].fd >= 0 ? 2 : 1,
                        wake == INT64_MAX ? -1 : static_cast<int>(std::clamp<int64_t>(wake - now, 0, INT_MAX)));
    if (rc > 0 && p[0].revents) {
      // Readable, or the server gone: the read finds out which, and a
      // loss asks for the end through OnLostDisplay.
      ReadInput();
      busy = true;
      continue;
    }
    if (rc > 0 && (p[1].revents & POLLIN)) return false;
    if (rc == 0 && wake == deadline) {
      quiet_ = timeout_ms > 0;
      return false;
    }
    // rc < 0 (EINTR), or a held focus gain due: round again.
    busy = true;
  }
}

bool X11Driver::WaitLost(int64_t deadline) {
  // Only the end request can wake us now; the window manager serves it.
  if (!lost_at_ms_) lost_at_ms_ = NowMs();
  const int64_t give_up = lost_at_ms_ + kLostGraceMs;
  for (;;) {
    const int64_t now = NowMs();
    if (now >= give_up) {
      std::fprintf(stderr, "os2host: the program did not end without its display; ending it\n");
      std::_Exit(1);
    }
    if (now >= deadline) return false;
    pollfd p{EndSignalFd(), POLLIN, 0};
    const int ms = static_cast<int>(std::min<int64_t>(std::min(deadline, give_up) - now, INT_MAX));
    if (poll(&p, p.fd >= 0 ? 1 : 0, ms) > 0) return false;
  }
}

bool X11Driver::WaitForWindowEvent(int type, Window w, XEvent* out, int timeout_ms, Atom atom) {
  struct Want {
    int type;
    Window w;
    Atom atom;
  } want{type, w, atom};
  auto pred = [](Display*, XEvent* e, XPointer arg) -> Bool {
    const Want* want = reinterpret_cast<const Want*>(arg);
    if (e->type != want->type || e->xany.window != want->w) return False;
    if (e->type == PropertyNotify && want->atom != None)
      return e->xproperty.atom == want->atom && e->xproperty.state == PropertyNewValue;
    return True;
  };
  const int64_t deadline = NowMs() + timeout_ms;
  for (;;) {
    if (lost_) return false;
    if (XCheckIfEvent(dpy_, out, pred, reinterpret_cast<XPointer>(&want))) return true;
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

void X11Driver::OnButton(XEvent& e) {
  const XButtonEvent& b = e.xbutton;
  const bool down = e.type == ButtonPress;
  Surface* s = FindWindow(b.window);
  const int button = PmButton(b.button);
  last_user_time_ = b.time;
  // Buttons 4 to 7 are the wheel's notches, up, down, left, right.
  if (s && down && b.button >= 4 && b.button <= 7) {
    InputEvent ev;
    ev.kind = InputEvent::Kind::Wheel;
    ev.surface = s->id;
    SetEventPosition(ev, *s, b.x, b.y, b.x_root, b.y_root);
    (b.button <= 5 ? ev.dy : ev.dx) = (b.button == 4 || b.button == 6) ? -1 : 1;
    pending_.push_back(ev);
    return;
  }
  if (!s || !button) {
    if (down && s && held_focus_in_ == s->id) ReleaseHeldFocusIn();
    return;
  }
  InputEvent ev;
  ev.kind = down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
  ev.surface = s->id;
  ev.button = button;
  SetEventPosition(ev, *s, b.x, b.y, b.x_root, b.y_root);
  ev.key_flags = KeyFlagsFromState(b.state);
  if (down)
    ev.dbl = clicks_.Press(s->id, button, ev.screen_x, ev.screen_y, static_cast<uint32_t>(b.time), double_click_ms_);
  pending_.push_back(ev);
  if (down && held_focus_in_ == s->id) ReleaseHeldFocusIn();
}

void X11Driver::OnMotion(XEvent& e) {
  // Only the latest position matters; a burst of motion is one event.
  while (XCheckTypedWindowEvent(dpy_, e.xmotion.window, MotionNotify, &e)) {
  }
  const XMotionEvent& m = e.xmotion;
  Surface* s = FindWindow(m.window);
  if (!s) return;
  InputEvent ev;
  ev.kind = InputEvent::Kind::Motion;
  ev.surface = s->id;
  SetEventPosition(ev, *s, m.x, m.y, m.x_root, m.y_root);
  ev.key_flags = KeyFlagsFromState(m.state);
  pending_.push_back(ev);
}

void X11Driver::OnKeyPress(XEvent& e) {
  XKeyEvent& k = e.xkey;
  last_user_time_ = k.time;
  Surface* s = FindWindow(k.window);
  if (!s) return;
  KeyInput in;
  in.state = k.state;
  KeySym sym = NoSymbol;
  if (s->ic) {
    std::vector<char> buf(64);
    Status status = 0;
    int n = Xutf8LookupString(s->ic, &k, buf.data(), static_cast<int>(buf.size()), &sym, &status);
    if (status == XBufferOverflow) {
      buf.resize(static_cast<size_t>(n) + 1);
      n = Xutf8LookupString(s->ic, &k, buf.data(), static_cast<int>(buf.size()), &sym, &status);
    }
    if (status == XLookupChars || status == XLookupBoth) in.text.assign(buf.data(), static_cast<size_t>(n));
    if (status != XLookupKeySym && status != XLookupBoth) sym = NoSymbol;
  } else {
    char buf[32];
    const int n = XLookupString(&k, buf, sizeof buf, &sym, nullptr);
    const uint32_t cp = UnicodeFromKeysym(sym);
    in.text = cp ? EncodeUtf8(std::u32string(1, cp)) : std::string(buf, static_cast<size_t>(n > 0 ? n : 0));
  }
  in.keysym = sym;

  const uint8_t code = static_cast<uint8_t>(k.keycode);
  const bool repeat = keys_down_.test(code);
  keys_down_.set(code);
  auto push = [&](const KeyChar& kc) {
    InputEvent ev;
    ev.kind = InputEvent::Kind::Key;
    ev.surface = s->id;
    ev.vk = kc.vk;
    ev.ch = kc.ch;
    ev.scan = static_cast<uint8_t>(code >= 8 ? code - 8 : 0);
    ev.key_flags = static_cast<uint16_t>(kc.flags | KC_SCANCODE | (repeat ? KC_PREVDOWN : 0));
    SetEventPosition(ev, *s, k.x, k.y, k.x_root, k.y_root);
    pending_.push_back(ev);
  };
  const std::u32string typed = DecodeUtf8(in.text);
  if (sym == NoSymbol && typed.size() > 1) {
    // An input method committed a whole string: one character each.
    for (char32_t c : typed) push(KeyChar{0, c, static_cast<uint16_t>(KC_CHAR | KeyFlagsFromState(k.state))});
    return;
  }
  push(TranslateKey(in));
}

void X11Driver::OnKeyRelease(XEvent& e) {
  XKeyEvent& k = e.xkey;
  last_user_time_ = k.time;
  const uint8_t code = static_cast<uint8_t>(k.keycode);
  keys_down_.reset(code);
  Surface* s = FindWindow(k.window);
  if (!s) return;
  KeySym sym = NoSymbol;
  char buf[32];
  XLookupString(&k, buf, sizeof buf, &sym, nullptr);
  InputEvent ev;
  ev.kind = InputEvent::Kind::KeyUp;
  ev.surface = s->id;
  ev.vk = VkFromKeysym(sym);
  ev.scan = static_cast<uint8_t>(code >= 8 ? code - 8 : 0);
  ev.key_flags = static_cast<uint16_t>(KC_KEYUP | KC_PREVDOWN | KC_SCANCODE | KeyFlagsFromState(k.state) |
                                       (ev.vk ? KC_VIRTUALKEY : 0));
  pending_.push_back(ev);
}

void X11Driver::OnExpose(XEvent& e) {
  Surface* s = FindWindow(e.xexpose.window);
  if (!s) return;
  if (s->focus_wanted) ApplyFocus(*s);
  const XExposeEvent& x = e.xexpose;
  if (s->image) {
    PutRect(*s, x.x, x.y, x.width, x.height);  // the scaled pixels are ours
    return;
  }
  if (!s->drawn) {
    // Nothing presented yet: the framebuffer's own background until it is.
    XSetForeground(dpy_, gc_, 0xC0C0C0);
    XFillRectangle(dpy_, s->win, gc_, x.x, x.y, static_cast<unsigned>(x.width), static_cast<unsigned>(x.height));
  }
  // The pixels are the window manager's: once the series of exposed
  // rectangles is complete it presents the window again, and what the
  // server still has is not sent twice.
  s->sent.Forget(PixelBox{x.x, x.y, x.x + x.width, x.y + x.height});
  if (x.count > 0) return;
  InputEvent ev;
  ev.kind = kExposeKind;
  ev.surface = s->id;
  pending_.push_back(ev);
}

void X11Driver::OnConfigure(XEvent& e) {
  const XConfigureEvent& c = e.xconfigure;
  Surface* s = FindWindow(c.window);
  // Anything older than our own last move describes a place we have left.
  if (!s || c.serial < s->configure_serial) return;
  // Synthetic events (a window manager's word) carry the place on the
  // screen. Real ones are relative to the parent: for a child of the root
  // that is the place itself, inside the border, so the real event every
  // restack brings (the monitor's raise at each refresh, another program's
  // window put over ours) costs no round trip. Where a frame holds the
  // window, only the server knows the frame's origin.
  int x = c.x + c.border_width, y = c.y + c.border_width;
  if (c.send_event) {
    x = c.x, y = c.y;
  } else if (s->framed) {
    Window child = 0;
    XTranslateCoordinates(dpy_, s->win, root_, 0, 0, &x, &y, &child);
  }
  const SurfaceRect r = FromDevice(x, y, c.width, c.height);
  const SurfaceRect& o = s->desc.rect;
  if (r.x == o.x && r.y == o.y && r.cx == o.cx && r.cy == o.cy) return;
  s->desc.rect = r;
  InputEvent ev;
  ev.kind = InputEvent::Kind::Moved;
  ev.surface = s->id;
  ev.rect = r;
  pending_.push_back(ev);
}

void X11Driver::OnReparent(XEvent& e) {
  // Told in order with the ConfigureNotify that follow, so each of those is
  // read against the parent it was made for.
  if (Surface* s = FindWindow(e.xreparent.window)) s->framed = e.xreparent.parent != root_;
}

void X11Driver::OnMap(XEvent& e) {
  Surface* s = FindWindow(e.xmap.window);
  if (!s) return;
  s->mapped = true;
  if (s->focus_wanted) ApplyFocus(*s);
  if (s->desc.popup) UpdatePopupGrab();
  if (s->image && !s->presented) PutRect(*s, 0, 0, s->image->width, s->image->height);
}

void X11Driver::OnUnmap(XEvent& e) {
  Surface* s = FindWindow(e.xunmap.window);
  if (!s) return;
  s->mapped = false;
  stacking_.Forget(s->id);
  if (s->win == grab_) UpdatePopupGrab();
}

bool X11Driver::PressComingFor(Window w) {
  struct Look {
    Window w;
    bool found;
  } look{w, false};
  // Never matches, so nothing leaves the queue: it only looks.
  auto pred = [](Display*, XEvent* e, XPointer arg) -> Bool {
    Look* look = reinterpret_cast<Look*>(arg);
    if (e->type == ButtonPress && e->xbutton.window == look->w) look->found = true;
    return False;
  };
  // The round trip also fetches whatever the server sent before it.
  Window root = 0, child = 0;
  int rx = 0, ry = 0, x = 0, y = 0;
  unsigned int mask = 0;
  XQueryPointer(dpy_, root_, &root, &child, &rx, &ry, &x, &y, &mask);
  XEvent unused;
  XCheckIfEvent(dpy_, &unused, pred, reinterpret_cast<XPointer>(&look));
  // A button still down: the window manager holds the press and has not
  // let it through yet.
  return look.found || (mask & (Button1Mask | Button2Mask | Button3Mask)) != 0;
}

void X11Driver::ReleaseHeldFocusIn() {
  InputEvent ev;
  ev.kind = kFocusInKind;
  ev.surface = held_focus_in_;
  held_focus_in_ = 0;
  pending_.push_back(ev);
}

void X11Driver::OnFocusIn(XEvent& e) {
  Surface* s = FindWindow(e.xfocus.window);
  if (!s || !RealFocusChange(e.xfocus)) return;
  if (s->ic) XSetICFocus(s->ic);
  if (held_focus_in_) ReleaseHeldFocusIn();
  // A click-to-focus window manager sets the focus while it holds the
  // user's press and lets the press through only afterwards, so the focus
  // comes first, often in the same batch from the server, sometimes well
  // before the press. Told in that order, the window would be activated by
  // nobody's click, and a window that hands such an activation back would
  // give it away under the user's click. While a press is waiting or a
  // button is down, the focus is told after the press, or after a short
  // while if the press never comes.
  if (PressComingFor(s->win)) {
    held_focus_in_ = s->id;
    held_until_ms_ = NowMs() + kHeldFocusInMs;
    return;
  }
  InputEvent ev;
  ev.kind = kFocusInKind;
  ev.surface = s->id;
  pending_.push_back(ev);
}

void X11Driver::OnFocusOut(XEvent& e) {
  Surface* s = FindWindow(e.xfocus.window);
  if (!s || !RealFocusChange(e.xfocus)) return;
  if (s->ic) XUnsetICFocus(s->ic);
  // Gained before it was lost: told in that order.
  if (held_focus_in_) ReleaseHeldFocusIn();
  // Keys let go of elsewhere never send their release to us.
  keys_down_.reset();
  InputEvent ev;
  ev.kind = kFocusOutKind;
  ev.surface = s->id;
  pending_.push_back(ev);
}

void X11Driver::OnClientMessage(XEvent& e) {
  const XClientMessageEvent& c = e.xclient;
  Surface* s = FindWindow(c.window);
  if (!s || c.message_type != atom_.wm_protocols || c.format != 32) return;
  if (static_cast<Atom>(c.data.l[0]) != atom_.wm_delete_window) return;
  InputEvent ev;
  ev.kind = InputEvent::Kind::CloseRequest;
  ev.surface = s->id;
  pending_.push_back(ev);
}

void X11Driver::OnProperty(XEvent& e) {
  const XPropertyEvent& p = e.xproperty;
  if (p.state == PropertyDelete) {
    for (auto it = incr_.begin(); it != incr_.end(); ++it)
      if (it->requestor == p.window && it->property == p.atom) {
        SendIncrChunk(*it);
        if (it->sent > it->data->size()) incr_.erase(it);
        return;
      }
    return;
  }
  if (p.atom != atom_.wm_state) return;
  Surface* s = FindWindow(p.window);
  if (!s) return;
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, s->win, atom_.wm_state, 0, 2, False, atom_.wm_state, &type, &format, &n, &after,
                         &data) != Success || !data || n < 1) {
    if (data) XFree(data);
    return;
  }
  const long state = reinterpret_cast<long*>(data)[0];
  XFree(data);
  // Our own requests changed `minimized` already; only the user's
  // minimizing through the desktop is news.
  const bool iconic = state == IconicState;
  if (iconic == s->minimized || state == WithdrawnState) return;
  s->minimized = iconic;
  InputEvent ev;
  ev.kind = iconic ? InputEvent::Kind::Minimized : InputEvent::Kind::Restored;
  ev.surface = s->id;
  pending_.push_back(ev);
}

void X11Driver::OnMappingNotify(XEvent& e) {
  if (e.xmapping.request == MappingKeyboard || e.xmapping.request == MappingModifier)
    XRefreshKeyboardMapping(&e.xmapping);
}

}  // namespace os2host::x11
