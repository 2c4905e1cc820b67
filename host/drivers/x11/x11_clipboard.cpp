// The CLIPBOARD selection: we answer other programs' pastes from our copy
// and read theirs for ours.
#include "host/drivers/x11/x11_display.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace os2host::x11 {

namespace {

// How long a paste waits for the owner of the clipboard, for the answer
// and for each piece of a large one. A hung owner costs the user this
// much, not the program.
constexpr int kPasteWaitMs = 1000;

}  // namespace

bool X11Driver::SetClipboardText(std::string utf8) {
  if (lost_) return false;
  clipboard_time_ = ServerTime();
  XSetSelectionOwner(dpy_, atom_.clipboard, helper_, clipboard_time_);
  if (XGetSelectionOwner(dpy_, atom_.clipboard) != helper_) {
    own_clipboard_ = false;
    clipboard_.reset();
    return false;
  }
  // The text before stays ours to serve to transfers under way.
  clipboard_ = std::make_shared<const std::string>(std::move(utf8));
  own_clipboard_ = true;
  return true;
}

bool X11Driver::GetClipboardText(std::string* utf8) {
  if (lost_) return false;
  if (own_clipboard_) {
    *utf8 = clipboard_ ? *clipboard_ : std::string();
    return true;
  }
  if (XGetSelectionOwner(dpy_, atom_.clipboard) == None) return false;
  std::string raw;
  if (ReadSelection(atom_.utf8_string, &raw)) {
    *utf8 = raw;
    return true;
  }
  if (ReadSelection(XA_STRING, &raw)) {
    *utf8 = Latin1ToUtf8(raw);
    return true;
  }
  return false;
}

bool X11Driver::ReadSelection(Atom target, std::string* out) {
  XDeleteProperty(dpy_, helper_, atom_.paste_property);
  XConvertSelection(dpy_, atom_.clipboard, target, atom_.paste_property, helper_, CurrentTime);
  XEvent e;
  if (!WaitForWindowEvent(SelectionNotify, helper_, &e, kPasteWaitMs)) return false;
  if (e.xselection.property == None) return false;

  auto take = [&](Atom* type, std::string* bytes) {
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(dpy_, helper_, atom_.paste_property, 0, LONG_MAX / 4, True, AnyPropertyType,
                                      type, &format, &n, &after, &data);
    if (rc != Success) return false;
    bytes->clear();
    if (data) {
      const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
      bytes->assign(reinterpret_cast<char*>(data), n * unit);
      XFree(data);
    }
    return true;
  };
  // The notices of the property's values so far are queued before the
  // SelectionNotify; none of them is a piece of a large answer, and they go
  // before our delete lets the owner write the first piece.
  XEvent stale;
  while (XCheckTypedWindowEvent(dpy_, helper_, PropertyNotify, &stale)) {
  }
  Atom type = None;
  std::string bytes;
  if (!take(&type, &bytes)) return false;
  if (type != atom_.incr) {
    *out = bytes;
    return true;
  }
  // Large: the owner writes piece after piece, each after we deleted the
  // last, and ends with an empty one.
  out->clear();
  for (;;) {
    if (!WaitForWindowEvent(PropertyNotify, helper_, &e, kPasteWaitMs, atom_.paste_property)) return false;
    if (!take(&type, &bytes)) return false;
    if (bytes.empty()) return true;
    out->append(bytes);
  }
}

void X11Driver::OnSelectionRequest(XEvent& e) {
  const XSelectionRequestEvent& r = e.xselectionrequest;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = dpy_;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = None;
  // Obsolete clients name no property; the target is meant then.
  const Atom property = r.property != None ? r.property : r.target;
  const bool ours = r.selection == atom_.clipboard && own_clipboard_ &&
                    (r.time == CurrentTime || r.time >= clipboard_time_);
  if (ours && AnswerTarget(r.requestor, r.target, property)) reply.property = property;
  XSendEvent(dpy_, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(dpy_);
}

bool X11Driver::AnswerTarget(Window requestor, Atom target, Atom property) {
  if (target == atom_.targets) {
    const Atom targets[] = {atom_.targets, atom_.timestamp, atom_.utf8_string, XA_STRING, atom_.text};
    XChangeProperty(dpy_, requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets), sizeof targets / sizeof targets[0]);
    return true;
  }
  if (target == atom_.timestamp) {
    const long t = static_cast<long>(clipboard_time_);
    XChangeProperty(dpy_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&t), 1);
    return true;
  }
  Atom type = None;
  std::shared_ptr<const std::string> data;
  if (target == atom_.utf8_string || target == atom_.text) {
    type = atom_.utf8_string;
    data = clipboard_;
  } else if (target == XA_STRING) {
    type = XA_STRING;
    data = std::make_shared<const std::string>(Utf8ToLatin1(clipboard_ ? *clipboard_ : std::string()));
  } else {
    return false;
  }
  if (!data) data = std::make_shared<const std::string>();
  if (data->size() <= max_property_bytes_) {
    XChangeProperty(dpy_, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data->data()), static_cast<int>(data->size()));
    return true;
  }
  // Too big for one request: announce the size and hand it over piece by
  // piece as the requestor deletes each.
  // Its DestroyNotify ends a transfer that the requestor gave up on.
  XSelectInput(dpy_, requestor, PropertyChangeMask | StructureNotifyMask);
  const long size = static_cast<long>(std::min<size_t>(data->size(), LONG_MAX));
  XChangeProperty(dpy_, requestor, property, atom_.incr, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  std::erase_if(incr_, [&](const IncrTransfer& t) { return t.requestor == requestor && t.property == property; });
  incr_.push_back(IncrTransfer{requestor, property, type, std::move(data), 0});
  return true;
}

void X11Driver::SendIncrChunk(IncrTransfer& t) {
  const std::string& data = *t.data;
  // `sent` beyond the size marks the closing empty piece as sent.
  const size_t left = t.sent <= data.size() ? data.size() - t.sent : 0;
  const size_t n = std::min(left, max_property_bytes_);
  XChangeProperty(dpy_, t.requestor, t.property, t.type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data() + std::min(t.sent, data.size())),
                  static_cast<int>(n));
  if (n == 0) {
    t.sent = data.size() + 1;
    XSelectInput(dpy_, t.requestor, NoEventMask);
  } else {
    t.sent += n;
  }
  XFlush(dpy_);
}

void X11Driver::OnDestroy(XEvent& e) {
  const Window gone = e.xdestroywindow.window;
  std::erase_if(incr_, [&](const IncrTransfer& t) { return t.requestor == gone; });
}

void X11Driver::OnSelectionClear(XEvent& e) {
  if (e.xselectionclear.selection != atom_.clipboard) return;
  own_clipboard_ = false;
  clipboard_.reset();
  incr_.clear();
}

}  // namespace os2host::x11
