// Script names of windows, and the transcript notes that use them.
#include <map>

#include "host/pmwin/wm_state.h"

namespace os2host {

namespace {

// Each id from FID_SYSMENU to FID_CLIENT needs a name here: ChildByName compares every result in
// that range with a string view, which must not be given a null pointer.
const char* FrameControlName(USHORT id) {
  switch (id) {
    case FID_SYSMENU: return "sysmenu";
    case FID_TITLEBAR: return "titlebar";
    case FID_MINMAX: return "minmax";
    case FID_MENU: return "menu";
    case FID_VERTSCROLL: return "vscroll";
    case FID_HORZSCROLL: return "hscroll";
    case FID_CLIENT: return "client";
    default: return nullptr;
  }
}

struct ScriptWindowName {
  std::string name;
  std::map<USHORT, std::string> children;
};

// Keyed by window handle. Entries of destroyed windows stay until NameOf next meets them.
std::map<HWND, ScriptWindowName>& Named() {
  static std::map<HWND, ScriptWindowName> n;
  return n;
}

// The name of a named window that still exists; forgets the others.
const ScriptWindowName* NameOf(HWND hwnd) {
  auto it = Named().find(hwnd);
  if (it == Named().end()) return nullptr;
  if (!WinQuiet(hwnd)) {
    Named().erase(it);
    return nullptr;
  }
  return &it->second;
}

std::map<std::string, ScriptResolver>& Resolvers() {
  static std::map<std::string, ScriptResolver> r;
  return r;
}

// Accepts decimal ids from 0 to 65535. The limit of five characters keeps v from overflowing, and
// the range check then turns away 65536 to 99999. On failure *id is left unset.
bool ParseId(std::string_view s, USHORT* id) {
  if (s.empty() || s.size() > 5) return false;
  unsigned v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v > 0xFFFF) return false;
  *id = static_cast<USHORT>(v);
  return true;
}

// Names given by the program come first, then frame control names, then plain ids, so a given name
// can hide a control name or a number.
HWND ChildByName(HWND parent, std::string_view part) {
  if (const ScriptWindowName* n = NameOf(parent))
    for (const auto& [id, name] : n->children)
      if (name == part) return WinWindowFromID(parent, id);
  for (USHORT fid = FID_SYSMENU; fid <= FID_CLIENT; ++fid)
    if (part == FrameControlName(fid)) return WinWindowFromID(parent, fid);
  USHORT id;
  if (!ParseId(part, &id)) return 0;
  return WinWindowFromID(parent, id);
}

}  // namespace

// Builds the path by recursion from the window up to its top-level window: a child with id 101 and
// no name, under a window named main, gives main/101. Dead windows, the desktop and the object
// window give an empty string.
std::string ScriptName(HWND hwnd) {
  Window* w = WinQuiet(hwnd);
  if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return std::string();
  Window* parent = WinQuiet(w->parent);
  if (!parent || parent == Desktop() || parent->hwnd == HWND_OBJECT) {
    const ScriptWindowName* n = NameOf(hwnd);
    return n ? n->name : std::to_string(w->id);
  }
  if (const ScriptWindowName* n = NameOf(parent->hwnd)) {
    auto it = n->children.find(w->id);
    if (it != n->children.end()) return ScriptName(parent->hwnd) + "/" + it->second;
  }
  const char* fc = parent->is_frame ? FrameControlName(w->id) : nullptr;
  return ScriptName(parent->hwnd) + "/" + (fc ? std::string(fc) : std::to_string(w->id));
}

void NameScriptWindow(HWND top, const std::string& name, std::map<USHORT, std::string> children) {
  Named()[top] = ScriptWindowName{name, std::move(children)};
}

void RegisterScriptResolver(const std::string& name, ScriptResolver resolver) {
  Resolvers()[name] = std::move(resolver);
}

// The first part selects a top-level window, tried as resolver, given name, active, dialog and id,
// in that order; the remaining parts step down through children. Returns 0 when a part is not
// found.
HWND FindScriptWindow(std::string_view path) {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  HWND cur = 0;
  auto it = Resolvers().find(std::string(first));
  if (it != Resolvers().end()) {
    // A registered resolver settles the first part even when it yields 0: no other meaning is
    // tried.
    cur = it->second ? it->second() : 0;
  } else if (!Named().empty() && [&] {
               // The frontmost visible window of the name, else a hidden one.
               HWND hidden = 0;
               for (HWND h : Desktop()->children) {
                 // NameOf may erase an entry of Named here, which is harmless because the loop
                 // walks the desktop's children instead.
                 const ScriptWindowName* n = NameOf(h);
                 if (!n || n->name != first) continue;
                 if (WinIsWindowVisible(h)) {
                   cur = h;
                   return true;
                 }
                 if (!hidden) hidden = h;
               }
               cur = hidden;
               // False means cur is still 0, so the keywords and ids below get their turn.
               return cur != 0;
             }()) {
  } else if (first == "active") {
    cur = WinQueryActiveWindow(HWND_DESKTOP);
  } else if (first == "dialog") {
    for (HWND h : Desktop()->children)
      if (WindowIsDialog(h) && WinIsWindowVisible(h)) {
        cur = h;
        break;
      }
  } else {
    USHORT id;
    if (!ParseId(first, &id)) return 0;
    // A visible window before a hidden one, the frontmost first.
    HWND hidden = 0;
    for (HWND h : Desktop()->children) {
      Window* t = WinQuiet(h);
      if (!t || t->id != id) continue;
      if (t->style & WS_VISIBLE) {
        cur = h;
        break;
      }
      if (!hidden) hidden = h;
    }
    if (!cur) cur = hidden;
  }
  // For main/client/101 this looks up client, then 101. After the last part slash is npos, which
  // ends the loop.
  while (cur && slash != std::string_view::npos) {
    path = path.substr(slash + 1);
    slash = path.find('/');
    cur = ChildByName(cur, path.substr(0, slash));
  }
  return cur;
}

void NoteState(Window* w, const char* state) {
  // Child windows get no state notes.
  if (!w || !IsTop(w)) return;
  Drv().NoteWindowState(ScriptName(w->hwnd), state);
}

void NoteWindowText(Window* w) {
  // A title that changes at every tick is news only for a transcript.
  if (!w || !Drv().KeepsTranscript()) return;
  Drv().NoteText(ScriptName(w->hwnd), Cp850ToUtf8(w->text));
}

}  // namespace os2host
