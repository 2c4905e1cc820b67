// What the settings dialogs need of the monitor window, which they cannot
// reach themselves (the monitor is built on top of them): where to post a
// refresh, its relayout flag, and whether help can be shown. The monitor
// fills it in before it runs one of them.
#ifndef TARNVIK_SETTINGS_DIALOG_LINKS_H
#define TARNVIK_SETTINGS_DIALOG_LINKS_H

#include "os2/os2.h"

namespace tarnvik {

struct DialogLinks {
  HWND MonitorWindow = NULLHANDLE;
  bool* RelayoutPending = nullptr;
  bool HelpAvailable = false;
  void (*ShowHelpUnavailable)(HWND owner) = nullptr;
};

// The one instance of the process. A test may assign a fresh one.
DialogLinks& Links();

// Timer 9 of the monitor window, posted: it refreshes at once.
void PostRefresh(const DialogLinks& l);

// WM_HELP of a dialog: the help-unavailable message while there is no
// help, else the default processing, which shows the panel of the control
// with the focus or the dialog's own.
MRESULT DialogHelpRequest(const DialogLinks& l, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace tarnvik

#endif  // TARNVIK_SETTINGS_DIALOG_LINKS_H
