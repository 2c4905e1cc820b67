// The texts the program shows and the help panels of its messages, each
// defined once.
#ifndef TARNVIK_RESOURCES_PROGRAM_TEXTS_H
#define TARNVIK_RESOURCES_PROGRAM_TEXTS_H

namespace tarnvik {

// Also the title of the profile path and working-set dialogs. monitor_resources_test.cpp compares
// against the literal text, so a new version number has to be entered there too.
inline constexpr const char kProgramTitle[] = "Tarnvik v2.20";
inline constexpr const char kSwitchTitle[] = "Tarnvik";
inline constexpr const char kMonitorFontFace[] = "System Monospaced";
// Point size, a dot and the face name, the form Presentation Manager uses for fonts. The face
// repeats kMonitorFontFace.
inline constexpr const char kTitleBarFont[] = "10.System Monospaced";
inline constexpr const char kHelpLibrary[] = "TARNVIK2.HLP";
inline constexpr const char kSingleInstanceSem[] = "\\SEM32\\TARNVIK.SEM";

inline constexpr const char kNoConfigSys[] = "Could not open CONFIG.SYS";
inline constexpr const char kNoSwapPath[] =
    "No SWAPPATH statement found in CONFIG.SYS.\nUse /P: parameter or put the directory for\n"
    "SWAPPER.DAT in DPATH list.\n";
inline constexpr const char kAlreadyRunning[] =
    "TARNVIK2 is already running. Only one copy may be active at a time.\n\nPress Ok to exit.";
inline constexpr const char kHelpUnavailable[] =
    "Sorry, could not find TARNVIK2.HLP in any directory of the HELP environment variable.";
inline constexpr const char kConfirmEnd[] = "Are you sure you want to terminate TARNVIK2 ?";
inline constexpr const char kLoggingStopped[] = "Logging stopped.";

inline constexpr const char kProfileAppName[] = "Tarnvik";
inline constexpr const char kIniPathKey[] = "IniPath";
inline constexpr const char kProfileKey[] = "Profile";
// kProfilePathTooLong spells this name out and counts its length, so the two change together.
inline constexpr const char kProfileFileName[] = "TARNVIK2.INI";
// Starts with a colon because it reads on from text placed before it.
inline constexpr const char kCannotOpenProfile[] =
    ": Unable to open this profile\nParameters will be reset to default\nvalues and won't be saved when exiting.";
inline constexpr const char kOtherVersion[] =
    "Parameters were saved by a different version of TARNVIK2. They will be reset to default value.";
// The 149 characters include \TARNVIK2.INI, which takes 13, so the directory itself may have up to
// 136.
inline constexpr const char kProfilePathTooLong[] =
    "This directory is too long: the profile path, with \\TARNVIK2.INI,\n"
    "may have at most 149 characters.\nPlease enter a shorter directory.";

// Help panels of the message boxes with a Help button.
inline constexpr unsigned short kHelpAlreadyRunning = 10001;
// help_library_test.cpp lists these panel constants by name; a new one must be added there to be
// checked against TARNVIK2.HLP.
inline constexpr unsigned short kHelpExtensionInactive = 10002;
inline constexpr unsigned short kHelpConfirmEnd = 10003;
inline constexpr unsigned short kHelpConfirmClear = 10004;

}  // namespace tarnvik

#endif  // TARNVIK_RESOURCES_PROGRAM_TEXTS_H
