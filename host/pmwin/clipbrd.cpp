// The clipboard (text only) and the switch list.
#include <algorithm>
#include <cstring>

#include "host/pmwin/wm_state.h"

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
  wm.clip_has_text = false;
  wm.clip_text.clear();
  return TRUE;
}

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
  // The memory stays the program's; the clipboard keeps a copy of the text.
  wm.clip_text = reinterpret_cast<const char*>(ulData);
  wm.clip_has_text = true;
  std::string utf8 = Cp850ToUtf8(wm.clip_text);
  Drv().SetClipboardText(utf8);
  Drv().NoteClipboard(utf8);
  return TRUE;
}

extern "C" ULONG_PTR APIENTRY WinQueryClipbrdData(HAB, ULONG fmt) {
  WindowManager& wm = WM();
  if (!wm.clip_open || fmt != CF_TEXT) return 0;
  std::string utf8;
  if (Drv().GetClipboardText(&utf8)) {
    wm.clip_query_copy = Utf8ToCp850(utf8);
  } else if (wm.clip_has_text) {
    wm.clip_query_copy = wm.clip_text;
  } else {
    return 0;
  }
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
