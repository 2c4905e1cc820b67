#include "monitor/monitor_paint.h"

#include <gtest/gtest.h>

namespace tarnvik {
namespace {

Formatter Kb() { return ProgramFormatter(1024, false, ".", CountryFormats{}); }

TEST(DriveList, DriveLineMarksTheSwapDrive) {
  Formatter f = Kb();
  f.MaxGroupCount = 2;
  char line[64];
  DriveLine(line, sizeof line, f, DriveEntry{'C', 1264123904}, 'C');
  EXPECT_STREQ(line, " C:   1.234.496 KB  * ");
  DriveLine(line, sizeof line, f, DriveEntry{'D', 1048576}, 'C');
  EXPECT_STREQ(line, " D:       1.024 KB ");
}

}  // namespace
}  // namespace tarnvik
