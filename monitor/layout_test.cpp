/*
 * Checks the window rectangle and the stored anchor across title growth, drive count changes, list
 * toggles and moves. Each test starts from a fresh state anchored at 500, and Layout plays the
 * layout step of one refresh on it. State carries over between the calls within a test, so their
 * order matters.
 */
#include "monitor/layout.h"

#include <gtest/gtest.h>

namespace tarnvik {
namespace {

constexpr FontMeasures kFont{8, 16, 4};
constexpr LONG kBase = 20;

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_.MonitorX = 100;
    s_.TitleAnchorY = 500;
    s_.ShowDrives = true;
    r_.DriveColumnWidth = 12;
  }
  LayoutMove Layout(ULONG drives, ULONG title = 20) {
    r_.DriveCount = drives;
    return ComputeLayout(r_, s_, kFont, kBase, title);
  }
  // The y axis points up, so the top edge is the bottom plus the height.
  static LONG Top(const LayoutMove& m) { return m.y + m.cy; }

  RefreshState r_;
  SettingsState s_;
};

TEST_F(LayoutTest, TheWindowOnlyGrowsWithItsTitleUntilTheMaximumIsReset) {
  s_.ShowDrives = false;
  LayoutMove m = Layout(0, 30);
  ASSERT_TRUE(m.Resize);
  EXPECT_EQ(m.cx, 32 * 8);  // two characters of margin
  EXPECT_EQ(m.cy, kBase);
  EXPECT_EQ(m.x, 100);
  EXPECT_EQ(m.y, 500);

  // The stored maximum of 30 keeps the width at 32 characters, so no new rectangle is due.
  EXPECT_FALSE(Layout(0, 25).Resize);
  EXPECT_EQ(r_.MaxTitleLength, 30u);

  r_.MaxTitleLength = 0;  // the settings changed what the title shows
  m = Layout(0, 25);
  ASSERT_TRUE(m.Resize);
  EXPECT_EQ(m.cx, 27 * 8);

  r_.RelayoutPending = true;  // a pending relayout also takes the new length
  m = Layout(0, 10);
  ASSERT_TRUE(m.Resize);
  EXPECT_EQ(m.cx, 12 * 8);
  EXPECT_FALSE(r_.RelayoutPending);
}

TEST_F(LayoutTest, TheDriveColumnWidensTheWindowBeyondTheTitle) {
  r_.DriveColumnWidth = 20;  // four groups of digits
  LayoutMove m = Layout(1, 10);
  EXPECT_EQ(m.cx, (20 + 12) * 8);
}

// Two drives lift the anchor from 500 to 532, and taking off the 32 of list height puts the bottom
// back at 500.
TEST_F(LayoutTest, WithoutFixTitleBarTheBottomEdgeStaysAndTheTitleBarMoves) {
  LayoutMove two = Layout(2);
  EXPECT_EQ(two.y, 500);
  EXPECT_EQ(two.cy, kBase + 2 * 16);
  LayoutMove three = Layout(3);
  EXPECT_EQ(three.y, 500);
  EXPECT_EQ(Top(three), Top(two) + 16);
  EXPECT_EQ(s_.TitleAnchorY, 500 + 3 * 16);
}

TEST_F(LayoutTest, WithFixTitleBarTheTitleBarStaysAndTheWindowGrowsDownwards) {
  s_.FixTitleBar = true;
  LayoutMove two = Layout(2);
  LayoutMove three = Layout(3);
  EXPECT_EQ(Top(two), 500 + kBase);
  EXPECT_EQ(Top(three), 500 + kBase);
  EXPECT_EQ(three.y, two.y - 16);
  EXPECT_EQ(s_.TitleAnchorY, 500);
}

// Hiding takes 48 off the anchor of 548 while the list height drops from 48 to 0, so y stays 500.
TEST_F(LayoutTest, HidingAListOfThreeDrivesKeepsTheBottomEdge) {
  LayoutMove shown = Layout(3);
  SetDriveListShown(r_, s_, kFont, false);
  EXPECT_FALSE(s_.ShowDrives);
  EXPECT_TRUE(r_.RelayoutPending);
  LayoutMove hidden = Layout(3);  // the count keeps its value while the list is off
  ASSERT_TRUE(hidden.Resize);
  EXPECT_EQ(hidden.y, shown.y);
  EXPECT_EQ(hidden.cy, kBase);
  EXPECT_EQ(Top(hidden), Top(shown) - 3 * 16);

  SetDriveListShown(r_, s_, kFont, true);
  LayoutMove again = Layout(3);
  EXPECT_EQ(again.y, shown.y);
  EXPECT_EQ(Top(again), Top(shown));
}

TEST_F(LayoutTest, TheEndOfAMoveAnchorsTheTitleAboveTheList) {
  Layout(3);
  AnchorAfterMove(r_, s_, kFont, 10, 50);
  EXPECT_EQ(s_.MonitorX, 10);
  EXPECT_EQ(s_.TitleAnchorY, 50 + 3 * 16);
  // A title of 40 needs 42 characters against the 24 of the drive column, which forces a new
  // rectangle; y is 98 - 48.
  LayoutMove m = Layout(3, 40);  // wider: the window is placed where it was dropped
  EXPECT_EQ(m.x, 10);
  EXPECT_EQ(m.y, 50);
}

}  // namespace
}  // namespace tarnvik
