// Standard controls, dialogs, menus, accelerators and message boxes.
//
// Our own declarations, written from what the program needs. Messages,
// styles, flags and result codes carry the documented values of the original
// platform, since programs store and compare them.
//
// Resources are C++ data. The program describes its dialog templates, menus
// and accelerator tables with the *_DATA records below and hands them to the
// host once at start-up (WinRegisterDialogTemplate, WinRegisterMenu,
// WinRegisterAccelTable), or through a static OS2HOST_RESOURCE object in the
// file that defines them. The records must outlive every use: they are kept
// by address, not copied. A module handle of NULLHANDLE means the program's
// own resources; a non-null handle names the resources a library registered
// under that handle.
#ifndef OS2HOST_PMWINCTL_H
#define OS2HOST_PMWINCTL_H

#include "os2def.h"
#include "bseerr.h"
#include "pmgpi.h"
#include "pmwinbase.h"

OS2HOST_BEGIN_C

// ---------------------------------------------------------------------------
// Buttons (WC_BUTTON, "#3").
#define BS_PUSHBUTTON 0x0000L
#define BS_CHECKBOX 0x0001L
#define BS_AUTOCHECKBOX 0x0002L
#define BS_RADIOBUTTON 0x0003L
#define BS_AUTORADIOBUTTON 0x0004L
#define BS_3STATE 0x0005L
#define BS_AUTO3STATE 0x0006L
#define BS_USERBUTTON 0x0007L
#define BS_PRIMARYSTYLES 0x000FL
#define BS_TEXT 0x0010L
#define BS_MINIICON 0x0020L
#define BS_BITMAP 0x0040L
#define BS_ICON 0x0080L
#define BS_HELP 0x0100L
#define BS_SYSCOMMAND 0x0200L
#define BS_DEFAULT 0x0400L
#define BS_NOPOINTERFOCUS 0x0800L
#define BS_NOBORDER 0x1000L
#define BS_NOCURSORSELECT 0x2000L
#define BS_AUTOSIZE 0x4000L

#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126

#define BN_CLICKED 1
#define BN_DBLCLICKED 2
#define BN_PAINT 3

// ---------------------------------------------------------------------------
// Static controls (WC_STATIC, "#5").
#define SS_TEXT 0x0001L
#define SS_GROUPBOX 0x0002L
#define SS_ICON 0x0003L
#define SS_BITMAP 0x0004L
#define SS_FGNDRECT 0x0005L
#define SS_HALFTONERECT 0x0006L
#define SS_BKGNDRECT 0x0007L
#define SS_FGNDFRAME 0x0008L
#define SS_HALFTONEFRAME 0x0009L
#define SS_BKGNDFRAME 0x000AL
#define SS_SYSICON 0x000BL
#define SS_AUTOSIZE 0x0040L

#define SM_SETHANDLE 0x0100
#define SM_QUERYHANDLE 0x0101

// Text statics take WinDrawText's DT_* alignment flags (pmgpi.h) in the
// same style word.

// ---------------------------------------------------------------------------
// Entry fields (WC_ENTRYFIELD, "#6").
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_AUTOSCROLL 0x0004L
#define ES_MARGIN 0x0008L
#define ES_AUTOTAB 0x0010L
#define ES_READONLY 0x0020L
#define ES_COMMAND 0x0040L
#define ES_UNREADABLE 0x0080L
#define ES_AUTOSIZE 0x0200L

#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141
#define EM_SETSEL 0x0142
#define EM_SETTEXTLIMIT 0x0143
#define EM_CUT 0x0144
#define EM_COPY 0x0145
#define EM_CLEAR 0x0146
#define EM_PASTE 0x0147
#define EM_QUERYFIRSTCHAR 0x0148
#define EM_SETFIRSTCHAR 0x0149
#define EM_QUERYREADONLY 0x014A
#define EM_SETREADONLY 0x014B
#define EM_SETINSERTMODE 0x014C

#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_SCROLL 0x0008
#define EN_MEMERROR 0x0010
#define EN_OVERFLOW 0x0020
#define EN_INSERTMODETOGGLE 0x0040

