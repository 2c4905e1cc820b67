// The help manager: help instances and the messages a program sends them.
//
// Declarations are added as the calls are built. Until the help file reader
// exists, a help instance can never be created: WinCreateHelpInstance fails
// the way it fails when the help library is not found, which programs
// already handle by going on without help.
#ifndef OS2HOST_PMHELP_H
#define OS2HOST_PMHELP_H

#include "os2def.h"
#include "pmwinbase.h"  // HM_DISPLAY_HELP, HM_QUERY_KEYS_HELP

OS2HOST_BEGIN_C

// A help table, given either as a pointer or, in resource form, as
// MAKELONG(id, 0xFFFF) cast to the pointer type.
typedef struct _HELPTABLE HELPTABLE, *PHELPTABLE;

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

// Messages to a help instance.
#define HM_RESOURCEID 0
#define HM_PANELNAME 1

HWND APIENTRY WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
BOOL APIENTRY WinDestroyHelpInstance(HWND hwndHelpInstance);

OS2HOST_END_C

#endif  // OS2HOST_PMHELP_H
