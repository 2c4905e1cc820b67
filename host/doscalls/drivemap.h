// The drive map: a text file in the prefix, one drive a line,
//   LETTER: KIND [DIRECTORY] [key=value ...]      # comment
// Parsing is pure (text in, entries and complaints out) so tests feed it
// literal snippets; the host view reads the file and prints the complaints.
#ifndef OS2HOST_DOSCALLS_DRIVEMAP_H
#define OS2HOST_DOSCALLS_DRIVEMAP_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/doscalls/hostview.h"

namespace os2host {

struct DriveMapEntry {
  char letter = 0;  // 'A'..'Z'
  DriveKind kind = DriveKind::kNotReady;
  std::string dir;                 // absolute host directory, or empty
  std::optional<uint64_t> free;    // free=BYTES
  std::optional<uint64_t> total;   // total=BYTES
  std::optional<uint64_t> used;    // used=BYTES (swap only)
  uint32_t delay_ms = 0;           // delay=MS
  // mount=SOURCE: the file system the line was made for (the source column
  // of mountinfo, "/dev/sdb1" or "nas:/export"); the drive is ready only
  // while it is mounted at the directory.
  std::optional<std::string> mount;
  int line = 0;
};

struct DriveMap {
  std::array<std::optional<DriveMapEntry>, 26> drives;
  const DriveMapEntry* Find(char letter) const;
  std::optional<char> SwapLetter() const;  // the first swap drive
};

struct DriveMapError {
  int line = 0;
  std::string message;
};

// Relative directories are taken from `base` (the prefix); "~/" is the home.
DriveMap ParseDriveMap(std::string_view text, const std::string& base,
                       std::vector<DriveMapError>* errors);

std::optional<DriveKind> ParseDriveKind(std::string_view word);
// One line of a map, with the directory quoted when it needs to be.
std::string FormatDriveMapLine(char letter, DriveKind kind, const std::string& dir);
// " mount=SOURCE", with blanks and backslashes written as \ooo as the kernel
// writes them, so the value stays one word.
std::string FormatMountKey(const std::string& source);
// "12K", "3G", "100": binary multiples.
std::optional<uint64_t> ParseByteCount(std::string_view text);

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_DRIVEMAP_H
