// Windows, classes, messages, the queue, timers, painting, focus, frames,
// presentation parameters, clipboard, switch list, hooks, system values.
//
// Our own declarations of the window manager's interface. Message numbers,
// flags and ids carry the documented values of the original platform wherever
// a program may depend on them.
#ifndef OS2HOST_PMWINBASE_H
#define OS2HOST_PMWINBASE_H

#include "os2def.h"
#include "bseerr.h"

// The declarations down to OS2HOST_END_C share one block, and the two C++ helpers for hooks come
// after it. They reuse the names WinSetHook and WinReleaseHook with another parameter type, and
// two overloads of a name cannot both have C linkage.
OS2HOST_BEGIN_C

typedef TID* PTID;

// ---------------------------------------------------------------------------
// Pseudo window handles.
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
// HWND_TOP and HWND_BOTTOM are places in the z-order, not windows: they go where an
// hwndInsertBehind is asked for, as in WinSetWindowPos. Since the pseudo handles occupy the values
// 1 to 5, a real window must not get one of those as its handle.
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)
#define HWND_THREADCAPTURE ((HWND)5)

// ---------------------------------------------------------------------------
// Window styles.
#define WS_VISIBLE 0x80000000UL
#define WS_DISABLED 0x40000000UL
#define WS_CLIPCHILDREN 0x20000000UL
#define WS_CLIPSIBLINGS 0x10000000UL
#define WS_PARENTCLIP 0x08000000UL
#define WS_SAVEBITS 0x04000000UL
#define WS_SYNCPAINT 0x02000000UL
#define WS_MINIMIZED 0x01000000UL
#define WS_MAXIMIZED 0x00800000UL
#define WS_ANIMATE 0x00400000UL
// The window styles stop at this bit, so the low 16 bits of a style word are free for each class
// to define. The FS_ flags lie there, which lets a frame carry them in the same ULONG as its WS_
// bits.
#define WS_GROUP 0x00010000UL
#define WS_TABSTOP 0x00020000UL
#define WS_MULTISELECT 0x00040000UL

// Class styles.
#define CS_MOVENOTIFY 0x00000001UL
#define CS_SIZEREDRAW 0x00000004UL
#define CS_HITTEST 0x00000008UL
#define CS_PUBLIC 0x00000010UL
#define CS_FRAME 0x00000020UL
// From here on the class styles use the same bits as the WS_ styles of the same name. The low ones
// do not: CS_SIZEREDRAW is 0x4, which in a frame's style word means FS_SHELLPOSITION, so class and
// window styles must be kept in separate variables.
#define CS_CLIPCHILDREN 0x20000000UL
#define CS_CLIPSIBLINGS 0x10000000UL
#define CS_PARENTCLIP 0x08000000UL
#define CS_SAVEBITS 0x04000000UL
#define CS_SYNCPAINT 0x02000000UL

// Frame styles.
#define FS_ICON 0x00000001UL
#define FS_ACCELTABLE 0x00000002UL
#define FS_SHELLPOSITION 0x00000004UL
#define FS_TASKLIST 0x00000008UL
#define FS_NOBYTEALIGN 0x00000010UL
#define FS_NOMOVEWITHOWNER 0x00000020UL
#define FS_SYSMODAL 0x00000040UL
#define FS_DLGBORDER 0x00000080UL
#define FS_BORDER 0x00000100UL
#define FS_SCREENALIGN 0x00000200UL
#define FS_MOUSEALIGN 0x00000400UL
#define FS_SIZEBORDER 0x00000800UL
#define FS_AUTOICON 0x00001000UL
#define FS_DBE_APPSTAT 0x00008000UL
// The sum of FS_ICON, FS_ACCELTABLE, FS_SHELLPOSITION and FS_TASKLIST: 1 + 2 + 4 + 8 = 0x0F.
#define FS_STANDARD 0x0000000FUL

// Frame creation flags.
#define FCF_TITLEBAR 0x00000001UL
#define FCF_SYSMENU 0x00000002UL
#define FCF_MENU 0x00000004UL
// Creation flags do not have the values of the frame styles they resemble. FCF_SIZEBORDER is 0x8
// but FS_SIZEBORDER is 0x800, and FCF_DLGBORDER (0x100) equals FS_BORDER, so passing one set for
// the other compiles and gives a different frame.
#define FCF_SIZEBORDER 0x00000008UL
#define FCF_MINBUTTON 0x00000010UL
#define FCF_MAXBUTTON 0x00000020UL
// Both buttons together: 0x10 | 0x20 = 0x30. A test for "has both" must compare the masked value
// with FCF_MINMAX, since a nonzero result already comes from one button alone.
#define FCF_MINMAX 0x00000030UL
#define FCF_VERTSCROLL 0x00000040UL
#define FCF_HORZSCROLL 0x00000080UL
#define FCF_DLGBORDER 0x00000100UL
#define FCF_BORDER 0x00000200UL
#define FCF_SHELLPOSITION 0x00000400UL
#define FCF_TASKLIST 0x00000800UL
#define FCF_NOBYTEALIGN 0x00001000UL
#define FCF_NOMOVEWITHOWNER 0x00002000UL
#define FCF_ICON 0x00004000UL
#define FCF_ACCELTABLE 0x00008000UL
#define FCF_SYSMODAL 0x00010000UL
#define FCF_SCREENALIGN 0x00020000UL
#define FCF_MOUSEALIGN 0x00040000UL
#define FCF_AUTOICON 0x40000000UL
// 0xCC3F breaks down into 0x3F (title bar, system menu, menu, size border, both buttons), 0x0C00
// (shell position, task list) and 0xC000 (icon, accelerator table). The menu, icon and accelerator
// table come from resources under idResources, so a program without them has to clear those three
// bits first.
#define FCF_STANDARD 0x0000CC3FUL

