#include "host/pmwin/text_damage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/pmgpi/text.h"
#include "host/pmwin/wm_state.h"
#include "os2/pmwin.h"

namespace os2host {

namespace {

// Searched a byte at a time by the C library, many bytes a step: the
// extremes line is read twice at every tick.
bool Holds(std::string_view text, char c) { return std::memchr(text.data(), c, text.size()) != nullptr; }

bool OnePlainLine(std::string_view text, ULONG flags) {
  if (text.empty()) return true;
  return !Holds(text, '\r') && !Holds(text, '\n') && !((flags & DT_MNEMONIC) && Holds(text, '~'));
}

}  // namespace

Region ChangedTextRegion(HWND /*hwnd*/, const char* pres_font, const RECTL& box, ULONG flags, std::string_view before,
                         std::string_view after) {
  Region changed;
  if (before == after) return changed;
  constexpr ULONG kMoreThanALine = DT_WORDBREAK | DT_UNDERSCORE | DT_STRIKEOUT;
  // Kept from call to call: a clock's title is measured at every tick.
  static std::vector<gpi::ColumnSpan> spans;
  if ((flags & kMoreThanALine) || !OnePlainLine(before, flags) || !OnePlainLine(after, flags) ||
      !gpi::ChangedTextColumns(pres_font, before, after, box, flags, &spans))
    return Region(box);
  // A pixel more each side for the bold strike and the rounding of blends.
  // Above and below the line the box keeps its background: only the rows
  // the text reaches are painted again (a third of the extremes bar).
  for (const gpi::ColumnSpan& s : spans) {
    const RECTL r{std::max(box.xLeft, s.left - 1), std::max(box.yBottom, s.bottom), std::min(box.xRight, s.right + 1),
                  std::min(box.yTop, s.top)};
    if (r.xLeft < r.xRight && r.yBottom < r.yTop) changed.Add(r);
  }
  return changed;
}

void InvalidateChangedText(HWND hwnd, const char* pres_font, const RECTL& box, ULONG flags, std::string_view before,
                           std::string_view after) {
  const Region changed = ChangedTextRegion(hwnd, pres_font, box, flags, before, after);
  Window* w = WinQuiet(hwnd);
  if (!w || changed.Empty()) return;
  Invalidate(w, changed, false);
  SyncPaint();
}

}  // namespace os2host
