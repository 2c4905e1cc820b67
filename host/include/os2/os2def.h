// Basic types of the OS/2 programming interface as this host provides them.
//
// Written for this host from what the program needs. Integer widths follow the
// 32-bit platform the program was designed for (ULONG is 32 bits, SHORT 16),
// while pointers, MPARAM and MRESULT are native 64-bit pointers so that a
// message can carry a pointer. Handles are 32-bit numbers that the host checks
// on every call: a stale or made-up handle is an error, never a crash.
#ifndef OS2HOST_OS2DEF_H
#define OS2HOST_OS2DEF_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define OS2HOST_EXTERN_C extern "C"
#define OS2HOST_BEGIN_C extern "C" {
#define OS2HOST_END_C }
#else
#define OS2HOST_EXTERN_C
#define OS2HOST_BEGIN_C
#define OS2HOST_END_C
#endif

// Calling conventions collapse to the platform's C convention.
#define APIENTRY
#define EXPENTRY
#define APIENTRY16
#define PASCAL
#define CALLBACK

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULLHANDLE
#define NULLHANDLE 0u
#endif

typedef void VOID;
typedef void* PVOID;
typedef const void* CPVOID;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint8_t BYTE;
typedef uint32_t BOOL;
typedef uint32_t APIRET;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;

typedef CHAR* PCHAR;
typedef CHAR* PSZ;
typedef const CHAR* PCSZ;
typedef CHAR* PCH;
typedef UCHAR* PUCHAR;
typedef SHORT* PSHORT;
typedef USHORT* PUSHORT;
typedef LONG* PLONG;
typedef ULONG* PULONG;
typedef LONGLONG* PLONGLONG;
typedef ULONGLONG* PULONGLONG;
typedef BYTE* PBYTE;
typedef BOOL* PBOOL;

typedef uint32_t LHANDLE;
typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HPS;
typedef LHANDLE HDC;
typedef LHANDLE HMODULE;
typedef LHANDLE HINI;
typedef LHANDLE HEV;
typedef LHANDLE HMTX;
typedef LHANDLE HPOINTER;
typedef LHANDLE HBITMAP;
typedef LHANDLE HSWITCH;
typedef LHANDLE HACCEL;
typedef LHANDLE HFILE;
typedef LHANDLE HDIR;
typedef LHANDLE HPROGRAM;
typedef LHANDLE HRGN;
typedef LHANDLE HLIB;
typedef LHANDLE HSEM;
typedef ULONG PID;
typedef ULONG TID;
typedef HWND* PHWND;
typedef HMODULE* PHMODULE;
typedef HFILE* PHFILE;
typedef HDIR* PHDIR;
typedef HEV* PHEV;
typedef PID* PPID;

typedef void* MPARAM;
typedef void* MRESULT;
typedef MPARAM* PMPARAM;

typedef MRESULT(EXPENTRY* PFNWP)(HWND, ULONG, MPARAM, MPARAM);
typedef PFNWP PFNDLGPROC;
// A generic entry point. void (*)(void) converts to and from any function
// pointer type without a warning, which is how hooks and exports travel.
typedef void(EXPENTRY* PFN)(void);

typedef LONG COLOR;
typedef LONG FIXED;

// Geometry. PM coordinates have their origin at the lower left, y grows up.
typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL, *PPOINTL;

typedef struct _POINTS {
  SHORT x;
  SHORT y;
} POINTS, *PPOINTS;

typedef struct _RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;  // exclusive
  LONG yTop;    // exclusive
} RECTL, *PRECTL;

typedef struct _SIZEL {
  LONG cx;
  LONG cy;
} SIZEL, *PSIZEL;

typedef const RECTL* PCRECTL;

// Packing of message parameters. MPARAM is pointer-sized; the 16-bit halves
// are the low 32 bits as on the original platform.
#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(ULONG)(h))
#define MPFROMCHAR(c) ((MPARAM)(uintptr_t)(USHORT)(c))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) \
  ((MPARAM)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define MPFROMSH2CH(s, c1, c2) \
  ((MPARAM)(uintptr_t)((ULONG)(USHORT)(s) | ((ULONG)(UCHAR)(c1) << 16) | ((ULONG)(UCHAR)(c2) << 24)))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))

#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(ULONG)(uintptr_t)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)((uintptr_t)(mp)))
#define CHAR2FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 24))
#define SHORT1FROMMP(mp) ((USHORT)((uintptr_t)(mp)))
#define SHORT2FROMMP(mp) ((USHORT)((uintptr_t)(mp) >> 16))
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))

#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) \
  ((MRESULT)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMR(mr) ((PVOID)(mr))
#define SHORT1FROMMR(mr) ((USHORT)((uintptr_t)(mr)))
#define SHORT2FROMMR(mr) ((USHORT)((uintptr_t)(mr) >> 16))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))

#define MAKEULONG(l, h) ((ULONG)(((USHORT)(l)) | ((ULONG)((USHORT)(h))) << 16))
#define MAKELONG(l, h) ((LONG)MAKEULONG(l, h))
#define MAKEUSHORT(l, h) (((USHORT)(l)) | ((USHORT)(h)) << 8)
#define MAKESHORT(l, h) ((SHORT)MAKEUSHORT(l, h))
#define LOUCHAR(w) ((UCHAR)(w))
#define HIUCHAR(w) ((UCHAR)(((USHORT)(w) >> 8) & 0xff))
#define LOUSHORT(l) ((USHORT)((ULONG)(l)))
#define HIUSHORT(l) ((USHORT)(((ULONG)(l) >> 16) & 0xffff))

// A resource id given as a pointer-like value (MAKELONG(id, 0xFFFF)).
#define MAKEP(sel, off) ((PVOID)(uintptr_t)MAKEULONG(off, sel))

#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256

#endif  // OS2HOST_OS2DEF_H