// Frame control ids.
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
// WinWindowFromID(hwndFrame, FID_CLIENT) leads from a frame to its client. The frame's own
// controls have ids from 0x8002 up, so a program's child windows of a frame should use ids below
// 0x8000. SC_RESTORE is also 0x8008, but that is a command, not a window id.
#define FID_CLIENT 0x8008

// Standard window classes, given as resource-style pointers. Their names,
// as WinQueryClassName returns them, are "#1", "#2", ...
#define OS2HOST_WC(n) ((PSZ)(uintptr_t)(0xFFFF0000UL | (n)))
// The macro yields a small number dressed as a pointer: WC_FRAME is the address 0xFFFF0001,
// WC_BUTTON 0xFFFF0003. Code that takes a class name must look for 0xFFFF in the bits above the
// low word before it reads the name as a string, because there is no text at that address.
#define WC_FRAME OS2HOST_WC(0x0001)
#define WC_COMBOBOX OS2HOST_WC(0x0002)
#define WC_BUTTON OS2HOST_WC(0x0003)
#define WC_MENU OS2HOST_WC(0x0004)
#define WC_STATIC OS2HOST_WC(0x0005)
#define WC_ENTRYFIELD OS2HOST_WC(0x0006)
#define WC_LISTBOX OS2HOST_WC(0x0007)
#define WC_SCROLLBAR OS2HOST_WC(0x0008)
#define WC_TITLEBAR OS2HOST_WC(0x0009)
#define WC_MLE OS2HOST_WC(0x000A)
// The numbers are not consecutive: they jump from 0x0A to 0x20 and again to 0x25, so a loop or
// table over the classes must allow for the gaps.
#define WC_SPINBUTTON OS2HOST_WC(0x0020)
#define WC_CONTAINER OS2HOST_WC(0x0025)
#define WC_SLIDER OS2HOST_WC(0x0026)
#define WC_VALUESET OS2HOST_WC(0x0027)
#define WC_NOTEBOOK OS2HOST_WC(0x0028)

// ---------------------------------------------------------------------------
// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_CALCVALIDRECTS 0x0009
#define WM_SETWINDOWPARAMS 0x000A
#define WM_QUERYWINDOWPARAMS 0x000B
#define WM_HITTEST 0x000C
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_SETSELECTION 0x0010
#define WM_PPAINT 0x0011
#define WM_PSETFOCUS 0x0012
#define WM_PSYSCOLORCHANGE 0x0013
#define WM_PSIZE 0x0014
#define WM_PACTIVATE 0x0015
#define WM_PCONTROL 0x0016
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_SEM1 0x0025
#define WM_SEM2 0x0026
#define WM_SEM3 0x0027
#define WM_SEM4 0x0028
#define WM_CLOSE 0x0029
// WinGetMsg answers FALSE when it fetches this message, which is what ends the usual loop of
// WinGetMsg and WinDispatchMsg.
#define WM_QUIT 0x002A
#define WM_SYSCOLORCHANGE 0x002B
#define WM_SYSVALUECHANGED 0x002D
#define WM_APPTERMINATENOTIFY 0x002E
#define WM_PRESPARAMCHANGED 0x002F
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_DRAWITEM 0x0036
#define WM_MEASUREITEM 0x0037
#define WM_CONTROLPOINTER 0x0038
#define WM_QUERYDLGCODE 0x003A
#define WM_INITDLG 0x003B
#define WM_SUBSTITUTESTRING 0x003C
#define WM_MATCHMNEMONIC 0x003D
#define WM_SAVEAPPLICATION 0x003E
#define WM_FLASHWINDOW 0x0040
#define WM_FORMATFRAME 0x0041
#define WM_UPDATEFRAME 0x0042
#define WM_FOCUSCHANGE 0x0043
#define WM_SETBORDERSIZE 0x0044
#define WM_TRACKFRAME 0x0045
#define WM_MINMAXFRAME 0x0046
#define WM_SETICON 0x0047
#define WM_QUERYICON 0x0048
#define WM_SETACCELTABLE 0x0049
#define WM_QUERYACCELTABLE 0x004A
#define WM_TRANSLATEACCEL 0x004B
#define WM_QUERYTRACKINFO 0x004C
#define WM_QUERYBORDERSIZE 0x004D
#define WM_NEXTMENU 0x004E
#define WM_ERASEBACKGROUND 0x004F
#define WM_QUERYFRAMEINFO 0x0050
#define WM_QUERYFOCUSCHAIN 0x0051
#define WM_OWNERPOSCHANGE 0x0052
#define WM_CALCFRAMERECT 0x0053
#define WM_WINDOWPOSCHANGED 0x0055
#define WM_ADJUSTFRAMEPOS 0x0056
#define WM_QUERYFRAMECTLCOUNT 0x0059
#define WM_QUERYHELPINFO 0x005B
#define WM_SETHELPINFO 0x005C
#define WM_ERROR 0x005D
#define WM_REALIZEPALETTE 0x005E
// WM_MOUSEFIRST and WM_MOUSELAST bound the range 0x70 to 0x79 for the message filters of WinGetMsg
// and WinPeekMsg. WM_BUTTONCLICKFIRST begins one higher, so that range leaves movement out. The
// drag, click and motion messages at 0x0411 and above lie outside both.
#define WM_MOUSEFIRST 0x0070
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTONCLICKFIRST 0x0071
// Each button has three numbers in a row, down, up and double click, so button n starts at 0x71 +
// 3 * (n - 1); for button 3 that gives 0x77.
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_BUTTONCLICKLAST 0x0079
#define WM_MOUSELAST 0x0079
#define WM_CHAR 0x007A
#define WM_VIOCHAR 0x007B
#define WM_BEGINDRAG 0x0420
#define WM_ENDDRAG 0x0421
#define WM_BUTTON1MOTIONSTART 0x0411
#define WM_BUTTON1MOTIONEND 0x0412
#define WM_BUTTON1CLICK 0x0413
#define WM_BUTTON2MOTIONSTART 0x0414
#define WM_BUTTON2MOTIONEND 0x0415
#define WM_BUTTON2CLICK 0x0416
#define WM_CONTEXTMENU 0x0422
// Programs number their own messages from here up. The messages defined in this header lie below,
// the highest being WM_CONTEXTMENU at 0x0422.
#define WM_USER 0x1000

