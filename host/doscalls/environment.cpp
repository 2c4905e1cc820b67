/*
 * Looks up environment variables for the program, first in the host environment and then among the
 * SET lines of CONFIG.SYS. DosScanEnv calls EnvironmentValue, which reads and parses the file
 * again at each lookup that the host cannot answer, so edits to it show at once.
 */
#include "host/doscalls/environment.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "bsedossys.h"
#include "host/doscalls/hostview.h"
#include "host/doscalls/prefix.h"

namespace os2host {

namespace {

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The word must be in upper case. It matches only before a blank, a tab or the line's end, so
// "SETTINGS=x" is no SET.
bool StartsWithWord(std::string_view line, std::string_view word) {
  if (line.size() < word.size() || Upper(line.substr(0, word.size())) != word) return false;
  return line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t';
}

}  // namespace

// Lines without '=' or without a name are skipped silently. "SET A=b=c" splits at the first '='
// and gives A the value "b=c".
ConfigSysSettings ParseConfigSys(std::string_view text) {
  ConfigSysSettings out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = Trim(text.substr(pos, nl == std::string_view::npos ? nl : nl - pos));
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    if (line.empty() || StartsWithWord(line, "REM")) continue;
    bool is_set = StartsWithWord(line, "SET");
    if (is_set) line = Trim(line.substr(3));
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string name = Upper(Trim(line.substr(0, eq)));
    if (name.empty()) continue;
    std::string value(Trim(line.substr(eq + 1)));
    (is_set ? out.set : out.statements)[name] = value;
  }
  return out;
}

// A missing or unreadable file gives empty settings, not an error.
ConfigSysSettings ReadConfigSys() {
  std::string host;
  if (ResolveOs2Path("C:\\CONFIG.SYS", &host) != NO_ERROR) return {};
  std::string text;
  if (!ReadWholeFile(host, &text)) return {};
  return ParseConfigSys(text);
}

std::optional<std::string> EnvironmentValue(std::string_view name) {
  std::string key(name);
  if (key.empty() || key.find('=') != std::string::npos) return std::nullopt;
  // The host lookup is case-sensitive, while the CONFIG.SYS lookup below uses the upper-cased
  // name.
  if (const char* v = std::getenv(key.c_str())) return std::string(v);
  ConfigSysSettings cfg = ReadConfigSys();
  auto it = cfg.set.find(Upper(key));
  if (it == cfg.set.end()) return std::nullopt;
  return it->second;
}

}  // namespace os2host

extern "C" APIRET APIENTRY DosScanEnv(PCSZ pszName, PCSZ* ppszValue) {
  if (!pszName || !ppszValue) return ERROR_INVALID_PARAMETER;
  std::optional<std::string> value = os2host::EnvironmentValue(pszName);
  if (!value) return ERROR_ENVVAR_NOT_FOUND;
  // Callers keep the pointer as long as they like, as they may with the
  // environment segment of the original platform: every distinct value is
  // kept for the life of the process.
  static std::mutex lock;
  // A std::set never moves its elements on insertion, so pointers handed out earlier stay good.
  // Allocated with new and not deleted, it also outlasts static destructors.
  static std::set<std::string>* values = new std::set<std::string>;
  std::lock_guard<std::mutex> hold(lock);
  *ppszValue = values->insert(*value).first->c_str();
  return NO_ERROR;
}
