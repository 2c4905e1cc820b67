#include "host/pmctls/filepath.h"

#include <cctype>
#include <vector>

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
    if (name.front() != '\\') name = dir.substr(2) + "\\" + name;
  } else {
    return "";
  }
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= name.size()) {
    size_t next = name.find('\\', at);
    if (next == std::string::npos) next = name.size();
    const std::string part = name.substr(at, next - at);
    if (part == "..") {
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

}  // namespace os2host::filedlg
