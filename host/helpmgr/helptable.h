// Help tables as the help manager uses them: read once from the program's
// records when the instance is created, then looked up by window and control.
#ifndef OS2HOST_HELPMGR_HELPTABLE_H
#define OS2HOST_HELPMGR_HELPTABLE_H

#include <map>
#include <string>
#include <vector>

#include "os2/pmhelp.h"

namespace os2host::help {

struct HelpTableRow {
  USHORT window = 0;
  std::map<USHORT, USHORT> controls;  // control or menu item -> panel
  USHORT extended = 0;
};

struct HelpTable {
  std::vector<HelpTableRow> rows;
  const HelpTableRow* Row(USHORT window) const;
};

// The table HELPINIT names, in pointer or resource form (hmod: the module of
// a resource, NULLHANDLE the program). A null table is an empty one. False,
// with the reason, when a resource table is not registered.
bool LoadHelpTable(PHELPTABLE table, HMODULE hmod, HelpTable* out, std::string* why);

// The panel for a request, 0 when the table has none. windows are the ids of
// the asking window and then of its owners, nearest first: the asking
// window's row gives the control's panel (HLPM_WINDOW: the control in its
// subtable; HLPM_MENU: the item in it) or its extended panel; a window with
// no row (a message box) takes the extended panel of the nearest owner that
// has one.
USHORT LookUpPanel(const HelpTable& table, SHORT mode, const std::vector<USHORT>& windows, USHORT control);

}  // namespace os2host::help

#endif  // OS2HOST_HELPMGR_HELPTABLE_H
