// Ids shared by the program's resources and the code that uses them: the
// templates and menus are built from these names, and the window procedures
// compare against the same names, so the two cannot drift apart.
#ifndef TARNVIK_RESOURCES_PROGRAM_IDS_H
#define TARNVIK_RESOURCES_PROGRAM_IDS_H

// Dialog templates.
#define IDD_MONITOR 100
#define IDD_PROFILEPATH 500

// The profile path dialog's controls.
#define IDC_PROFILEPATH_ENTRY 501
#define IDC_PROFILEPATH_HELP 108

// The pop-up menu of the monitor window and its items.
#define IDM_POPUP 1000
#define IDM_SETTINGS 1001
#define IDM_COLORS 145
#define IDM_DRIVES 153
#define IDM_LOGGING 205
#define IDM_LOG_START 131
#define IDM_LOG_STOP 132
#define IDM_LOG_HIDE 139
#define IDM_LOG_SHOW 136
#define IDM_ANALYSIS 1002
#define IDM_ANALYSIS_SWAPPER 1003
#define IDM_ANALYSIS_MEMORY 1004
#define IDM_ANALYSIS_PROCESS 1005
#define IDM_WORKINGSET 1006
#define IDM_WS_PARAMETERS 1007
#define IDM_WS_START 1008
#define IDM_WS_STOP 1009
#define IDM_CLOSE 120
#define IDM_HELP 2100
#define IDM_HELP_INDEX 32787
#define IDM_HELP_GENERAL 32788
#define IDM_HELP_USING 1103
#define IDM_HELP_KEYS 32786
#define IDM_PRODUCT_INFO 1104

// The help table given to the help instance.
#define IDH_HELPTABLE 1000

// Timers of the monitor window.
#define TID_REFRESH 9
#define TID_EARLY_REFRESH 11

#endif  // TARNVIK_RESOURCES_PROGRAM_IDS_H
