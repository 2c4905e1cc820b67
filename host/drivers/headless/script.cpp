/*
 * Turns script text into a list of checked commands. ParseScript cuts the text into lines,
 * SplitWords cuts a line into words, and the first word selects a row of kRules whose check judges
 * the rest. The checks only validate: numbers, dates and keystrokes they parse are dropped, and a
 * ScriptCommand keeps its arguments as words, so whoever uses a value converts it again. A failure
 * travels back as false with a reason, to which ParseScript adds the line number. Quote goes the
 * other way, from text to a word that SplitWords can read.
 */
#include "host/drivers/headless/script.h"

#include <functional>

#include "host/drivers/headless/keys.h"

namespace os2host::headless {

namespace {

// A carriage return is a blank because ParseScript cuts at '\n' only; the '\r' of a CR LF line
// would otherwise stick to the last word.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts a leap day last and
  // leaves the other day numbers unaffected.
  y -= m <= 2;
  // An era is 400 years, or 146097 days. Subtracting 399 makes the division round down below zero:
  // 0000-01-01 gives y = -1, era -1 and yoe 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March. The formula yields the month starts without a table: April gives (153 * 1
  // + 2) / 5 = 31, May (153 * 2 + 2) / 5 = 61.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 days lie between 0000-03-01 and 1970-01-01. For 2000-01-01 era is 4 and doe 146037, so
  // the result is 584388 + 146037 - 719468 = 10957.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Reads exactly n digits from pos and leaves *value alone on failure. There is no overflow test,
// so n must stay small; the date parser asks for 4 at most.
bool Digits(std::string_view s, size_t pos, size_t n, unsigned* value) {
  if (pos + n > s.size()) return false;
  unsigned v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + static_cast<unsigned>(s[i] - '0');
  }
  *value = v;
  return true;
}

// Checks of the arguments of one command; a reason when they do not fit.
using Check = std::function<bool(const std::vector<Word>&, std::string*)>;

// Both limits are inclusive. SIZE_MAX as hi means no upper limit.
bool Count(const std::vector<Word>& a, size_t lo, size_t hi, std::string* why) {
  if (a.size() >= lo && a.size() <= hi) return true;
  if (lo == hi)
    *why = "expects " + std::to_string(lo) + (lo == 1 ? " argument" : " arguments");
  else if (a.size() < lo)
    *why = "expects at least " + std::to_string(lo) + (lo == 1 ? " argument" : " arguments");
  else
    *why = "expects at most " + std::to_string(hi) + " arguments";
  return false;
}

// Judges the form of the word only; whether such a window exists is not looked up here.
bool Window(const Word& w, std::string* why) {
  if (!w.quoted && !w.text.empty()) return true;
  *why = "a window path is not a quoted text";
  return false;
}

// Numbers are checked against the range of what they stand for here, so
// that a running script never meets one it cannot use.
bool Unsigned(const Word& w, const char* what, std::string* why, uint64_t hi = UINT64_MAX) {
  uint64_t v;
  // ParseUnsigned also refuses what does not fit 64 bits, so a 23-digit number is reported as "not
  // a number" and not as above the limit.
  if (w.quoted || !ParseUnsigned(w.text, &v)) {
    *why = std::string(what) + " is not a number: " + w.text;
    return false;
  }
  if (v <= hi) return true;
  *why = std::string(what) + " is at most " + std::to_string(hi) + ", not " + w.text;
  return false;
}

// A point in a window: far beyond any screen either way is a mistake.
constexpr int64_t kMaxPoint = 1000000;

bool Signed(const Word& w, const char* what, std::string* why) {
  int64_t v;
  if (w.quoted || !ParseSigned(w.text, &v)) {
    *why = std::string(what) + " is not a number: " + w.text;
    return false;
  }
  if (v >= -kMaxPoint && v <= kMaxPoint) return true;
  *why = std::string(what) + " is from " + std::to_string(-kMaxPoint) + " to " + std::to_string(kMaxPoint) +
         ", not " + w.text;
  return false;
}

// The longest wait: a year of the virtual clock, which no sum of waits in a
// script of any sensible length can carry past the clock's range.
constexpr uint64_t kMaxWaitMs = 365ull * 24 * 3600 * 1000;

bool WindowAndId(const std::vector<Word>& a, std::string* why) {
  if (!Count(a, 2, 2, why) || !Window(a[0], why) || !Unsigned(a[1], "the id", why)) return false;
  uint64_t id = 0;
  // Unsigned has already accepted this text, so the second parse cannot fail; it only fetches the
  // value.
  ParseUnsigned(a[1].text, &id);
  if (id <= 0xFFFF) return true;
  *why = "an id is at most 65535, not " + a[1].text;
  return false;
}

// One command of the language. A check gets the words after the command name and gives its reason
// without that name, which ParseScript puts in front.
struct CommandRule {
  const char* name;
  Check check;
};

// Names are compared exactly, case included. A command without a row here is refused as unknown.
const CommandRule kRules[] = {
    {"clock",
     [](const std::vector<Word>& a, std::string* why) {
       int64_t ms;
       if (!Count(a, 2, 2, why)) return false;
       if (ParseDateTime(a[0].text, a[1].text, &ms)) return true;
       *why = "not a date and time YYYY-MM-DD HH:MM:SS: " + a[0].text + " " + a[1].text;
       return false;
     }},
    {"wait",
     [](const std::vector<Word>& a, std::string* why) {
       return Count(a, 1, 1, why) && Unsigned(a[0], "the time", why, kMaxWaitMs);
     }},
    {"command", WindowAndId},
    {"syscommand", WindowAndId},
    {"menu", WindowAndId},
    {"key",
     [](const std::vector<Word>& a, std::string* why) {
       if (!Count(a, 2, SIZE_MAX, why) || !Window(a[0], why)) return false;
       std::vector<KeyStroke> keys;
       // Count has made sure of two words or more, so begin() + 1 is valid and skips the window
       // path. The keystrokes are dropped; parsing them here finds a bad key name before the
       // script runs.
       return ParseKeys(std::vector<Word>(a.begin() + 1, a.end()), &keys, why);
     }},
    {"click",
     [](const std::vector<Word>& a, std::string* why) {
       if (!Count(a, 3, 5, why) || !Window(a[0], why) || !Signed(a[1], "x", why) ||
           !Signed(a[2], "y", why))
         return false;
       // The optional words may come in either order: "button2 double" and "double button2" both
       // pass.
       for (size_t i = 3; i < a.size(); ++i) {
         const std::string& t = a[i].text;
         if (a[i].quoted || (t != "button1" && t != "button2" && t != "button3" && t != "double")) {
           *why = "expects button1, button2, button3 or double, not " + t;
           return false;
         }
       }
       return true;
     }},
    {"wheel",
     [](const std::vector<Word>& a, std::string* why) {
       if (!Count(a, 4, 5, why) || !Window(a[0], why) || !Signed(a[1], "x", why) || !Signed(a[2], "y", why))
         return false;
       const std::string& t = a[3].text;
       if (a[3].quoted || (t != "up" && t != "down" && t != "left" && t != "right")) {
         *why = "expects up, down, left or right, not " + t;
         return false;
       }
       if (a.size() < 5) return true;
       uint64_t n = 0;
       if (!Unsigned(a[4], "the count", why)) return false;
       ParseUnsigned(a[4].text, &n);
       // Unsigned knows no lower limit and zero must be refused too, so both ends are tested here
       // and share one message.
       if (n < 1 || n > 100) {
         *why = "the count must be 1 to 100, not " + a[4].text;
         return false;
       }
       return true;
     }},
    {"drag",
     [](const std::vector<Word>& a, std::string* why) {
       return Count(a, 5, 5, why) && Window(a[0], why) && Signed(a[1], "x1", why) &&
              Signed(a[2], "y1", why) && Signed(a[3], "x2", why) && Signed(a[4], "y2", why);
     }},
    {"answer",
     [](const std::vector<Word>& a, std::string* why) { return Count(a, 1, 1, why); }},
    {"set",
     [](const std::vector<Word>& a, std::string* why) {
       return Count(a, 2, 2, why) && Window(a[0], why);
     }},
    {"check",
     [](const std::vector<Word>& a, std::string* why) {
       if (!Count(a, 2, 2, why) || !Window(a[0], why)) return false;
       if (!a[1].quoted && (a[1].text == "on" || a[1].text == "off")) return true;
       *why = "expects on or off, not " + a[1].text;
       return false;
     }},
    {"select",
     [](const std::vector<Word>& a, std::string* why) {
       // The highest row is 2147483647, the largest signed 32-bit number.
       return Count(a, 2, 2, why) && Window(a[0], why) && Unsigned(a[1], "the row", why, INT32_MAX);
     }},
    {"press",
     [](const std::vector<Word>& a, std::string* why) {
       return Count(a, 1, 1, why) && Window(a[0], why);
     }},
    {"host",
     [](const std::vector<Word>& a, std::string* why) {
       // The first word decides which form applies, so its absence has to be caught before a[0] is
       // read.
       if (a.empty()) {
         *why = "expects swap, free or file";
         return false;
       }
       const std::string& what = a[0].text;
       if (what == "swap")
         return Count(a, 2, 3, why) && Unsigned(a[1], "the size", why) &&
                (a.size() < 3 || Unsigned(a[2], "the total", why));
       if (what == "free") {
         if (!Count(a, 3, 3, why)) return false;
         const std::string& d = a[1].text;
         // Takes "c" or "c:" in either case. The size is tested first because a quoted word may be
         // empty and then has no first letter.
         const bool letter = (d.size() == 1 || (d.size() == 2 && d[1] == ':')) &&
                             ((d[0] >= 'A' && d[0] <= 'Z') || (d[0] >= 'a' && d[0] <= 'z'));
         if (!letter) {
           *why = "not a drive letter: " + d;
           return false;
         }
         return Unsigned(a[2], "the free space", why);
       }
       if (what == "file") return Count(a, 3, 3, why) && Unsigned(a[2], "the size", why);
       *why = "expects swap, free or file, not " + what;
       return false;
     }},
    {"print",
     [](const std::vector<Word>& a, std::string* why) {
       // The subject is looked at before the count, so "print text" says that 2 arguments are
       // expected, while "print log" lists the possible forms.
       if (!a.empty() && (a[0].text == "text" || a[0].text == "state")) return Count(a, 2, 2, why) && Window(a[1], why);
       if (!a.empty() && a[0].text == "clipboard") return Count(a, 1, 1, why);
       *why = "expects text WIN, state WIN or clipboard";
       return false;
     }},
    {"shot",
     [](const std::vector<Word>& a, std::string* why) {
       return Count(a, 2, 2, why) && Window(a[0], why);
     }},
    {"run",
     [](const std::vector<Word>& a, std::string* why) {
       if (!Count(a, 1, 1, why)) return false;
       // Quotes are required even for a single word: run ls is refused, run "ls" passes.
       if (a[0].quoted && !a[0].text.empty()) return true;
       *why = "expects the shell command as one quoted text";
       return false;
     }},
    {"quit",
     [](const std::vector<Word>& a, std::string* why) { return Count(a, 0, 0, why); }},
};

}  // namespace

