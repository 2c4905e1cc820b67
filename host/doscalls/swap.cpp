/*
 * Reports the machine's total and used swap in bytes. MachineSwap reads /proc/swaps through a
 * KeptFile that lives as long as the process and hands the text to ParseProcSwaps, which adds up
 * the rows. A failed read or a text the parser rejects leads to sysinfo(2) instead; if that fails
 * too, the result is a default SwapFigures.
 */
#include "host/doscalls/swap.h"

#include <sys/sysinfo.h>

#include <charconv>
#include <string>
#include <vector>

#include "host/doscalls/kept_file.h"

namespace os2host {

namespace {

std::optional<uint64_t> Number(std::string_view s) {
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end check refuses trailing characters such as "12k"; an empty field or a value beyond 64
  // bits is already an error from from_chars.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

SwapFigures FromSysinfo() {
  struct sysinfo si;
  if (::sysinfo(&si) != 0) return {};
  uint64_t unit = si.mem_unit ? si.mem_unit : 1;
  SwapFigures f;
  f.total = static_cast<uint64_t>(si.totalswap) * unit;
  uint64_t free = static_cast<uint64_t>(si.freeswap) * unit;
  // A free count above the total would wrap the unsigned subtraction, so it counts as nothing
  // used.
  f.used = free <= f.total ? f.total - free : 0;
  return f;
}

}  // namespace

std::optional<SwapFigures> ParseProcSwaps(std::string_view text) {
  SwapFigures sum;
  bool heading = false;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    std::vector<std::string_view> f;
    for (size_t i = 0; i < line.size();) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
      if (i > start) f.push_back(line.substr(start, i - start));
    }
    if (f.empty()) continue;
    if (!heading) {
      if (f[0] != "Filename") return std::nullopt;
      heading = true;
      continue;
    }
    // The kernel escapes blanks in the file name, so the last four fields
    // are always type, size, used and priority.
    if (f.size() < 5) return std::nullopt;
    // Counted from the end: in a row of five fields these are f[2] and f[3].
    auto size = Number(f[f.size() - 3]), used = Number(f[f.size() - 2]);
    if (!size || !used) return std::nullopt;
    // KiB to bytes: 2048 adds 2097152.
    sum.total += *size << 10;
    sum.used += *used << 10;
  }
  if (!heading) return std::nullopt;
  return sum;
}

SwapFigures MachineSwap() {
  static KeptFile swaps("/proc/swaps");
  std::string text;
  if (swaps.Read(&text))
    if (auto f = ParseProcSwaps(text)) return *f;
  return FromSysinfo();
}

}  // namespace os2host
