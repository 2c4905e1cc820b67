// The resources the program and its libraries registered as data.
//
// Lookups are by (module, id). NULLHANDLE is the program itself. Records are
// kept by address: they are static data of the registering module.
#ifndef OS2HOST_PMWIN_RESOURCE_REGISTRY_H
#define OS2HOST_PMWIN_RESOURCE_REGISTRY_H

#include <map>
#include <utility>

#include "os2/pmhelp.h"
#include "os2/pmwin.h"

namespace os2host {

struct ResourceRegistry {
  std::map<std::pair<HMODULE, ULONG>, const DLGTEMPLATE_DATA*> dialogs;
  std::map<std::pair<HMODULE, ULONG>, const MENU_DATA*> menus;
  std::map<std::pair<HMODULE, ULONG>, const ACCEL_DATA*> accels;
  std::map<std::pair<HMODULE, ULONG>, const HELPTABLE_DATA*> help_tables;
  std::map<std::pair<HMODULE, ULONG>, const HELPSUBTABLE*> help_subtables;

  const DLGTEMPLATE_DATA* Dialog(HMODULE hmod, ULONG id) const { return Find(dialogs, hmod, id); }
  const MENU_DATA* Menu(HMODULE hmod, ULONG id) const { return Find(menus, hmod, id); }
  const ACCEL_DATA* Accel(HMODULE hmod, ULONG id) const { return Find(accels, hmod, id); }
  const HELPTABLE_DATA* HelpTable(HMODULE hmod, ULONG id) const { return Find(help_tables, hmod, id); }
  const HELPSUBTABLE* HelpSubTable(HMODULE hmod, ULONG id) const { return Find(help_subtables, hmod, id); }

 private:
  // A library that runs a template of the program (hmod NULLHANDLE) and a
  // program asking for its own: both find the program's record. A module's
  // own record wins over the program's.
  template <typename T>
  static T Find(const std::map<std::pair<HMODULE, ULONG>, T>& m, HMODULE hmod, ULONG id) {
    auto it = m.find({hmod, id});
    if (it != m.end()) return it->second;
    it = m.find({NULLHANDLE, id});
    return it == m.end() ? nullptr : it->second;
  }
};

// The registry of this process. Static registration objects run before main,
// so it is built on first use.
ResourceRegistry& Resources();

}  // namespace os2host

#endif  // OS2HOST_PMWIN_RESOURCE_REGISTRY_H
