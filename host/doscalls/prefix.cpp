#include "host/doscalls/prefix.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/doscalls/drivemap.h"
#include "host/doscalls/file.h"
#include "host/doscalls/followmounts.h"

namespace os2host {

namespace {

bool MakeDirs(const std::string& path) {
  if (path.empty()) return false;
  std::string cur;
  size_t i = 0;
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string::npos) slash = path.size();
    cur = path.substr(0, slash);
    if (!cur.empty() && ::mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) return false;
    i = slash + 1;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string GenerateMap(const std::string& prefix, const MachineFacts& facts) {
  std::string text =
      "# The drive map of the OS/2 host view. One drive a line:\n"
      "#   LETTER: KIND [DIRECTORY] [key=value ...]\n"
      "# KIND is local, remote, removable, pseudo, notready or swap; the directory\n"
      "# is the drive's root. mount=SOURCE: the drive is ready only while that file\n"
      "# system is mounted at the directory. Keys for tests: free=BYTES total=BYTES,\n"
      "# for swap used=BYTES, and delay=MS. Generated from the machine's mounts;\n"
      "# edit freely above the host's line (to hide a drive, make it notready).\n";
  text += FormatDriveMapLine('C', DriveKind::kLocal, prefix + "/drive_c") + "\n";
  for (const auto& d : GenerateDrives(facts.mounts, facts.probe, true)) {
    text += FormatDriveMapLine(d.letter, d.kind, d.dir);
    if (!d.source.empty()) text += FormatMountKey(d.source);
    text += "\n";
  }
  text += std::string(kHostSectionMarker) + "\n";
  return text;
}

std::string ConfigSysText(const std::string& swappath) {
  return "REM CONFIG.SYS of the OS/2 host view, generated on first use.\n"
         "SWAPPATH=" + swappath + "\n"
         "LIBPATH=C:\\OS2\\DLL\n"
         "SET HELP=C:\\OS2\\HELP\n"
         "SET DPATH=C:\\OS2\\SYSTEM\n";
}

// What earlier versions wrote on a machine without swap. A file that still
// reads exactly so was never touched by the user and is written again, so
// that swap turned on later is seen.
const char kOldFallbackSwapPath[] = "C:\\OS2\\SYSTEM";

// The swap drive is named whatever the machine has now: without swap it
// answers with size 0 and the free space where a swap file would go, and
// the moment swap is turned on it shows it. Only a map without a swap drive
// leaves the old place.
std::string GenerateConfigSys(const std::string& prefix) {
  std::string swappath = kOldFallbackSwapPath;
  std::string map;
  if (ReadWholeFile(DriveMapPath(prefix), &map)) {
    if (auto s = ParseDriveMap(map, prefix, nullptr).SwapLetter()) swappath = std::string(1, *s) + ":\\";
  }
  return ConfigSysText(swappath);
}

// Writes CONFIG.SYS when it is missing or is the old generated one.
// False when a CONFIG.SYS that had to be written could not be.
bool EnsureConfigSys(const std::string& prefix) {
  const std::string config = prefix + "/drive_c/CONFIG.SYS";
  std::string text;
  bool exists = Exists(config);
  if (exists && !(ReadWholeFile(config, &text) && text == ConfigSysText(kOldFallbackSwapPath))) return true;
  std::string fresh = GenerateConfigSys(prefix);
  return (exists && fresh == text) || WriteFileAtomically(config, fresh);
}

}  // namespace

std::string PrefixFromEnvironment() {
  if (const char* p = std::getenv("OS2HOST_PREFIX"); p && *p) return p;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/os2host";
  const char* home = std::getenv("HOME");
  std::string h = home && *home ? home : "";
  if (h.empty()) {
    if (struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  }
  return h + "/.local/share/os2host";
}

std::string DriveMapPath(const std::string& prefix) { return prefix + "/drives"; }
std::string DefaultSwapDir(const std::string& prefix) { return prefix + "/swap"; }

MachineFacts RealMachineFacts() {
  MachineFacts f;
  std::string text;
  if (ReadWholeFile("/proc/self/mountinfo", &text)) f.mounts = ParseMountInfo(text);
  f.probe = RealMountProbe();
  return f;
}

bool ReadWholeFile(const std::string& path, std::string* text) {
  int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0) return false;
  text->clear();
  char buf[8192];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) text->append(buf, static_cast<size_t>(n));
  ::close(fd);
  return n == 0;
}

bool WriteFileAtomically(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp." + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(tmp.c_str(), path.c_str()) == 0) return true;
  ::unlink(tmp.c_str());
  return false;
}

bool EnsurePrefix(const std::string& prefix, const MachineFacts& facts, std::string* problem) {
  // The first thing that could not be made, and why.
  auto failed = [&](const std::string& what) {
    if (problem) *problem = what + ": " + std::strerror(errno);
    return false;
  };
  if (!MakeDirs(prefix)) return failed(prefix);
  bool ok = true;
  for (const char* d : {"/drive_c/OS2/HELP", "/drive_c/OS2/SYSTEM", "/drive_c/OS2/DLL"})
    if (ok && !MakeDirs(prefix + d)) ok = failed(prefix + d);
  const std::string map = DriveMapPath(prefix);
  if (!Exists(map) && !WriteFileAtomically(map, GenerateMap(prefix, facts)) && ok) ok = failed(map);
  if (!EnsureConfigSys(prefix) && ok) ok = failed(prefix + "/drive_c/CONFIG.SYS");
  return ok;
}

bool EnsurePrefix(const std::string& prefix, std::string* problem) {
  if (Exists(DriveMapPath(prefix)) && Exists(prefix + "/drive_c/CONFIG.SYS") &&
      Exists(prefix + "/drive_c/OS2/DLL")) {
    EnsureConfigSys(prefix);
    return true;
  }
  return EnsurePrefix(prefix, RealMachineFacts(), problem);
}

}  // namespace os2host
