// Which display driver this process uses.
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/drivers/driver.h"
#include "host/drivers/headless/headless_driver.h"
#include "host/drivers/x11/x11_driver.h"

namespace os2host {

namespace {

// Returns null with the reason in *error when the options cannot be read; no driver is created
// then.
std::unique_ptr<Driver> Headless(std::string* error) {
  HeadlessOptions options;
  if (!HeadlessOptionsFromEnvironment(&options, error)) return nullptr;
  return HeadlessDriver::Create(std::move(options), error);
}

}  // namespace

std::unique_ptr<Driver> CreateDriver(std::string* error) {
  std::string scratch;
  // A caller may pass null; the local string then takes the message, so the code below can write
  // to *error unchecked.
  if (!error) error = &scratch;
  const char* chosen = std::getenv("OS2HOST_DRIVER");
  const char* display = std::getenv("DISPLAY");
  const char* script = std::getenv("OS2HOST_SCRIPT");
  std::string name;
  // An explicit choice wins over a script, and a script over a display. A variable set to nothing
  // counts as not set.
  if (chosen && *chosen)
    name = chosen;
  else if (script && *script)
    name = "headless";  // only the headless driver reads scripts, display or not
  else
    name = (display && *display) ? "x11" : "headless";

  if (name == "headless") return Headless(error);
  if (name == "x11") return CreateX11Driver(error);
  *error = "OS2HOST_DRIVER must be x11 or headless, not " + name;
  return nullptr;
}

}  // namespace os2host
