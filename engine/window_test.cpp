#include "engine/window.h"

#include <gtest/gtest.h>

namespace miravel0 {
namespace {

TEST(WorkingSetWindow, LengthIsTakenOnceAndClamped) {
  for (auto [asked, length] : {std::pair<uint64_t, uint32_t>{0, 1}, {3, 3}, {254, 254}, {255, 254}, {1ull << 40, 254}}) {
    WindowClock c;
    c.Start(asked);
    EXPECT_EQ(c.length, length) << asked;
  }
  WindowClock c;
  c.Start(3);
  EXPECT_EQ((std::vector<bool>{c.Tick(), c.Tick(), c.Tick(), c.Tick(), c.Tick(), c.Tick()}),
            (std::vector<bool>{false, false, true, false, false, true}));
}

TEST(WorkingSetWindow, AccessedKeepsEachMappingsLargestAndFoldsTheGone) {
  AccessTracker t;
  t.BeginSample();
  t.Add(1, 100);
  t.Add(2, 50);
  EXPECT_EQ(t.EndSample(), 150u);
  // After a clear mapping 1 shows less: its earlier figure stands.
  t.BeginSample();
  t.Add(1, 30);
  t.Add(2, 70);
  EXPECT_EQ(t.EndSample(), 170u);
  // Mapping 2 is unmapped and a new one appears: 2 folds, state stays small.
  t.BeginSample();
  t.Add(1, 10);
  t.Add(3, 5);
  EXPECT_EQ(t.EndSample(), 175u);
  EXPECT_EQ(t.mappings(), 2u);
  for (int i = 0; i < 1000; ++i) {
    t.BeginSample();
    t.Add(1, 10);
    t.Add(100 + static_cast<uint64_t>(i), 1);
    t.EndSample();
  }
  EXPECT_EQ(t.mappings(), 2u);
  EXPECT_EQ(t.Total(), 175u + 1000u);
}

TEST(WorkingSetWindow, FinalFiguresBeforeAndAfterAFullWindow) {
  WindowStats s;
  EXPECT_EQ(s.Minimum(), 0u);
  s.Record(40, 40, false);
  s.Record(60, 60, false);
  EXPECT_EQ(s.Minimum(), 40u);
  EXPECT_EQ(s.Recommended(), 60u);
  s.Record(80, 80, true);   // first full window
  s.Record(10, 80, false);
  s.Record(70, 90, true);   // second
  EXPECT_EQ(s.Minimum(), 70u);
  EXPECT_EQ(s.Recommended(), 80u);
  s.Record(95, 95, false);  // the running window is larger already
  EXPECT_EQ(s.Recommended(), 95u);
  EXPECT_EQ(s.samples, 6u);
}

}  // namespace
}  // namespace miravel0