// On false, words may still hold those read before the fault, so the list counts only when the
// result is true.
bool SplitWords(std::string_view line, std::vector<Word>* words, std::string* reason) {
  words->clear();
  size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    // Tested only where a word starts, so a#b stays one word, and a # inside quotes is text.
    if (line[i] == '#') break;
    Word w;
    if (line[i] == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          w.text += c;
          continue;
        }
        // A backslash as the last character has nothing to escape. Leaving the loop with closed
        // still false reports it as an open quote.
        if (i >= line.size()) break;
        const char e = line[i++];
        if (e == '"' || e == '\\')
          w.text += e;
        else if (e == 'n')
          w.text += '\n';
        else {
          *reason = std::string("unknown escape \\") + e;
          return false;
        }
      }
      if (!closed) {
        *reason = "a quoted text is not closed";
        return false;
      }
      // After the closing quote only a blank or the end of the line may follow, so "a"b is an
      // error and not two words.
      if (i < line.size() && !IsBlank(line[i])) {
        *reason = "a quoted text runs into the next word";
        return false;
      }
    } else {
      // A bare word knows no escapes: a backslash is kept as it stands.
      while (i < line.size() && !IsBlank(line[i])) {
        if (line[i] == '"') {
          *reason = "a quote inside a word";
          return false;
        }
        w.text += line[i++];
      }
    }
    // An empty quoted word is pushed as well, so set 1 "" has its two arguments.
    words->push_back(std::move(w));
  }
  return true;
}

