/*
 * Turns the text of meminfo, swaps, stat and the smaps figures into plain structs, without doing
 * any I/O. Lines and fields are cut as views that shrink the remaining text, and names are looked
 * up in tables that map them to struct members. Amounts given in kB are stored as bytes. Unknown
 * or malformed lines are skipped in the line-based formats, whereas a malformed stat line rejects
 * the whole record. The structs own copies of their strings, so the caller may reuse its buffer
 * afterwards.
 */
#include "engine/procparse.h"

#include <array>
#include <limits>

namespace miravel0 {

namespace {

// Text without a final newline yields its remainder as the last line and then becomes empty, which
// is what ends the callers' loops.
std::string_view NextLine(std::string_view& text) {
  size_t nl = text.find('\n');
  std::string_view line = text.substr(0, nl);
  text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
  return line;
}

std::string_view SkipBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// Returns an empty field once the text runs out; callers use that to detect a short line.
std::string_view NextField(std::string_view& s) {
  s = SkipBlanks(s);
  size_t end = 0;
  while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
  std::string_view field = s.substr(0, end);
  s.remove_prefix(end);
  return field;
}

// "N kB" (or a bare N) in bytes; saturates rather than wrapping.
std::optional<uint64_t> KibBytes(std::string_view value) {
  auto n = ParseDecimal(SkipBlanks(value));
  if (!n) return std::nullopt;
  // The limit is 2^54 - 1; anything larger would overflow when multiplied by 1024.
  if (*n > std::numeric_limits<uint64_t>::max() / 1024) return std::numeric_limits<uint64_t>::max();
  return *n * 1024;
}

struct MemInfoField {
  std::string_view name;
  uint64_t MemInfo::*member;
};

// The position in this table is also the bit number in MemInfo::present. MemTotal and MemFree must
// stay first, because HasMemTotalAndFree tests bits 0 and 1.
constexpr std::array<MemInfoField, 14> kMemInfoFields{{
    {"MemTotal", &MemInfo::memTotal},
    {"MemFree", &MemInfo::memFree},
    {"MemAvailable", &MemInfo::memAvailable},
    {"Inactive", &MemInfo::inactive},
    {"Dirty", &MemInfo::dirty},
    {"Writeback", &MemInfo::writeback},
    {"WritebackTmp", &MemInfo::writebackTmp},
    {"Unevictable", &MemInfo::unevictable},
    {"Mlocked", &MemInfo::mlocked},
    {"Shmem", &MemInfo::shmem},
    {"AnonPages", &MemInfo::anonPages},
    {"Mapped", &MemInfo::mapped},
    {"SwapTotal", &MemInfo::swapTotal},
    {"SwapFree", &MemInfo::swapFree},
}};

struct FigureField {
  std::string_view name;
  uint64_t MemFigures::*member;
};

// Names must match in full, so "Pss_Dirty" does not land in pss. Unlike the table above, the order
// here carries no meaning.
constexpr std::array<FigureField, 11> kFigureFields{{
    {"Rss", &MemFigures::rss},
    {"Pss", &MemFigures::pss},
    {"Referenced", &MemFigures::referenced},
    {"Swap", &MemFigures::swap},
    {"Size", &MemFigures::size},
    {"Shared_Clean", &MemFigures::sharedClean},
    {"Shared_Dirty", &MemFigures::sharedDirty},
    {"Private_Clean", &MemFigures::privateClean},
    {"Private_Dirty", &MemFigures::privateDirty},
    {"AnonHugePages", &MemFigures::anonHuge},
    {"Locked", &MemFigures::locked},
}};

// Octal escapes of /proc/swaps names ("\040" for a blank).
std::string UnescapeOctal(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Three characters must follow the backslash. For "\040" v goes 0, 4, 32, which is a blank. A
    // value over one byte, such as "\777" (511), or a non-octal digit leaves the text as it
    // stands.
    if (s[i] == '\\' && i + 3 < s.size()) {
      int v = 0;
      bool octal = true;
      for (size_t k = 1; k <= 3; ++k) {
        if (s[i + k] < '0' || s[i + k] > '7') {
          octal = false;
          break;
        }
        v = v * 8 + (s[i + k] - '0');
      }
      if (octal && v < 256) {
        out += static_cast<char>(v);
        i += 3;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

}  // namespace

// Reads leading digits and ignores what follows, so "12 kB" gives 12. No digit at the start,
// including a minus sign, or a value beyond 64 bits gives nullopt.
std::optional<uint64_t> ParseDecimal(std::string_view s) {
  uint64_t v = 0;
  size_t i = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    uint64_t d = static_cast<uint64_t>(s[i] - '0');
    // Tested before multiplying, so v never wraps: after 1844674407370955161 a final 5 is accepted
    // as the 64-bit maximum, and a 6 is refused.
    if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  if (i == 0) return std::nullopt;
  return v;
}

MemInfo ParseMeminfo(std::string_view text) {
  MemInfo m;
  while (!text.empty()) {
    std::string_view line = NextLine(text);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view name = line.substr(0, colon);
    for (size_t i = 0; i < kMemInfoFields.size(); ++i) {
      if (kMemInfoFields[i].name != name) continue;
      if (auto bytes = KibBytes(line.substr(colon + 1))) {
        m.*kMemInfoFields[i].member = *bytes;
        // Set only for a value that parsed, which tells a reported zero from a missing line.
        m.present |= 1u << i;
      }
      break;
    }
  }
  return m;
}

bool HasMemTotalAndFree(const MemInfo& m) { return (m.present & 3u) == 3u; }

std::vector<SwapArea> ParseSwaps(std::string_view text) {
  std::vector<SwapArea> areas;
  bool header = true;
  while (!text.empty()) {
    std::string_view line = NextLine(text);
    if (header) {
      header = false;
      // Only the first line can be the header; if it does not start with "Filename" it is parsed
      // as a swap area.
      if (line.substr(0, 8) == "Filename") continue;
    }
    // The name is escaped, so it holds no blank or tab; " (deleted)" follows
    // it with a blank of its own.
    std::string_view rest = line;
    std::string_view name = NextField(rest);
    if (name.empty()) continue;
    SwapArea a;
    // A look ahead on a copy: rest moves on only if the marker is there, otherwise the type field
    // would be lost.
    std::string_view probe = SkipBlanks(rest);
    if (probe.substr(0, 9) == "(deleted)") {
      a.deleted = true;
      rest = probe.substr(9);
    }
    std::string_view type = NextField(rest);
    auto size = KibBytes(NextField(rest));
    auto used = KibBytes(NextField(rest));
    std::string_view prio = NextField(rest);
    if (type.empty() || !size || !used) continue;
    a.name = UnescapeOctal(name);
    a.type = std::string(type);
    a.sizeBytes = *size;
    a.usedBytes = *used;
    // ParseDecimal takes no sign, so "-2" is read as 2 and negated. An unreadable priority keeps
    // the struct's default and does not discard the area.
    bool negative = !prio.empty() && prio.front() == '-';
    if (auto p = ParseDecimal(negative ? prio.substr(1) : prio))
      a.priority = negative ? -static_cast<int64_t>(*p) : static_cast<int64_t>(*p);
    areas.push_back(std::move(a));
  }
  return areas;
}

std::optional<ProcStat> ParseStat(std::string_view text) {
  ProcStat s;
  auto pid = ParseDecimal(text);
  size_t open = text.find('(');
  // A process name may itself contain blanks and parentheses, so it runs from the first "(" to the
  // last ")": "7 (a) b) S" gives the name "a) b".
  size_t close = text.rfind(')');
  if (!pid || *pid > std::numeric_limits<uint32_t>::max() || open == std::string_view::npos ||
      close == std::string_view::npos || close < open)
    return std::nullopt;
  s.pid = static_cast<uint32_t>(*pid);
  s.name = std::string(text.substr(open + 1, close - open - 1));
  // Fields after the name, numbered as proc(5) numbers them: 3 is the state.
  std::string_view rest = text.substr(close + 1);
  // Indexed by field number, leaving entries 0 to 3 unused.
  std::optional<uint64_t> fields[23];
  std::string_view state = NextField(rest);
  if (state.size() != 1) return std::nullopt;
  s.state = state[0];
  for (int n = 4; n <= 22; ++n) {
    std::string_view f = NextField(rest);
    if (f.empty()) return std::nullopt;
    // Some fields are signed (priority, nice); only unsigned ones are used.
    fields[n] = ParseDecimal(f);
  }
  // Parent pid, flags, thread count and start time are all required; the other fields may fail to
  // parse, as a negative number does.
  if (!fields[4] || !fields[9] || !fields[20] || !fields[22]) return std::nullopt;
  s.parentPid = static_cast<uint32_t>(*fields[4]);
  s.flags = *fields[9];
  s.threads = static_cast<uint32_t>(*fields[20]);
  s.startTime = *fields[22];
  return s;
}

// Returns true only when a known figure was stored. The value is assigned, not added, so a
// repeated name overwrites the earlier one.
bool ApplyFigureLine(std::string_view line, MemFigures& f) {
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view name = line.substr(0, colon);
  for (const FigureField& field : kFigureFields) {
    if (field.name != name) continue;
    auto bytes = KibBytes(line.substr(colon + 1));
    if (!bytes) return false;
    f.*field.member = *bytes;
    // Separates figures that are all zero from text that held none; RamUse reports the latter as
    // having no memory.
    f.any = true;
    return true;
  }
  return false;
}

MemFigures ParseRollup(std::string_view text) {
  MemFigures f;
  while (!text.empty()) ApplyFigureLine(NextLine(text), f);
  return f;
}

}  // namespace miravel0