// Without EM_SETTEXTLIMIT an entry field holds this many characters.
#define ENTRYFIELD_DEFAULT_LIMIT 32

// ---------------------------------------------------------------------------
// List boxes (WC_LISTBOX, "#7").
#define LS_MULTIPLESEL 0x0001L
#define LS_OWNERDRAW 0x0002L
#define LS_NOADJUSTPOS 0x0004L
#define LS_HORZSCROLL 0x0008L
#define LS_EXTENDEDSEL 0x0010L

#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016A
#define LM_SEARCHSTRING 0x016B
#define LM_SETITEMHEIGHT 0x016C
#define LM_QUERYTOPINDEX 0x016D
#define LM_DELETEALL 0x016E

#define LIT_CURSOR (-4)
#define LIT_ERROR (-3)
#define LIT_MEMERROR (-2)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)

#define LSS_SUBSTRING 0x0001
#define LSS_PREFIX 0x0002
#define LSS_CASESENSITIVE 0x0004

#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

// ---------------------------------------------------------------------------
// Scroll bars (WC_SCROLLBAR, "#8").
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SBS_THUMBSIZE 0x0002L
#define SBS_AUTOTRACK 0x0004L
#define SBS_AUTOSIZE 0x2000L

#define SBM_SETSCROLLBAR 0x01A0
#define SBM_SETPOS 0x01A1
#define SBM_QUERYPOS 0x01A2
#define SBM_QUERYRANGE 0x01A3
#define SBM_SETTHUMBSIZE 0x01A6

#define SB_LINEUP 1
#define SB_LINEDOWN 2
#define SB_LINELEFT 1
#define SB_LINERIGHT 2
#define SB_PAGEUP 3
#define SB_PAGEDOWN 4
#define SB_PAGELEFT 3
#define SB_PAGERIGHT 4
#define SB_SLIDERTRACK 5
#define SB_SLIDERPOSITION 6
#define SB_ENDSCROLL 7

typedef struct _SBCDATA {
  USHORT cb;
  USHORT sHilite;
  SHORT posFirst;
  SHORT posLast;
  SHORT posThumb;
  SHORT cVisible;
  SHORT cTotal;
} SBCDATA, *PSBCDATA;

// ---------------------------------------------------------------------------
// Menus (WC_MENU, "#4").
#define MS_ACTIONBAR 0x0001L
#define MS_TITLEBUTTON 0x0002L
#define MS_VERTICALFLIP 0x0004L
#define MS_CONDITIONALCASCADE 0x0040L

#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_MULTMENU 0x0020
#define MIS_SYSCOMMAND 0x0040
#define MIS_HELP 0x0080
#define MIS_STATIC 0x0100
#define MIS_BUTTONSEPARATOR 0x0200
#define MIS_BREAK 0x0400
#define MIS_BREAKSEPARATOR 0x0800
#define MIS_GROUP 0x1000
#define MIS_SINGLE 0x2000

#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_MEMERROR (-1)
#define MIT_ERROR (-1)
#define MIT_FIRST (-2)
#define MIT_LAST (-3)

#define MM_INSERTITEM 0x0180
#define MM_DELETEITEM 0x0181
#define MM_QUERYITEM 0x0182
#define MM_SETITEM 0x0183
#define MM_QUERYITEMCOUNT 0x0184
#define MM_STARTMENUMODE 0x0185
#define MM_ENDMENUMODE 0x0186
#define MM_REMOVEITEM 0x0188
#define MM_SELECTITEM 0x0189
#define MM_QUERYSELITEMID 0x018A
#define MM_QUERYITEMTEXT 0x018B
#define MM_QUERYITEMTEXTLENGTH 0x018C
#define MM_SETITEMHANDLE 0x018D
#define MM_SETITEMTEXT 0x018E
#define MM_ITEMPOSITIONFROMID 0x018F
#define MM_ITEMIDFROMPOSITION 0x0190
#define MM_QUERYITEMATTR 0x0191
#define MM_SETITEMATTR 0x0192
#define MM_ISITEMVALID 0x0193
#define MM_QUERYITEMRECT 0x0194
#define MM_QUERYDEFAULTITEMID 0x0431
#define MM_SETDEFAULTITEMID 0x0432

