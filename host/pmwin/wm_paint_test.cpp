// Painting: merged invalidation, synchronous paint, children and clipping,
// scrolling that moves pixels and invalidates only the uncovered strip.
#include <algorithm>

#include "host/pmwin/wm_state.h"
#include "host/pmwin/wm_test_support.h"
#include "os2/pmgpi.h"

namespace os2host::wmtest {
namespace {

class PaintTest : public WmTest {
 protected:
  // Makes hwnd record the rectangle of each WM_PAINT it validates.
  void RecordPaints(HWND hwnd) {
    Handlers()[{hwnd, WM_PAINT}] = [this](HWND h, ULONG, MPARAM, MPARAM) {
      RECTL r;
      HPS hps = WinBeginPaint(h, 0, &r);
      painted.push_back({h, r});
      WinEndPaint(hps);
      return MRFROMLONG(0);
    };
  }
  std::vector<std::pair<HWND, RECTL>> painted;
};

bool Same(const RECTL& a, const RECTL& b) {
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

TEST_F(PaintTest, InvalidRectanglesMergeIntoOnePaintAfterEverythingElse) {
  HWND w = Child(HWND_DESKTOP, 1, 0, 0, 100, 100);
  RecordPaints(w);
  Pump();
  painted.clear();
  RECTL a{0, 0, 10, 10}, b{50, 50, 60, 60}, c{20, 20, 30, 30};
  WinInvalidateRect(w, &a, FALSE);
  WinPostMsg(w, WM_USER, MPVOID, MPVOID);
  WinInvalidateRect(w, &b, FALSE);
  WinInvalidateRect(w, &c, FALSE);
  Log().clear();
  Pump();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_TRUE(Same(painted[0].second, RECTL{0, 0, 60, 60}));
  EXPECT_EQ(MessagesOf(w), (std::vector<ULONG>{WM_USER, WM_PAINT}));
  RECTL upd;
  EXPECT_FALSE(WinQueryUpdateRect(w, &upd));
}

TEST_F(PaintTest, AWindowInvalidatedWhileItPaintsIsPaintedAgain) {
  HWND w = Child(HWND_DESKTOP, 1, 0, 0, 100, 100);
  Pump();
  int paints = 0;
  Handlers()[{w, WM_PAINT}] = [&](HWND h, ULONG, MPARAM, MPARAM) {
    HPS hps = WinBeginPaint(h, 0, nullptr);
    if (++paints == 1) {
      RECTL r{0, 0, 10, 10};
      WinInvalidateRect(h, &r, FALSE);
      // A look at the queue meanwhile finds nothing to paint: this window
      // is busy painting.
      QMSG q;
      EXPECT_FALSE(WinPeekMsg(0, &q, NULLHANDLE, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    }
    WinEndPaint(hps);
    return MRFROMLONG(0);
  };
  WinInvalidateRect(w, nullptr, FALSE);
  Pump();
  EXPECT_EQ(paints, 2);
}

TEST_F(PaintTest, APaintOfPlacesFarApartIsPresentedPlaceByPlace) {
  HWND w = Child(HWND_DESKTOP, 1, 0, 0, 300, 20);
  RecordPaints(w);
  Pump();
  struct Case {
    const char* what;
    std::vector<RECTL> invalid;
    bool shared;  // the display reads the framebuffer's memory: any area costs one request
    size_t presents;
  } cases[] = {
      {"two narrow strips far apart", {{10, 0, 20, 20}, {250, 0, 260, 20}}, false, 2},
      {"two strips that fill most of their bounds", {{0, 0, 140, 20}, {160, 0, 300, 20}}, false, 1},
      {"one strip", {{10, 0, 20, 20}}, false, 1},
      {"two narrow strips far apart, shared", {{10, 0, 20, 20}, {250, 0, 260, 20}}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drv->reads_framebuffer = c.shared;
    for (const RECTL& r : c.invalid) WinInvalidateRect(w, &r, FALSE);
    drv->presented.clear();
    Pump();
    ASSERT_EQ(drv->presented.size(), c.presents);
    LONG pixels = 0;
    for (const SurfaceRect& r : drv->presented) pixels += r.cx * r.cy;
    LONG invalid = 0;
    RECTL bounds = c.invalid[0];
    for (const RECTL& r : c.invalid) {
      invalid += (r.xRight - r.xLeft) * (r.yTop - r.yBottom);
      bounds = RECTL{std::min(bounds.xLeft, r.xLeft), std::min(bounds.yBottom, r.yBottom),
                     std::max(bounds.xRight, r.xRight), std::max(bounds.yTop, r.yTop)};
    }
    if (c.presents > 1) {
      EXPECT_EQ(pixels, invalid);
    } else {
      const SurfaceRect& r = drv->presented[0];
      EXPECT_EQ((std::vector<LONG>{r.x, r.y, r.x + r.cx, r.y + r.cy}),
                (std::vector<LONG>{bounds.xLeft, bounds.yBottom, bounds.xRight, bounds.yTop}))
          << "one rectangle around every changed place";
    }
  }
  drv->reads_framebuffer = false;
}

TEST_F(PaintTest, AProcedureThatIgnoresPaintIsNotAskedAgain) {
  HWND w = Child(HWND_DESKTOP, 1, 0, 0, 100, 100);
  Handlers()[{w, WM_PAINT}] = [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMLONG(0); };
  Log().clear();
  Pump();
  EXPECT_EQ(MessagesOf(w), std::vector<ULONG>{WM_PAINT});
}

TEST_F(PaintTest, SyncPaintWindowsPaintDuringTheInvalidation) {
  HWND top = Child(HWND_DESKTOP, 1, 0, 0, 100, 100);
  HWND sync = Child(top, 2, 10, 10, 50, 50, WS_VISIBLE, "RecSync");
  RecordPaints(sync);
  Pump();
  painted.clear();
  RECTL r{0, 0, 5, 5};
  WinInvalidateRect(sync, &r, FALSE);
  ASSERT_EQ(painted.size(), 1u);  // before any queue pass
  EXPECT_TRUE(Same(painted[0].second, r));

  // Invalidated while it paints a paint from the queue: it paints again as
  // that paint ends.
  painted.clear();
  bool again = true;
  Handlers()[{sync, WM_PAINT}] = [&](HWND h, ULONG, MPARAM, MPARAM) {
    RECTL p;
    HPS hps = WinBeginPaint(h, 0, &p);
    painted.push_back({h, p});
    if (again) {
      again = false;
      WinInvalidateRect(h, &r, FALSE);
    }
    WinEndPaint(hps);
    return MRFROMLONG(0);
  };
  WinQuiet(sync)->update.Add(r);
  QMSG q{};
  q.hwnd = sync;
  q.msg = WM_PAINT;
  WinDispatchMsg(0, &q);
  EXPECT_EQ(painted.size(), 2u);
}

// However many wait, and however they came to: each paints before the call
// that made it wait returns.
TEST_F(PaintTest, EverySyncPaintWindowThatWaitsIsPaintedAtOnce) {
  HWND top = Child(HWND_DESKTOP, 1, 0, 0, 200, 100);
  HWND a = Child(top, 2, 0, 0, 50, 50, WS_VISIBLE, "RecSync");
  HWND b = Child(top, 3, 60, 0, 50, 50, WS_VISIBLE, "RecSync");
  HWND c = Child(top, 4, 120, 0, 50, 50, WS_VISIBLE, "RecSync");
  for (HWND h : {a, b, c}) RecordPaints(h);
  Pump();
  auto painted_windows = [&] {
    std::vector<HWND> out;
    for (const auto& p : painted) out.push_back(p.first);
    std::sort(out.begin(), out.end());
    return out;
  };

  // Marked together, by their parent's invalidation.
  painted.clear();
  WinInvalidateRect(top, nullptr, TRUE);
  EXPECT_EQ(painted_windows(), (std::vector<HWND>{a, b, c}));

  // One at a time, and one marked by the paint of another.
  Handlers()[{a, WM_PAINT}] = [&](HWND h, ULONG, MPARAM, MPARAM) {
    HPS hps = WinBeginPaint(h, 0, nullptr);
    painted.push_back({h, RECTL{}});
    WinInvalidateRect(c, nullptr, FALSE);
    WinEndPaint(hps);
    return MRFROMLONG(0);
  };
  painted.clear();
  WinInvalidateRect(b, nullptr, FALSE);
  WinInvalidateRect(a, nullptr, FALSE);
  EXPECT_EQ(painted_windows(), (std::vector<HWND>{a, b, c}));

  // Hidden while marked: painted once shown, by the showing.
  painted.clear();
  WinShowWindow(b, FALSE);
  WinInvalidateRect(b, nullptr, FALSE);
  EXPECT_TRUE(painted.empty());
  WinShowWindow(b, TRUE);
  EXPECT_EQ(painted_windows(), std::vector<HWND>{b});

  // Under a sibling in front of it: wholly covered it waits, partly covered
  // it paints at once.
  WinSetWindowBits(b, QWL_STYLE, WS_CLIPSIBLINGS, WS_CLIPSIBLINGS);
  HWND cover = Child(top, 5, 55, 0, 60, 60);
  painted.clear();
  WinInvalidateRect(b, nullptr, FALSE);
  EXPECT_TRUE(painted.empty());
  WinSetWindowPos(cover, NULLHANDLE, 80, 0, 0, 0, SWP_MOVE);
  EXPECT_EQ(painted_windows(), std::vector<HWND>{b});
  painted.clear();
  WinInvalidateRect(b, nullptr, FALSE);
  EXPECT_EQ(painted_windows(), std::vector<HWND>{b});
}

// The queue may skip its look for windows to paint once the windows marked
// since the last look painted at once; a window that waits for the queue
// among them, or one that waited unseen and is shown, still gets its paint.
TEST_F(PaintTest, AWindowThatWaitsForTheQueueIsPaintedAmongOnesPaintedAtOnce) {
  HWND top = Child(HWND_DESKTOP, 1, 0, 0, 400, 100);
  std::vector<HWND> sync;
  for (ULONG i = 0; i < 6; ++i) sync.push_back(Child(top, 10 + i, 60 * static_cast<LONG>(i), 0, 50, 50, WS_VISIBLE, "RecSync"));
  HWND queued = Child(top, 2, 0, 60, 50, 30, WS_VISIBLE, "Rec");
  for (HWND h : sync) RecordPaints(h);
  RecordPaints(queued);
  Pump();
  auto paints_of = [&](HWND h) { return std::count_if(painted.begin(), painted.end(), [&](const auto& p) { return p.first == h; }); };

  // How many paint at once before or after it, up to more than are kept.
  for (bool queued_first : {true, false}) {
    for (size_t n : {0u, 1u, 3u, 4u, 5u, 6u}) {
      SCOPED_TRACE(testing::Message() << n << (queued_first ? " after it" : " before it"));
      painted.clear();
      if (queued_first) WinInvalidateRect(queued, nullptr, FALSE);
      for (size_t i = 0; i < n; ++i) {
        WinInvalidateRect(sync[i], nullptr, FALSE);
        WinInvalidateRect(sync[i], nullptr, FALSE);  // one window marked twice
      }
      if (!queued_first) WinInvalidateRect(queued, nullptr, FALSE);
      EXPECT_EQ(paints_of(queued), 0);
      Pump();
      EXPECT_EQ(paints_of(queued), 1);
      EXPECT_EQ(painted.size(), 2 * n + 1);
    }
  }

  // Marked while hidden, so the queue's look passed over it; then another
  // window paints at once, and it is shown without a redraw of its own.
  WinShowWindow(queued, FALSE);
  painted.clear();
  WinInvalidateRect(queued, nullptr, FALSE);
  Pump();
  EXPECT_EQ(paints_of(queued), 0);
  WinInvalidateRect(sync[0], nullptr, FALSE);
  WinSetWindowPos(queued, 0, 0, 0, 0, 0, SWP_SHOW | SWP_NOREDRAW);
  Pump();
  EXPECT_EQ(paints_of(queued), 1);
}

TEST_F(PaintTest, ParentInvalidationReachesChildrenUnlessItClipsThem) {
  struct Case {
    const char* what;
    ULONG parent_style;
    BOOL include_children;
    bool child_paints;
  } cases[] = {
      {"no clipping", WS_VISIBLE, FALSE, true},
      {"clip children", WS_VISIBLE | WS_CLIPCHILDREN, FALSE, false},
      {"clip children, children included", WS_VISIBLE | WS_CLIPCHILDREN, TRUE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND top = Child(HWND_DESKTOP, 1, 0, 0, 100, 100, c.parent_style);
    HWND kid = Child(top, 2, 10, 10, 20, 20);
    RecordPaints(top);
    RecordPaints(kid);
    Pump();
    painted.clear();
    WinInvalidateRect(top, nullptr, c.include_children);
    Pump();
    bool kid_painted = false;
    for (auto& p : painted) kid_painted |= p.first == kid;
    EXPECT_EQ(kid_painted, c.child_paints);
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(painted[0].first, top);  // parents paint before children
    WinDestroyWindow(top);
  }
}

TEST_F(PaintTest, ChildrenStayOnTopOfAParentThatPaintsOverThem) {
  HWND top = Child(HWND_DESKTOP, 1, 0, 0, 100, 100);  // does not clip its children
  HWND sync = Child(top, 2, 10, 10, 20, 20, WS_VISIBLE, "RecSync");
  HWND plain = Child(top, 3, 50, 50, 20, 20);
  auto filler = [](LONG rgb) {
    return [rgb](HWND h, ULONG, MPARAM, MPARAM) {
      RECTL r;
      HPS hps = WinBeginPaint(h, 0, &r);
      GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
      RECTL all;
      WinQueryWindowRect(h, &all);
      WinFillRect(hps, &all, rgb);
      WinEndPaint(hps);
      return MRFROMLONG(0);
    };
  };
  Handlers()[{top, WM_PAINT}] = filler(0xFF0000);
  Handlers()[{sync, WM_PAINT}] = filler(0x00FF00);
  Handlers()[{plain, WM_PAINT}] = filler(0x0000FF);
  Pump();
  // The synchronous child paints at once, its parent only from the queue.
  WinInvalidateRect(top, nullptr, TRUE);
  Pump();
  POINTL o;
  Framebuffer* fb = WindowFramebuffer(top, &o);
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(fb->RowFromBottom(15)[15], 0x00FF00u);
  EXPECT_EQ(fb->RowFromBottom(55)[55], 0x0000FFu);
  EXPECT_EQ(fb->RowFromBottom(40)[40], 0xFF0000u);
}

TEST_F(PaintTest, AWindowOffTheScreenHoldsNoPixelsAndPaintsWholeWhenBack) {
  struct Case {
    const char* what;
    ULONG away, back;
    LONG cx, cy;  // the size it comes back with
  } cases[] = {
      {"hidden", SWP_HIDE, SWP_SHOW, 40, 30},
      {"minimized", SWP_MINIMIZE, SWP_RESTORE, 40, 30},
      {"hidden and sized meanwhile", SWP_HIDE, SWP_SHOW | SWP_SIZE, 52, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND top = Child(HWND_DESKTOP, 1, 0, 0, 40, 30);
    Handlers()[{top, WM_PAINT}] = [](HWND h, ULONG, MPARAM, MPARAM) {
      HPS hps = WinBeginPaint(h, 0, nullptr);
      GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
      RECTL all;
      WinQueryWindowRect(h, &all);
      WinFillRect(hps, &all, 0x123456);
      WinEndPaint(hps);
      return MRFROMLONG(0);
    };
    Pump();
    POINTL o;
    Framebuffer* fb = WindowFramebuffer(top, &o);
    ASSERT_NE(fb, nullptr);
    ASSERT_EQ(fb->width, 40);
    EXPECT_EQ(fb->RowFromBottom(0)[0], 0x123456u);

    WinSetWindowPos(top, 0, 0, 0, 0, 0, c.away);
    Pump();
    EXPECT_TRUE(fb->pixels.empty());
    // Drawing on it meanwhile touches nothing.
    HPS hps = WinGetPS(top);
    RECTL r{0, 0, 40, 30};
    WinFillRect(hps, &r, CLR_RED);
    WinReleasePS(hps);
    EXPECT_TRUE(fb->pixels.empty());

    const int presents = drv->presents;
    WinSetWindowPos(top, 0, 0, 0, c.cx, c.cy, c.back);
    Pump();
    ASSERT_EQ(fb->width, c.cx);
    ASSERT_EQ(fb->height, c.cy);
    EXPECT_EQ(std::count(fb->pixels.begin(), fb->pixels.end(), 0x123456u), c.cx * c.cy) << "painted whole";
    EXPECT_GT(drv->presents, presents);
    WinDestroyWindow(top);
  }
}

TEST_F(PaintTest, ScrollMovesPixelsAndInvalidatesOnlyTheStrip) {
  struct Case {
    const char* what;
    LONG dx, dy;
    RECTL strip;
    POINTL probe, source;  // pixel at probe must hold what was at source
  } cases[] = {
      {"up by 20", 0, 20, {0, 0, 100, 20}, {50, 50}, {50, 30}},
      {"down by 16", 0, -16, {0, 84, 100, 100}, {10, 10}, {10, 26}},
      {"left by 10", -10, 0, {90, 0, 100, 100}, {5, 70}, {15, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND top = Child(HWND_DESKTOP, 1, 0, 0, 200, 200, WS_VISIBLE | WS_CLIPCHILDREN);
    HWND w = Child(top, 2, 30, 40, 100, 100);
    Pump();
    POINTL origin;
    Framebuffer* fb = WindowFramebuffer(w, &origin);
    ASSERT_NE(fb, nullptr);
    auto pixel = [&](POINTL p) -> uint32_t& { return fb->RowFromBottom(origin.y + p.y)[origin.x + p.x]; };
    for (LONG y = 0; y < 100; ++y)
      for (LONG x = 0; x < 100; ++x) pixel({x, y}) = static_cast<uint32_t>(y * 1000 + x);
    uint32_t expected = pixel(c.source);
    RECTL upd{};
    LONG complexity = WinScrollWindow(w, c.dx, c.dy, nullptr, nullptr, 0, &upd, SW_INVALIDATERGN);
    EXPECT_EQ(complexity, 2);  // one rectangle
    EXPECT_TRUE(Same(upd, c.strip));
    RECTL pending;
    ASSERT_TRUE(WinQueryUpdateRect(w, &pending));
    EXPECT_TRUE(Same(pending, c.strip));
    EXPECT_EQ(pixel(c.probe), expected);
    // Nothing outside the window moved.
    for (POINTL outside : {POINTL{-1, 50}, POINTL{50, 100}, POINTL{50, -1}, POINTL{100, 50}})
      EXPECT_EQ(pixel(outside), 0x00C0C0C0u);
    WinDestroyWindow(top);
  }
}

TEST_F(PaintTest, ScrollWithoutInvalidateLeavesTheUpdateRegionAndMovesPendingParts) {
  HWND w = Child(HWND_DESKTOP, 1, 0, 0, 100, 100);
  Pump();
  RECTL pending{0, 40, 100, 50};
  WinInvalidateRect(w, &pending, FALSE);
  RECTL upd{};
  WinScrollWindow(w, 0, 10, nullptr, nullptr, 0, &upd, 0);
  RECTL now;
  ASSERT_TRUE(WinQueryUpdateRect(w, &now));
  EXPECT_TRUE(Same(now, RECTL{0, 50, 100, 60}));  // the waiting part moved with the pixels
  EXPECT_TRUE(Same(upd, RECTL{0, 0, 100, 10}));   // reported, not invalidated
}

TEST_F(PaintTest, APresentationSpaceFollowsItsWindowThroughMovesAndResizes) {
  HWND top = Child(HWND_DESKTOP, 1, 0, 0, 100, 100, WS_VISIBLE | WS_CLIPCHILDREN);
  HWND w = Child(top, 2, 10, 10, 20, 20);
  Pump();
  HPS hps = WinGetPS(w);
  ASSERT_NE(hps, 0u);
  WinSetWindowPos(w, 0, 50, 40, 30, 30, SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(top, 0, 0, 0, 120, 120, SWP_SIZE);  // the framebuffer is reallocated
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL r{0, 0, 30, 30};
  ASSERT_TRUE(WinFillRect(hps, &r, 0x00FF00));
  POINTL origin;
  Framebuffer* fb = WindowFramebuffer(w, &origin);
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(origin.x, 50);
  EXPECT_EQ(fb->RowFromBottom(40)[50], 0x00FF00u);
  EXPECT_EQ(fb->RowFromBottom(69)[79], 0x00FF00u);
  EXPECT_NE(fb->RowFromBottom(20)[20], 0x00FF00u);  // not where the window was
  EXPECT_NE(fb->RowFromBottom(70)[80], 0x00FF00u);  // nor outside it
  EXPECT_TRUE(WinReleasePS(hps));
  EXPECT_FALSE(WinReleasePS(hps));
}

}  // namespace
}  // namespace os2host::wmtest
