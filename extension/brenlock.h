// BRENLOCK: the extension's exported interface, shared by the library and
// the program that binds it by name.
//
// The program loads the module "BRENLOCK" and asks for each entry by name;
// shared libraries export names only, so the ordinals of the module
// definition have no use here and are not kept.
//
// Widths follow the engine's: a process id is a whole 32-bit value and the
// swap size 64-bit, so neither is cut on its way to the library.
#ifndef TARNVIK_EXTENSION_BRENLOCK_H
#define TARNVIK_EXTENSION_BRENLOCK_H

#include "os2/os2.h"

#ifdef __cplusplus
extern "C" {
#endif

// The size of the text buffer MvInit gets: in the caller's title, out a
// message or nothing. The library never writes past it.
#define BRENLOCK_INIT_BUFFER 150

typedef ULONG(APIENTRY* PFN_MvInit)(PSZ text);
typedef ULONG(APIENTRY* PFN_MvAnalyse)(HWND window, ULONG unit, ULONGLONG swapSize, ULONG separator);
typedef ULONG(APIENTRY* PFN_MvMemory)(HWND window, ULONG unit, ULONG separator);
typedef ULONG(APIENTRY* PFN_MvProcesses)(HWND window, ULONG unit, ULONG separator);
typedef ULONG(APIENTRY* PFN_MvWSParam)(HWND owner, PLONG interval, PLONG length, PULONG pid,
                                       PULONG startImmediately);
typedef ULONG(APIENTRY* PFN_MvBegin)(HWND window, ULONG pid, ULONG unit);
typedef ULONG(APIENTRY* PFN_MvSystemTick)(HWND window);
typedef ULONG(APIENTRY* PFN_MvProcessTick)(HWND window);
typedef ULONG(APIENTRY* PFN_MvFinish)(HWND window, ULONG unit, ULONG separator);
typedef ULONG(APIENTRY* PFN_MvCheck)(ULONG pid);
typedef VOID(APIENTRY* PFN_MvResetTitle)(VOID);

ULONG APIENTRY MvInit(PSZ text);
ULONG APIENTRY MvAnalyse(HWND window, ULONG unit, ULONGLONG swapSize, ULONG separator);
ULONG APIENTRY MvMemory(HWND window, ULONG unit, ULONG separator);
ULONG APIENTRY MvProcesses(HWND window, ULONG unit, ULONG separator);
ULONG APIENTRY MvWSParam(HWND owner, PLONG interval, PLONG length, PULONG pid, PULONG startImmediately);
ULONG APIENTRY MvBegin(HWND window, ULONG pid, ULONG unit);
ULONG APIENTRY MvSystemTick(HWND window);
ULONG APIENTRY MvProcessTick(HWND window);
ULONG APIENTRY MvFinish(HWND window, ULONG unit, ULONG separator);
ULONG APIENTRY MvCheck(ULONG pid);
VOID APIENTRY MvResetTitle(VOID);

#ifdef __cplusplus
}
#endif

#endif  // TARNVIK_EXTENSION_BRENLOCK_H
