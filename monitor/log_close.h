// The log window's ending and help requests, which belong to the program
// rather than to the log window's display.
#ifndef TARNVIK_MONITOR_LOG_CLOSE_H
#define TARNVIK_MONITOR_LOG_CLOSE_H

#include "os2/os2.h"

namespace tarnvik {

// The log client's procedure for the messages its display leaves alone.
MRESULT EXPENTRY LogCloseProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_LOG_CLOSE_H
