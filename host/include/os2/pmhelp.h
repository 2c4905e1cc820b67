// The help manager: help instances, help tables and the messages a program
// sends an instance. A help library is a text file in the host's own markup
// (docs/help-format.md).
#ifndef OS2HOST_PMHELP_H
#define OS2HOST_PMHELP_H

#include "os2def.h"
#include "pmwinbase.h"  // HM_DISPLAY_HELP, HM_QUERY_KEYS_HELP

OS2HOST_BEGIN_C

// A subtable: the panels of a window's controls (or menu items).
typedef struct _HELPSUBITEM {
  USHORT idItem;
  USHORT idPanel;
} HELPSUBITEM;

typedef struct _HELPSUBTABLE {
  ULONG id;  // its resource id; only the resource form looks at it
  const HELPSUBITEM* items;
  ULONG count;
} HELPSUBTABLE, *PHELPSUBTABLE;

// A help table row: a window (the id of a frame or dialog), its subtable and
// its extended help panel. As a pointer, a table is an array of rows that
// ends with a row of idAppWindow 0; the subtable is phstHelpSubTable (null:
// empty). In resource form, MAKELONG(id, 0xFFFF) cast to the pointer type
// names a table registered with WinRegisterHelpTable, whose rows name their
// subtables by idSubTable instead; a subtable that was never registered
// counts as empty.
typedef struct _HELPTABLE {
  USHORT idAppWindow;
  PHELPSUBTABLE phstHelpSubTable;
  USHORT idExtPanel;
  USHORT idSubTable;
} HELPTABLE, *PHELPTABLE;

typedef struct _HELPINIT {
  ULONG cb;
  ULONG ulReturnCode;         // set by WinCreateHelpInstance: 0 or an HMERR_* code
  PSZ pszTutorialName;
  PHELPTABLE phtHelpTable;
  HMODULE hmodHelpTableModule;
  HMODULE hmodAccelActionBarModule;
  ULONG idAccelTable;
  ULONG idActionBar;
  PSZ pszHelpWindowTitle;
  ULONG fShowPanelId;         // CMIC_*
  PSZ pszHelpLibraryName;     // blank-separated names, looked for along HELP
} HELPINIT, *PHELPINIT;

#define CMIC_HIDE_PANEL_ID 0x0000
#define CMIC_SHOW_PANEL_ID 0x0001
#define CMIC_TOGGLE_PANEL_ID 0x0002

// Error codes in ulReturnCode.
#define HMERR_NO_HELP_INST_IN_CHAIN 0x00001005
#define HMERR_INVALID_HELP_INSTANCE_HDL 0x00001006
#define HMERR_OPEN_LIB_FILE 0x00002003
// The host's own: the record is too short, the file is no help library of
// ours, or the help table does not read.
#define HMERR_INVALID_INIT 0x00003001
#define HMERR_NOT_HELP_LIBRARY 0x00003002
#define HMERR_HELP_TABLE 0x00003003

// Messages to a help instance.
#define HM_RESOURCEID 0
#define HM_PANELNAME 1
#define HM_DISMISS_WINDOW 0x0221
#define HM_EXT_HELP 0x0223
#define HM_HELP_INDEX 0x022a
#define HM_HELP_CONTENTS 0x022b
#define HM_KEYS_HELP 0x022c

HWND APIENTRY WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
BOOL APIENTRY WinDestroyHelpInstance(HWND hwndHelpInstance);
// The instance of a window: its own association or its nearest owner's.
HWND APIENTRY WinQueryHelpInstance(HWND hwndApp);

OS2HOST_END_C

#ifdef __cplusplus
// Resource form of help tables, registered like menus (pmwinctl.h). The
// records are kept by address.
struct HELPTABLE_DATA {
  ULONG id;
  const HELPTABLE* rows;  // idSubTable names each row's subtable
  ULONG count;
};

extern "C" {
BOOL APIENTRY WinRegisterHelpTable(const HELPTABLE_DATA* table);
BOOL APIENTRY WinRegisterHelpSubTable(const HELPSUBTABLE* subtable);
BOOL APIENTRY WinRegisterHelpTableFor(HMODULE hmod, const HELPTABLE_DATA* table);
BOOL APIENTRY WinRegisterHelpSubTableFor(HMODULE hmod, const HELPSUBTABLE* subtable);
}
#endif  // __cplusplus

#endif  // OS2HOST_PMHELP_H
