// The prefix: the directory that holds the OS/2 side of the machine.
#ifndef OS2HOST_DOSCALLS_PREFIX_H
#define OS2HOST_DOSCALLS_PREFIX_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/doscalls/mounts.h"

namespace os2host {

// $OS2HOST_PREFIX, else $XDG_DATA_HOME/os2host, else ~/.local/share/os2host.
std::string PrefixFromEnvironment();

// What the prefix is generated from.
struct MachineFacts {
  std::vector<MountEntry> mounts;
  MountProbe probe;
};
MachineFacts RealMachineFacts();

// Creates whatever of the prefix is missing: drive_c/ with CONFIG.SYS and the
// OS2 directories, and the drive map. Existing files are left alone, but for a
// CONFIG.SYS that is byte for byte an old generated one. Returns false, with
// what could not be made and why in *problem, when any of it is still
// missing.
bool EnsurePrefix(const std::string& prefix, const MachineFacts& facts, std::string* problem = nullptr);
// The same, reading the machine only when something has to be generated.
bool EnsurePrefix(const std::string& prefix, std::string* problem = nullptr);

std::string DriveMapPath(const std::string& prefix);
std::string DefaultSwapDir(const std::string& prefix);

// Writes a file through a temporary and a rename, so a reader never sees half of it.
bool WriteFileAtomically(const std::string& path, const std::string& text);
bool ReadWholeFile(const std::string& path, std::string* text);

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_PREFIX_H
