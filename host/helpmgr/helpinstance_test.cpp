#include <gtest/gtest.h>

#include "os2/os2.h"

// Without a help file reader every creation fails as a library that cannot
// be opened does, and says so in the init record; there is nothing to
// destroy afterwards.
TEST(HelpInstance, CreationFailsWithTheOpenLibraryCode) {
  HELPINIT init{};
  init.cb = sizeof init;
  init.pszHelpLibraryName = const_cast<PSZ>("TARNVIK2.HLP");
  EXPECT_EQ(WinCreateHelpInstance(1, &init), NULLHANDLE);
  EXPECT_EQ(init.ulReturnCode, static_cast<ULONG>(HMERR_OPEN_LIB_FILE));
  EXPECT_EQ(WinCreateHelpInstance(1, nullptr), NULLHANDLE);
  EXPECT_FALSE(WinDestroyHelpInstance(0x1234));
  EXPECT_FALSE(WinAssociateHelpInstance(0x1234, 0x10));
  EXPECT_TRUE(WinAssociateHelpInstance(NULLHANDLE, 0x10));
}
