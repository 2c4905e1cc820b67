// DosSearchPath: a file along a list of OS/2 directories.
#include <sys/stat.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "bsedossys.h"
#include "host/doscalls/environment.h"
#include "host/doscalls/hostview.h"

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The OS/2 path of the file in one directory of the list, when it is there.
std::optional<std::string> FindIn(std::string_view dir, std::string_view name) {
  dir = Trim(dir);
  // Host paths that leak in from the Linux environment (DPATH=/x) name no
  // OS/2 directory.
  if (dir.size() < 2 || !IsDriveLetter(dir[0]) || dir[1] != ':') return std::nullopt;
  // The answer is spelled the platform's way, whichever slashes the list has.
  std::string os2(dir);
  for (char& c : os2)
    if (c == '/') c = '\\';
  if (os2.back() != '\\') os2 += '\\';
  os2 += name;
  std::string host;
  if (os2host::ResolveOs2Path(os2, &host) != NO_ERROR) return std::nullopt;
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  return os2;
}

}  // namespace

extern "C" APIRET APIENTRY DosSearchPath(ULONG flag, PCSZ pszPathOrName, PCSZ pszFilename, PBYTE pBuf,
                                         ULONG cbBuf) {
  if (!pszPathOrName || !pszFilename || !pBuf) return ERROR_INVALID_PARAMETER;
  if (flag & ~ULONG{SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT | SEARCH_IGNORENETERRS}) return ERROR_INVALID_PARAMETER;
  std::string_view name(pszFilename);
  // A name with a directory part, or a pattern, is not something to look up
  // along a path.
  if (name.empty() || name.find_first_of("\\/:*?") != std::string_view::npos) return ERROR_FILE_NOT_FOUND;

  std::string list;
  if (flag & SEARCH_ENVIRONMENT) {
    std::optional<std::string> value = os2host::EnvironmentValue(pszPathOrName);
    if (!value) return ERROR_ENVVAR_NOT_FOUND;
    list = *value;
  } else {
    list = pszPathOrName;
  }

  std::optional<std::string> found;
  if (flag & SEARCH_CUR_DIRECTORY) {
    // The host keeps no OS/2 current directory apart from the boot drive's
    // root, which is where a program of this host starts.
    found = FindIn("C:\\", name);
  }
  std::string_view rest(list);
  while (!found && !rest.empty()) {
    size_t semi = rest.find(';');
    found = FindIn(rest.substr(0, semi), name);
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
  }
  if (!found) return ERROR_FILE_NOT_FOUND;
  if (found->size() + 1 > cbBuf) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(pBuf, found->c_str(), found->size() + 1);
  return NO_ERROR;
}
