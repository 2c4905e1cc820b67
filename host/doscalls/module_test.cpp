/*
 * Exercises module loading with real shared libraries copied into a prefix whose LIBPATH tells the
 * host where to look. The fixture installs a library and loads it, and the tests check the result
 * code, the handle and the name left in the failure buffer. Tests about the dynamic linker's own
 * search run a ModuleChild test in a second process, which reports its outcome as one line for the
 * parent to compare.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bsedossys.h"
#include "host/doscalls/testdata/test_support.h"

namespace {

using namespace os2host::testing;
namespace fs = std::filesystem;

// Root of the test libraries; its subdirectories hold variants under the same file names, so a
// test picks a variant by directory.
const std::string kMods = OS2HOST_TESTMODS;

// A prefix whose LIBPATH is C:\OS2\DLL, with the given test modules there.
class ModuleTest : public ::testing::Test {
 protected:
  // The entries "." and "/usr/lib" have no drive letter, so the host skips them and searches only
  // C:\OS2\DLL after the executable's directory.
  ModuleTest() : prefix_("LIBPATH=.;C:\\OS2\\DLL;/usr/lib\n") {}
  std::string Install(const std::string& file, const std::string& from = "good", mode_t mode = 0644) {
    std::string to = prefix_.c("OS2/DLL/" + file);
    fs::copy_file(kMods + "/" + from + "/" + file, to, fs::copy_options::overwrite_existing);
    // The mode is set explicitly because a copy takes over its source's permissions, and the host
    // refuses a file that group or others can write.
    chmod(to.c_str(), mode);
    return to;
  }
  // Loads a module and returns the load's result and the buffer's text.
  std::pair<APIRET, std::string> Load(const char* name, HMODULE* h) {
    char failed[100];
    // A successful load does not touch the buffer, so it must start out as an empty string.
    std::memset(failed, 0, sizeof failed);
    APIRET rc = DosLoadModule(failed, sizeof failed, name, h);
    return {rc, failed};
  }
  TempPrefix prefix_;
};

TEST_F(ModuleTest, LoadsFromLibpathAndBindsByName) {
  Install("libos2testmod.so");
  HMODULE h = 0;
  // The host lowercases the name and adds "lib" and ".so", which gives the file installed above.
  auto [rc, failed] = Load("OS2TESTMOD", &h);
  ASSERT_EQ(rc, NO_ERROR) << failed;
  EXPECT_EQ(failed, "") << "the buffer is for failures";
  PFN fn = nullptr;
  ASSERT_EQ(DosQueryProcAddr(h, 0, "TestModuleId", &fn), NO_ERROR);
  EXPECT_EQ(reinterpret_cast<int (*)()>(fn)(), 1);
  EXPECT_EQ(DosQueryProcAddr(h, 0, "NoSuchExport", &fn), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(DosQueryProcAddr(h, 5, nullptr, &fn), ERROR_PROC_NOT_FOUND);

  // A second load is the same module; it stays until both are freed.
  HMODULE h2 = 0;
  // Without its ".dll" this name leads to the same file, so the linker returns the library already
  // loaded and the host adds a reference to the existing entry.
  ASSERT_EQ(Load("os2testmod.dll", &h2).first, NO_ERROR);
  EXPECT_EQ(h2, h);
  EXPECT_EQ(DosFreeModule(h), NO_ERROR);
  // The first free took the count from 2 to 1; the next one reaches 0 and removes the entry, after
  // which the handle is unknown.
  EXPECT_EQ(DosQueryProcAddr(h, 0, "TestModuleId", &fn), NO_ERROR);
  EXPECT_EQ(DosFreeModule(h), NO_ERROR);
  EXPECT_EQ(DosQueryProcAddr(h, 0, "TestModuleId", &fn), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosFreeModule(h), ERROR_INVALID_HANDLE);
}

TEST_F(ModuleTest, RefusalsNameTheModule) {
  // A mode of 0 installs no library: the row then leaves the place empty or, when ERROR_BAD_FORMAT
  // is expected, writes a text file there. The host refuses the bits 022, of which 0664 has 020
  // and 0646 has 002.
  struct Case {
    const char* what;
    mode_t mode;
    bool link;
    const char* name;
    APIRET rc;
  } cases[] = {
      {"missing", 0, false, "OS2TESTMOD", ERROR_FILE_NOT_FOUND},
      {"group-writable", 0664, false, "OS2TESTMOD", ERROR_ACCESS_DENIED},
      {"writable by others", 0646, false, "OS2TESTMOD", ERROR_ACCESS_DENIED},
      {"a symbolic link", 0644, true, "OS2TESTMOD", ERROR_ACCESS_DENIED},
      {"a path", 0644, false, "..\\OS2TESTMOD", ERROR_INVALID_NAME},
      {"not a library", 0, false, "OS2TESTMOD", ERROR_BAD_FORMAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string at = prefix_.c("OS2/DLL/libos2testmod.so");
    // Clears what the previous row left; a symbolic link cannot be created over an existing file.
    fs::remove(at);
    // The link leads to a good library, so the refusal comes from the link itself and not from
    // what it points to.
    if (c.link) fs::create_symlink(kMods + "/good/libos2testmod.so", at);
    else if (c.mode) Install("libos2testmod.so", "good", c.mode);
    else if (c.rc == ERROR_BAD_FORMAT) WriteFile(at, "#!/bin/sh\n");
    HMODULE h = 0;
    testing::internal::CaptureStderr();
    auto [rc, failed] = Load(c.name, &h);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, c.rc);
    // The buffer holds the name as the caller spelled it, not the file name derived from it.
    EXPECT_EQ(failed, c.name);
    if (c.rc == ERROR_ACCESS_DENIED) {
      EXPECT_NE(said.find("libos2testmod.so"), std::string::npos) << said;
    }
  }
}

TEST_F(ModuleTest, DependenciesComeFromTheModulesDirectory) {
  Install("libos2testneeds.so");
  HMODULE h = 0;
  testing::internal::CaptureStderr();
  auto [rc, failed] = Load("OS2TESTNEEDS", &h);
  testing::internal::GetCapturedStderr();
  // The module itself is found; its dependency is in neither the module's directory nor the system
  // library directories.
  EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(failed, "libos2testdep.so") << "the missing module is the dependency";

  Install("libos2testdep.so");
  ASSERT_EQ(Load("OS2TESTNEEDS", &h).first, NO_ERROR);
  PFN fn = nullptr;
  ASSERT_EQ(DosQueryProcAddr(h, 0, "TestNeedsValue", &fn), NO_ERROR);
  EXPECT_EQ(reinterpret_cast<int (*)()>(fn)(), 42);
  EXPECT_EQ(DosFreeModule(h), NO_ERROR);
}

// The planted copy sits in the current directory and in every directory of
// LD_LIBRARY_PATH; the dynamic linker reads that variable only when a process
// starts, so the check runs in a process started with it.
TEST(ModuleChild, PlantedCopy) {
  // In an ordinary run of the tests this is not the child process, so the body is skipped.
  if (!IsChild("planted")) GTEST_SKIP() << "runs as the second process of ModuleTest.PlantedCopyIsNeverLoaded";
  HMODULE h = 0;
  char failed[100] = "";
  APIRET rc = DosLoadModule(failed, sizeof failed, "OS2TESTMOD", &h);
  // Stays 0 when the load or the lookup fails, so the report shows that no module code ran.
  int id = 0;
  PFN fn = nullptr;
  if (rc == NO_ERROR && DosQueryProcAddr(h, 0, "TestModuleId", &fn) == NO_ERROR) id = reinterpret_cast<int (*)()>(fn)();
  // The line holds the load's result, the id and the buffer; after a success the buffer is empty
  // and the line ends in a space, as in "0 1 ".
  Report(std::to_string(rc) + " " + std::to_string(id) + " " + failed);
}

TEST_F(ModuleTest, PlantedCopyIsNeverLoaded) {
  std::string cwd = MakeTempDir("cwd");
  fs::copy_file(kMods + "/planted/libos2testmod.so", cwd + "/libos2testmod.so");
  // The planted directories are offered in several spellings: the empty entry before the first
  // colon and "." both mean the current directory, followed by absolute paths.
  std::vector<std::string> env = {"LD_LIBRARY_PATH=:.:" + cwd + ":" + kMods + "/planted"};

  Child none = RunSelf("ModuleChild.PlantedCopy", "planted", env, cwd);
  // 2 is ERROR_FILE_NOT_FOUND: with nothing installed yet, the planted copies are the only ones
  // the linker's own search could offer.
  EXPECT_EQ(ReadLine(none.report), "2 0 OS2TESTMOD") << "not in LIBPATH: not found";
  EXPECT_EQ(WaitChild(none), 0);

  Install("libos2testmod.so");
  Child good = RunSelf("ModuleChild.PlantedCopy", "planted", env, cwd);
  EXPECT_EQ(ReadLine(good.report), "0 1 ") << "the copy in LIBPATH, not the planted one";
  EXPECT_EQ(WaitChild(good), 0);
  fs::remove_all(cwd);
}

TEST(ModuleChild, PlantedDependency) {
  if (!IsChild("planted-dep")) GTEST_SKIP() << "runs as the second process of ModuleTest.DependencyWithoutItsOwnName";
  HMODULE h = 0;
  char failed[100] = "";
  APIRET rc = DosLoadModule(failed, sizeof failed, "OS2TESTNEEDS", &h);
  int value = 0;
  PFN fn = nullptr;
  // Calling into the module makes the value depend on code that really ran, not just on the load's
  // result.
  if (rc == NO_ERROR && DosQueryProcAddr(h, 0, "TestNeedsValue", &fn) == NO_ERROR)
    value = reinterpret_cast<int (*)()>(fn)();
  Report(std::to_string(rc) + " " + std::to_string(value) + " " + failed);
}

// A dependency without a DT_SONAME is known to the linker only by the name it
// was opened with, so the module's DT_NEEDED would send the linker searching
// on its own, into a planted copy. Such a module is refused.
TEST_F(ModuleTest, DependencyWithoutItsOwnNameIsRefused) {
  Install("libos2testneeds.so", "nosoname");
  Install("libos2testdep.so", "nosoname");
  std::string cwd = MakeTempDir("cwd");
  fs::copy_file(kMods + "/planted/libos2testdep.so", cwd + "/libos2testdep.so");
  // With "." in LD_LIBRARY_PATH the planted dependency is within reach of the linker's own search.
  Child child = RunSelf("ModuleChild.PlantedDependency", "planted-dep", {"LD_LIBRARY_PATH=."}, cwd);
  // 5 is ERROR_ACCESS_DENIED. The installed dependency loads, but asking the linker for it by name
  // does not find it, so the host gives up before opening the module itself and the value stays 0.
  EXPECT_EQ(ReadLine(child.report), "5 0 libos2testdep.so") << "refused, and the planted copy never ran";
  EXPECT_EQ(WaitChild(child), 0);
  fs::remove_all(cwd);
}

}  // namespace
