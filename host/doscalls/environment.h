// The environment the program sees: the host's own, with the SET statements
// of the prefix's CONFIG.SYS as defaults, and the other statements of
// CONFIG.SYS (LIBPATH) for the host's own use.
#ifndef OS2HOST_DOSCALLS_ENVIRONMENT_H
#define OS2HOST_DOSCALLS_ENVIRONMENT_H

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace os2host {

struct ConfigSysSettings {
  std::map<std::string, std::string> set;         // SET NAME=value, NAME upper-cased
  std::map<std::string, std::string> statements;  // KEYWORD=value, KEYWORD upper-cased
};
// Later statements win, as they do when the system boots.
ConfigSysSettings ParseConfigSys(std::string_view text);

// CONFIG.SYS of the boot drive as it is now; empty when there is none.
ConfigSysSettings ReadConfigSys();

// A variable of the host environment, else a SET of CONFIG.SYS.
std::optional<std::string> EnvironmentValue(std::string_view name);

// The host directory of the running executable; empty when it is unknown.
std::string ExecutableDir();

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_ENVIRONMENT_H
