// The standard dialogs (PMCTLS): choosing a font and choosing a file.
#ifndef OS2HOST_PMSTDDLG_H
#define OS2HOST_PMSTDDLG_H

#include "os2def.h"
#include "pmgpi.h"

OS2HOST_BEGIN_C

// ---------------------------------------------------------------------------
// The font dialog. It lists the public fonts the flags allow (all, bitmap
// only, fixed-width only), their sizes and a preview, and hands the choice
// back as font attributes.
#define FNTS_CENTER 0x00000001L
#define FNTS_CUSTOM 0x00000002L
#define FNTS_OWNERDRAWPREVIEW 0x00000004L
#define FNTS_HELPBUTTON 0x00000008L
#define FNTS_APPLYBUTTON 0x00000010L
#define FNTS_RESETBUTTON 0x00000020L
#define FNTS_MODELESS 0x00000040L
#define FNTS_INITFROMFATTRS 0x00000080L
#define FNTS_BITMAPONLY 0x00000100L
#define FNTS_VECTORONLY 0x00000200L
#define FNTS_FIXEDWIDTHONLY 0x00000400L
#define FNTS_PROPORTIONALONLY 0x00000800L
#define FNTS_NOSYNTHESIZEDFONTS 0x00001000L

// lSRC: why WinFontDlg returned 0.
#define FNTS_SUCCESSFUL 0L
#define FNTS_ERR_INVALID_PARM 5L
#define FNTS_ERR_INVALID_VERSION 10L
#define FNTS_ERR_DIALOG_LOAD_ERROR 12L

// The record of the original 32-bit platform is 168 bytes. Here pointers
// are 8 bytes and need their alignment, so sizeof(FONTDLG) is larger; the
// dialog accepts either figure in cbSize, since a program written for the
// original sets 168.
#define FONTDLG_CBSIZE_32BIT 168

typedef struct _FONTDLG {
  ULONG cbSize;       // FONTDLG_CBSIZE_32BIT or sizeof(FONTDLG)
  HPS hpsScreen;      // not used: the fonts are the display's
  HPS hpsPrinter;     // not used
  PSZ pszTitle;       // null: "Font"
  PSZ pszPreview;     // null: "abcdABCD"
  PSZ pszPtSizeList;  // outline sizes in points, "8 10 12"; null: ours
  PFNWP pfnDlgProc;   // not used
  PSZ pszFamilyname;  // in without FNTS_INITFROMFATTRS; out: the chosen family, usFamilyBufLen bytes
  FIXED fxPointSize;  // in without FNTS_INITFROMFATTRS; out: points in 16.16 fixed point
  ULONG fl;           // FNTS_*
  ULONG flFlags;
  ULONG flType;
  ULONG flTypeMask;
  ULONG flStyle;
  ULONG flStyleMask;
  LONG clrFore;       // the preview's colours; both the same (0): black on white
  LONG clrBack;
  ULONG ulUser;
  LONG lReturn;       // DID_OK, DID_CANCEL
  LONG lSRC;          // FNTS_SUCCESSFUL, FNTS_ERR_*
  LONG lEmHeight;     // out: of the chosen font, pixels
  LONG lXHeight;
  LONG lExternalLeading;
  HMODULE hMod;
  FATTRS fAttrs;      // in with FNTS_INITFROMFATTRS; out on DID_OK, untouched otherwise
  SHORT sNominalPointSize;  // out: decipoints
  USHORT usWeight;    // out: 1 to 9, 5 normal, 7 bold
  USHORT usWidth;     // out: 1 to 9, 5 normal
  SHORT x;            // the dialog's place without FNTS_CENTER, pixels in its parent
  SHORT y;
  USHORT usDlgId;
  USHORT usFamilyBufLen;
  USHORT usReserved;
} FONTDLG, *PFONTDLG;

// The font dialog's window id and its controls, the names scripts use:
// `dialog/101` (or `4048/101`) is the Name list, `select dialog/101 2`
// picks its third family.
//   101  list box "Name": the families
//   106  list box "Style": "Normal", "Bold", ... of the family
//   102  list box "Size": point sizes of the style
//   103  the preview, inside the group box 107 "Sample"
//   1    push button "OK"       2  push button "Cancel"
//   104  push button "Reset" (FNTS_RESETBUTTON)
//   105  push button "Help" (FNTS_HELPBUTTON)
//   108, 109, 110  the labels of the three lists
#define FONTDLG_ID 0x0FD0
#define DID_FONTDLG_FACES 101
#define DID_FONTDLG_SIZES 102
#define DID_FONTDLG_PREVIEW 103
#define DID_FONTDLG_RESET 104
#define DID_FONTDLG_HELP 105
#define DID_FONTDLG_STYLES 106
#define DID_FONTDLG_SAMPLE 107
#define DID_FONTDLG_NAME_LABEL 108
#define DID_FONTDLG_STYLE_LABEL 109
#define DID_FONTDLG_SIZE_LABEL 110

