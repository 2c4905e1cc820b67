/*
 * Turns a bar's size and range into pixel positions, and pixels back into positions, with integer
 * arithmetic alone. LayoutScrollBar builds the geometry that HitScrollBar and PositionForThumb
 * then read, so all three must be given the same range. Products are widened to long long before
 * dividing, so a long bar with a wide range does not overflow there.
 */
#include "host/pmwin/scrollbar_geometry.h"

#include <algorithm>

namespace os2host {

bool ScrollRange::Clamp() {
  if (last < first) last = first;
  int p = std::clamp(pos, first, last);
  bool moved = p != pos;
  pos = p;
  return moved;
}

ScrollGeometry LayoutScrollBar(int length, int thickness, const ScrollRange& r) {
  ScrollGeometry g;
  g.length = std::max(length, 0);
  g.thickness = std::max(thickness, 0);
  // Arrows are square, but share a bar that is too short for two squares.
  g.arrow = std::min(g.thickness, g.length / 2);
  int trough = g.troughLength();
  // Capped at the trough because std::clamp needs its lower bound not to exceed the upper; a bar
  // with no trough gets a thumb of length 0.
  int minThumb = std::min(trough, std::max(8, g.thickness / 2));
  int span = r.last - r.first;
  int thumb;
  if (r.visible > 0 && r.total > 0) {
    // For a 120 by 16 bar the trough is 88, so 10 visible of 110 gives a thumb of 8.
    thumb = static_cast<int>(static_cast<long long>(trough) * std::min(r.visible, r.total) / r.total);
  } else {
    thumb = span > 0 ? std::max(minThumb, trough / 4) : trough;
  }
  thumb = std::clamp(thumb, minThumb, trough);
  g.thumbLength = thumb;
  int free = trough - thumb;
  int offset = span > 0 ? static_cast<int>(static_cast<long long>(free) * (r.pos - r.first) / span) : 0;
  g.thumbStart = g.troughStart() + std::clamp(offset, 0, free);
  return g;
}

ScrollPart HitScrollBar(const ScrollGeometry& g, const ScrollRange& r, int along) {
  if (along < 0 || along >= g.length) return ScrollPart::None;
  if (along < g.arrow) return ScrollPart::LineUp;
  if (along >= g.length - g.arrow) return ScrollPart::LineDown;
  if (r.last <= r.first) return ScrollPart::None;
  if (along < g.thumbStart) return ScrollPart::PageUp;
  if (along >= g.thumbStart + g.thumbLength) return ScrollPart::PageDown;
  return ScrollPart::Thumb;
}

int PositionForThumb(const ScrollGeometry& g, const ScrollRange& r, int thumbStart) {
  int free = g.troughLength() - g.thumbLength;
  int span = r.last - r.first;
  if (free <= 0 || span <= 0) return r.first;
  int offset = std::clamp(thumbStart - g.troughStart(), 0, free);
  // Rounded, so that every position can be reached by dragging.
  return r.first + static_cast<int>((static_cast<long long>(offset) * span + free / 2) / free);
}

}  // namespace os2host