// Help manager messages that pass through window procedures.
#define HM_DISPLAY_HELP 0x0222
#define HM_QUERY_KEYS_HELP 0x0230

// WM_COMMAND / WM_SYSCOMMAND sources (low word of mp2).
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_FONTDLG 4
#define CMDSRC_FILEDLG 5
#define CMDSRC_PRINTDLG 6
#define CMDSRC_COLORDLG 7
// Zero, so it is also what a WM_COMMAND sent with an empty mp2 appears to come from.
#define CMDSRC_OTHER 0

// System commands.
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_NEXT 0x8005
#define SC_APPMENU 0x8006
#define SC_SYSMENU 0x8007
#define SC_RESTORE 0x8008
#define SC_NEXTFRAME 0x8009
// The codes go from 0x8009 straight to 0x8010; 0x800A to 0x800F are not assigned here.
#define SC_NEXTWINDOW 0x8010
#define SC_TASKMANAGER 0x8011
#define SC_HELPKEYS 0x8012
#define SC_HELPINDEX 0x8013
#define SC_HELPEXTENDED 0x8014
#define SC_SWITCHPANELIDS 0x8015
#define SC_HIDE 0x8019

// Focus-change flags (high word of mp2 of WM_FOCUSCHANGE).
#define FC_NOSETFOCUS 0x0001
// The same bit as FC_NOSETFOCUS, just as FC_NOBRINGTOPFIRSTWINDOW shares its bit with
// FC_NOLOSEFOCUS. A receiver cannot tell the two names apart, so asking for one asks for the other
// as well.
#define FC_NOBRINGTOTOP 0x0001
#define FC_NOLOSEFOCUS 0x0002
#define FC_NOBRINGTOPFIRSTWINDOW 0x0002
#define FC_NOSETACTIVE 0x0004
#define FC_NOLOSEACTIVE 0x0008
#define FC_NOSETSELECTION 0x0010
#define FC_NOLOSESELECTION 0x0020

// Hit-test results.
#define HT_NORMAL 0
#define HT_TRANSPARENT (-1)
#define HT_DISCARD (-2)
#define HT_ERROR (-3)

// ---------------------------------------------------------------------------
// Keyboard: WM_CHAR. mp1: flags (low word), repeat (byte 2), scan code
// (byte 3); mp2: character (low word), virtual key (high word).
#define KC_NONE 0x0000
// The first three flags say which parts of the message hold something: KC_CHAR the character,
// KC_VIRTUALKEY the virtual key, KC_SCANCODE the scan code. Check the flag before using the part.
// A virtual key pressed with Ctrl held has at least 0x0002 | 0x0010 = 0x0012 set.
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
// WM_CHAR reports releases as well as presses. A handler that does not look at this flag acts
// twice for one keystroke.
#define KC_KEYUP 0x0040
// The key was already down before this message, so on a press it marks an automatic repeat.
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define KC_DEADKEY 0x0200
#define KC_COMPOSITE 0x0400
#define KC_INVALIDCOMP 0x0800
#define KC_TOGGLE 0x1000
#define KC_INVALIDCHAR 0x2000

// Virtual keys overlap the character codes: VK_F1 is 0x20, the code of a blank. The value
// therefore means a key only when it comes from the high word of mp2 with KC_VIRTUALKEY set.
#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
#define VK_ENTER 0x1E
#define VK_SYSRQ 0x1F
// Function key n is 0x1F + n, which holds through VK_F12 at 0x2B.
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B

// WM_CHAR unpacked into separate fields. CHARMSG_FROM fills them by position, so the order here
// and the order in the macro must change together.
typedef struct _CHARMSG {
  USHORT fs;
  UCHAR cRepeat;
  UCHAR scancode;
  USHORT chr;
  USHORT vkey;
} CHARMSG, *PCHARMSG;

// A brace initialiser, good for a declaration such as CHARMSG cm = CHARMSG_FROM(mp1, mp2) but not
// for a plain assignment in C. With mp1 = 0x1E010002 it gives fs 0x0002, cRepeat 1 and scancode
// 0x1E. It expands mp1 three times and mp2 twice, so the arguments must have no side effects.
#define CHARMSG_FROM(mp1, mp2)                                                     \
  { SHORT1FROMMP(mp1), (UCHAR)CHAR3FROMMP(mp1), (UCHAR)CHAR4FROMMP(mp1), SHORT1FROMMP(mp2), \
    SHORT2FROMMP(mp2) }

// Mouse messages: mp1 = (x, y) in window coordinates, mp2 = (hit test, KC_*).
typedef struct _MOUSEMSG {
  // Signed, because a window that holds the capture also hears of the pointer beyond its left and
  // bottom edges. The 16-bit value 0xFFFB has to read as -5, not 65531.
  SHORT x;
  SHORT y;
  // Unsigned, while the special HT_ results are negative: HT_TRANSPARENT stored here reads back as
  // 65535, and comparing that with -1 is false. Cast the field to SHORT before such a comparison.
  USHORT codeHitTest;
  USHORT fsInp;
} MOUSEMSG, *PMOUSEMSG;

// ---------------------------------------------------------------------------
// The queue.
typedef struct _QMSG {
  // Null for a message posted to the queue itself with WinPostQueueMsg. No window procedure
  // belongs to such a message, so the loop has to handle it before WinDispatchMsg.
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
  ULONG reserved;
} QMSG, *PQMSG;

#define PM_REMOVE 0x0001
// Zero, so it cannot be tested as a bit: WinPeekMsg leaves the message in the queue when PM_REMOVE
// is absent.
#define PM_NOREMOVE 0x0000

