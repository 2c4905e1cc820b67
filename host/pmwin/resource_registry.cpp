/*
 * Fills the process-wide resource tables: a register call stores the caller's pointer under its
 * module and the record's own id, so a later record with the same key replaces the earlier one.
 * The calls without a module use NULLHANDLE, the key a lookup falls back to when a module has no
 * such record.
 */
#include "host/pmwin/resource_registry.h"

namespace os2host {

ResourceRegistry& Resources() {
  static ResourceRegistry registry;
  return registry;
}

}  // namespace os2host

using os2host::Resources;

extern "C" {

BOOL APIENTRY WinRegisterDialogTemplateFor(HMODULE hmod, const DLGTEMPLATE_DATA* tmpl) {
  if (!tmpl) return FALSE;
  Resources().dialogs[{hmod, tmpl->id}] = tmpl;
  return TRUE;
}

BOOL APIENTRY WinRegisterMenuFor(HMODULE hmod, const MENU_DATA* menu) {
  if (!menu) return FALSE;
  Resources().menus[{hmod, menu->id}] = menu;
  return TRUE;
}

BOOL APIENTRY WinRegisterAccelTableFor(HMODULE hmod, const ACCEL_DATA* table) {
  if (!table) return FALSE;
  Resources().accels[{hmod, table->id}] = table;
  return TRUE;
}

BOOL APIENTRY WinRegisterDialogTemplate(const DLGTEMPLATE_DATA* tmpl) {
  return WinRegisterDialogTemplateFor(NULLHANDLE, tmpl);
}
BOOL APIENTRY WinRegisterMenu(const MENU_DATA* menu) { return WinRegisterMenuFor(NULLHANDLE, menu); }
BOOL APIENTRY WinRegisterAccelTable(const ACCEL_DATA* table) { return WinRegisterAccelTableFor(NULLHANDLE, table); }

}  // extern "C"
