// The log window's Save and Copy, and the store's side of Clear: what they
// do to the log and the files and clipboard it goes to. The menu states,
// the questions that involve the rest of the program and the command table
// are the program's (monitor/log_commands.cpp).
#ifndef TARNVIK_LOG_LOGCOMMANDS_H
#define TARNVIK_LOG_LOGCOMMANDS_H

#include <cstddef>
#include <ctime>

#include "log/logwindow.h"

namespace tarnvik {

// Asks for a file with the standard dialog and writes the title, the
// date line, an empty line, the extremes line and every line of the log,
// each ending in CR LF. Asks before replacing a file and refuses read-only
// ones; a failed write or close is reported and keeps the old file. Does
// nothing on an empty log.
void SaveLog(LogWindow& w);

// Puts the extremes line, an empty line and every line of the log on the
// clipboard, each ending in CR LF. When the memory or the clipboard cannot
// be had the clipboard stays as it was and an error beep says so. Does
// nothing on an empty log.
void CopyLog(LogWindow& w, HAB hab);

// Forgets every line and the extremes bar's text, returns the store's
// memory, and lays out and repaints the view of the empty log.
void ClearLogLines(LogWindow& w);

// The date line of a saved log: "Sat Jan  1 00:00:05 2000", 24 characters
// with English names whatever the locale. `out` holds 25 bytes.
size_t FormatSaveDate(char* out, const std::tm& t);

}  // namespace tarnvik

#endif  // TARNVIK_LOG_LOGCOMMANDS_H
