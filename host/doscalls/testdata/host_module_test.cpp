// A program linked with libos2host.so loads a module that needs it too: the
// dependency resolves to the program's copy, so both share one host.
#include <gtest/gtest.h>

#include <filesystem>

#include "bsedossys.h"
#include "host/doscalls/beep.h"
#include "host/doscalls/testdata/test_support.h"

namespace {

TEST(HostModule, SharesTheProgramsHost) {
  os2host::testing::TempPrefix prefix("LIBPATH=C:\\OS2\\DLL\n");
  std::filesystem::copy_file(std::string(OS2HOST_TESTMODS) + "/host/libos2testhostmod.so",
                             prefix.c("OS2/DLL/libos2testhostmod.so"));
  std::vector<uint32_t> heard;
  os2host::SetBeepHandler([&](uint32_t hz, uint32_t) {
    heard.push_back(hz);
    return true;
  });
  HMODULE h = 0;
  char failed[100] = "";
  ASSERT_EQ(DosLoadModule(failed, sizeof failed, "OS2TESTHOSTMOD", &h), NO_ERROR) << failed;
  PFN fn = nullptr;
  ASSERT_EQ(DosQueryProcAddr(h, 0, "TestHostBeep", &fn), NO_ERROR);
  EXPECT_EQ(reinterpret_cast<int (*)()>(fn)(), 0);
  EXPECT_EQ(heard, std::vector<uint32_t>{1234}) << "the module's DosBeep reached this program's handler";
  EXPECT_EQ(DosFreeModule(h), NO_ERROR);
  os2host::SetBeepHandler(nullptr);
}

}  // namespace