// Runs the dialog modally. Returns the dialog's window handle (it is
// destroyed by then) with the user's answer in lReturn, and on DID_OK the
// choice in fAttrs, fxPointSize, sNominalPointSize and pszFamilyname. 0 when
// it could not run, with the reason in lSRC. Not built: FNTS_CUSTOM,
// FNTS_MODELESS (refused with FNTS_ERR_INVALID_PARM), FNTS_APPLYBUTTON and
// FNTS_OWNERDRAWPREVIEW (ignored).
HWND APIENTRY WinFontDlg(HWND hwndParent, HWND hwndOwner, PFONTDLG pfntd);

// ---------------------------------------------------------------------------
// The file dialog: a file name, the drives, the directories of the current
// one and its files, for opening or saving one file.
#define FDS_CENTER 0x00000001L
#define FDS_CUSTOM 0x00000002L
#define FDS_FILTERUNION 0x00000004L
#define FDS_HELPBUTTON 0x00000008L
#define FDS_APPLYBUTTON 0x00000010L
#define FDS_PRELOAD_VOLINFO 0x00000020L
#define FDS_MODELESS 0x00000040L
#define FDS_INCLUDE_EAS 0x00000080L
#define FDS_OPEN_DIALOG 0x00000100L
#define FDS_SAVEAS_DIALOG 0x00000200L
#define FDS_MULTIPLESEL 0x00000400L
#define FDS_ENABLEFILELB 0x00000800L

// lSRC: why WinFileDlg returned 0.
#define FDS_SUCCESSFUL 0L
#define FDS_ERR_INVALID_PARM 5L
#define FDS_ERR_INVALID_VERSION 10L
#define FDS_ERR_DIALOG_LOAD_ERROR 12L

// 328 bytes on the original platform; larger here, as FONTDLG is.
#define FILEDLG_CBSIZE_32BIT 328

typedef PSZ APSZ[1];
typedef APSZ* PAPSZ;

typedef struct _FILEDLG {
  ULONG cbSize;        // FILEDLG_CBSIZE_32BIT or sizeof(FILEDLG)
  ULONG fl;            // FDS_*
  ULONG ulUser;
  LONG lReturn;        // DID_OK, DID_CANCEL
  LONG lSRC;           // FDS_SUCCESSFUL, FDS_ERR_*
  PSZ pszTitle;        // null: "Save As" or "Open"
  PSZ pszOKButton;     // null: "OK"
  PFNWP pfnDlgProc;    // not used
  PSZ pszIType;        // not used: there is no type filter
  PAPSZ papszITypeList;
  PSZ pszIDrive;       // not used: every drive of the drive map is listed
  PAPSZ papszIDriveList;
  HMODULE hMod;
  CHAR szFullFile[CCHMAXPATH];  // in: a start directory, file name or pattern; out: the full path
  PAPSZ papszFQFName;  // not used: one file only
  ULONG ulFQFCount;    // out: 1 on DID_OK
  USHORT usDlgId;
  SHORT x;             // the dialog's place without FDS_CENTER, pixels in its parent
  SHORT y;
  SHORT sEAType;
} FILEDLG, *PFILEDLG;

// The file dialog's window id and its controls, for scripts: `dialog/202`
// is the file name field, `set dialog/202 "C:\LOG.TXT"` and `press dialog/1`
// save there.
//   201  the label over the file name    202  entry field: the file name
//   203  the current directory, as text
//   204  list box "Drive:"               205  list box "Directory:"
//   206  list box "File:"
//   207, 208, 209  the labels of the three lists
//   1    push button OK (pszOKButton)   2  push button "Cancel"
//   210  push button "Help" (FDS_HELPBUTTON)
// A directory opens with a double click or Enter in its list, or by typing
// its name and pressing OK; a name with * or ? becomes the file filter.
#define FILEDLG_ID 0x0FD1
#define DID_FILEDLG_NAME_LABEL 201
#define DID_FILEDLG_NAME 202
#define DID_FILEDLG_PATH 203
#define DID_FILEDLG_DRIVES 204
#define DID_FILEDLG_DIRS 205
#define DID_FILEDLG_FILES 206
#define DID_FILEDLG_DRIVE_LABEL 207
#define DID_FILEDLG_DIR_LABEL 208
#define DID_FILEDLG_FILE_LABEL 209
#define DID_FILEDLG_HELP 210

// Runs the dialog modally. Returns its window handle (destroyed by then)
// with the answer in lReturn and on DID_OK the chosen file's full path in
// szFullFile; 0 when it could not run, with the reason in lSRC. Not built:
// FDS_CUSTOM, FDS_MODELESS and FDS_MULTIPLESEL (refused with
// FDS_ERR_INVALID_PARM), type filters and extended attributes.
HWND APIENTRY WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild);

OS2HOST_END_C

#endif  // OS2HOST_PMSTDDLG_H
