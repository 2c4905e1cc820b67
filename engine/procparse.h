// Pure parsers of the kernel's text files. They take the text and give
// figures, so tests feed them literal snippets and nothing here opens a file.
// Every size the kernel prints as "kB" means KiB; the figures here are bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace miravel0 {

// The meminfo fields the engine hands on, in bytes; a field the kernel did
// not print stays 0 and its bit in `present` stays clear.
struct MemInfo {
  uint64_t memTotal = 0, memFree = 0, memAvailable = 0;
  uint64_t inactive = 0, dirty = 0, writeback = 0, writebackTmp = 0;
  uint64_t unevictable = 0, mlocked = 0, shmem = 0, anonPages = 0, mapped = 0;
  uint64_t swapTotal = 0, swapFree = 0;
  uint32_t present = 0;  // 1 << index of the field in kMemInfoFields
};
MemInfo ParseMeminfo(std::string_view text);
bool HasMemTotalAndFree(const MemInfo& m);

struct SwapArea {
  std::string name;       // unescaped; " (deleted)" removed
  bool deleted = false;
  std::string type;
  uint64_t sizeBytes = 0;
  uint64_t usedBytes = 0;
  int64_t priority = 0;
};
// Lines that do not read are skipped; the header is no area.
std::vector<SwapArea> ParseSwaps(std::string_view text);

struct ProcStat {
  uint32_t pid = 0;
  std::string name;       // raw bytes between the first '(' and the last ')'
  char state = '?';
  uint32_t parentPid = 0;
  uint64_t flags = 0;     // field 9
  uint32_t threads = 0;   // field 20
  uint64_t startTime = 0; // field 22, clock ticks after boot
};
std::optional<ProcStat> ParseStat(std::string_view text);
constexpr uint64_t kPfKthread = 0x00200000;  // PF_KTHREAD in stat's flags

// "Name:  N kB" lines, as smaps_rollup and each smaps mapping carry them.
struct MemFigures {
  uint64_t rss = 0, pss = 0, referenced = 0, swap = 0, size = 0;
  uint64_t sharedClean = 0, sharedDirty = 0, privateClean = 0, privateDirty = 0;
  uint64_t anonHuge = 0, locked = 0;
  bool any = false;  // at least one figure read
  uint64_t privateBytes() const { return privateClean + privateDirty; }
  uint64_t sharedBytes() const { return sharedClean + sharedDirty; }
};
// Applies one "Name: N kB" line to f; false when the line is no such line.
bool ApplyFigureLine(std::string_view line, MemFigures& f);
// The whole text of smaps_rollup (its header line is skipped).
MemFigures ParseRollup(std::string_view text);

// Unsigned decimal at the start of s; nullopt without digits or on overflow.
std::optional<uint64_t> ParseDecimal(std::string_view s);

}  // namespace miravel0
