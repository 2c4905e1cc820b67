/*
 * Draws single elements into small scenes and checks the resulting pixels. Draw builds a scene
 * with a margin, runs one drawing call on the inner rectangle and returns both as a Drawn. The
 * tests then compare a hash of the scene, look for ink in the margin or read chosen pixels.
 */
#include "host/pmgpi/look.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/pmgpi/test_scene.h"

namespace os2host::gpi::look {
namespace {

using gpi::Scene;

// Differs from every default palette colour, so a pixel still holding it was not painted in any of
// them.
constexpr uint32_t kOutside = 0x123456;
const std::map<uint32_t, char> kLegend = {{0xFFFFFF, '.'}, {0x000000, '#'}, {0xCCCCCC, 'g'},
                                          {0x808080, 'd'}, {0x000080, 'b'}, {kOutside, ' '}};

// Draws into a w x h rectangle placed two pixels in from every edge of the
// scene, so that anything drawn outside it shows.
struct Drawn {
  std::unique_ptr<Scene> scene;
  RECTL rect;
  // Right and top edges are exclusive, as in the drawing functions. Paint in kOutside itself would
  // go unnoticed.
  bool InkOutside() const {
    for (int y = 0; y < scene->fb.height; ++y)
      for (int x = 0; x < scene->fb.width; ++x) {
        bool inside = x >= rect.xLeft && x < rect.xRight && y >= rect.yBottom && y < rect.yTop;
        if (!inside && scene->At(x, y) != kOutside) return true;
      }
    return false;
  }
};

// For 6 by 5 the scene is 10 by 9 and the rectangle runs from (2,2) up to, but not including,
// (8,7).
Drawn Draw(int w, int h, const std::function<void(HPS, const RECTL&)>& f) {
  Drawn d{std::make_unique<Scene>(w + 4, h + 4, kOutside), {2, 2, w + 2, h + 2}};
  f(d.scene->hps, d.rect);
  return d;
}

// Holds the defaults from look.h, so changing a default colour that a case draws also changes that
// case's expected hash.
const Palette kPalette;

struct Case {
  const char* name;
  int w, h;
  std::function<void(HPS, const RECTL&)> draw;
  uint64_t hash;
};

// The hashes are of pictures checked by eye; a failure prints the picture.
TEST(Look, ElementsDrawTheirKnownPicturesInsideTheirRectangle) {
  // The sizing frame uses width 4, the smallest at which Frame adds its inner bevel.
  const Case cases[] = {
      {"raised bevel", 6, 5, [](HPS h, const RECTL& r) { Bevel(h, r, kPalette, false); }, 15639498889939399089ull},
      {"sunken bevel", 6, 5, [](HPS h, const RECTL& r) { Bevel(h, r, kPalette, true, 2); }, 16877251667092352097ull},
      {"default button", 10, 8, [](HPS h, const RECTL& r) { Button(h, r, kPalette, kDefault); }, 2475484741000087251ull},
      {"pressed button", 10, 8, [](HPS h, const RECTL& r) { Button(h, r, kPalette, kPressed); }, 11442898804993300219ull},
      {"checked box", 11, 11, [](HPS h, const RECTL& r) { CheckBox(h, r, kPalette, kChecked); }, 8239778846001177383ull},
      {"checked radio", 11, 11, [](HPS h, const RECTL& r) { RadioButton(h, r, kPalette, kChecked); }, 8891016715755757913ull},
      {"up arrow", 9, 9, [](HPS h, const RECTL& r) { ArrowGlyph(h, r, Arrow::Up, 0); }, 1536811396494520769ull},
      {"right arrow", 9, 9, [](HPS h, const RECTL& r) { ArrowGlyph(h, r, Arrow::Right, 0); }, 8267697561731159809ull},
      {"down arrow button", 12, 12, [](HPS h, const RECTL& r) { ArrowButton(h, r, Arrow::Down, kPalette, 0); }, 13498655245241599299ull},
      {"sizing frame", 12, 10, [](HPS h, const RECTL& r) { Frame(h, r, kPalette, 4, true); }, 9593309260218280967ull},
      {"active title", 10, 5, [](HPS h, const RECTL& r) { TitleBarBackground(h, r, kPalette, true); }, 14604100409794934581ull},
      {"focus rectangle", 7, 5, [](HPS h, const RECTL& r) { FocusRect(h, r, 0); }, 6473647751526923249ull},
      {"group frame", 8, 6, [](HPS h, const RECTL& r) { GroupFrame(h, r, kPalette); }, 14008099854666985067ull},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, so one run shows
  // every picture that changed.
  for (const Case& c : cases) {
    Drawn d = Draw(c.w, c.h, c.draw);
    EXPECT_FALSE(d.InkOutside()) << c.name;
    EXPECT_EQ(d.scene->Hash(), c.hash) << c.name << "\n" << d.scene->Picture(kLegend);
  }
}

TEST(Look, StatesChangeOnlyWhatTheyMean) {
  // A check box's mark lies inside its edge; disabled marks are drawn grey.
  Drawn off = Draw(11, 11, [](HPS h, const RECTL& r) { CheckBox(h, r, kPalette, kNormal); });
  Drawn on = Draw(11, 11, [](HPS h, const RECTL& r) { CheckBox(h, r, kPalette, kChecked); });
  Drawn grey = Draw(11, 11, [](HPS h, const RECTL& r) { CheckBox(h, r, kPalette, kChecked | kDisabled); });
  int changed = 0;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x) {
      // Pixels that differ between the unchecked and checked box are the mark; the disabled box is
      // then read at those same places.
      if (off.scene->At(x, y) == on.scene->At(x, y)) continue;
      ++changed;
      // The box covers 2 to 12 each way, so 3 to 11 is the part within its one-pixel edge.
      EXPECT_TRUE(x > 2 && x < 12 && y > 2 && y < 12) << x << "," << y;
      EXPECT_EQ(on.scene->At(x, y), kPalette.text);
      EXPECT_EQ(grey.scene->At(x, y), kPalette.disabled_text);
    }
  // Keeps the loop from passing when no mark is drawn at all. The tick here has seven columns of
  // two pixels, 14 in total.
  EXPECT_GT(changed, 5);

  // Raised and sunken swap the lit and shadowed edges.
  Drawn up = Draw(6, 5, [](HPS h, const RECTL& r) { Bevel(h, r, kPalette, false); });
  Drawn down = Draw(6, 5, [](HPS h, const RECTL& r) { Bevel(h, r, kPalette, true); });
  // With the rectangle at (2,2) to (8,7), these are its top-left corner and, below, its
  // bottom-right corner (7,2).
  EXPECT_EQ(up.scene->At(2, 6), kPalette.light);
  EXPECT_EQ(down.scene->At(2, 6), kPalette.dark);
  EXPECT_EQ(up.scene->At(7, 2), kPalette.dark);
  EXPECT_EQ(down.scene->At(7, 2), kPalette.light);

  // Inactive title bars use the inactive colour.
  Drawn inactive = Draw(10, 5, [](HPS h, const RECTL& r) { TitleBarBackground(h, r, kPalette, false); });
  // This point lies inside the one-pixel edge, so it shows the background fill.
  EXPECT_EQ(inactive.scene->At(5, 4), kPalette.inactive_title);
}

TEST(Look, EmptyRectanglesAndBadHandlesDrawNothing) {
  Drawn d = Draw(4, 4, [](HPS h, const RECTL& r) {
    RECTL empty{r.xLeft, r.yBottom, r.xLeft, r.yTop};
    Button(h, empty, kPalette, kDefault);
    Frame(h, empty, kPalette, 3, true);
    RadioButton(h, empty, kPalette, kChecked);
    // This call gets the full rectangle, so the empty check cannot be what stops it; the handle
    // has to.
    Button(0x30001234, r, kPalette, 0);
  });
  EXPECT_EQ(d.scene->Inked(kOutside), 0);
}

}  // namespace
}  // namespace os2host::gpi::look
