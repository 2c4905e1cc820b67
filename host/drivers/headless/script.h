// The automation language of the headless driver: reading a script.
//
// A script is one command a line. Words are separated by blanks; a word in
// double quotes may hold blanks and the escapes \" \\ and \n; a # that starts
// a word begins a comment that runs to the end of the line. The whole file is
// read and checked before the first command runs, so a mistyped line stops
// the run before it has touched anything. See docs/automation.md.
#ifndef OS2HOST_DRIVERS_HEADLESS_SCRIPT_H
#define OS2HOST_DRIVERS_HEADLESS_SCRIPT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace os2host::headless {

struct Word {
  std::string text;
  bool quoted = false;
};

struct ScriptCommand {
  int line = 0;               // 1-based line number in the file
  std::string name;           // the command word
  std::vector<Word> args;     // the words after it
};

struct ScriptError {
  int line = 0;
  std::string reason;
};

// Splits one line into words. False with a reason when a quote is not closed
// or an escape is unknown. An empty or comment-only line gives no words.
bool SplitWords(std::string_view line, std::vector<Word>* words, std::string* reason);

// Reads a whole script. Checks every line: known command, number and form of
// its arguments. Stops at the first bad line.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>* commands, ScriptError* error);

// "YYYY-MM-DD" "HH:MM:SS" to milliseconds since 1970-01-01 00:00:00 of a
// clock that knows no time zones. False when the date or time is not valid.
bool ParseDateTime(std::string_view date, std::string_view time, int64_t* ms);

// A decimal number without sign.
bool ParseUnsigned(std::string_view text, uint64_t* value);
// A decimal number with an optional minus sign.
bool ParseSigned(std::string_view text, int64_t* value);

// A text as a quoted word, as scripts write it and transcripts print it.
// Line breaks (LF, CR LF or a lone CR) are written \n.
std::string Quote(std::string_view text);

}  // namespace os2host::headless

#endif  // OS2HOST_DRIVERS_HEADLESS_SCRIPT_H