// On false, commands still holds the good lines before the bad one; use it only when the result is
// true.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>* commands, ScriptError* error) {
  commands->clear();
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // Without a final line break end is text.size(), so start passes the end and the loop stops
    // after this line.
    start = end + 1;
    ++number;

    std::vector<Word> words;
    std::string reason;
    if (!SplitWords(line, &words, &reason)) {
      *error = {number, reason};
      return false;
    }
    if (words.empty()) continue;
    ScriptCommand cmd;
    cmd.line = number;
    cmd.name = words[0].text;
    cmd.args.assign(words.begin() + 1, words.end());
    const CommandRule* rule = nullptr;
    // A quoted first word is never looked up, which leaves rule null and makes "wait" in quotes an
    // unknown command.
    if (!words[0].quoted)
      for (const CommandRule& r : kRules)
        if (cmd.name == r.name) rule = &r;
    if (!rule) {
      *error = {number, "unknown command " + cmd.name};
      return false;
    }
    if (!rule->check(cmd.args, &reason)) {
      *error = {number, cmd.name + ": " + reason};
      return false;
    }
    commands->push_back(std::move(cmd));
  }
  return true;
}

bool ParseDateTime(std::string_view date, std::string_view time, int64_t* ms) {
  unsigned y, mo, d, h, mi, s;
  // The length is tested first, so the fixed positions after it lie inside the text. Fields have
  // fixed widths: 2023-1-01 is refused.
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !Digits(date, 0, 4, &y) ||
      !Digits(date, 5, 2, &mo) || !Digits(date, 8, 2, &d))
    return false;
  if (time.size() != 8 || time[2] != ':' || time[5] != ':' || !Digits(time, 0, 2, &h) ||
      !Digits(time, 3, 2, &mi) || !Digits(time, 6, 2, &s))
    return false;
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The month must be in range before it indexes kDays.
  if (mo < 1 || mo > 12 || d < 1) return false;
  if (d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0)) return false;
  if (h > 23 || mi > 59 || s > 59) return false;
  // Days are negative before 1970 and the time of day is added to them: 1969-12-31 23:59:59 gives
  // -1 day, then -1 minute, then -60000 + 59000 = -1000.
  const int64_t days = DaysFromCivil(y, mo, d);
  *ms = ((days * 24 + h) * 60 + mi) * 60000 + static_cast<int64_t>(s) * 1000;
  return true;
}

bool ParseUnsigned(std::string_view text, uint64_t* value) {
  // UINT64_MAX has 20 digits. Leading zeros count towards the length.
  if (text.empty() || text.size() > 20) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, since unsigned overflow would wrap unnoticed. With v =
    // 1844674407370955161 a next digit 5 still fits and gives UINT64_MAX; a 6 is refused.
    if (v > (UINT64_MAX - digit) / 10) return false;
    v = v * 10 + digit;
  }
  *value = v;
  return true;
}

bool ParseSigned(std::string_view text, int64_t* value) {
  const bool negative = !text.empty() && text[0] == '-';
  uint64_t v;
  if (!ParseUnsigned(negative ? text.substr(1) : text, &v)) return false;
  // Keeps the range symmetric, so the negation below cannot overflow; -9223372036854775808 is
  // therefore refused. A lone "-" has already failed as an empty number.
  if (v > static_cast<uint64_t>(INT64_MAX)) return false;
  *value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return true;
}

std::string Quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\n";
      // Takes the LF of a CR LF pair along, so that the pair gives one \n and not two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace os2host::headless
