/*
 * Turns smaps text into Mapping records and tells library mappings from the process's own. Feed
 * rebuilds whole lines from chunks; a header line opens a mapping, the figure lines after it fill
 * it in, and the next header or Finish hands it to the sink. LibraryClassifier needs the mappings
 * in that same order, since its answer for an anonymous one depends on the mapping just before.
 */
#include "engine/smaps.h"

#include <array>

namespace miravel0 {

namespace {

// Sixteen digits fill 64 bits exactly, so the length limit rules out overflow. An empty string is
// no number.
std::optional<uint64_t> Hex(std::string_view s) {
  if (s.empty() || s.size() > 16) return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v << 4 | static_cast<uint64_t>(d);
  }
  return v;
}

// Cuts the next blank-separated word off the front of s, so calls must follow the column order. At
// the end of the line it gives an empty view, which the checks in ParseMappingHeader reject.
std::string_view Field(std::string_view& s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  size_t end = s.find(' ');
  std::string_view f = s.substr(0, end);
  s = end == std::string_view::npos ? std::string_view() : s.substr(end);
  return f;
}

constexpr std::array<std::string_view, 4> kKernelProvided{"[vdso]", "[vvar]", "[vvar_vclock]", "[vsyscall]"};

}  // namespace

bool ParseMappingHeader(std::string_view line, Mapping& m) {
  std::string_view rest = line;
  std::string_view range = Field(rest);
  size_t dash = range.find('-');
  if (dash == std::string_view::npos) return false;
  auto start = Hex(range.substr(0, dash));
  auto end = Hex(range.substr(dash + 1));
  std::string_view perms = Field(rest);
  auto offset = Hex(Field(rest));
  std::string_view dev = Field(rest);
  auto inode = ParseDecimal(Field(rest));
  size_t colon = dev.find(':');
  if (!start || !end || perms.size() != 4 || !offset || colon == std::string_view::npos || !inode) return false;
  auto major = Hex(dev.substr(0, colon));
  auto minor = Hex(dev.substr(colon + 1));
  if (!major || !minor) return false;
  // m is written only once all the columns before the path have read, so a false return leaves it
  // untouched.
  m.start = *start;
  m.end = *end;
  for (size_t i = 0; i < 4; ++i) m.perms[i] = perms[i];
  m.offset = *offset;
  m.devMajor = static_cast<uint32_t>(*major);
  m.devMinor = static_cast<uint32_t>(*minor);
  m.inode = *inode;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  // The path is the rest of the line, not a Field, because it may hold blanks, as in "/tmp/a
  // (deleted)".
  m.path.assign(rest);
  m.figures = MemFigures{};
  return true;
}

void SmapsParser::Line(std::string_view line) {
  // A figure line's first word ends in ':' ("Rss:", "VmFlags:"); a header's
  // first word is the address range.
  size_t blank = line.find(' ');
  std::string_view first = line.substr(0, blank);
  if (!first.empty() && first.back() == ':') {
    if (open_) ApplyFigureLine(line, current_.figures);
    return;
  }
  Mapping next;
  if (!ParseMappingHeader(line, next)) return;
  // The sink gets a reference to current_, which is overwritten right after, so it must copy what
  // it keeps.
  if (open_) sink_(current_);
  current_ = std::move(next);
  open_ = true;
}

void SmapsParser::Feed(std::string_view chunk) {
  while (!chunk.empty()) {
    size_t nl = chunk.find('\n');
    if (nl == std::string_view::npos) {
      partial_.append(chunk);
      return;
    }
    if (partial_.empty()) {
      Line(chunk.substr(0, nl));
    } else {
      partial_.append(chunk.substr(0, nl));
      Line(partial_);
      partial_.clear();
    }
    chunk.remove_prefix(nl + 1);
  }
}

void SmapsParser::Finish() {
  // The carried text goes first: it may be the last mapping's figure line, or a header that opens
  // one more.
  if (!partial_.empty()) {
    Line(partial_);
    partial_.clear();
  }
  if (open_) sink_(current_);
  open_ = false;
}

bool IsSharedObjectHeader(std::string_view head) {
  // e_ident (16 bytes), then e_type in the file's byte order.
  if (head.size() < 18 || head.substr(0, 4) != "\x7f" "ELF") return false;
  bool little = head[5] == 1;
  unsigned lo = static_cast<unsigned char>(head[16]), hi = static_cast<unsigned char>(head[17]);
  unsigned type = little ? lo | hi << 8 : hi | lo << 8;
  return type == 3;  // ET_DYN
}

bool LooksLikeLibraryName(std::string_view path) {
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() && path.substr(path.size() - kDeleted.size()) == kDeleted)
    path.remove_suffix(kDeleted.size());
  size_t slash = path.rfind('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (base.substr(0, 7) == "ld-linux") return true;
  // ".so" followed only by ".N" groups.
  for (size_t at = base.find(".so"); at != std::string_view::npos; at = base.find(".so", at + 1)) {
    // In "a.sock.so.1" the first ".so" leaves "ck.so.1" and fails, the second leaves ".1" and
    // passes.
    std::string_view tail = base.substr(at + 3);
    bool versions = true;
    while (!tail.empty() && versions) {
      if (tail.front() != '.' || tail.size() < 2 || tail[1] < '0' || tail[1] > '9') {
        versions = false;
        break;
      }
      tail.remove_prefix(1);
      while (!tail.empty() && tail.front() >= '0' && tail.front() <= '9') tail.remove_prefix(1);
    }
    if (versions) return true;
  }
  return false;
}

bool LibraryClassifier::IsLibrary(const Mapping& m) {
  uint64_t bssStart = libraryWritableEnd_;
  // Cleared before any return, so only the mapping directly after a library's writable one can
  // match. With libc's rw-p mapping ending at 7f0000002000, an anonymous one starting there counts
  // as library; a second anonymous one after it does not.
  libraryWritableEnd_ = UINT64_MAX;
  for (std::string_view k : kKernelProvided)
    if (m.path == k) return true;
  if (m.inode != 0 && !m.path.empty() && m.path.front() == '/') {
    if (!isLibraryFile_(m)) return false;
    if (m.perms[1] == 'w') libraryWritableEnd_ = m.end;
    return true;
  }
  return m.inode == 0 && m.path.empty() && m.start == bssStart;
}

}  // namespace miravel0
