// Help tables: registration of the resource form, loading and lookup.
#include "host/helpmgr/helptable.h"

#include <cstdint>

#include "host/pmwin/resource_registry.h"

namespace os2host::help {

// Copies a program's help table, given by pointer or as a registered resource, into rows, and
// finds the panel for a window and control. AddRow uses Row to turn away a window that is already
// present, and LookUpPanel uses it to go from the asking window through its owners. The
// registration functions must have run before LoadHelpTable asks for a resource. They store the
// pointer they are given, so the records must stay alive while registered.
const HelpTableRow* HelpTable::Row(USHORT window) const {
  for (const HelpTableRow& r : rows)
    if (r.window == window) return &r;
  return nullptr;
}

namespace {

void AddItems(const HELPSUBTABLE* sub, HelpTableRow* row) {
  if (!sub || !sub->items) return;
  // The first pair of a control wins, as the first row of a window does.
  for (ULONG i = 0; i < sub->count; ++i) row->controls.emplace(sub->items[i].idItem, sub->items[i].idPanel);
}

void AddRow(HelpTable* out, const HELPTABLE& r, const HELPSUBTABLE* sub) {
  if (out->Row(r.idAppWindow)) return;
  HelpTableRow row;
  row.window = r.idAppWindow;
  row.extended = r.idExtPanel;
  AddItems(sub, &row);
  out->rows.push_back(std::move(row));
}

}  // namespace

bool LoadHelpTable(PHELPTABLE table, HMODULE hmod, HelpTable* out, std::string* why) {
  *out = HelpTable{};
  auto bits = reinterpret_cast<uintptr_t>(table);
  if (!table) return true;
  // The resource form is a number in the pointer's place: 0xFFFF0005 means resource id 5.
  if ((bits >> 16) == 0xFFFF) {
    ULONG id = bits & 0xFFFF;
    const HELPTABLE_DATA* data = Resources().HelpTable(hmod, id);
    if (!data) {
      *why = "help table " + std::to_string(id) + " is not among the resources";
      return false;
    }
    for (ULONG i = 0; i < data->count && data->rows; ++i) {
      const HELPTABLE& r = data->rows[i];
      AddRow(out, r, r.idSubTable ? Resources().HelpSubTable(hmod, r.idSubTable) : nullptr);
    }
    return true;
  }
  // The pointer form has no count; a row with window id 0 ends it.
  for (const HELPTABLE* r = table; r->idAppWindow != 0; ++r) AddRow(out, *r, r->phstHelpSubTable);
  return true;
}

USHORT LookUpPanel(const HelpTable& table, SHORT mode, const std::vector<USHORT>& windows, USHORT control) {
  for (size_t i = 0; i < windows.size(); ++i) {
    const HelpTableRow* row = table.Row(windows[i]);
    if (!row) continue;
    // Only the asking window's own row may answer for the control, as an owner can use the same id
    // for something else.
    if (i == 0 && (mode == HLPM_WINDOW || mode == HLPM_MENU)) {
      auto it = row->controls.find(control);
      if (it != row->controls.end()) return it->second;
    }
    // An extended panel of 0 means none, so the search goes on to the next owner.
    if (row->extended) return row->extended;
  }
  return 0;
}

}  // namespace os2host::help

using os2host::Resources;

extern "C" {

BOOL APIENTRY WinRegisterHelpTableFor(HMODULE hmod, const HELPTABLE_DATA* table) {
  if (!table) return FALSE;
  // Registering the same module and id again replaces the earlier table.
  Resources().help_tables[{hmod, table->id}] = table;
  return TRUE;
}

BOOL APIENTRY WinRegisterHelpSubTableFor(HMODULE hmod, const HELPSUBTABLE* subtable) {
  if (!subtable) return FALSE;
  Resources().help_subtables[{hmod, subtable->id}] = subtable;
  return TRUE;
}

BOOL APIENTRY WinRegisterHelpTable(const HELPTABLE_DATA* table) { return WinRegisterHelpTableFor(NULLHANDLE, table); }
BOOL APIENTRY WinRegisterHelpSubTable(const HELPSUBTABLE* subtable) {
  return WinRegisterHelpSubTableFor(NULLHANDLE, subtable);
}

}  // extern "C"
