// The standard dialogs (PMCTLS). Declarations of this module are added as
// the calls are built.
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

// lReturn besides DID_OK and DID_CANCEL.
#define FNTS_SUCCESSFUL 0L

// Pointers are native here, so cbSize is sizeof(FONTDLG), not the 32-bit
// platform's figure.
typedef struct _FONTDLG {
  ULONG cbSize;
  HPS hpsScreen;
  HPS hpsPrinter;
  PSZ pszTitle;       // null: "Font"
  PSZ pszPreview;     // null: "abcdABCD"
  PSZ pszPtSizeList;
  PFNWP pfnDlgProc;
  PSZ pszFamilyname;  // receives the chosen family, usFamilyBufLen bytes
  FIXED fxPointSize;  // the chosen size, points in 16.16 fixed point
  ULONG fl;           // FNTS_*
  ULONG flFlags;
  ULONG flType;
  ULONG flTypeMask;
  ULONG flStyle;
  ULONG flStyleMask;
  LONG clrFore;
  LONG clrBack;
  ULONG ulUser;
  LONG lReturn;       // DID_OK, DID_CANCEL
  LONG lSRC;
  LONG lEmHeight;
  LONG lXHeight;
  LONG lExternalLeading;
  HMODULE hMod;
  FATTRS fAttrs;      // in with FNTS_INITFROMFATTRS, out on DID_OK
  SHORT sNominalPointSize;
  USHORT usWeight;
  USHORT usWidth;
  SHORT x;
  SHORT y;
  USHORT usDlgId;
  USHORT usFamilyBufLen;
  USHORT usReserved;
} FONTDLG, *PFONTDLG;

// The id of the font dialog's window and of its controls, for scripts.
#define FONTDLG_ID 0x0FD0
#define DID_FONTDLG_FACES 101
#define DID_FONTDLG_SIZES 102
#define DID_FONTDLG_PREVIEW 103
#define DID_FONTDLG_RESET 104
#define DID_FONTDLG_HELP 105

// Runs the dialog modally. Non-zero when it ran (the choice is in lReturn
// and, on DID_OK, in fAttrs); 0 when it could not (bad record).
HWND APIENTRY WinFontDlg(HWND hwndParent, HWND hwndOwner, PFONTDLG pfntd);

OS2HOST_END_C

#endif  // OS2HOST_PMSTDDLG_H