// The highest id a program should give its own timers; ids above it are kept for the system.
#define TID_USERMAX 0x7FFF

// ---------------------------------------------------------------------------
// Window positions.
typedef struct _SWP {
  // The sizes and positions stand in the reverse order of WinSetWindowPos: cy, cx, y, x. For x 10,
  // y 20, cx 300, cy 200 a positional initialiser reads { fl, 200, 300, 20, 10, ... }, so
  // assigning by field name is less easily got wrong.
  ULONG fl;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
  ULONG ulReserved1;
  ULONG ulReserved2;
} SWP, *PSWP;

// The SWP_ flags select which arguments of WinSetWindowPos count. With SWP_MOVE alone x and y are
// used while cx, cy and hwndInsertBehind are ignored, so callers may pass zeros for those.
#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_EXTSTATECHANGE 0x0200
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000
#define SWP_FOCUSACTIVATE 0x2000
#define SWP_FOCUSDEACTIVATE 0x4000
#define SWP_NOAUTOCLOSE 0x8000

// WinQueryWindow.
#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8

// Window words. Non-negative indices are byte offsets into the class's
// window words; the first bytes of every standard class are QWL_USER.
#define QWS_USER 0
// Negative indices are names, not offsets: -1 and -2 do not lie one byte apart, and each goes with
// the accessor of its width, UShort for QWS_, ULong for QWL_, Ptr for QWP_.
#define QWS_ID (-1)
// The same place as QWS_USER. Writing the 16-bit word there changes part of the 32-bit one, so a
// class should use one view or the other.
#define QWL_USER 0
#define QWL_STYLE (-2)
// The window procedure is a pointer, 8 bytes on this host, so it needs WinQueryWindowPtr and
// WinSetWindowPtr; a ULONG would lose its upper half. The same holds for a pointer a program keeps
// in its own window words, which needs sizeof(PVOID) bytes of cbWindowData.
#define QWP_PFNWP (-3)
#define QWL_HMQ (-4)
#define QWL_RESERVED (-5)

// Window parameters, WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS.
typedef struct _WNDPARAMS {
  // WPM_* flags that name the members taking part. The receiver should leave the others alone,
  // since the sender need not have set them.
  ULONG fsStatus;
  ULONG cchText;
  PSZ pszText;
  ULONG cbPresParams;
  PVOID pPresParams;
  ULONG cbCtlData;
  PVOID pCtlData;
} WNDPARAMS, *PWNDPARAMS;

#define WPM_TEXT 0x0001
#define WPM_CTLDATA 0x0002
#define WPM_PRESPARAMS 0x0004
// The WPM_CCHTEXT, WPM_CBCTLDATA and WPM_CBPRESPARAMS flags ask for lengths alone. A caller can
// query a length first, allocate a buffer, and then ask for the contents with WPM_TEXT,
// WPM_CTLDATA or WPM_PRESPARAMS.
#define WPM_CCHTEXT 0x0008
#define WPM_CBCTLDATA 0x0010
#define WPM_CBPRESPARAMS 0x0020

