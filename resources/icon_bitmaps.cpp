// Bitmaps 128 to 130: the three frames of the animated icons, 32 x 32 in
// sixteen colours. A circle of three arrows chasing each other, dark blue on
// light grey; in frame k the arrow k is lit light cyan inside its dark blue
// edge, so the light moves one arrow further round from frame to frame.
// The pixels are worked out once from the shape, not typed in.
#include "resources/icon_bitmaps.h"

#include <cmath>

#include "resources/dialog_ids.h"

namespace tarnvik {
namespace {

constexpr int kSize = 32;
constexpr int kFrames = IDB_ICON_LAST - IDB_ICON_FIRST + 1;
constexpr int kArrows = 3;

// The sixteen colours of the default colour table's screen, by digit.
const ULONG kPalette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                            0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
constexpr char kGrey = '7';
constexpr char kBlue = '1';
constexpr char kCyan = 'b';

constexpr double kPi = 3.14159265358979323846;
constexpr double kCentre = 15.5;
constexpr double kMidRadius = 10.5;
constexpr double kBodyHalfWidth = 2.0;
constexpr double kBodyDegrees = 72;  // of each arrow's 120
constexpr double kHeadDegrees = 34;
constexpr double kHeadHalfWidth = 5.0;

// Which arrow covers the point (x, y), y up from the bottom row; -1 for none.
int ArrowAt(double x, double y) {
  const double dx = x - kCentre, dy = y - kCentre;
  const double r = std::sqrt(dx * dx + dy * dy);
  double deg = std::atan2(dy, dx) * 180 / kPi;
  if (deg < 0) deg += 360;
  for (int i = 0; i < kArrows; ++i) {
    // The arrows run counter-clockwise: the body starts at 120 * i degrees
    // and the head narrows to its point further round.
    double along = deg - 120.0 * i - 90;
    while (along < 0) along += 360;
    while (along >= 360) along -= 360;
    const double off = std::fabs(r - kMidRadius);
    if (along <= kBodyDegrees && off <= kBodyHalfWidth) return i;
    if (along > kBodyDegrees && along <= kBodyDegrees + kHeadDegrees &&
        off <= kHeadHalfWidth * (kBodyDegrees + kHeadDegrees - along) / kHeadDegrees)
      return i;
  }
  return -1;
}

struct Frames {
  char pixels[kFrames][kSize][kSize + 1] = {};
  const char* rows[kFrames][kSize] = {};
  BITMAPDATA data[kFrames] = {};

  Frames() {
    for (int f = 0; f < kFrames; ++f) {
      for (int row = 0; row < kSize; ++row) {
        const double y = kSize - 1 - row;
        for (int x = 0; x < kSize; ++x) {
          const int arrow = ArrowAt(x, y);
          char c = kGrey;
          if (arrow >= 0) {
            const bool inside = ArrowAt(x - 1, y) == arrow && ArrowAt(x + 1, y) == arrow &&
                                ArrowAt(x, y - 1) == arrow && ArrowAt(x, y + 1) == arrow;
            c = arrow == f && inside ? kCyan : kBlue;
          }
          pixels[f][row][x] = c;
        }
        pixels[f][row][kSize] = 0;
        rows[f][row] = pixels[f][row];
      }
      data[f] = BITMAPDATA{kSize, kSize, 16, kPalette, rows[f]};
    }
  }
};

}  // namespace

void RegisterIconBitmaps() {
  static const Frames frames;
  for (int f = 0; f < kFrames; ++f) Os2hostRegisterBitmap(NULLHANDLE, IDB_ICON_FIRST + f, &frames.data[f]);
}

}  // namespace tarnvik
