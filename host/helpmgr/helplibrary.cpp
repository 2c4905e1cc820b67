// Help library files: the search and the one read.
#include "host/helpmgr/helplibrary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/doscalls/environment.h"
#include "host/doscalls/path.h"
#include "os2/os2.h"

namespace os2host::help {

namespace {

// Turns a blank-separated list of library names into one host path, and reads a file at such a
// path into a HelpText. FindHelpLibrary splits the list and hands each name to FindOne, which
// passes on a path only after IsRegularFile has accepted it; an empty string means not found
// throughout. LoadHelpLibrary tests the opened descriptor again, since the file may have changed
// after the search. ReadHelpText then parses the bytes, and complaints go to standard error.
bool IsRegularFile(const std::string& host) {
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool BesideExecutableAllowed() {
  const char* v = std::getenv("OS2HOST_HELP_BESIDE_EXE");
  return !v || std::strcmp(v, "0") != 0;
}

std::string FindOne(const std::string& name) {
  // A backslash, slash or colon makes the name a path, which is looked up only where it points and
  // never searched for.
  bool plain = name.find_first_of("\\/:") == std::string::npos;
  std::string host;
  if (!plain) {
    struct stat st;
    ResolveOs2PathStat(name, &host, true, &st);
    return IsRegularFile(host) ? host : std::string();
  }
  char found[CCHMAXPATH] = {};
  if (DosSearchPath(SEARCH_ENVIRONMENT, "HELP", name.c_str(), reinterpret_cast<PBYTE>(found), sizeof found) ==
      NO_ERROR) {
    struct stat st;
    if (ResolveOs2PathStat(found, &host, true, &st) == NO_ERROR && IsRegularFile(host)) return host;
  }
  if (!BesideExecutableAllowed()) return {};
  std::string dir = ExecutableDir();
  if (dir.empty()) return {};
  // Beside the executable the Linux file system decides the spelling, so the
  // name is tried as given and upper- and lower-cased.
  std::string upper = name, lower = name;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  // For Help.hlp this tries Help.hlp, HELP.HLP and help.hlp, in that order.
  for (const std::string& n : {name, upper, lower}) {
    host = dir + "/" + n;
    if (IsRegularFile(host)) return host;
  }
  return {};
}

}  // namespace

std::string FindHelpLibrary(std::string_view names) {
  size_t pos = 0;
  while (pos < names.size()) {
    size_t end = names.find(' ', pos);
    std::string name(names.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    // With two blanks, as in "A  B", pos goes from 0 to 2, finds an empty name there, and reaches
    // B at 3.
    pos = end == std::string_view::npos ? names.size() : end + 1;
    if (name.empty()) continue;
    std::string host = FindOne(name);
    if (!host.empty()) return host;
  }
  return {};
}

LoadStatus LoadHelpLibrary(const std::string& host_path, HelpText* out) {
  // No blocking open: a FIFO planted under the library's name must not hang
  // the program at start-up.
  int fd = open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return LoadStatus::NotFound;
  struct stat st;
  std::string why;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file, so no help library";
  } else if (static_cast<unsigned long long>(st.st_size) > kMaxHelpFileBytes) {
    why = "larger than 8 MiB, so no help library";
  }
  std::string text;
  if (why.empty()) {
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text.size()) {
      ssize_t n = read(fd, text.data() + got, text.size() - got);
      // A signal that interrupts the read is no failure, so the same read is tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    // If the file shrank after fstat, read returns 0 early; cutting to got drops the unfilled zero
    // bytes.
    text.resize(got);
  }
  close(fd);
  if (!why.empty()) {
    std::fprintf(stderr, "%s: %s\n", host_path.c_str(), why.c_str());
    return LoadStatus::NotLibrary;
  }
  *out = ReadHelpText(text);
  // Diagnostics alone do not reject the library; only ok() decides that below.
  for (const Diagnostic& d : out->diagnostics)
    std::fprintf(stderr, "%s:%d: %s\n", host_path.c_str(), d.line, d.reason.c_str());
  if (!out->ok()) {
    std::fprintf(stderr, "%s: %s\n", host_path.c_str(), out->error.c_str());
    return LoadStatus::NotLibrary;
  }
  return LoadStatus::Loaded;
}

}  // namespace os2host::help
