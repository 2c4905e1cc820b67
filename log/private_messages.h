// The private window messages of the program and its extension library,
// shared by both so that a number is defined once. Plain defines on purpose:
// the extension includes this next to nothing but the basic types.
//
// The numbers start at the first user message, 4096. No window sends or
// handles 4097 or anything above 4100.
#ifndef TARNVIK_LOG_PRIVATE_MESSAGES_H
#define TARNVIK_LOG_PRIVATE_MESSAGES_H

#include "os2/os2def.h"

// The first user message number of the window manager (its WM_USER).
#define TARNVIK_WM_USER_BASE 4096

// Posted by the monitor window to itself when it gains the focus; it then
// deactivates itself so that the log window keeps the activation.
// mp1 0, mp2 0, no result.
#define WM_MONITORDEACTIVATE (TARNVIK_WM_USER_BASE + 0)

// Sent (never posted) to the log window's client: mp1 points to a
// zero-terminated line, mp2 is 0. The line is copied before the send
// returns; an empty line is a separator. Result 0.
#define WM_LOGAPPEND (TARNVIK_WM_USER_BASE + 2)

// Sent by the log window to its client: re-lay out the window, or update both
// scroll ranges, for the stored client size. mp1 0, mp2 0, result 0.
#define WM_LOGRESIZE (TARNVIK_WM_USER_BASE + 3)

// Posted to the log window's client: run an analysis command, whose id
// (1003, 1004, 1005, 1007, 1008 or 1009) is in the low 16 bits of mp1.
// mp2 0, result 0.
#define WM_LOGCOMMAND (TARNVIK_WM_USER_BASE + 4)

#endif  // TARNVIK_LOG_PRIVATE_MESSAGES_H
