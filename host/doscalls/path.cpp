#include "host/doscalls/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>

#include "bseerr.h"
#include "host/doscalls/cp850.h"
#include "host/doscalls/hostview.h"

namespace os2host {

namespace {

char Fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool BadChar(char c, bool allow_wildcards) {
  if (static_cast<unsigned char>(c) < 0x20) return true;
  switch (c) {
    case '<': case '>': case '|': case '"': case ':':
      return true;
    case '*': case '?':
      return !allow_wildcards;
    default:
      return false;
  }
}

bool MatchFrom(std::string_view p, std::string_view n) {
  // Iterative glob with backtracking on the last star.
  size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || Fold(p[pi]) == Fold(n[ni]))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// The name in `dir` that equals `name` (code page 850) ignoring case; the
// smallest one when several differ only in case, so the answer does not
// depend on readdir order. Names on disk are UTF-8 and compared as the
// program sees them.
bool ListFolded(const std::string& dir, const std::string& name, std::string* found) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  bool any = false;
  while (struct dirent* ent = ::readdir(d)) {
    std::string_view n = ent->d_name;
    if (n == "." || n == "..") continue;
    if (EqualsNoCase(Utf8ToCp850(n), name) && (!any || n < *found)) {
      *found = std::string(n);
      any = true;
    }
  }
  ::closedir(d);
  return any;
}

// The answers of the last directory listings, found or not. A file that is
// asked for at every refresh and is not there (a swap file on a machine
// without one) would otherwise cost a listing each time. An answer holds
// while its directory is the same one with the same times: adding, removing
// or renaming an entry changes them.
struct FoldedAnswer {
  std::string dir, name;
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec mtime = {0, 0}, ctime = {0, 0};
  bool any = false;
  std::string found;
};

struct FoldedAnswers {
  std::mutex mu;
  std::array<FoldedAnswer, 8> slots;
  size_t next = 0;
};
FoldedAnswers& Answers() {
  static FoldedAnswers a;
  return a;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The kernel stamps a directory from a clock that may lag by a tick: an
// entry made just after a listing could leave its modification time as it
// was. An answer is kept only when the directory's entries last changed
// clearly before the listing.
constexpr int64_t kStampMarginNs = 100'000'000;

int64_t Ns(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool FindFolded(const std::string& dir, const struct stat& dir_st, const std::string& name, std::string* found) {
  FoldedAnswers& a = Answers();
  {
    std::lock_guard<std::mutex> lock(a.mu);
    for (const FoldedAnswer& f : a.slots)
      if (f.dev == dir_st.st_dev && f.ino == dir_st.st_ino && SameTime(f.mtime, dir_st.st_mtim) &&
          SameTime(f.ctime, dir_st.st_ctim) && f.name == name && f.dir == dir) {
        if (f.any) *found = f.found;
        return f.any;
      }
  }
  struct timespec listed;
  ::clock_gettime(CLOCK_REALTIME, &listed);
  const bool any = ListFolded(dir, name, found);
  if (Ns(listed) - Ns(dir_st.st_mtim) < kStampMarginNs) return any;
  std::lock_guard<std::mutex> lock(a.mu);
  FoldedAnswer& f = a.slots[a.next++ % a.slots.size()];
  f.dir = dir;
  f.name = name;
  f.dev = dir_st.st_dev;
  f.ino = dir_st.st_ino;
  f.mtime = dir_st.st_mtim;
  f.ctime = dir_st.st_ctim;
  f.any = any;
  f.found = any ? *found : std::string();
  return any;
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

bool HasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool MatchOs2Pattern(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  if (MatchFrom(pattern, name)) return true;
  if (pattern.size() > 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return MatchFrom(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

APIRET ParseOs2Path(std::string_view text, Os2Path* out, bool allow_wildcards) {
  if (text.empty()) return ERROR_PATH_NOT_FOUND;
  if (text.size() >= CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
  Os2Path p;
  if (text.size() >= 2 && text[1] == ':') {
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return ERROR_INVALID_DRIVE;
    p.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    text.remove_prefix(2);
  } else if (text.size() >= 2 && (text[0] == '\\' || text[0] == '/') &&
             (text[1] == '\\' || text[1] == '/')) {
    return ERROR_BAD_NETPATH;  // \\server\share: not part of the host view
  }
  std::vector<std::string_view> raw;
  size_t i = 0;
  while (i <= text.size()) {
    size_t sep = text.find_first_of("\\/", i);
    if (sep == std::string_view::npos) sep = text.size();
    if (sep > i) raw.push_back(text.substr(i, sep - i));
    i = sep + 1;
  }
  for (size_t k = 0; k < raw.size(); ++k) {
    std::string_view part = raw[k];
    if (part == ".") continue;
    if (part == "..") {
      if (!p.parts.empty()) p.parts.pop_back();  // the root's parent is the root
      continue;
    }
    bool last = k + 1 == raw.size();
    for (char c : part)
      if (BadChar(c, allow_wildcards && last)) return ERROR_INVALID_NAME;
    if (part.size() >= CCHMAXPATHCOMP) return ERROR_FILENAME_EXCED_RANGE;
    p.parts.emplace_back(part);
  }
  *out = std::move(p);
  return NO_ERROR;
}

APIRET ResolveOs2Path(std::string_view os2path, std::string* host_path, bool must_exist) {
  struct stat st;
  return ResolveOs2PathStat(os2path, host_path, must_exist, &st);
}

APIRET ResolveOs2PathStat(std::string_view os2path, std::string* host_path, bool must_exist,
                          struct stat* out) {
  Os2Path p;
  if (APIRET rc = ParseOs2Path(os2path, &p)) return rc;
  return ResolveParsedPath(p, host_path, must_exist, out);
}

APIRET ResolveParsedPath(const Os2Path& p, std::string* host_path, bool must_exist, struct stat* out) {
  std::string root;
  if (APIRET rc = HostViewDriveRoot(p.drive, &root)) return rc;

  // The program's names are code page 850; the disk's are UTF-8.
  std::vector<std::string> disk;
  disk.reserve(p.parts.size());
  for (const auto& part : p.parts) disk.push_back(Cp850ToUtf8(part));
  std::string exact = root;
  for (const auto& part : disk) {
    if (exact != "/") exact += '/';
    exact += part;
  }
  struct stat& st = *out;
  // Most paths are spelt as they are stored: one stat answers them.
  if (::stat(exact.c_str(), &st) == 0) {
    *host_path = std::move(exact);
    return NO_ERROR;
  }
  // Mostly only the last name is spelt otherwise, or missing: its folder,
  // spelt as given, is asked for it without a walk from the root.
  if (!p.parts.empty()) {
    const size_t cut = exact.size() - disk.back().size() - (exact.size() - disk.back().size() > 1 ? 1 : 0);
    const std::string parent = exact.substr(0, cut);
    if (::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      const struct stat dir_st = st;
      const std::string sep = parent == "/" ? "" : "/";
      std::string folded;
      if (!FindFolded(parent, dir_st, p.parts.back(), &folded)) {
        if (must_exist) return ERROR_FILE_NOT_FOUND;
        *host_path = parent + sep + disk.back();
        return NO_ERROR;
      }
      std::string found = parent + sep + folded;
      if (::stat(found.c_str(), &st) != 0) return ERROR_FILE_NOT_FOUND;
      *host_path = std::move(found);
      return NO_ERROR;
    }
  }
  if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_NOT_READY;

  std::string cur = std::move(root);
  bool spelt_so_far = true;  // cur is the exact spelling's directory so far
  for (size_t k = 0; k < p.parts.size(); ++k) {
    bool last = k + 1 == p.parts.size();
    std::string next = cur + (cur == "/" ? "" : "/") + disk[k];
    std::string folded;
    const struct stat dir_st = st;
    // The exact spelling of the last part was asked about above already.
    if (!(last && spelt_so_far) && ::stat(next.c_str(), &st) == 0) {
      // exact match of this part
    } else if (FindFolded(cur, dir_st, p.parts[k], &folded)) {
      next = cur + (cur == "/" ? "" : "/") + folded;
      spelt_so_far = false;
      if (::stat(next.c_str(), &st) != 0) return last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    } else {
      if (!last) return ERROR_PATH_NOT_FOUND;
      if (must_exist) return ERROR_FILE_NOT_FOUND;
      *host_path = next;
      return NO_ERROR;
    }
    if (!last && !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    cur = next;
  }
  *host_path = cur;
  return NO_ERROR;
}

}  // namespace os2host