// What a window procedure gets with WM_CREATE: the arguments of WinCreateWindow, here in the
// reverse of their order there. As in SWP, cy and cx come before y and x.
typedef struct _CREATESTRUCT {
  PVOID pPresParams;
  PVOID pCtlData;
  ULONG id;
  HWND hwndInsertBehind;
  HWND hwndOwner;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  ULONG flStyle;
  PSZ pszText;
  // May be one of the WC_ values instead of a string, so it must be told apart from a real address
  // before it is read or printed.
  PSZ pszClass;
  HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

typedef struct _CLASSINFO {
  ULONG flClassStyle;
  PFNWP pfnWindowProc;
  ULONG cbWindowData;
} CLASSINFO, *PCLASSINFO;

// Frame creation data (the control data of a WC_FRAME window).
typedef struct _FRAMECDATA {
  // Set it to sizeof(FRAMECDATA) rather than to a sum of the members: a USHORT followed by a ULONG
  // normally leaves two bytes of padding between them.
  USHORT cb;
  ULONG flCreateFlags;
  USHORT hmodResources;
  USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;

// Presentation parameters as given to WinCreateWindow: a size in bytes and
// then records of (id, value length, value).
typedef struct _PARAM {
  ULONG id;
  ULONG cb;
  // The first byte of a value that is cb bytes long. A record thus takes 8 + cb bytes: a font name
  // "8.Helv" has 7 with its zero, giving 15.
  BYTE ab[1];
} PARAM, *PPARAM;

typedef struct _PRESPARAMS {
  // Counts the bytes of the records that follow, without this field itself.
  ULONG cb;
  // Only the first record can be reached by index. The later ones begin where the value before
  // them ends, so a reader steps from record to record by cb and stops when the size in the header
  // is used up.
  PARAM aparam[1];
} PRESPARAMS, *PPRESPARAMS;

// ---------------------------------------------------------------------------
// Presentation parameters.
#define PP_FOREGROUNDCOLOR 1L
// A colour has two ids, one for an RGB value and the next higher for an index into the colour
// table. Up to 12 the RGB ids are odd, from PP_ACTIVECOLOR (18) on they are even, so "id + 1"
// finds the index form but parity does not tell which form an id is.
#define PP_FOREGROUNDCOLORINDEX 2L
#define PP_BACKGROUNDCOLOR 3L
#define PP_BACKGROUNDCOLORINDEX 4L
#define PP_HILITEFOREGROUNDCOLOR 5L
#define PP_HILITEFOREGROUNDCOLORINDEX 6L
#define PP_HILITEBACKGROUNDCOLOR 7L
#define PP_HILITEBACKGROUNDCOLORINDEX 8L
#define PP_DISABLEDFOREGROUNDCOLOR 9L
#define PP_DISABLEDFOREGROUNDCOLORINDEX 10L
#define PP_DISABLEDBACKGROUNDCOLOR 11L
#define PP_DISABLEDBACKGROUNDCOLORINDEX 12L
#define PP_BORDERCOLOR_OLD 13L
#define PP_FONTNAME_OLD 14L
#define PP_ACTIVECOLOR 18L
#define PP_ACTIVECOLORINDEX 19L
#define PP_INACTIVECOLOR 20L
#define PP_INACTIVECOLORINDEX 21L
#define PP_ACTIVETEXTFGNDCOLOR 22L
#define PP_ACTIVETEXTFGNDCOLORINDEX 23L
#define PP_ACTIVETEXTBGNDCOLOR 24L
#define PP_ACTIVETEXTBGNDCOLORINDEX 25L
#define PP_INACTIVETEXTFGNDCOLOR 26L
#define PP_INACTIVETEXTFGNDCOLORINDEX 27L
#define PP_INACTIVETEXTBGNDCOLOR 28L
#define PP_INACTIVETEXTBGNDCOLORINDEX 29L
#define PP_BORDERCOLOR 30L
#define PP_BORDERCOLORINDEX 31L
// The value is text, the point size, a dot and the face name, such as "8.Helv", and its length
// includes the terminating zero.
#define PP_FONTNAMESIZE 32L
#define PP_FONTHANDLE 33L
#define PP_USER 0x8000L

#define QPF_NOINHERIT 0x0001
// Says that idAttrType1 of WinQueryPresParam names a colour index, which is to be returned as an
// RGB value; QPF_ID2COLORINDEX says so for idAttrType2. A caller that accepts either form can then
// treat the answer as RGB.
#define QPF_ID1COLORINDEX 0x0002
#define QPF_ID2COLORINDEX 0x0004
#define QPF_PURERGBCOLOR 0x0008
// All four flags: 1 | 2 | 4 | 8 = 0x0F. A new QPF_ flag has to be added here too, or a check
// against this mask rejects it.
#define QPF_VALIDFLAGS 0x000F

// ---------------------------------------------------------------------------
// Scrolling.
#define SW_SCROLLCHILDREN 0x0001
// Adds the area a scroll uncovers to the window's update region, so that it is painted in due
// course. Without the flag the caller has to repaint it, using the region or rectangle
// WinScrollWindow hands back.
#define SW_INVALIDATERGN 0x0002

// ---------------------------------------------------------------------------
// System values.
#define SV_SWAPBUTTON 0
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_ALARM 6
#define SV_CURSORRATE 9
#define SV_FIRSTSCROLLRATE 10
#define SV_SCROLLRATE 11
#define SV_NUMBEREDLISTS 12
#define SV_WARNINGFREQ 13
#define SV_NOTEFREQ 14
#define SV_ERRORFREQ 15
#define SV_WARNINGDURATION 16
#define SV_NOTEDURATION 17
#define SV_ERRORDURATION 18
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CYVSCROLLARROW 24
#define SV_CXHSCROLLARROW 25
#define SV_CXBORDER 26
#define SV_CYBORDER 27
#define SV_CXDLGFRAME 28
#define SV_CYDLGFRAME 29
#define SV_CYTITLEBAR 30
#define SV_CYVSLIDER 31
#define SV_CXHSLIDER 32
#define SV_CXMINMAXBUTTON 33
#define SV_CYMINMAXBUTTON 34
#define SV_CYMENU 35
#define SV_CXFULLSCREEN 36
#define SV_CYFULLSCREEN 37
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CXPOINTER 40
#define SV_CYPOINTER 41
#define SV_DEBUG 42
#define SV_CMOUSEBUTTONS 43
// Another name for 43, as SV_CXALIGN and SV_CYALIGN are for 49 and 50. A switch that lists both
// names of a pair does not compile because of the duplicate case.
#define SV_CPOINTERBUTTONS 43
#define SV_POINTERLEVEL 44
#define SV_CURSORLEVEL 45
#define SV_TRACKRECTLEVEL 46
#define SV_CTIMERS 47
#define SV_MOUSEPRESENT 48
#define SV_CXBYTEALIGN 49
#define SV_CXALIGN 49
#define SV_CYBYTEALIGN 50
#define SV_CYALIGN 50

// System pointers.
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_SIZENWSE 6
#define SPTR_SIZENESW 7
#define SPTR_SIZEWE 8
#define SPTR_SIZENS 9
#define SPTR_APPICON 10
#define SPTR_ICONINFORMATION 11
#define SPTR_ICONQUESTION 12
#define SPTR_ICONERROR 13
#define SPTR_ICONWARNING 14
#define SPTR_ILLEGAL 18
#define SPTR_FILE 19
#define SPTR_FOLDER 20
#define SPTR_MULTFILE 21
#define SPTR_PROGRAM 22

// WinAlarm.
#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2

// ---------------------------------------------------------------------------
// Hooks.
#define HK_SENDMSG 0
#define HK_INPUT 1
#define HK_MSGFILTER 2
#define HK_JOURNALRECORD 3
#define HK_JOURNALPLAYBACK 4
#define HK_HELP 5
#define HK_LOADER 6
#define HK_REGISTERUSERMSG 7
#define HK_MSGCONTROL 8
#define HK_PLIST_ENTRY 9
#define HK_PLIST_EXIT 10
#define HK_FINDWORD 11
#define HK_CODEPAGECHANGED 12
#define HK_DESTROYWINDOW 15
#define HK_CHECKMSGFILTER 20

// Help hook modes (sMode).
#define HLPM_FRAME (-1)
#define HLPM_WINDOW (-2)
#define HLPM_MENU (-3)

// The parameters are the anchor block, the mode (HLPM_*), the topic, the subtopic and the
// rectangle of the item help was asked for. The mode is signed because the HLPM_ values are
// negative.
typedef BOOL(EXPENTRY* PFNHELPHOOK)(HAB, SHORT, USHORT, USHORT, PRECTL);

// ---------------------------------------------------------------------------
// Clipboard. With CFI_POINTER the data is the address of the shared memory
// that holds it, so it travels pointer-wide here (ULONG_PTR), not as a ULONG.
typedef uintptr_t ULONG_PTR;
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_DSPTEXT 3
#define CF_DSPBITMAP 4
#define CF_METAFILE 5
#define CF_DSPMETAFILE 6
#define CF_PALETTE 9

// The first two flags tell who frees or draws the data; CFI_POINTER and CFI_HANDLE tell what the
// value passed to WinSetClipbrdData is, an address or a handle.
#define CFI_OWNERFREE 0x0001
#define CFI_OWNERDISPLAY 0x0002
#define CFI_POINTER 0x0400
#define CFI_HANDLE 0x0200

// ---------------------------------------------------------------------------
// Switch list.
typedef struct _SWCNTRL {
  HWND hwnd;
  HWND hwndIcon;
  HPROGRAM hprog;
  PID idProcess;
  ULONG idSession;
  ULONG uchVisibility;
  ULONG fbJump;
  // Room for 59 characters and the terminating zero. The size repeats MAXNAMEL, so the two have to
  // change together, and a longer window title must be cut before it is copied in.
  CHAR szSwtitle[60];
  ULONG bProgType;
} SWCNTRL, *PSWCNTRL;

#define SWL_INVISIBLE 0x01
#define SWL_GRAYED 0x02
#define SWL_VISIBLE 0x04
// This pair belongs to fbJump and the three SWL_ values above to uchVisibility. The numbers
// overlap, 0x01 being both SWL_INVISIBLE and SWL_NOTJUMPABLE, so a value is clear only with its
// field.
#define SWL_NOTJUMPABLE 0x01
#define SWL_JUMPABLE 0x02
#define MAXNAMEL 60

// ---------------------------------------------------------------------------
// Errors (WinGetLastError): severity in the high word, code in the low word.
typedef ULONG ERRORID;
#define SEVERITY_NOERROR 0x0000
#define SEVERITY_WARNING 0x0004
#define SEVERITY_ERROR 0x0008
#define SEVERITY_SEVERE 0x000C
#define SEVERITY_UNRECOVERABLE 0x0010
// For an ERRORID of 0x00081001 this gives 0x1001, PMERR_INVALID_HWND, and ERRORIDSEV gives 0x0008,
// SEVERITY_ERROR. Comparing the whole id with a PMERR_ code fails whenever a severity is present.
#define ERRORIDERROR(id) (LOUSHORT(id))
#define ERRORIDSEV(id) (HIUSHORT(id))

#define PMERR_INVALID_HWND 0x1001
#define PMERR_INVALID_HMQ 0x1002
#define PMERR_PARAMETER_OUT_OF_RANGE 0x1003
#define PMERR_WINDOW_LOCK_UNDERFLOW 0x1004
#define PMERR_WINDOW_LOCK_OVERFLOW 0x1005
#define PMERR_BAD_WINDOW_LOCK_COUNT 0x1006
#define PMERR_WINDOW_NOT_LOCKED 0x1007
#define PMERR_INVALID_SELECTOR 0x1008
#define PMERR_CALL_FROM_WRONG_THREAD 0x1009
#define PMERR_RESOURCE_NOT_FOUND 0x100A
#define PMERR_INVALID_STRING_PARM 0x100B
#define PMERR_INVALID_HHEAP 0x100C
#define PMERR_INVALID_HEAP_POINTER 0x100D
#define PMERR_INVALID_HEAP_SIZE_PARM 0x100E
#define PMERR_INVALID_HEAP_SIZE 0x100F
#define PMERR_INVALID_HEAP_SIZE_WORD 0x1010
#define PMERR_HEAP_OUT_OF_MEMORY 0x1011
#define PMERR_HEAP_MAX_SIZE_REACHED 0x1012
#define PMERR_INVALID_HATOMTBL 0x1013
#define PMERR_INVALID_ATOM 0x1014
#define PMERR_INVALID_ATOM_NAME 0x1015
#define PMERR_INVALID_INTEGER_ATOM 0x1016
#define PMERR_ATOM_NAME_NOT_FOUND 0x1017
#define PMERR_QUEUE_TOO_LARGE 0x1018
#define PMERR_INVALID_FLAG 0x1019
#define PMERR_INVALID_HACCEL 0x101A
#define PMERR_INVALID_HPTR 0x101B
#define PMERR_INVALID_HENUM 0x101C
#define PMERR_INVALID_SRC_CODEPAGE 0x101D
#define PMERR_INVALID_DST_CODEPAGE 0x101E
#define PMERR_NOT_IN_A_PM_SESSION 0x1051
#define PMERR_INVALID_HAB 0x1052
#define PMERR_WINDOW_NOT_DESTROYABLE 0x1053
#define PMERR_NO_MSG_QUEUE 0x1054
#define PMERR_ALREADY_IN_AREA 0x1055
#define PMERR_CLIPBOARD_NOT_OPEN 0x1056
#define PMERR_INVALID_INTEGER_ATOM2 0x1057
#define PMERR_INVALID_PARAMETERS 0x1208
#define PMERR_HOOK_NOT_FOUND 0x1209
#define PMERR_NOT_A_HOOK 0x120A
#define PMERR_INVALID_CLASS 0x1201
#define PMERR_NO_WINDOW_TEXT 0x1202

// Title-bar messages (WC_TITLEBAR).
#define TBM_SETHILITE 0x01E3
#define TBM_QUERYHILITE 0x01E4

// Frame tracking flags (WM_TRACKFRAME mp1).
#define TF_LEFT 0x0001
#define TF_TOP 0x0002
#define TF_RIGHT 0x0004
#define TF_BOTTOM 0x0008
// All four edges at once: 1 | 2 | 4 | 8. A move is recognised by (fs & TF_MOVE) == TF_MOVE; a
// nonzero result alone also occurs when a single edge is being sized.
#define TF_MOVE 0x000F

// ---------------------------------------------------------------------------
// Anchor block and queue.
HAB APIENTRY WinInitialize(ULONG flOptions);
BOOL APIENTRY WinTerminate(HAB hab);
// Comes after WinInitialize, whose anchor block it takes, and before the thread creates windows.
// Taking down goes the other way: the windows, then WinDestroyMsgQueue, then WinTerminate.
HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq);
HAB APIENTRY WinQueryAnchorBlock(HWND hwnd);
ERRORID APIENTRY WinGetLastError(HAB hab);

// Classes and windows.
BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
BOOL APIENTRY WinQueryClassInfo(HAB hab, PCSZ pszClassName, PCLASSINFO pClassInfo);
LONG APIENTRY WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch);
// The new window's procedure runs with WM_CREATE before this call returns, so it cannot rely on
// the caller having stored the handle yet.
HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                              LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                              PVOID pPresParams);
// Returns the frame; the client's handle goes to *phwndClient. Sizing, showing and destroying are
// done to the frame, drawing and most program messages concern the client.
HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                                 PCSZ pszTitle, ULONG flClientStyle, HMODULE hmod, ULONG idResources,
                                 PHWND phwndClient);
