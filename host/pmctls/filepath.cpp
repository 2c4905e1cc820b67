/*
 * Turns names typed into the file dialog into full OS/2 paths, takes such paths apart, maps host
 * directories onto a drive letter and shortens text for display. It works on strings alone and
 * never looks at the disk, so a result may name nothing that exists. Resolve yields the form
 * DirectoryOf and NameOf split: a drive, then a backslash before each component, with a trailing
 * one only at a root.
 */
#include "host/pmctls/filepath.h"

#include <cctype>
#include <vector>

#include "host/doscalls/cp850.h"
#include "os2/os2.h"

namespace os2host::filedlg {

namespace {

bool HasDrive(const std::string& p) {
  return p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
}

}  // namespace

std::string Resolve(const std::string& dir, const std::string& typed) {
  std::string name = typed;
  for (char& c : name)
    if (c == '/') c = '\\';
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  if (name.empty()) return "";
  std::string base;
  if (HasDrive(name)) {
    // "D:NAME" is taken from D:'s root: the dialog keeps no current
    // directory per drive.
    base = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])))) + ":";
    name.erase(0, 2);
  } else if (HasDrive(dir)) {
    base = dir.substr(0, 2);
    // With dir "C:\LOGS", "..\A" becomes "\LOGS\..\A" and ends as "C:\A", while "\A" skips dir's
    // components.
    if (name.front() != '\\') name = dir.substr(2) + "\\" + name;
  } else {
    return "";
  }
  std::vector<std::string> parts;
  size_t at = 0;
  // The last part sets at to size + 1, which ends the loop; empty parts from doubled or trailing
  // backslashes are dropped.
  while (at <= name.size()) {
    size_t next = name.find('\\', at);
    if (next == std::string::npos) next = name.size();
    const std::string part = name.substr(at, next - at);
    if (part == "..") {
      // At the root ".." has nothing to remove and is ignored.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = next + 1;
  }
  std::string full = base;
  for (const std::string& p : parts) full += "\\" + p;
  if (parts.empty()) full += "\\";
  return full;
}

std::string DirectoryOf(const std::string& full) {
  const size_t slash = full.rfind('\\');
  if (slash == std::string::npos) return full;
  if (slash <= 2) return full.substr(0, 3);  // "C:\"
  return full.substr(0, slash);
}

std::string NameOf(const std::string& full) {
  const size_t slash = full.rfind('\\');
  return slash == std::string::npos ? "" : full.substr(slash + 1);
}

bool HasWildcards(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

std::string Os2DirectoryOf(char letter, const std::string& root, const std::string& host) {
  std::string base = root;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (host.compare(0, base.size(), base) != 0) return "";
  // A bare prefix is not enough: "/homework" is not inside "/home". Root "/" is exempt because its
  // slash is already part of base.
  if (host.size() > base.size() && base != "/" && host[base.size()] != '/') return "";
  std::string out = std::string(1, letter) + ":";
  size_t at = base.size();
  while (at < host.size()) {
    while (at < host.size() && host[at] == '/') ++at;
    if (at >= host.size()) break;
    size_t next = host.find('/', at);
    if (next == std::string::npos) next = host.size();
    const std::string part = Utf8ToCp850(std::string_view(host).substr(at, next - at));
    // '?' stands for what code page 850 cannot spell; '\' and ':' are no
    // part of an OS/2 name.
    if (part.find_first_of("?*\\:<>|\"") != std::string::npos) break;
    // Counts the joining backslash and keeps the path under CCHMAXPATH, leaving room for a
    // terminating null.
    if (out.size() + 1 + part.size() >= CCHMAXPATH) break;
    out += "\\" + part;
    at = next;
  }
  if (out.size() == 2) out += "\\";
  return out;
}

std::string FitTail(const std::string& text, long room, const std::function<long(const std::string&)>& width) {
  if (width(text) <= room) return text;
  // Drops one more leading byte each round, so the first tail that fits is the longest. Bare dots
  // come back even when they are wider than room.
  for (size_t cut = 1; cut < text.size(); ++cut) {
    const std::string tail = "..." + text.substr(cut);
    if (width(tail) <= room) return tail;
  }
  return "...";
}

}  // namespace os2host::filedlg
