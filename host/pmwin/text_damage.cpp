#include "host/pmwin/text_damage.h"

#include <algorithm>
#include <vector>

#include "host/pmgpi/ps.h"
#include "host/pmgpi/text.h"
#include "os2/pmwin.h"

namespace os2host {

namespace {

bool OnePlainLine(std::string_view text, ULONG flags) {
  if (text.find_first_of("\r\n") != std::string_view::npos) return false;
  return !(flags & DT_MNEMONIC) || text.find('~') == std::string_view::npos;
}

// Measures in a PS of its own that draws nowhere, so that nothing is
// presented for it.
bool Spans(HWND hwnd, const char* pres_font, const RECTL& box, ULONG flags, std::string_view before,
           std::string_view after, std::vector<gpi::CharSpan>* old_spans, std::vector<gpi::CharSpan>* new_spans) {
  static Framebuffer nowhere;
  const HPS hps = gpi::CreatePS(&nowhere, POINTL{0, 0}, {}, hwnd);
  if (!hps) return false;
  if (pres_font) gpi::SetPSFontFromPresParam(hps, pres_font);
  const bool ok = gpi::TextSpans(hps, before, box, flags, old_spans) && gpi::TextSpans(hps, after, box, flags, new_spans);
  gpi::DestroyPS(hps);
  return ok;
}

}  // namespace

RECTL ChangedTextRect(HWND hwnd, const char* pres_font, const RECTL& box, ULONG flags, std::string_view before,
                      std::string_view after) {
  if (before == after) return RECTL{0, 0, 0, 0};
  constexpr ULONG kMoreThanALine = DT_WORDBREAK | DT_UNDERSCORE | DT_STRIKEOUT;
  std::vector<gpi::CharSpan> a, b;
  if ((flags & kMoreThanALine) || !OnePlainLine(before, flags) || !OnePlainLine(after, flags) ||
      !Spans(hwnd, pres_font, box, flags, before, after, &a, &b))
    return box;
  // Characters that stay what they were at the same place keep their pixels.
  auto same = [&](size_t i, size_t j) { return before[i] == after[j] && a[i].pen == b[j].pen; };
  size_t head = 0;
  while (head < a.size() && head < b.size() && same(head, head)) ++head;
  size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && same(a.size() - 1 - tail, b.size() - 1 - tail)) ++tail;
  LONG left = box.xRight, right = box.xLeft;
  auto cover = [&](const std::vector<gpi::CharSpan>& s, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      left = std::min(left, s[i].left);
      right = std::max(right, s[i].right);
    }
  };
  cover(a, head, a.size() - tail);
  cover(b, head, b.size() - tail);
  // A pixel more each side for the bold strike and the rounding of blends.
  RECTL r{std::max(box.xLeft, left - 1), box.yBottom, std::min(box.xRight, right + 1), box.yTop};
  if (r.xLeft >= r.xRight) return RECTL{0, 0, 0, 0};
  return r;
}

}  // namespace os2host
