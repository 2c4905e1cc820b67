// Which driver CreateDriver picks from the environment.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/drivers/driver.h"

namespace os2host {
namespace {

// Runs CreateDriver under a table of environment settings and checks the name of the driver it
// returns, or that it returns none and leaves an error text. The guard clears the four variables
// before the first case and restores them when the test's scope ends, also after a failed
// assertion. It has to be built before the first setenv, or it would save the test's own values as
// the caller's.
class Environment {
 public:
  Environment() {
    for (const char* name : {"OS2HOST_DRIVER", "DISPLAY", "OS2HOST_SCRIPT", "OS2HOST_TRANSCRIPT"}) {
      const char* v = std::getenv(name);
      // Copies the value, because the pointer from getenv may not survive the unsetenv that
      // follows. An unset variable is kept as nullopt, apart from one set to an empty text.
      saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
      unsetenv(name);
    }
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(CreateDriver, ChoosesByTheEnvironment) {
  Environment env;
  const std::string script = ::testing::TempDir() + "select_test.script";
  std::ofstream(script) << "wait 1\n";
  setenv("OS2HOST_TRANSCRIPT", "/dev/null", 1);
  struct Case {
    const char* driver;
    const char* display;
    const char* script;
    const char* want;  // driver name, or null: none, with an error
  } cases[] = {
      {nullptr, nullptr, nullptr, "headless"},
      {"headless", ":424242", nullptr, "headless"},
      {nullptr, ":424242", script.c_str(), "headless"},  // a script needs the headless driver
      {nullptr, ":424242", nullptr, nullptr},            // x11, and that display does not exist
      {"x11", nullptr, nullptr, nullptr},
      {"vga", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // Null unsets the variable. Each row goes through this for all three variables, so nothing is
    // left over from the row before.
    auto set = [](const char* name, const char* value) {
      if (value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    };
    set("OS2HOST_DRIVER", c.driver);
    set("DISPLAY", c.display);
    set("OS2HOST_SCRIPT", c.script);
    std::string error;
    std::unique_ptr<Driver> d = CreateDriver(&error);
    const std::string label = std::string(c.driver ? c.driver : "-") + " " + (c.display ? c.display : "-") + " " +
                              (c.script ? "script" : "-");
    if (c.want) {
      ASSERT_TRUE(d) << label << ": " << error;
      EXPECT_STREQ(d->Name(), c.want) << label;
    } else {
      EXPECT_FALSE(d) << label;
      EXPECT_FALSE(error.empty()) << label;
    }
  }
  std::remove(script.c_str());
}

}  // namespace
}  // namespace os2host
