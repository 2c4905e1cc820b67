/*
 * Answers --help and --version, and writes the manual page in roff. Both outputs draw on the same
 * option table, intro and ending texts, so a changed row shows up in both. The texts are stored as
 * plain characters: the help prints them as they stand, while the manual page escapes them on the
 * way out.
 */
#include "monitor/terminal_options.h"

#include <cstring>

namespace tarnvik {

const OptionRow kOptionRows[] = {
    {"/P:DIR", "SWAPPER.DAT is in DIR"},
    {"/T:N", "refresh every N seconds (1 to 65), over the stored interval"},
    {"/I:DIR", "the profile TARNVIK2.INI is in DIR (empty: \\OS2\\ of the boot drive)"},
    {"/R", "ask again for the profile's directory and start from the default settings"},
    {"/M", "start the log window minimized"},
    {"/N", "do not load the extension BRENLOCK"},
    {"/X", "end without asking"},
    {"/H, ?", "show the help at start, with the drive list off"},
};
const int kOptionRowCount = sizeof kOptionRows / sizeof kOptionRows[0];

namespace {

constexpr const char kVersion[] = "2.20";

constexpr const char kOptionsIntro[] =
    "Options begin with / or -, their letters in any case; a value follows the\n"
    "option letter and one more character, normally ':'. Quote backslashes for\n"
    "the shell: tarnvik2 '/P:C:\\SWAP'.\n";

constexpr const char kEnding[] =
    "End it with Close in the monitor's pop-up menu (button 2 on its title), by\n"
    "closing the monitor window from the window system, or with Ctrl+C or kill:\n"
    "each way keeps the settings.\n";

}  // namespace

// argv[1] is read only once argc is known to be 2, so a second argument, as in "--help /M", makes
// this return false with nothing printed.
bool HandleTerminalOption(int argc, const char* const* argv, std::FILE* out) {
  if (argc != 2) return false;
  if (std::strcmp(argv[1], "--version") == 0) {
    std::fprintf(out, "tarnvik2 %s\n", kVersion);
    return true;
  }
  if (std::strcmp(argv[1], "--help") != 0) return false;
  std::fprintf(out,
               "Usage: tarnvik2 [OPTION]...\n"
               "Watches the swap file and the free space of the drives.\n\n%s\n",
               kOptionsIntro);
  for (int i = 0; i < kOptionRowCount; ++i)
    std::fprintf(out, "  %-8s %s\n", kOptionRows[i].option, kOptionRows[i].meaning);
  std::fprintf(out, "\n%s", kEnding);
  return true;
}

void WriteManualPage(std::FILE* out) {
  // roff takes a leading dot or quote as a request, and a backslash as an
  // escape: the texts carry both.
  auto text = [out](const char* s) {
    // Works one character at a time and never rescans its output, so "C:\SWAP" goes out as
    // "C:\eSWAP".
    for (; *s; ++s) {
      if (*s == '\\')
        std::fputs("\\e", out);
      else if (*s == '-')
        std::fputs("\\-", out);
      else
        std::fputc(*s, out);
    }
  };
  std::fprintf(out, ".TH TARNVIK2 1 \"\" \"tarnvik2 %s\" \"User Commands\"\n", kVersion);
  std::fputs(".SH NAME\ntarnvik2 \\- watch the swap file and the free space of the drives\n", out);
  std::fputs(".SH SYNOPSIS\n.B tarnvik2\n[\\fIOPTION\\fR]...\n.SH DESCRIPTION\n", out);
  text(kOptionsIntro);
  std::fputs(".SH OPTIONS\n", out);
  for (int i = 0; i < kOptionRowCount; ++i) {
    // The line after .TP is the tag and what follows is its indented body, so the newline between
    // option and meaning is what separates them.
    std::fputs(".TP\n.B ", out);
    text(kOptionRows[i].option);
    std::fputs("\n", out);
    text(kOptionRows[i].meaning);
    std::fputs("\n", out);
  }
  // These two have no table row. They are written already escaped and must bypass text, which
  // would turn each backslash into \e.
  std::fputs(".TP\n.B \\-\\-help\nprint this table and end\n.TP\n.B \\-\\-version\nprint the version and end\n", out);
  std::fputs(".SH ENDING\n", out);
  text(kEnding);
}

}  // namespace tarnvik
