// Choosing the log font.
#ifndef TARNVIK_LOG_LOGFONT_H
#define TARNVIK_LOG_LOGFONT_H

#include "os2/os2.h"

namespace tarnvik {

// Runs the standard font dialog, limited to fixed-width bitmap fonts and
// started from *attrs, and copies the choice into *attrs when the user
// presses OK. `dialog` is filled in here and read by the caller afterwards
// (its lReturn); the presentation space is not used. Returns what the
// dialog returned, 0 when it could not run.
HWND ChooseLogFont(HPS hps, PFONTDLG dialog, PFATTRS attrs, HWND owner);

}  // namespace tarnvik

#endif  // TARNVIK_LOG_LOGFONT_H
