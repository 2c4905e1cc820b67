#include "monitor/select_font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "monitor/headless_test_host.h"

namespace tarnvik {
namespace {

class SelectFont : public ::testing::Test {
 protected:
  void SetUp() override {
    hab_ = testhost::StartHeadlessHost();
    hmq_ = WinCreateMsgQueue(hab_, 0);
    hps_ = WinGetPS(HWND_DESKTOP);
    ASSERT_NE(hps_, NULLHANDLE);
  }
  void TearDown() override {
    WinReleasePS(hps_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HPS hps_ = 0;
};

// The monitor's font: a bitmap strike of at least 10 points at the
// display's resolution, described so that GpiCreateLogFont gets that very
// strike back.
TEST_F(SelectFont, PicksABitmapStrikeOfAtLeastTheSize) {
  FATTRS fa{};
  SelectBitmapFont(hps_, "System Monospaced", &fa, 100, FATTR_SEL_BOLD);
  EXPECT_EQ(fa.usRecordLength, sizeof(FATTRS));
  EXPECT_STREQ(fa.szFacename, "System Monospaced");
  EXPECT_EQ(fa.fsSelection, FATTR_SEL_BOLD);
  EXPECT_EQ(fa.usCodePage, 0);
  EXPECT_EQ(fa.fsType, 0);
  EXPECT_EQ(fa.fsFontUse, 0);
  ASSERT_GT(fa.lMaxBaselineExt, 0);
  ASSERT_GT(fa.lAveCharWidth, 0);

  ASSERT_NE(GpiCreateLogFont(hps_, nullptr, 1, &fa), GPI_ERROR);
  GpiSetCharSet(hps_, 1);
  FONTMETRICS fm{};
  GpiQueryFontMetrics(hps_, sizeof fm, &fm);
  GpiSetCharSet(hps_, LCID_DEFAULT);
  GpiDeleteSetId(hps_, 1);
  EXPECT_EQ(fm.lMatch, fa.lMatch);
  EXPECT_GE(fm.sNominalPointSize, 100);
  EXPECT_FALSE(fm.fsDefn & FM_DEFN_OUTLINE);
  EXPECT_EQ(fm.lAveCharWidth, fa.lAveCharWidth);
}

// No qualifying font (an unknown face, none large enough, outline faces
// only): the record is left exactly as it was.
TEST_F(SelectFont, LeavesTheRecordWhenNoFontQualifies) {
  FATTRS before{};
  before.usRecordLength = 1;
  std::strcpy(before.szFacename, "kept");
  struct Case {
    const char* face;
    SHORT minSize;
  } cases[] = {{"No Such Face", 100}, {"System Monospaced", 10000}, {"System Proportional", 100}};
  for (const Case& c : cases) {
    FATTRS fa = before;
    SelectBitmapFont(hps_, c.face, &fa, c.minSize, 0);
    EXPECT_EQ(std::memcmp(&fa, &before, sizeof fa), 0) << c.face << " " << c.minSize;
  }
}

}  // namespace
}  // namespace tarnvik
