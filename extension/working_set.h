// Working-set collections: the parameters dialog, the start with its
// headings, one line per sample and the final results.
#ifndef TARNVIK_EXTENSION_WORKING_SET_H
#define TARNVIK_EXTENSION_WORKING_SET_H

#include "extension/brenlock_state.h"

namespace tarnvik {

// Dialog template 400 of the program and its controls.
inline constexpr ULONG kWsDialogId = 400;
inline constexpr ULONG kWsIntervalField = 401;
inline constexpr ULONG kWsLengthField = 402;
inline constexpr ULONG kWsProcessField = 403;
inline constexpr ULONG kWsStartCheck = 408;

// The largest pid a Linux kernel can give (pid_max at most 2^22).
inline constexpr ULONG kLargestPid = 4194304;

// The dialog's reading of a field: its leading decimal integer after
// blanks, with an optional sign; no digits give 0. Saturates far outside
// every range it is checked against.
long long LeadingInteger(const char* text);

ULONG AskWorkingSetParameters(BrenlockState& st, HWND owner, PLONG interval, PLONG length, PULONG pid,
                              PULONG startImmediately);
ULONG BeginWorkingSet(BrenlockState& st, HWND window, ULONG pid, ULONG unit);
ULONG SystemSample(BrenlockState& st, HWND window);
ULONG ProcessSample(BrenlockState& st, HWND window);
ULONG FinishWorkingSet(BrenlockState& st, HWND window, ULONG unit, ULONG separator);

MRESULT EXPENTRY WorkingSetDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace tarnvik

#endif  // TARNVIK_EXTENSION_WORKING_SET_H
