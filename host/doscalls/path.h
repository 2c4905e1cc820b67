// OS/2 path names: parsing and resolution to host paths.
#ifndef OS2HOST_DOSCALLS_PATH_H
#define OS2HOST_DOSCALLS_PATH_H

#include <string>
#include <string_view>
#include <vector>

#include "os2def.h"

struct stat;

namespace os2host {

struct Os2Path {
  char drive = 'C';                 // upper case
  std::vector<std::string> parts;   // no ".", no ".."; never above the root
};

// `\` and `/` separate; "." is dropped and ".." stops at the root. A path
// without a drive is on C:. Wildcards are allowed only in the last part
// when `allow_wildcards` (directory searches).
APIRET ParseOs2Path(std::string_view text, Os2Path* out, bool allow_wildcards = false);

// ResolveOs2Path that also hands back the stat of what it found (when it
// exists), so a caller need not ask the file system twice.
APIRET ResolveOs2PathStat(std::string_view os2path, std::string* host_path, bool must_exist,
                          struct stat* st);

// The same for a path already parsed.
APIRET ResolveParsedPath(const Os2Path& p, std::string* host_path, bool must_exist, struct stat* st);

bool HasWildcards(std::string_view name);
// OS/2 pattern matching, case-insensitive: * and ?, "*.*" is everything,
// and "NAME.*" also matches "NAME".
bool MatchOs2Pattern(std::string_view pattern, std::string_view name);
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_PATH_H
