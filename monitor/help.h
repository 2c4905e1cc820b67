// The program's shared help and end messages, and the help hook that gives
// a message box's Help button its own panel.
#ifndef TARNVIK_MONITOR_HELP_H
#define TARNVIK_MONITOR_HELP_H

#include "os2/os2.h"

namespace tarnvik {

// The message for a help request when there is no help file.
void ShowHelpUnavailable(HWND owner);

// The Help items that are system commands (Help index, General help, Keys
// help) without a help file: shows the message and returns true. Other
// commands, or any with a help file, return false untouched.
bool AnswerHelpCommandWithoutHelp(HWND owner, USHORT command);

// "Using help" of either window: the help manager's own page on using the
// help window; nothing without a help instance.
void ShowUsingHelp();

// Asks whether to end the program; true for yes. /X skips the question
// unless a working-set collection is running.
bool ConfirmEnd(HWND owner);

// The HK_HELP hook: shows PendingHelpId once, if one is set.
BOOL EXPENTRY HelpHook(HAB hab, SHORT mode, USHORT topic, USHORT subtopic, PRECTL position);

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_HELP_H
