// The command line of tarnvik2 and the start-up options it sets.
#ifndef TARNVIK_MONITOR_COMMAND_LINE_H
#define TARNVIK_MONITOR_COMMAND_LINE_H

#include <cstddef>
#include <cstdint>

namespace tarnvik {

inline constexpr size_t kSwapPathSize = 267;     // SwapFilePath, terminator included
inline constexpr size_t kProfilePathSize = 150;  // ProfilePath, terminator included

// What the options ask for; the start-up applies them.
struct CommandLineOptions {
  char SwapFilePath[kSwapPathSize] = {};  // /P: directory + "SWAPPER.DAT", or empty
  bool HelpOption = false;                 // /H, ?
  bool ResetOption = false;                // /R
  bool NoConfirmOption = false;            // /X
  bool ProfileDirOption = false;           // /I:
  char ProfileDir[kProfilePathSize] = {};  // the /I: directory text
  bool ExtensionOff = false;               // /N
  uint32_t RefreshInterval = 0;            // /T: in ms; 0 when not given
  bool LogMinimized = false;               // /M
};

enum class CommandLineResult {
  Ok,
  Failed,   // a bad argument: the program ends without a word
  TooLong,  // a value does not fit its buffer: the program says so and ends
};

// Examines argv[1..argc-1] from the last to the first. On TooLong, *message
// points at the text to show.
CommandLineResult ParseCommandLine(int argc, const char* const* argv, CommandLineOptions* options,
                                   const char** message);

// Texts shown when a value is refused.
inline constexpr const char* kSwapPathTooLong =
    "The directory given with /P: is too long.\nThe program will end.";
inline constexpr const char* kProfileDirTooLong =
    "The directory given with /I: is too long.\nThe program will end.";

}  // namespace tarnvik

#endif  // TARNVIK_MONITOR_COMMAND_LINE_H
