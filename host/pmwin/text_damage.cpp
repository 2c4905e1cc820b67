#include "host/pmwin/text_damage.h"

#include <algorithm>
#include <vector>

#include "host/pmgpi/text.h"
#include "host/pmwin/wm_state.h"
#include "os2/pmwin.h"

namespace os2host {

namespace {

bool OnePlainLine(std::string_view text, ULONG flags) {
  const bool mnemonic = (flags & DT_MNEMONIC) != 0;
  for (char c : text)
    if (c == '\r' || c == '\n' || (mnemonic && c == '~')) return false;
  return true;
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
  for (const gpi::ColumnSpan& s : spans) {
    const RECTL r{std::max(box.xLeft, s.left - 1), box.yBottom, std::min(box.xRight, s.right + 1), box.yTop};
    if (r.xLeft < r.xRight) changed.Add(r);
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
