// What the log window's source files share: the pieces of its procedure.
#ifndef TARNVIK_LOG_LOGWINDOW_PARTS_H
#define TARNVIK_LOG_LOGWINDOW_PARTS_H

#include "log/logwindow.h"

namespace tarnvik {

// Size handling for a client cx by cy: the extremes bar and the client are
// laid out when a layout is pending and the size is not zero, otherwise
// both scroll bars are brought up to date.
void SizeLogWindow(LogWindow& w, LONG cx, LONG cy);
void UpdateLogScrollBars(LogWindow& w);

void PaintLogClient(LogWindow& w);
void PaintExtremaBar(LogWindow& w, HWND bar);
// WM_QUERYWINDOWPARAMS: the text of the client is every line of the log.
MRESULT QueryLogText(LogWindow& w, HWND hwnd, MPARAM mp1, MPARAM mp2);

MRESULT ScrollLogVertically(LogWindow& w, MPARAM mp2);
MRESULT ScrollLogHorizontally(LogWindow& w, MPARAM mp2);
// WM_CHAR: scrolling keys go to the scroll bars. False for other keys.
bool ScrollLogByKey(LogWindow& w, MPARAM mp1, MPARAM mp2, MRESULT* result);
void JumpLog(LogWindow& w, bool toEnd);

// Row height, left margin and baseline from the LogFont's metrics.
void TakeLogFontMetrics(LogWindow& w);
// Creates LogFont as local id 1 in hps, selects it and reads its metrics
// into LogFontMetrics.
void LoadLogFontMetrics(LogWindow& w, HPS hps);
void RunLogFontCommand(LogWindow& w);

}  // namespace tarnvik

#endif  // TARNVIK_LOG_LOGWINDOW_PARTS_H
