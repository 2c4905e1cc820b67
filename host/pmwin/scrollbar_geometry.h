// Where the parts of a scroll bar lie and what a point or a thumb drag means.
// Painting and hit-testing both ask this, so they cannot disagree. Lengths
// run along the bar from its start: the left end, or the top of a vertical
// bar (the "up" arrow).
#ifndef OS2HOST_PMWIN_SCROLLBAR_GEOMETRY_H
#define OS2HOST_PMWIN_SCROLLBAR_GEOMETRY_H

namespace os2host {

struct ScrollRange {
  int first = 0, last = 0, pos = 0;
  int visible = 0, total = 0;  // thumb size: visible part of total; 0 = default
  // Clamps pos into the range; returns whether it moved.
  bool Clamp();
};

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct ScrollGeometry {
  int length = 0;     // along the bar, pixels
  int thickness = 0;  // across it
  int arrow = 0;      // length of each arrow button
  int thumbStart = 0, thumbLength = 0;  // in the trough, measured from the start of the bar
  int troughStart() const { return arrow; }
  int troughLength() const { return length - 2 * arrow > 0 ? length - 2 * arrow : 0; }
};

ScrollGeometry LayoutScrollBar(int length, int thickness, const ScrollRange& r);
ScrollPart HitScrollBar(const ScrollGeometry& g, const ScrollRange& r, int along);
// The position the thumb stands for when its start is at thumbStart.
int PositionForThumb(const ScrollGeometry& g, const ScrollRange& r, int thumbStart);

}  // namespace os2host

#endif  // OS2HOST_PMWIN_SCROLLBAR_GEOMETRY_H
