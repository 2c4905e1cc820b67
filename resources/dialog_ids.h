// Ids of the settings, colour, drive filtering and product information
// dialogs: shared by their templates and their procedures.
#ifndef TARNVIK_RESOURCES_DIALOG_IDS_H
#define TARNVIK_RESOURCES_DIALOG_IDS_H

// Dialog templates.
#define IDD_SETTINGS 101
#define IDD_COLORS 200
#define IDD_DRIVES 300
#define IDD_PRODUCTINFO 600

// Bitmaps of the two animated icons: three frames.
#define IDB_ICON_FIRST 128
#define IDB_ICON_LAST 130

// Shared by the settings and product information dialogs.
#define IDC_ORIGIN_1 104
#define IDC_ORIGIN_2 109
#define IDC_ORIGIN_3 113
#define IDC_ICON_LEFT 144
#define IDC_ICON_RIGHT 127
#define IDC_HELP 108
#define TID_ANIMATION 9

// The settings dialog.
#define IDC_BEEP 102
#define IDC_SEPARATOR_LABEL 118
#define IDC_SEPARATOR 119
#define IDC_ACTION_GROUP 124
#define IDC_MOVE_TO_TOP 121
#define IDC_KEEP_VISIBLE 122
#define IDC_NO_ACTION 123
#define IDC_DISPLAY_GROUP 105
#define IDC_SWAP_ONLY 110
#define IDC_FREE_ONLY 111
#define IDC_ALTERNATING 112
#define IDC_TOGETHER 133
#define IDC_DRIVE_GROUP 149
#define IDC_ALL_DRIVES 125
#define IDC_LOCAL_ONLY 126
#define IDC_FIX_TITLEBAR 151
#define IDC_FORMAT_GROUP 117
#define IDC_UNIT_BYTE 116
#define IDC_UNIT_KB 114
#define IDC_UNIT_MB 115
#define IDC_ROUND 155
#define IDC_TIME_GROUP 150
#define IDC_REFRESH_LABEL 107
#define IDC_REFRESH 106
#define IDC_SHOW_DATE 152
#define IDC_CLOCK 146
#define IDC_SECONDS 147
#define IDC_LIMIT_GROUP 157
#define IDC_LIMIT 156
#define IDC_ALERT_BEEP 158

// The colour dialog.
#define IDC_COLOR_GROUP 205
#define IDC_FOREGROUND 201
#define IDC_BACKGROUND 202
#define IDC_COLOR_LIST 203
#define IDC_COLOR_SAMPLE 204

// The drive filtering dialog: one box a drive, C: to Z:.
#define IDC_DRIVES_TEXT_1 325
#define IDC_DRIVES_TEXT_2 326
#define IDC_DRIVE_FIRST 301
#define IDC_DRIVE_LAST 324

// The product information dialog.
#define IDC_PRODUCT_TITLE 601

#endif  // TARNVIK_RESOURCES_DIALOG_IDS_H
