#include "monitor/command_line.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace tarnvik {
namespace {

constexpr const char kSwapperName[] = "SWAPPER.DAT";
constexpr const char kProfileName[] = "TARNVIK2.INI";

// The value of an option is the text from its fourth character on; a shorter
// argument has an empty value.
const char* OptionValue(const char* arg) { return std::strlen(arg) > 3 ? arg + 3 : ""; }

bool EndsWithBackslash(const char* s) {
  size_t n = std::strlen(s);
  return n > 0 && s[n - 1] == '\\';
}

// A signed decimal number as the original C runtime read it: leading blanks,
// an optional sign, digits; anything else ends it, and no digits give 0.
long ReadNumber(const char* s) {
  errno = 0;
  long v = std::strtol(s, nullptr, 10);
  if (errno == ERANGE) v = (v < 0) ? LONG_MIN : LONG_MAX;
  return v;
}

}  // namespace

CommandLineResult ParseCommandLine(int argc, const char* const* argv, CommandLineOptions* o,
                                   const char** message) {
  *message = nullptr;
  for (int i = argc - 1; i >= 1; --i) {
    const char* arg = argv[i];
    if (arg[0] == '?' || (arg[0] != '\0' && arg[1] == '?')) {
      o->HelpOption = true;
      break;  // arguments to its left are not looked at
    }
    if (arg[0] != '/' && arg[0] != '-') return CommandLineResult::Failed;
    switch (arg[1] & ~0x20) {
      case 'P': {
        const char* dir = OptionValue(arg);
        size_t need = std::strlen(dir) + (EndsWithBackslash(dir) ? 0 : 1) + std::strlen(kSwapperName);
        if (need >= kSwapPathSize) {
          *message = kSwapPathTooLong;
          return CommandLineResult::TooLong;
        }
        std::strcpy(o->SwapFilePath, dir);
        if (!EndsWithBackslash(dir)) std::strcat(o->SwapFilePath, "\\");
        std::strcat(o->SwapFilePath, kSwapperName);
        break;
      }
      case 'T': {
        long n = ReadNumber(OptionValue(arg));
        if (n < 1) n = 1;
        if (n > 65) n = 65;
        o->RefreshInterval = static_cast<uint32_t>(n) * 1000;
        break;
      }
      case 'I': {
        // The profile path is the directory, a backslash and TARNVIK2.INI,
        // and it has to fit the 150-byte profile path.
        const char* dir = OptionValue(arg);
        size_t need = std::strlen(dir) + (EndsWithBackslash(dir) ? 0 : 1) + std::strlen(kProfileName);
        if (need >= kProfilePathSize) {
          *message = kProfileDirTooLong;
          return CommandLineResult::TooLong;
        }
        o->ProfileDirOption = true;
        std::strcpy(o->ProfileDir, dir);
        break;
      }
      case 'R': o->ResetOption = true; break;
      case 'M': o->LogMinimized = true; break;
      case 'N': o->ExtensionOff = true; break;
      case 'X': o->NoConfirmOption = true; break;
      case 'H': o->HelpOption = true; break;
      default: return CommandLineResult::Failed;
    }
  }
  return CommandLineResult::Ok;
}

}  // namespace tarnvik