BOOL APIENTRY WinDestroyWindow(HWND hwnd);
BOOL APIENTRY WinIsWindow(HAB hab, HWND hwnd);
BOOL APIENTRY WinIsChild(HWND hwnd, HWND hwndParent);
HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd);
HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id);
BOOL APIENTRY WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner);
HWND APIENTRY WinQueryDesktopWindow(HAB hab, HDC hdc);
HWND APIENTRY WinQueryObjectWindow(HWND hwndDesktop);
BOOL APIENTRY WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid);

USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
// Changes only the bits set in flMask: the new value is (old & ~flMask) | (flData & flMask). With
// old 0x00030000, flData 0 and flMask 0x00020000 the style loses WS_TABSTOP and stays 0x00010000,
// WS_GROUP.
BOOL APIENTRY WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask);

// Window procedures and messages.
PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
// For messages a window's own class does not handle. A procedure installed with WinSubclassWindow
// must instead pass them to the procedure that call returned, or the behaviour of the original
// class is lost.
MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Returns after the window procedure has dealt with the message, so mp1 and mp2 may point to the
// caller's local variables.
MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Returns once the message is queued. Anything mp1 or mp2 points to must still exist when the
// message is dispatched later, which rules out the caller's locals.
BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
// Waits until a message is there; WinPeekMsg returns at once. Zero for both filter limits lets
// every message number through.
BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast,
                         ULONG fl);
MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg);
BOOL APIENTRY WinInSendMsg(HAB hab);
ULONG APIENTRY WinQueryMsgTime(HAB hab);
BOOL APIENTRY WinQueryMsgPos(HAB hab, PPOINTL pptl);

// Timers.
ULONG APIENTRY WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL APIENTRY WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);
// A millisecond count that wraps after about 49.7 days. Subtract two readings as ULONG rather than
// comparing them: 0x00000010 - 0xFFFFFFF0 = 0x20, 32 ms, although the later reading is the smaller
// number.
ULONG APIENTRY WinGetCurrentTime(HAB hab);

// Position, size, visibility, z-order.
BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow);
BOOL APIENTRY WinIsWindowVisible(HWND hwnd);
// Asks whether some part of the window can actually be seen, while WinIsWindowVisible goes by the
// WS_VISIBLE style of the window and its parents. A window wholly covered by others is visible but
// not showing.
BOOL APIENTRY WinIsWindowShowing(HWND hwnd);
BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL APIENTRY WinIsWindowEnabled(HWND hwnd);
BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prcl);
// Converts the points in place. A RECTL is two points one after the other, so it can be mapped
// with a cast and a cwpt of 2.
BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
HWND APIENTRY WinWindowFromPoint(HWND hwndParent, PPOINTL pptl, BOOL fChildren);
BOOL APIENTRY WinQueryTaskSizePos(HAB hab, ULONG flags, PSWP pswp);
// Host extension: the desktop may span several monitors. The rectangle, in
// desktop coordinates, of the one that shows most of hwnd's top-level window
// when that is shown, else of the one under the pointer (hwnd HWND_DESKTOP or
// NULLHANDLE asks for that one): where a window centred for hwnd belongs.
BOOL APIENTRY HostQueryScreenRect(HWND hwnd, PRECTL prcl);
// Host extension: a top-level window that is to stay above ordinary windows
// (a monitor that keeps itself on top). The window system keeps it there,
// so it no longer needs to raise itself; FALSE makes it ordinary again.
BOOL APIENTRY HostSetWindowKeepOnTop(HWND hwnd, BOOL fOnTop);

// Activation and focus.
BOOL APIENTRY WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryActiveWindow(HWND hwndDesktop);
BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
BOOL APIENTRY WinFocusChange(HWND hwndDesktop, HWND hwndSetFocus, ULONG flFocusChange);
HWND APIENTRY WinQueryFocus(HWND hwndDesktop);
// A hwnd of NULLHANDLE releases the capture. Each path that ends a drag has to do so, or mouse
// messages keep going to the capturing window.
BOOL APIENTRY WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryCapture(HWND hwndDesktop);

// Window text.
LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
// Does not count the terminating zero, so the buffer for WinQueryWindowText needs one byte more
// than this returns.
LONG APIENTRY WinQueryWindowTextLength(HWND hwnd);
BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText);

// Presentation parameters.
BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG idAttrType, ULONG cbAttrValue, PVOID pAttrValue);
ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG idAttrType1, ULONG idAttrType2, PULONG pidAttrTypeFound,
                                 ULONG cbAttrValueLen, PVOID pAttrValue, ULONG fs);
BOOL APIENTRY WinRemovePresParam(HWND hwnd, ULONG idAttrType);

