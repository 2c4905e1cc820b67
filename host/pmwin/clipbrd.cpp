// The clipboard (text only) and the switch list.
#include <algorithm>
#include <cstring>

#include "host/pmwin/wm_state.h"
#include "os2/bsedosmem.h"

namespace os2host {

extern "C" BOOL APIENTRY WinOpenClipbrd(HAB) {
  WindowManager& wm = WM();
  if (wm.clip_open) return FALSE;
  wm.clip_open = true;
  wm.clip_emptied = false;
  return TRUE;
}

extern "C" BOOL APIENTRY WinEmptyClipbrd(HAB) {
  WindowManager& wm = WM();
  if (!wm.clip_open) {
    SetError(PMERR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  wm.clip_emptied = true;
  return TRUE;
}

namespace {

// The program's text with CR LF line ends, as UTF-8 with the LF that other
// X programs expect. One pass; the result is the only copy the clipboard
// keeps.
std::string ClipboardTextOut(const char* text) {
  const size_t size = std::strlen(text);
  std::string out;
  out.reserve(size + size / 8);
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c != '\r' || text[i + 1] != '\n') out += static_cast<char>(c);
    } else {
      const Utf8Char& u = Cp850Utf8(c);
      out.append(u.bytes, u.size);
    }
  }
  return out;
}

// Another program's text, with LF or CR LF line ends, as the program's
// CF_TEXT: code page 850 with CR LF.
std::string ClipboardTextIn(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 16);
  char last = 0;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = 0;
    size_t n = 0;
    if (!DecodeUtf8Char(utf8.substr(i), &cp, &n)) {
      cp = 0xFFFD;
      n = utf8.size() - i;
    }
    const char c = static_cast<char>(UnicodeToCp850(cp));
    if (c == '\n' && last != '\r') out += '\r';
    out += c;
    last = c;
    i += n;
  }
  return out;
}

// Memory that the program allocated for the clipboard with
// DosAllocSharedMem is the clipboard's once given: it is freed when the text
// is taken. Any other pointer stays the caller's.
void FreeGivenObject(ULONG_PTR data) {
  PVOID p = reinterpret_cast<PVOID>(data);
  ULONG cb = 1, flags = 0;
  if (DosQueryMem(p, &cb, &flags) == NO_ERROR && (flags & PAG_SHARED) && (flags & PAG_BASE)) DosFreeMem(p);
}

}  // namespace

extern "C" BOOL APIENTRY WinSetClipbrdData(HAB, ULONG_PTR ulData, ULONG fmt, ULONG rgfFmtInfo) {
  WindowManager& wm = WM();
  if (!wm.clip_open) {
    SetError(PMERR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  if (fmt != CF_TEXT || !(rgfFmtInfo & CFI_POINTER) || !ulData) {
    SetError(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  std::string utf8 = ClipboardTextOut(reinterpret_cast<const char*>(ulData));
  Drv().NoteClipboard(utf8);
  if (!Drv().SetClipboardText(std::move(utf8))) {
    // The display gave the clipboard to another program: the object stays
    // the caller's to free, and the clipboard is as it was.
    SetError(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  FreeGivenObject(ulData);
  return TRUE;
}

extern "C" ULONG_PTR APIENTRY WinQueryClipbrdData(HAB, ULONG fmt) {
  WindowManager& wm = WM();
  if (!wm.clip_open || fmt != CF_TEXT) return 0;
  std::string utf8;
  if (!Drv().GetClipboardText(&utf8)) return 0;
  wm.clip_query_copy = ClipboardTextIn(utf8);
  return reinterpret_cast<ULONG_PTR>(wm.clip_query_copy.c_str());
}

extern "C" BOOL APIENTRY WinQueryClipbrdFmtInfo(HAB hab, ULONG fmt, PULONG prgfFmtInfo) {
  if (fmt != CF_TEXT) return FALSE;
  bool was_open = WM().clip_open;
  WM().clip_open = true;
  bool have = WinQueryClipbrdData(hab, fmt) != 0;
  WM().clip_open = was_open;
  if (have && prgfFmtInfo) *prgfFmtInfo = CFI_POINTER;
  return have ? TRUE : FALSE;
}

extern "C" BOOL APIENTRY WinCloseClipbrd(HAB) {
  WindowManager& wm = WM();
  if (!wm.clip_open) return FALSE;
  wm.clip_open = false;
  return TRUE;
}

// --- Switch list -------------------------------------------------------------

static SwitchEntry* FindEntry(HSWITCH hsw) {
  for (SwitchEntry& s : WM().switch_list)
    if (s.handle == hsw) return &s;
  return nullptr;
}

static void ShowInTaskBar(const SWCNTRL& sw, bool on) {
  Window* w = WinQuiet(sw.hwnd);
  if (!w || !IsTop(w) || !w->surface) return;
  Drv().SetSurfaceInTaskBar(w->surface, on && sw.uchVisibility != SWL_INVISIBLE);
  if (on) Drv().SetSurfaceTitle(w->surface, Cp850ToUtf8(std::string(sw.szSwtitle, strnlen(sw.szSwtitle, MAXNAMEL))));
}

extern "C" HSWITCH APIENTRY WinAddSwitchEntry(PSWCNTRL pswctl) {
  if (!pswctl) return 0;
  if (pswctl->hwnd && !Win(pswctl->hwnd)) return 0;
  SwitchEntry e;
  e.handle = WM().next_switch++;
  e.data = *pswctl;
  e.data.szSwtitle[MAXNAMEL - 1] = 0;
  const bool first = WM().switch_list.empty();
  WM().switch_list.push_back(e);
  ShowInTaskBar(e.data, true);
  // The program's first entry names its main window: a small tool that is
  // always to be seen is there on every workspace.
  if (Window* w = WinQuiet(e.data.hwnd); first && w && IsTop(w) && w->surface)
    Drv().SetSurfaceOnAllWorkspaces(w->surface, true);
  return e.handle;
}

extern "C" ULONG APIENTRY WinRemoveSwitchEntry(HSWITCH hsw) {
  auto& list = WM().switch_list;
  auto it = std::find_if(list.begin(), list.end(), [&](const SwitchEntry& s) { return s.handle == hsw; });
  if (it == list.end()) return ERROR_INVALID_HANDLE;
  ShowInTaskBar(it->data, false);
  list.erase(it);
  return NO_ERROR;
}

extern "C" ULONG APIENTRY WinChangeSwitchEntry(HSWITCH hsw, PSWCNTRL pswctl) {
  SwitchEntry* e = FindEntry(hsw);
  if (!e || !pswctl) return ERROR_INVALID_HANDLE;
  if (e->data.hwnd != pswctl->hwnd) ShowInTaskBar(e->data, false);
  e->data = *pswctl;
  e->data.szSwtitle[MAXNAMEL - 1] = 0;
  ShowInTaskBar(e->data, true);
  return NO_ERROR;
}

extern "C" HSWITCH APIENTRY WinQuerySwitchHandle(HWND hwnd, PID pid) {
  for (const SwitchEntry& s : WM().switch_list) {
    if (hwnd ? s.data.hwnd == hwnd : s.data.idProcess == pid) return s.handle;
  }
  return 0;
}

extern "C" ULONG APIENTRY WinQuerySwitchEntry(HSWITCH hsw, PSWCNTRL pswctl) {
  SwitchEntry* e = FindEntry(hsw);
  if (!e || !pswctl) return ERROR_INVALID_HANDLE;
  *pswctl = e->data;
  return NO_ERROR;
}

}  // namespace os2host