typedef struct _MENUITEM {
  SHORT iPosition;
  USHORT afStyle;
  USHORT afAttribute;
  USHORT id;
  HWND hwndSubMenu;
  ULONG hItem;
} MENUITEM, *PMENUITEM;

// WinPopupMenu options.
#define PU_NONE 0x0000
#define PU_POSITIONONITEM 0x0001
#define PU_HCONSTRAIN 0x0002
#define PU_VCONSTRAIN 0x0004
#define PU_MOUSEBUTTON1DOWN 0x0008
#define PU_MOUSEBUTTON2DOWN 0x0010
#define PU_MOUSEBUTTON3DOWN 0x0018
#define PU_SELECTITEM 0x0020
#define PU_MOUSEBUTTON1 0x0040
#define PU_MOUSEBUTTON2 0x0080
#define PU_MOUSEBUTTON3 0x0100
#define PU_KEYBOARD 0x0200

// ---------------------------------------------------------------------------
// Accelerators.
#define AF_CHAR 0x0001
#define AF_VIRTUALKEY 0x0002
#define AF_SCANCODE 0x0004
#define AF_SHIFT 0x0008
#define AF_CONTROL 0x0010
#define AF_ALT 0x0020
#define AF_LONEKEY 0x0040
#define AF_SYSCOMMAND 0x0100
#define AF_HELP 0x0200

typedef struct _ACCEL {
  USHORT fs;
  USHORT key;
  USHORT cmd;
} ACCEL, *PACCEL;

typedef struct _ACCELTABLE {
  USHORT cAccel;
  USHORT codepage;
  ACCEL aaccel[1];
} ACCELTABLE, *PACCELTABLE;

// ---------------------------------------------------------------------------
// Dialogs.
#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xFFFF

// WM_QUERYDLGCODE answers.
#define DLGC_ENTRYFIELD 0x0001
#define DLGC_BUTTON 0x0002
#define DLGC_RADIOBUTTON 0x0004
#define DLGC_STATIC 0x0008
#define DLGC_DEFAULT 0x0010
#define DLGC_PUSHBUTTON 0x0020
#define DLGC_CHECKBOX 0x0040
#define DLGC_SCROLLBAR 0x0080
#define DLGC_MENU 0x0100
#define DLGC_TABONCLICK 0x0200
#define DLGC_MLE 0x0400

// WinEnumDlgItem.
#define EDI_FIRSTTABITEM 0
#define EDI_LASTTABITEM 1
#define EDI_NEXTTABITEM 2
#define EDI_PREVTABITEM 3
#define EDI_FIRSTGROUPITEM 4
#define EDI_LASTGROUPITEM 5
#define EDI_NEXTGROUPITEM 6
#define EDI_PREVGROUPITEM 7

// ---------------------------------------------------------------------------
// Message boxes.
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
#define MB_NOICON 0x0000
#define MB_CUANOTIFICATION 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_CUAWARNING 0x0020
#define MB_CUACRITICAL 0x0040
#define MB_QUERY MB_ICONQUESTION
#define MB_WARNING MB_ICONEXCLAMATION
#define MB_INFORMATION MB_ICONASTERISK
#define MB_CRITICAL MB_ICONHAND
#define MB_ERROR MB_ICONHAND
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000
#define MB_NONMODAL 0x8000

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

// ---------------------------------------------------------------------------
// Calls.

// Dialogs.
ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                         PVOID pCreateParams);
HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                         PVOID pCreateParams);
ULONG APIENTRY WinProcessDlg(HWND hwndDlg);
BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
HWND APIENTRY WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code);
BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG APIENTRY WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
LONG APIENTRY WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem);
BOOL APIENTRY WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned);
BOOL APIENTRY WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned);
MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinEnableControl(HWND hwndDlg, ULONG idItem, BOOL fEnable);
BOOL APIENTRY WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords);