// Painting.
BOOL APIENTRY WinInvalidateRect(HWND hwnd, PCRECTL prcl, BOOL fIncludeChildren);
BOOL APIENTRY WinInvalidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeChildren);
BOOL APIENTRY WinValidateRect(HWND hwnd, PCRECTL prcl, BOOL fIncludeChildren);
BOOL APIENTRY WinQueryUpdateRect(HWND hwnd, PRECTL prcl);
BOOL APIENTRY WinUpdateWindow(HWND hwnd);
HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
// Ends what WinBeginPaint began, and a WM_PAINT handler needs the pair even if it draws nothing:
// WinBeginPaint is what clears the update region, and a region left in place brings WM_PAINT
// again.
BOOL APIENTRY WinEndPaint(HPS hps);
HPS APIENTRY WinGetPS(HWND hwnd);
// Only for a presentation space from WinGetPS; one from WinBeginPaint goes to WinEndPaint.
BOOL APIENTRY WinReleasePS(HPS hps);
LONG APIENTRY WinScrollWindow(HWND hwnd, LONG dx, LONG dy, PCRECTL prclScroll, PCRECTL prclClip, HRGN hrgnUpdate,
                              PRECTL prclUpdate, ULONG rgfsw);

// Rectangles.
BOOL APIENTRY WinSetRect(HAB hab, PRECTL prcl, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop);
BOOL APIENTRY WinSetRectEmpty(HAB hab, PRECTL prcl);
BOOL APIENTRY WinIsRectEmpty(HAB hab, PCRECTL prcl);
BOOL APIENTRY WinCopyRect(HAB hab, PRECTL prclDst, PCRECTL prclSrc);
BOOL APIENTRY WinOffsetRect(HAB hab, PRECTL prcl, LONG cx, LONG cy);
// Moves each side outward, cx to the left and right and cy to the bottom and top. Inflating (10,
// 10, 20, 20) by 2, 1 gives (8, 9, 22, 21); negative values shrink it.
BOOL APIENTRY WinInflateRect(HAB hab, PRECTL prcl, LONG cx, LONG cy);
BOOL APIENTRY WinIntersectRect(HAB hab, PRECTL prclDst, PCRECTL prclSrc1, PCRECTL prclSrc2);
BOOL APIENTRY WinUnionRect(HAB hab, PRECTL prclDst, PCRECTL prclSrc1, PCRECTL prclSrc2);
// The left and bottom edges belong to the rectangle, the right and top edges do not. In (10, 10,
// 20, 20) the point (10, 10) is inside and (20, 20) is outside, so rectangles that touch share no
// point.
BOOL APIENTRY WinPtInRect(HAB hab, PCRECTL prcl, PPOINTL pptl);

// Frames.
BOOL APIENTRY WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient);

// Pointer and system values.
BOOL APIENTRY WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
BOOL APIENTRY WinSetPointerPos(HWND hwndDesktop, LONG x, LONG y);
BOOL APIENTRY WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER APIENTRY WinQueryPointer(HWND hwndDesktop);
HPOINTER APIENTRY WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fLoad);
LONG APIENTRY WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
BOOL APIENTRY WinAlarm(HWND hwndDesktop, ULONG rgfType);

// Hooks.
BOOL APIENTRY WinSetHook(HAB hab, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE hmod);
BOOL APIENTRY WinReleaseHook(HAB hab, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE hmod);

// Clipboard.
BOOL APIENTRY WinOpenClipbrd(HAB hab);
BOOL APIENTRY WinEmptyClipbrd(HAB hab);
// Belongs between WinOpenClipbrd and WinCloseClipbrd, after WinEmptyClipbrd has removed the old
// contents. Several calls with different formats offer the same data in several forms.
BOOL APIENTRY WinSetClipbrdData(HAB hab, ULONG_PTR ulData, ULONG fmt, ULONG rgfFmtInfo);
// The result belongs to the clipboard. Copy what is needed before WinCloseClipbrd, because
// afterwards another program may replace it.
ULONG_PTR APIENTRY WinQueryClipbrdData(HAB hab, ULONG fmt);
BOOL APIENTRY WinQueryClipbrdFmtInfo(HAB hab, ULONG fmt, PULONG prgfFmtInfo);
BOOL APIENTRY WinCloseClipbrd(HAB hab);

// Switch list.
HSWITCH APIENTRY WinAddSwitchEntry(PSWCNTRL pswctl);
// Returns an error code, 0 for success, unlike the BOOL calls around it; WinChangeSwitchEntry and
// WinQuerySwitchEntry do the same.
ULONG APIENTRY WinRemoveSwitchEntry(HSWITCH hsw);
ULONG APIENTRY WinChangeSwitchEntry(HSWITCH hsw, PSWCNTRL pswctl);
HSWITCH APIENTRY WinQuerySwitchHandle(HWND hwnd, PID pid);
ULONG APIENTRY WinQuerySwitchEntry(HSWITCH hsw, PSWCNTRL pswctl);

OS2HOST_END_C

#ifdef __cplusplus
// The help hook given as itself: PFN is a generic function pointer, and a
// cast to it from the hook's real type draws a warning from C++ compilers.
inline BOOL WinSetHook(HAB hab, HMQ hmq, LONG iHook, PFNHELPHOOK pfnHook, HMODULE hmod) {
  // The cast makes the argument a PFN, so overload resolution picks the C function declared above
  // and the helper does not call itself. Going through void (*)() first is what keeps the compiler
  // from warning about the two unlike function types.
  return WinSetHook(hab, hmq, iHook, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(pfnHook)), hmod);
}
inline BOOL WinReleaseHook(HAB hab, HMQ hmq, LONG iHook, PFNHELPHOOK pfnHook, HMODULE hmod) {
  // Uses the same casts as WinSetHook, so the address handed over is the one the hook was set
  // with. Release it with the same queue, hook number and module too, since those together
  // identify the hook.
  return WinReleaseHook(hab, hmq, iHook, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(pfnHook)), hmod);
}
#endif

#endif  // OS2HOST_PMWINBASE_H
