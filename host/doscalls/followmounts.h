// The part of the drive map that the host keeps: letters for file systems
// mounted after the map was made.
//
// Everything above the marker line is the user's and is never rewritten.
// Below it the host adds a line for each file system that is mounted and
// has no drive yet, and points a line of its own at the new directory when
// its device comes back somewhere else; lines are never taken away, so a
// device keeps its letter across unmount and mount. A map without the marker
// (one the user wrote, or one from before the marker existed) is left as it is.
#ifndef OS2HOST_DOSCALLS_FOLLOWMOUNTS_H
#define OS2HOST_DOSCALLS_FOLLOWMOUNTS_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/doscalls/drivemap.h"
#include "host/doscalls/mounts.h"

namespace os2host {

extern const char kHostSectionMarker[];

// Whether the file system a line was made for (its mount= key) is mounted at
// its directory now; a line without the key is always there.
bool FileSystemThere(const DriveMapEntry& e, const std::vector<MountEntry>& mounts);

// The map text with its host part brought up to date with the mounts, or
// nullopt when nothing changes (or there is no host part). Pure, for tests.
std::optional<std::string> FollowMounts(std::string_view text, const std::string& base,
                                        const std::vector<MountEntry>& mounts,
                                        const MountProbe& probe);

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_FOLLOWMOUNTS_H