// Functions rather than macros, so that a call whose result is not wanted
// compiles cleanly.
static inline USHORT WinCheckButton(HWND hwndDlg, ULONG id, USHORT usChkstate) {
  return (USHORT)(uintptr_t)WinSendDlgItemMsg(hwndDlg, id, BM_SETCHECK, MPFROMSHORT(usChkstate), (MPARAM)0);
}
static inline USHORT WinQueryButtonCheckstate(HWND hwndDlg, ULONG id) {
  return (USHORT)(uintptr_t)WinSendDlgItemMsg(hwndDlg, id, BM_QUERYCHECK, (MPARAM)0, (MPARAM)0);
}
#define WinIsControlEnabled(hwndDlg, id) (WinIsWindowEnabled(WinWindowFromID(hwndDlg, id)))

// List boxes and menus through their messages.
#define WinQueryLboxCount(hwndLbox) ((LONG)(SHORT)(uintptr_t)WinSendMsg(hwndLbox, LM_QUERYITEMCOUNT, (MPARAM)0, (MPARAM)0))
#define WinInsertLboxItem(hwndLbox, index, psz) \
  ((LONG)(SHORT)(uintptr_t)WinSendMsg(hwndLbox, LM_INSERTITEM, MPFROMLONG(index), MPFROMP(psz)))
#define WinDeleteLboxItem(hwndLbox, index) \
  ((LONG)(SHORT)(uintptr_t)WinSendMsg(hwndLbox, LM_DELETEITEM, MPFROMLONG(index), (MPARAM)0))
#define WinQueryLboxSelectedItem(hwndLbox) \
  ((LONG)(SHORT)(uintptr_t)WinSendMsg(hwndLbox, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), (MPARAM)0))
#define WinQueryLboxItemText(hwndLbox, index, psz, cchMax) \
  ((LONG)(SHORT)(uintptr_t)WinSendMsg(hwndLbox, LM_QUERYITEMTEXT, MPFROM2SHORT(index, cchMax), MPFROMP(psz)))
#define WinQueryLboxItemTextLength(hwndLbox, index) \
  ((SHORT)(uintptr_t)WinSendMsg(hwndLbox, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(index), (MPARAM)0))
#define WinSetLboxItemText(hwndLbox, index, psz) \
  ((BOOL)(uintptr_t)WinSendMsg(hwndLbox, LM_SETITEMTEXT, MPFROMLONG(index), MPFROMP(psz)))
#define WinCheckMenuItem(hwndMenu, id, fCheck)                                                  \
  ((BOOL)(uintptr_t)WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),               \
                               MPFROM2SHORT(MIA_CHECKED, (USHORT)((fCheck) ? MIA_CHECKED : 0))))
#define WinEnableMenuItem(hwndMenu, id, fEnable)                                                \
  ((BOOL)(uintptr_t)WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),               \
                               MPFROM2SHORT(MIA_DISABLED, (USHORT)((fEnable) ? 0 : MIA_DISABLED))))
#define WinIsMenuItemChecked(hwndMenu, id) \
  ((BOOL)(uintptr_t)WinSendMsg(hwndMenu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMLONG(MIA_CHECKED)))
#define WinIsMenuItemEnabled(hwndMenu, id) \
  (!(BOOL)(uintptr_t)WinSendMsg(hwndMenu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMLONG(MIA_DISABLED)))
#define WinIsMenuItemValid(hwndMenu, id) \
  ((BOOL)(uintptr_t)WinSendMsg(hwndMenu, MM_ISITEMVALID, MPFROM2SHORT(id, TRUE), MPFROMLONG(FALSE)))
#define WinSetMenuItemText(hwndMenu, id, psz) \
  ((BOOL)(uintptr_t)WinSendMsg(hwndMenu, MM_SETITEMTEXT, MPFROMLONG(id), MPFROMP(psz)))

