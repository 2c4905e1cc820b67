// Help instances: creation from HELPINIT, association with frames, the
// manager's own HK_HELP hook, and the object window that answers HM_*.
#include "host/helpmgr/helpinstance.h"

#include <cstdio>

#include "host/helpmgr/helplibrary.h"
#include "host/pmwin/wm.h"

namespace os2host::help {

namespace {

constexpr char kInstanceClass[] = "Os2HostHelpInstance";

// The name as the program gave it, without its directory: the missing-panel
// page names the file the way the program's own messages do.
std::string BaseName(std::string_view names) {
  // The names are separated by blanks and only the first one counts: "C:\HELP\A.HLP B.HLP" gives
  // "A.HLP".
  std::string first(names.substr(0, names.find(' ')));
  size_t cut = first.find_last_of("\\/:");
  return cut == std::string::npos ? first : first.substr(cut + 1);
}

// The ids of the asking window's top-level window and of its owners,
// nearest first, for the table's fallbacks.
std::vector<USHORT> OwnerIds(USHORT topic, HWND asker) {
  // The first id is the topic the caller passes, not one read from the asker. LookUpPanel takes it
  // as the asking window and the rest as its owners.
  std::vector<USHORT> ids{topic};
  HWND top = asker;
  for (HWND p = asker; p && p != HWND_DESKTOP; p = WinQueryWindow(p, QW_PARENT)) top = p;
  // Each owner is climbed to its own top-level window, whose id is recorded and whose owner comes
  // next. The guard ends the walk after 64 steps, even if owners form a ring.
  for (HWND w = WinQueryWindow(top, QW_OWNER), guard = 0; w && guard < 64; w = WinQueryWindow(w, QW_OWNER), ++guard) {
    HWND t = w;
    for (HWND p = w; p && p != HWND_DESKTOP; p = WinQueryWindow(p, QW_PARENT)) t = p;
    ids.push_back(WinQueryWindowUShort(t, QWS_ID));
    w = t;
  }
  return ids;
}

// Answers a help request for the instance that serves the asking window, or the active window when
// no asker is known. FALSE means that no instance or no panel was found, and it leaves the request
// unhandled; TRUE claims it.
BOOL EXPENTRY ManagerHook(HAB, SHORT mode, USHORT topic, USHORT subtopic, PRECTL) {
  HWND asker = HelpAsker();
  if (!asker) asker = WinQueryActiveWindow(HWND_DESKTOP);
  Instance* in = FindInstance(WinQueryHelpInstance(asker));
  if (!in) return FALSE;
  USHORT panel = LookUpPanel(in->table, mode, OwnerIds(topic, asker), subtopic);
  if (!panel) return FALSE;
  ShowView(*in, View{ViewKind::Panel, panel});
  return TRUE;
}

// The cast goes through void (*)(), the generic function type, which keeps compilers from warning
// about mismatched signatures. Setting and releasing the hook both take the pointer from here, so
// the release names the same hook.
PFN HookPfn() { return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(ManagerHook)); }

void ShowPanel(Instance& in, USHORT id) {
  // A missing view keeps the id that was asked for, so its page can name it.
  ShowView(in, View{in.text.Find(id) ? ViewKind::Panel : ViewKind::Missing, id});
}

MRESULT EXPENTRY InstanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Instance* in = FindInstance(hwnd);
  // Also the path for messages that arrive while WinCreateWindow is still running, before the
  // handle is in the map, and for those sent after the instance was erased.
  if (!in) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case HM_DISPLAY_HELP: {
      // The low word of mp2 decides how mp1 is read: as a pointer to a panel name or as a panel
      // id. An unknown or null name returns 1 and leaves the view as it is.
      if (SHORT1FROMMP(mp2) == HM_PANELNAME) {
        const char* name = static_cast<const char*>(PVOIDFROMMP(mp1));
        const Panel* p = name ? in->text.FindName(name) : nullptr;
        if (p) ShowPanel(*in, p->id);
        return MRFROMLONG(p ? 0 : 1);
      }
      USHORT id = SHORT1FROMMP(mp1);
      // Id 0 asks for help on help itself, which comes from the host's built-in text and not from
      // the program's library.
      if (id == 0) ShowView(*in, View{ViewKind::UsingHelp, UsingHelpText().panels.front().id});
      else ShowPanel(*in, id);
      return MRFROMLONG(0);
    }
    case HM_EXT_HELP: {
      HWND frame = HWNDFROMMP(mp1) ? HWNDFROMMP(mp1) : WinQueryActiveWindow(HWND_DESKTOP);
      USHORT panel = LookUpPanel(in->table, HLPM_FRAME, OwnerIds(WinQueryWindowUShort(frame, QWS_ID), frame), 0);
      if (panel) ShowPanel(*in, panel);
      return MRFROMLONG(0);
    }
    case HM_HELP_INDEX:
      ShowView(*in, View{ViewKind::Index, 0});
      return MRFROMLONG(0);
    case HM_HELP_CONTENTS:
      ShowView(*in, View{ViewKind::Contents, 0});
      return MRFROMLONG(0);
    case HM_DISMISS_WINDOW:
      CloseHelpWindow(*in);
      return MRFROMLONG(0);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

HelpManager& Manager() {
  static HelpManager m;
  return m;
}

Instance* FindInstance(HWND handle) {
  auto it = Manager().instances.find(handle);
  return it == Manager().instances.end() ? nullptr : it->second.get();
}

}  // namespace os2host::help

