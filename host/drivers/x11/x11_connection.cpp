// The connection below Xlib's event calls: writing and reading apart.
//
// XFlush and XPending each read after they write, since XCB may take in
// the server's events while it waits to write and only a read hands them
// on; when nothing came, that read is a failed recvmsg or two, several
// times at every refresh. Here a write reads nothing, and XCB's own count
// of the bytes it took in tells whether anything came in meanwhile that the
// socket no longer shows: only then, or when the socket is readable, does
// the event loop read.
#include "host/drivers/x11/x11_display.h"

// After our own headers: Xlib's internal one defines macros of its own.
#include <X11/Xlib-xcb.h>
#include <X11/Xlibint.h>

namespace os2host::x11 {

void X11Driver::OpenConnectionAccounts() { xcb_ = XGetXCBConnection(dpy_); }

bool X11Driver::SendQueued() {
  // Nothing buffered: no system call at all.
  LockDisplay(dpy_);
  const bool any = dpy_->bufptr != dpy_->buffer;
  _XSend(dpy_, nullptr, 0);
  UnlockDisplay(dpy_);
  return any;
}

bool X11Driver::UnreadInput() const { return xcb_ && xcb_total_read(xcb_) != read_mark_; }

void X11Driver::ReadInput() {
  // Everything Xlib and XCB hold is in Xlib's queue already when this is
  // called (TakeQueued emptied it), so XEventsQueued reads.
  XEventsQueued(dpy_, QueuedAfterReading);
  if (xcb_) read_mark_ = xcb_total_read(xcb_);
}

bool X11Driver::TakeQueued() {
  bool took = false;
  while (pending_.empty() && XEventsQueued(dpy_, QueuedAlready) > 0) {
    XEvent e;
    XNextEvent(dpy_, &e);
    Dispatch(e);
    took = true;
  }
  return took;
}

}  // namespace os2host::x11
