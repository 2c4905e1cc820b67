// Paths of the file dialog, apart from its windows: what a name typed into
// the dialog means relative to the directory it shows. OS/2 paths: a drive
// letter, a colon and backslash-separated components, case kept as given.
#ifndef OS2HOST_PMCTLS_FILEPATH_H
#define OS2HOST_PMCTLS_FILEPATH_H

#include <functional>
#include <string>

namespace os2host::filedlg {

// The full path of `name` seen from directory `dir` ("C:\LOGS"): an
// absolute name stands alone, "\X" starts at dir's drive root, "." and ".."
// are resolved, "/" counts as "\". Empty when name is empty or names no
// path ("D:" alone is D:'s root).
std::string Resolve(const std::string& dir, const std::string& name);

// The directory part ("C:\LOGS", or "C:\" for a root) and the last
// component of a full path.
std::string DirectoryOf(const std::string& full);
std::string NameOf(const std::string& full);

bool HasWildcards(const std::string& name);

// The OS/2 path of host directory `host` on the drive whose root is host
// directory `root` ("/home/ann/logs" under "/home" on H: is "H:\ann\logs").
// Empty when `host` is not inside `root`. The path stops above the first
// component that the program cannot name (code page 850 cannot spell it)
// and above any that would make it longer than a path may be.
std::string Os2DirectoryOf(char letter, const std::string& root, const std::string& host);

// The end of `text` that fits `room` pixels, led by "..." when the start is
// cut; `width` measures a text.
std::string FitTail(const std::string& text, long room, const std::function<long(const std::string&)>& width);

}  // namespace os2host::filedlg

#endif  // OS2HOST_PMCTLS_FILEPATH_H
