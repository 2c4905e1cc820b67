// A throw-away prefix for tests: a temporary directory as OS2HOST_PREFIX with
// a drive map of the test's choosing, and a fresh host view.
#ifndef OS2HOST_DOSCALLS_HOSTVIEW_TESTING_H
#define OS2HOST_DOSCALLS_HOSTVIEW_TESTING_H

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/doscalls/hostview.h"
#include "host/doscalls/prefix.h"

namespace os2host {

class TestPrefix {
 public:
  TestPrefix() {
    char tmpl[] = "/tmp/os2host-test-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    ::setenv("OS2HOST_PREFIX", (root_ + "/prefix").c_str(), 1);
    std::filesystem::create_directories(root_ + "/prefix");
    ResetHostViewForTests();
  }
  ~TestPrefix() {
    ResetHostViewForTests();
    ::unsetenv("OS2HOST_PREFIX");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  const std::string& root() const { return root_; }
  std::string prefix() const { return root_ + "/prefix"; }

  // A directory under the test's root, created.
  std::string Dir(const std::string& name) const {
    std::string d = root_ + "/" + name;
    std::filesystem::create_directories(d);
    return d;
  }
  void File(const std::string& path, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // Writes the map through a rename (a new inode), as an editor saving the
  // file does, then lets the next query look at it.
  void Map(const std::string& text) const {
    WriteFileAtomically(prefix() + "/drives", text);
    HostViewRecheckForTests();
  }

 private:
  std::string root_;
};

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_HOSTVIEW_TESTING_H