// Menus.
HWND APIENTRY WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);
BOOL APIENTRY WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem,
                           ULONG fs);

// Accelerators.
HACCEL APIENTRY WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG idAccelTable);
HACCEL APIENTRY WinCreateAccelTable(HAB hab, PACCELTABLE pAccelTable);
BOOL APIENTRY WinDestroyAccelTable(HACCEL haccel);
BOOL APIENTRY WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame);
HACCEL APIENTRY WinQueryAccelTable(HAB hab, HWND hwndFrame);
BOOL APIENTRY WinTranslateAccel(HAB hab, HWND hwnd, HACCEL haccel, PQMSG pqmsg);

// Message boxes.
ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                             ULONG flStyle);

OS2HOST_END_C

// ---------------------------------------------------------------------------
// Resources as data.
#ifdef __cplusplus

// One presentation parameter of a template; a list ends with id 0.
struct PRESPARAM_DATA {
  ULONG id;          // PP_*
  ULONG cb;          // bytes of value
  const void* value;
};

// One control of a dialog template. Positions and sizes are dialog units
// (a quarter of the system font's average character width across, an
// eighth of its height up), measured from the lower-left corner of the
// dialog's frame window. Controls are made in the order given, which is
// also their tab order.
struct DLGITEM_DATA {
  ULONG id;
  PCSZ cls;          // WC_BUTTON, ... or a class name ("#3" works too)
  PCSZ text;
  ULONG style;       // WS_*, and the class's own style bits
  SHORT x, y, cx, cy;
  const void* ctlData = nullptr;
  const PRESPARAM_DATA* pp = nullptr;
};

struct DLGTEMPLATE_DATA {
  ULONG id;
  ULONG frameFlags;  // FCF_*
  ULONG style;       // FS_*, WS_*
  PCSZ title;
  SHORT x, y, cx, cy;  // dialog units: the frame's position in its parent and its whole size
  const DLGITEM_DATA* items;
  ULONG count;
  const PRESPARAM_DATA* pp = nullptr;
};

struct MENUITEM_DATA {
  SHORT id;
  USHORT style;      // MIS_*; MIS_TEXT is assumed when no kind is given
  USHORT attr;       // MIA_*
  PCSZ text;         // "~" marks the mnemonic, "\t" starts the key text
  const MENUITEM_DATA* sub = nullptr;
  ULONG subCount = 0;
};

struct MENU_DATA {
  ULONG id;
  const MENUITEM_DATA* items;
  ULONG count;
};

struct ACCEL_DATA {
  ULONG id;
  ULONG codepage;
  const ACCEL* items;
  ULONG count;
};

extern "C" {
// Registers a resource of the program (hmod NULLHANDLE) or of a library.
// Registering the same kind and id again replaces the earlier record.
BOOL APIENTRY WinRegisterDialogTemplate(const DLGTEMPLATE_DATA* tmpl);
BOOL APIENTRY WinRegisterMenu(const MENU_DATA* menu);
BOOL APIENTRY WinRegisterAccelTable(const ACCEL_DATA* table);
BOOL APIENTRY WinRegisterDialogTemplateFor(HMODULE hmod, const DLGTEMPLATE_DATA* tmpl);
BOOL APIENTRY WinRegisterMenuFor(HMODULE hmod, const MENU_DATA* menu);
BOOL APIENTRY WinRegisterAccelTableFor(HMODULE hmod, const ACCEL_DATA* table);
}

// Static registration: `static const OS2HOST_RESOURCE reg(&kTemplate100);`
// in the file that defines the data registers it before main runs.
struct OS2HOST_RESOURCE {
  explicit OS2HOST_RESOURCE(const DLGTEMPLATE_DATA* t) { WinRegisterDialogTemplate(t); }
  explicit OS2HOST_RESOURCE(const MENU_DATA* m) { WinRegisterMenu(m); }
  explicit OS2HOST_RESOURCE(const ACCEL_DATA* a) { WinRegisterAccelTable(a); }
};

#endif  // __cplusplus

#endif  // OS2HOST_PMWINCTL_H
