// Finding and reading a help library file.
#ifndef OS2HOST_HELPMGR_HELPLIBRARY_H
#define OS2HOST_HELPMGR_HELPLIBRARY_H

#include <string>
#include <string_view>

#include "host/helpmgr/helpfile.h"

namespace os2host::help {

// The host path of a library: a full OS/2 path as it stands; a plain name
// along HELP, then beside the running executable (unless
// OS2HOST_HELP_BESIDE_EXE=0, which tests use to hide the copy there). Names
// are blank-separated; the first found wins. Empty when none is found.
std::string FindHelpLibrary(std::string_view names);

enum class LoadStatus { Loaded, NotFound, NotLibrary };

// Reads the file at host_path. Faults in it are written to standard error as
// FILE:LINE: reason, once each; a file that is no help library (not a
// regular file, larger than the limit, no panel) gets one line there too.
LoadStatus LoadHelpLibrary(const std::string& host_path, HelpText* out);

}  // namespace os2host::help

#endif  // OS2HOST_HELPMGR_HELPLIBRARY_H
