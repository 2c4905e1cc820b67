/*
 * Checks the text DriveLine makes for one drive: the column its figure is aligned in, the mark on
 * the swap file's drive, and what a changed look or a short buffer does to the line. Both tests
 * start from a formatter that counts in KB, does not round and separates groups with a full stop.
 */
#include "monitor/monitor_paint.h"

#include <gtest/gtest.h>

namespace tarnvik {
namespace {

Formatter Kb() { return ProgramFormatter(1024, false, ".", CountryFormats{}); }

TEST(DriveList, DriveLineMarksTheSwapDrive) {
  Formatter f = Kb();
  f.MaxGroupCount = 2;
  char line[64];
  // 1264123904 / 1024 = 1234496. Two groups make the column twelve characters wide after the
  // colon, so the nine characters of this figure get three spaces and the five of 1.024 below get
  // seven.
  DriveLine(line, sizeof line, f, DriveEntry{'C', 1264123904}, 'C');
  EXPECT_STREQ(line, " C:   1.234.496 KB  * ");
  DriveLine(line, sizeof line, f, DriveEntry{'D', 1048576}, 'C');
  EXPECT_STREQ(line, " D:       1.024 KB ");
}

// A line is made again from the same figure whenever anything of its look
// changed, and a shorter buffer gets it cut, as at the first time.
TEST(DriveList, TheSameDriveInAnotherLookGetsItsOwnLine) {
  const DriveEntry c{'C', 1264123904};
  Formatter f = Kb();
  f.MaxGroupCount = 2;
  char line[64];
  DriveLine(line, sizeof line, f, c, 'C');
  ASSERT_STREQ(line, " C:   1.234.496 KB  * ");
  struct Case {
    const char* what;
    Formatter look;
    char swap;
    size_t capacity;
    const char* line;
  } cases[] = {
      {"the same", f, 'C', sizeof line, " C:   1.234.496 KB  * "},
      {"another separator", ProgramFormatter(1024, false, ",", CountryFormats{}), 'C', sizeof line, " C:   1,234,496 KB  * "},
      {"a wider column", f, 'C', sizeof line, " C:   1.234.496 KB  * "},
      {"no longer the swap drive", f, 'D', sizeof line, " C:   1.234.496 KB "},
      {"megabytes", ProgramFormatter(1048576, false, ".", CountryFormats{}), 'D', sizeof line, " C:       1.205 MB "},
      {"a short buffer", f, 'C', 10, " C:   1.2"},
  };
  // The formatters made inside the table need the same two-group column as f. Three groups widen
  // it to sixteen characters, hence seven spaces before the nine-character figure.
  cases[1].look.MaxGroupCount = 2;
  cases[2].look.MaxGroupCount = 3;
  cases[4].look.MaxGroupCount = 2;
  cases[2].line = " C:       1.234.496 KB  * ";
  for (Case& k : cases) {
    SCOPED_TRACE(k.what);
    DriveLine(line, k.capacity, k.look, c, k.swap);
    EXPECT_STREQ(line, k.line);
  }
}

}  // namespace
}  // namespace tarnvik