using namespace os2host::help;

extern "C" HWND APIENTRY WinCreateHelpInstance(HAB hab, PHELPINIT init) {
  if (!init) return NULLHANDLE;
  if (init->cb < sizeof(HELPINIT)) {
    // The result is written only if the caller's record reaches pszTutorialName; a shorter one
    // might not hold the return code at all.
    if (init->cb >= offsetof(HELPINIT, pszTutorialName)) init->ulReturnCode = HMERR_INVALID_INIT;
    return NULLHANDLE;
  }
  // Set ahead so that the return for a library not found already carries it. Later checks put in
  // their own code, and 0 is stored only once everything has worked.
  init->ulReturnCode = HMERR_OPEN_LIB_FILE;
  std::string names = init->pszHelpLibraryName ? init->pszHelpLibraryName : "";
  std::string path = FindHelpLibrary(names);
  if (path.empty()) return NULLHANDLE;
  auto in = std::make_unique<Instance>();
  if (LoadHelpLibrary(path, &in->text) != LoadStatus::Loaded) {
    init->ulReturnCode = HMERR_NOT_HELP_LIBRARY;
    return NULLHANDLE;
  }
  std::string why;
  if (!LoadHelpTable(init->phtHelpTable, init->hmodHelpTableModule, &in->table, &why)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
    init->ulReturnCode = HMERR_HELP_TABLE;
    return NULLHANDLE;
  }
  WinRegisterClass(hab, kInstanceClass, InstanceProc, 0, 0);
  HWND handle = WinCreateWindow(HWND_OBJECT, kInstanceClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, nullptr,
                                nullptr);
  if (!handle) return NULLHANDLE;
  in->handle = handle;
  in->libraryName = BaseName(names);
  in->title = init->pszHelpWindowTitle ? init->pszHelpWindowTitle : "Help";
  in->showPanelId = (init->fShowPanelId & CMIC_SHOW_PANEL_ID) != 0;
  // The map owns the instance from here on and in is null afterwards. Map entries hold pointers,
  // so an Instance keeps its address while others come and go.
  Manager().instances[handle] = std::move(in);
  // Set before the program's own hook, so that one is asked first.
  WinSetHook(hab, NULLHANDLE, HK_HELP, HookPfn(), NULLHANDLE);
  init->ulReturnCode = 0;
  return handle;
}

extern "C" BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
  auto& assoc = Manager().associations;
  if (hwndHelpInstance == NULLHANDLE) {
    // A null instance ends the association, and this succeeds even if the window had none.
    assoc.erase(hwndApp);
    return TRUE;
  }
  if (!FindInstance(hwndHelpInstance) || !WinIsWindow(0, hwndApp)) return FALSE;
  assoc[hwndApp] = hwndHelpInstance;
  return TRUE;
}

extern "C" HWND APIENTRY WinQueryHelpInstance(HWND hwndApp) {
  auto& assoc = Manager().associations;
  // Own association first, then the nearest owner's; each window's top-level
  // frame stands for it.
  for (HWND w = hwndApp, guard = 0; w && w != HWND_DESKTOP && guard < 128; ++guard) {
    auto it = assoc.find(w);
    // An association whose window is gone is passed over, since nothing erases it when the window
    // is destroyed.
    if (it != assoc.end() && WinIsWindow(0, w)) return it->second;
    HWND parent = WinQueryWindow(w, QW_PARENT);
    // The walk goes up through parents and turns to the owner only below the desktop or the object
    // window. A field in a dialog thus reaches the dialog first, then the dialog's owner.
    w = parent && parent != HWND_DESKTOP && parent != HWND_OBJECT ? parent : WinQueryWindow(w, QW_OWNER);
  }
  return NULLHANDLE;
}

extern "C" BOOL APIENTRY WinDestroyHelpInstance(HWND hwndHelpInstance) {
  Instance* in = FindInstance(hwndHelpInstance);
  if (!in) return FALSE;
  // The order matters: closing needs the instance alive, and erasing the map entry frees it, so in
  // must not be used after that. The object window goes last, when FindInstance no longer knows it
  // and its closing messages take the default path.
  CloseHelpWindow(*in);
  auto& assoc = Manager().associations;
  for (auto it = assoc.begin(); it != assoc.end();) it = it->second == hwndHelpInstance ? assoc.erase(it) : std::next(it);
  WinReleaseHook(0, NULLHANDLE, HK_HELP, HookPfn(), NULLHANDLE);
  Manager().instances.erase(hwndHelpInstance);
  WinDestroyWindow(hwndHelpInstance);
  return TRUE;
}
