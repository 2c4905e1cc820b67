/*
 * Keeps the rows of each list box in memory and draws, scrolls, searches and selects them.
 * ListBoxWndProc looks up the window's ListBoxState, made at WM_CREATE and erased at WM_DESTROY,
 * and hands it to the helpers. Rows count downward from the top while window coordinates grow
 * upward, so painting and hit testing both measure down from the top of RowsArea. Keys, mouse,
 * scroll bars and program messages meet in SetTop, SetLeft and Select, which check the value,
 * store it, ask for a repaint and notify the owner last, so that the owner finds the new state in
 * place.
 */
#include "host/pmwin/listbox.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/pmgpi/look.h"
#include "host/pmwin/control_common.h"
#include "host/pmwin/dialog.h"

namespace os2host {

namespace {

constexpr USHORT kScrollId = 0x7FF7;   // the list's own scroll bar
constexpr USHORT kHScrollId = 0x7FF6;  // and with LS_HORZSCROLL its horizontal one

struct Row {
  std::string text;
  ULONG handle = 0;
  bool selected = false;
};

// One per list window. `top` and `left` are scroll positions that must stay within MaxTop and
// MaxLeft, so whatever removes rows or changes the size has to bring them back into range.
struct ListBoxState {
  std::vector<Row> rows;
  LONG top = 0;     // first row shown
  // Also 0 in an empty list, where no such row exists, so it must be checked against the row count
  // before use.
  LONG cursor = 0;  // row with the keyboard cursor
  bool focus = false;
  bool tracking = false;
  // 0 until RowHeight measures the font or LM_SETITEMHEIGHT sets it.
  LONG rowHeight = 0;
  HWND scroll = 0;
  // LS_HORZSCROLL: the rows scroll sideways by whole pixels.
  HWND hscroll = 0;
  LONG left = 0;         // pixels of the rows scrolled out on the left
  LONG widest = -1;      // widest row text in pixels; -1 when it must be measured again
  LONG charWidth = 0;    // one step of the arrows and keys
};

ControlStates<ListBoxState>& States() {
  static ControlStates<ListBoxState> s;
  return s;
}

bool Multi(HWND hwnd) { return WindowStyle(hwnd) & (LS_MULTIPLESEL | LS_EXTENDEDSEL); }

LONG RowHeight(HWND hwnd, ListBoxState* s) {
  // Measured once and then kept, so a height set by LM_SETITEMHEIGHT is not overwritten. A font 16
  // pixels high gives rows of 17, the same as the fallback when there is no presentation space.
  if (s->rowHeight <= 0) {
    HPS hps = WinGetPS(hwnd);
    s->rowHeight = hps ? QueryFont(hps).height + 1 : 17;
    if (hps) WinReleasePS(hps);
  }
  return s->rowHeight;
}

LONG ScrollWidth() {
  LONG w = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  return w > 0 ? w : 16;
}

// One of the list's bars: its thumb at `pos` of 0..last, as long as
// `shown` is of `total`; usable only when there is somewhere to go.
void SetBar(HWND bar, LONG pos, LONG last, LONG shown, LONG total) {
  // The values travel in 16-bit message halves, and the slider position is read back as a signed
  // SHORT, so the range ends at 32767.
  last = std::min<LONG>(last, 0x7FFF);
  WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(pos), MPFROM2SHORT(0, last));
  WinSendMsg(bar, SBM_SETTHUMBSIZE, MPFROM2SHORT(shown, std::min<LONG>(total, 0x7FFF)), MPVOID);
  // A last position of 0 means everything fits, and the bar is greyed.
  WinEnableWindow(bar, last > 0);
}

bool Horizontal(HWND hwnd) { return (WindowStyle(hwnd) & LS_HORZSCROLL) != 0; }

LONG ScrollHeight(HWND hwnd) {
  // 0 without the style, so the layout code can subtract it without asking whether there is a
  // horizontal bar.
  if (!Horizontal(hwnd)) return 0;
  LONG h = WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  return h > 0 ? h : 16;
}

RECTL RowsArea(HWND hwnd) {
  // The 2 pixels are the frame line and the bevel that PaintListBox draws. The strip for the
  // vertical bar is taken off even when all rows fit. With bars 16 wide and no horizontal one, a
  // window of 100 by 80 leaves 2..82 by 2..78.
  RECTL r = Inset(ClientRect(hwnd), 2, 2);
  r.xRight -= ScrollWidth();
  r.yBottom += ScrollHeight(hwnd);
  return r;
}

// The scroll bars sit inside the frame: the vertical one along the right
// edge, the horizontal one along the bottom, a square of the face colour in
// the corner between them.
void PlaceScrollBars(HWND hwnd, ListBoxState* s, LONG cx, LONG cy) {
  // With a window of 100 by 80 and both bars 16 thick, the vertical one is 16 by 62 at (83, 17)
  // and the horizontal one 82 by 16 at (1, 1). The max keeps a tiny window from asking for a
  // negative length.
  const LONG sw = ScrollWidth(), sh = ScrollHeight(hwnd);
  if (s->scroll)
    WinSetWindowPos(s->scroll, HWND_TOP, cx - sw - 1, 1 + sh, sw, std::max<LONG>(cy - 2 - sh, 0), SWP_MOVE | SWP_SIZE);
  if (s->hscroll)
    WinSetWindowPos(s->hscroll, HWND_TOP, 1, 1, std::max<LONG>(cx - 2 - sw, 0), sh, SWP_MOVE | SWP_SIZE);
}

LONG Widest(HWND hwnd, ListBoxState* s) {
  // Measuring every row is slow in a long list, so the result is kept until RowsChanged sets it
  // back to -1. The character width is taken along, as the presentation space is at hand.
  if (s->widest < 0) {
    s->widest = 0;
    if (HPS hps = WinGetPS(hwnd)) {
      for (const Row& r : s->rows) s->widest = std::max(s->widest, TextWidth(hps, r.text));
      if (s->charWidth <= 0) s->charWidth = std::max<LONG>(1, QueryFont(hps).avgWidth);
      WinReleasePS(hps);
    }
  }
  return s->widest;
}

LONG VisibleWidth(HWND hwnd) {
  RECTL r = RowsArea(hwnd);
  // At least 1, so that paging sideways moves even in a window too narrow for any text.
  return std::max<LONG>(1, r.xRight - r.xLeft);
}

// The text starts 2 pixels into its row and ends with as much room again.
LONG MaxLeft(HWND hwnd, ListBoxState* s) {
  if (!s->hscroll) return 0;
  // The 4 is the room on both sides of the text. With a widest row of 200 pixels and 80 visible,
  // the rows can scroll 124 pixels. Without the horizontal bar it is 0, which pins `left` at 0.
  return std::max<LONG>(0, Widest(hwnd, s) + 4 - VisibleWidth(hwnd));
}

void UpdateHorzScrollBar(HWND hwnd, ListBoxState* s) {
  if (!s->hscroll) return;
  const LONG maxLeft = MaxLeft(hwnd, s);
  // Shorter texts or a wider window can leave `left` too large; it is pulled back before the bar
  // is told. The owner is not notified here, only in SetLeft.
  s->left = std::min(s->left, maxLeft);
  SetBar(s->hscroll, s->left, maxLeft, VisibleWidth(hwnd), Widest(hwnd, s) + 4);
}

void SetLeft(HWND hwnd, ListBoxState* s, LONG left) {
  // Clamped before it is compared, so an arrow pressed at either end changes nothing and causes
  // neither a repaint nor LN_SCROLL.
  left = std::clamp<LONG>(left, 0, MaxLeft(hwnd, s));
  if (left == s->left) return;
  s->left = left;
  UpdateHorzScrollBar(hwnd, s);
  WinInvalidateRect(hwnd, nullptr, TRUE);
  NotifyOwner(hwnd, LN_SCROLL);
}

// A row's text changed, came or went: the widest row is measured again
// when next asked for, but a new row only widens what is known.
void RowsChanged(HWND hwnd, ListBoxState* s, const std::string* added = nullptr) {
  if (!s->hscroll) return;
  // With a known maximum one measurement is enough for a new row. A deleted or replaced row may
  // have been the widest, so then the value is dropped and all rows are measured again.
  if (added && s->widest >= 0) {
    if (HPS hps = WinGetPS(hwnd)) {
      s->widest = std::max(s->widest, TextWidth(hps, *added));
      WinReleasePS(hps);
    }
  } else {
    s->widest = -1;
  }
  UpdateHorzScrollBar(hwnd, s);
}

LONG VisibleRows(HWND hwnd, ListBoxState* s) {
  RECTL r = RowsArea(hwnd);
  // Counts whole rows only: an area 76 high with rows of 17 shows 4 and leaves a strip of 8. It is
  // at least 1, so that paging and ShowRow work in a window lower than one row.
  return std::max<LONG>(1, (r.yTop - r.yBottom) / RowHeight(hwnd, s));
}

LONG MaxTop(HWND hwnd, ListBoxState* s) {
  // The last page stays full: 10 rows with 4 visible give 6, and a list that fits gives 0.
  return std::max<LONG>(0, static_cast<LONG>(s->rows.size()) - VisibleRows(hwnd, s));
}

void UpdateScrollBar(HWND hwnd, ListBoxState* s) {
  if (s->scroll) SetBar(s->scroll, s->top, MaxTop(hwnd, s), VisibleRows(hwnd, s), static_cast<LONG>(s->rows.size()));
}

void SetTop(HWND hwnd, ListBoxState* s, LONG top) {
  // Callers may pass any value, such as top - page, and rely on the clamp here. A position that
  // does not change sends no LN_SCROLL.
  top = std::clamp<LONG>(top, 0, MaxTop(hwnd, s));
  if (top == s->top) return;
  s->top = top;
  UpdateScrollBar(hwnd, s);
  WinInvalidateRect(hwnd, nullptr, TRUE);
  NotifyOwner(hwnd, LN_SCROLL);
}

void ShowRow(HWND hwnd, ListBoxState* s, LONG row) {
  // Scrolls no further than needed. A row above the view becomes the first one shown and a row
  // below it the last: with top 0 and 4 visible, row 6 gives top 3, which shows rows 3 to 6.
  LONG vis = VisibleRows(hwnd, s);
  if (row < s->top) SetTop(hwnd, s, row);
  else if (row >= s->top + vis) SetTop(hwnd, s, row - vis + 1);
}

// Selecting a row: the state and the repaint first, then LN_SELECT. The
// program's own LM_SELECTITEM of a row notifies even when the row already was
// selected (force), as the dialogs rely on the notification to apply it.
bool Select(HWND hwnd, ListBoxState* s, LONG row, bool on, bool force = false) {
  // The result says whether the row exists, not whether anything changed.
  if (row < 0 || row >= static_cast<LONG>(s->rows.size())) return false;
  bool changed = s->rows[static_cast<size_t>(row)].selected != on;
  // A single-selection list drops every other selection first. Losing one counts as a change, so
  // the owner hears of it once, together with the new selection.
  if (on && !Multi(hwnd)) {
    for (size_t i = 0; i < s->rows.size(); ++i) {
      if (static_cast<LONG>(i) != row && s->rows[i].selected) {
        s->rows[i].selected = false;
        changed = true;
      }
    }
  }
  s->rows[static_cast<size_t>(row)].selected = on;
  // Deselecting leaves the keyboard cursor where it is.
  if (on) s->cursor = row;
  if (!changed && !force) return true;
  WinInvalidateRect(hwnd, nullptr, TRUE);
  NotifyOwner(hwnd, LN_SELECT);
  return true;
}

LONG Insert(HWND hwnd, ListBoxState* s, SHORT where, const char* text) {
  Row row;
  row.text = text ? text : "";
  LONG n = static_cast<LONG>(s->rows.size());
  LONG at;
  auto less = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::toupper(static_cast<unsigned char>(x)) < std::toupper(static_cast<unsigned char>(y));
    });
  };
  // An index at or past the end appends, as LIT_END does. The sort codes are negative, so they do
  // not match here even in an empty list.
  if (where == LIT_END || where >= n) {
    at = n;
  } else if (where == LIT_SORTASCENDING) {
    // The binary search expects the rows to be in ascending order already. Case is ignored, and a
    // text equal to existing ones goes after them.
    at = static_cast<LONG>(std::upper_bound(s->rows.begin(), s->rows.end(), row,
                                            [&](const Row& a, const Row& b) { return less(a.text, b.text); }) -
                           s->rows.begin());
  } else if (where == LIT_SORTDESCENDING) {
    // Walks past each row that is not less than the new text, so equal texts again keep the order
    // they came in: "b" put into C, B, A lands at index 2, after B.
    at = 0;
    while (at < n && !less(s->rows[static_cast<size_t>(at)].text, row.text)) ++at;
  } else if (where >= 0) {
    at = where;
  } else {
    // Any other negative position is refused and the list stays as it was.
    return LIT_ERROR;
  }
  s->rows.insert(s->rows.begin() + at, std::move(row));
  // Keeps the cursor on the row it was on when a new one goes in at or above it. The first row of
  // an empty list is the exception: the cursor stays at 0, on that row.
  if (s->cursor >= at && n > 0) ++s->cursor;
  UpdateScrollBar(hwnd, s);
  // `row` has been moved from, so the text is read from its place in the list.
  RowsChanged(hwnd, s, &s->rows[static_cast<size_t>(at)].text);
  WinInvalidateRect(hwnd, nullptr, TRUE);
  return at;
}

// Returns the first matching row, or LIT_NONE. Without LSS_SUBSTRING or LSS_PREFIX the whole text
// must be equal; unless LSS_CASESENSITIVE is set, both sides are compared in upper case.
LONG Search(ListBoxState* s, USHORT flags, SHORT start, const char* text) {
  std::string want = text ? text : "";
  bool cs = flags & LSS_CASESENSITIVE;
  auto fold = [cs](std::string t) {
    if (!cs) for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
  };
  want = fold(want);
  LONG n = static_cast<LONG>(s->rows.size());
  if (n == 0) return LIT_NONE;
  // The search begins after the start row and wraps, testing the start row itself last: with 5
  // rows and start 3 the order is 4, 0, 1, 2, 3.
  LONG first = start == LIT_FIRST ? 0 : (start + 1) % n;
  for (LONG k = 0; k < n; ++k) {
    LONG i = (first + k) % n;
    std::string t = fold(s->rows[static_cast<size_t>(i)].text);
    bool hit = (flags & LSS_SUBSTRING) ? t.find(want) != std::string::npos
               : (flags & LSS_PREFIX)  ? t.compare(0, want.size(), want) == 0
                                       : t == want;
    if (hit) return i;
  }
  return LIT_NONE;
}

LONG RowAt(HWND hwnd, ListBoxState* s, LONG y) {
  RECTL r = RowsArea(hwnd);
  // yTop itself lies outside the area, hence the - 1 when measuring down from it. With yTop = 78
  // and rows of 17, y = 61 still gives the first row shown and y = 60 the second, just as
  // PaintListBox draws them.
  if (y >= r.yTop || y < r.yBottom) return -1;
  // The strip under the last whole row shows nothing, so it holds no row.
  LONG shown = (r.yTop - 1 - y) / RowHeight(hwnd, s);
  if (shown >= VisibleRows(hwnd, s)) return -1;
  LONG row = s->top + shown;
  return row < static_cast<LONG>(s->rows.size()) ? row : -1;
}

void MoveCursorTo(HWND hwnd, ListBoxState* s, LONG row) {
  if (s->rows.empty()) return;
  // The clamp lets the key handling pass cursor - 1 or cursor + page unchecked.
  row = std::clamp<LONG>(row, 0, static_cast<LONG>(s->rows.size()) - 1);
  ShowRow(hwnd, s, row);
  // In a multiple-selection list the keys move only the cursor, and Space selects. Otherwise the
  // selection goes with the cursor and the owner gets LN_SELECT if it changed.
  if (Multi(hwnd)) {
    s->cursor = row;
    WinInvalidateRect(hwnd, nullptr, TRUE);
  } else {
    Select(hwnd, s, row, true);
  }
}

MRESULT HandleChar(HWND hwnd, ListBoxState* s, MPARAM mp1, MPARAM mp2) {
  CHARMSG m = CHARMSG_FROM(mp1, mp2);
  // Keys the list has no use for go to the owner, so that a dialog can still act on them.
  if (m.fs & KC_KEYUP) return ForwardToOwner(hwnd, WM_CHAR, mp1, mp2);
  LONG page = VisibleRows(hwnd, s);
  // Without a horizontal bar, Left and Right are not taken here and reach the owner through the
  // default case below.
  if ((m.fs & KC_VIRTUALKEY) && !(m.fs & KC_ALT) && s->hscroll && (m.vkey == VK_LEFT || m.vkey == VK_RIGHT)) {
    // Sideways by a character, with Ctrl by the width of the list.
    const LONG step = (m.fs & KC_CTRL) ? VisibleWidth(hwnd) : std::max<LONG>(1, s->charWidth);
    SetLeft(hwnd, s, s->left + (m.vkey == VK_LEFT ? -step : step));
    return MRFROMLONG(TRUE);
  }
  if ((m.fs & KC_VIRTUALKEY) && !(m.fs & KC_ALT)) {
    switch (m.vkey) {
      case VK_UP: MoveCursorTo(hwnd, s, s->cursor - 1); return MRFROMLONG(TRUE);
      case VK_DOWN: MoveCursorTo(hwnd, s, s->cursor + 1); return MRFROMLONG(TRUE);
      case VK_PAGEUP: MoveCursorTo(hwnd, s, s->cursor - page); return MRFROMLONG(TRUE);
      case VK_PAGEDOWN: MoveCursorTo(hwnd, s, s->cursor + page); return MRFROMLONG(TRUE);
      case VK_HOME: MoveCursorTo(hwnd, s, 0); return MRFROMLONG(TRUE);
      case VK_END: MoveCursorTo(hwnd, s, static_cast<LONG>(s->rows.size()) - 1); return MRFROMLONG(TRUE);
      case VK_SPACE:
        // In a single-selection list Space falls through to the owner: the character test below
        // starts above 0x20 and so leaves the blank out.
        if (Multi(hwnd) && s->cursor < static_cast<LONG>(s->rows.size())) {
          Select(hwnd, s, s->cursor, !s->rows[static_cast<size_t>(s->cursor)].selected);
          return MRFROMLONG(TRUE);
        }
        break;
      case VK_ENTER:
      case VK_NEWLINE:
        NotifyOwner(hwnd, LN_ENTER);
        // The dialog still sees Enter: its default button answers it.
        return ForwardToOwner(hwnd, WM_CHAR, mp1, mp2);
      default:
        break;
    }
  }
  if ((m.fs & KC_CHAR) && m.chr > 0x20 && !(m.fs & (KC_CTRL | KC_ALT))) {
    // A letter jumps to the next row that starts with it.
    char c[2] = {static_cast<char>(m.chr), 0};
    // Starting after the cursor makes a repeated letter go round its matches. With Alpha, Beta,
    // Bravo and the cursor on Alpha, pressing b three times gives Beta, Bravo, Beta.
    LONG row = Search(s, LSS_PREFIX, static_cast<SHORT>(s->cursor), c);
    if (row != LIT_NONE) MoveCursorTo(hwnd, s, row);
    // The letter is used up even when no row starts with it.
    return MRFROMLONG(TRUE);
  }
  return ForwardToOwner(hwnd, WM_CHAR, mp1, mp2);
}

void PaintListBox(HWND hwnd, ListBoxState* s) {
  ControlPaint paint(hwnd);
  const HPS hps = paint.hps();
  if (!hps) return;
  RECTL all = ClientRect(hwnd);
  FrameRect(hps, all, look::kDark);
  Bevel(hps, Inset(all, 1, 1), 1, true);
  RECTL r = RowsArea(hwnd);
  Fill(hps, r, look::kWindow);
  LONG h = RowHeight(hwnd, s);
  bool enabled = WinIsWindowEnabled(hwnd);
  // Whole rows only: a row cut by the bottom edge would show half a text.
  LONG end = std::min<LONG>(static_cast<LONG>(s->rows.size()), s->top + VisibleRows(hwnd, s));
  for (LONG i = s->top; i < end; ++i) {
    // Rows go down from the top edge while y grows upward: with r.yTop = 78 and h = 17 the first
    // row is 61..78 and the next 44..61. RowAt must use the same arithmetic, or clicks would hit
    // the wrong row.
    LONG yTop = r.yTop - (i - s->top) * h;
    RECTL row{r.xLeft, std::max(yTop - h, r.yBottom), r.xRight, yTop};
    const Row& rw = s->rows[static_cast<size_t>(i)];
    if (rw.selected) Fill(hps, row, look::kHilite);
    // Being disabled outranks being selected, so a greyed list shows its selection bar with grey
    // text.
    LONG fore = !enabled ? look::kDisabled : rw.selected ? look::kHiliteText : look::kDark;
    // Text scrolled out on the left is drawn over the frame, which is
    // drawn again below.
    DrawText(hps, rw.text, RECTL{row.xLeft + 2 - s->left, row.yBottom, row.xRight, row.yTop}, fore,
             DT_LEFT | DT_VCENTER);
    // The cursor's dots in the text colour of the row, so they show on the
    // selection bar too.
    if (s->focus && i == s->cursor)
      gpi::look::FocusRect(hps, row, static_cast<uint32_t>(rw.selected ? look::kHiliteText : look::kDark));
  }
  if (s->left > 0) {
    FrameRect(hps, all, look::kDark);
    Bevel(hps, Inset(all, 1, 1), 1, true);
  }
  if (s->hscroll) {
    const LONG sw = ScrollWidth(), sh = ScrollHeight(hwnd);
    Fill(hps, RECTL{all.xRight - 1 - sw, 1, all.xRight - 1, 1 + sh}, look::kFace);
  }
}

}  // namespace

// A list window still open after this has no state, and its messages go to WinDefWindowProc.
void ResetListBoxes() { States().Clear(); }

// Acts like a click on the row, except that it brings the row into view first: it toggles in a
// multiple-selection list and selects otherwise. LN_SELECT is sent only if the selection changes.
// False means there is no such list or row.
bool SelectListRowAsUser(HWND hwnd, LONG row) {
  ListBoxState* s = States().Get(hwnd);
  if (!s || row < 0 || row >= static_cast<LONG>(s->rows.size())) return false;
  ShowRow(hwnd, s, row);
  return Select(hwnd, s, row, Multi(hwnd) ? !s->rows[static_cast<size_t>(row)].selected : true);
}

MRESULT EXPENTRY ListBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    ListBoxState* s = States().Create(hwnd);
    auto* cs = static_cast<PCREATESTRUCT>(PVOIDFROMMP(mp2));
    LONG cx = cs ? cs->cx : 0, cy = cs ? cs->cy : 0;
    // The list is parent and owner of its bars, so their scroll messages come back to this
    // procedure. They start disabled, and SetBar enables them once there is something to scroll.
    s->scroll = WinCreateWindow(hwnd, WC_SCROLLBAR, "", SBS_VERT | WS_VISIBLE | WS_DISABLED, 0, 0, 0, 0, hwnd,
                                HWND_TOP, kScrollId, nullptr, nullptr);
    const ULONG style = cs ? cs->flStyle : WindowStyle(hwnd);
    if (style & LS_HORZSCROLL)
      s->hscroll = WinCreateWindow(hwnd, WC_SCROLLBAR, "", SBS_HORZ | WS_VISIBLE | WS_DISABLED, 0, 0, 0, 0, hwnd,
                                   HWND_TOP, kHScrollId, nullptr, nullptr);
    PlaceScrollBars(hwnd, s, cx, cy);
    return MRFROMLONG(FALSE);
  }
  if (msg == WM_DESTROY) {
    States().Erase(hwnd);
    return MRFROMLONG(0);
  }
  ListBoxState* s = States().Get(hwnd);
  // Covers messages that arrive before WM_CREATE or after WM_DESTROY.
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  // Taken before the message changes anything; code that adds or removes rows must ask
  // s->rows.size() again afterwards.
  LONG n = static_cast<LONG>(s->rows.size());
  switch (msg) {
    case LM_QUERYITEMCOUNT:
      return MRFROMLONG(n);
    case LM_INSERTITEM:
      return MRFROMLONG(Insert(hwnd, s, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<const char*>(PVOIDFROMMP(mp2))));
    case LM_DELETEITEM: {
      LONG i = static_cast<SHORT>(SHORT1FROMMP(mp1));
      if (i < 0 || i >= n) return MRFROMLONG(n);
      s->rows.erase(s->rows.begin() + i);
      // The cursor stays on its row when an earlier one goes: with the cursor at 4, deleting row 1
      // makes it 3. If its own row goes, the next one moves up under it, or the previous one takes
      // over at the end of the list.
      if (s->cursor > i || s->cursor >= static_cast<LONG>(s->rows.size())) s->cursor = std::max<LONG>(0, s->cursor - 1);
      // Has to precede UpdateScrollBar, which passes `top` on as the thumb position.
      s->top = std::min(s->top, MaxTop(hwnd, s));
      UpdateScrollBar(hwnd, s);
      RowsChanged(hwnd, s);
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return MRFROMLONG(s->rows.size());
    }
    case LM_DELETEALL:
      s->rows.clear();
      s->top = s->cursor = 0;
      s->left = 0;
      UpdateScrollBar(hwnd, s);
      RowsChanged(hwnd, s);
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return MRFROMLONG(TRUE);
    case LM_SELECTITEM: {
      SHORT i = static_cast<SHORT>(SHORT1FROMMP(mp1));
      bool on = SHORT1FROMMP(mp2) != 0;
      if (i == LIT_NONE) {
        // Deselect everything.
        bool any = false;
        // exchange clears each mark and returns its old value, so the owner gets a single
        // LN_SELECT, and none if nothing was selected.
        for (Row& r : s->rows) any |= std::exchange(r.selected, false);
        if (any) {
          WinInvalidateRect(hwnd, nullptr, TRUE);
          NotifyOwner(hwnd, LN_SELECT);
        }
        return MRFROMLONG(TRUE);
      }
      if (i < 0 || i >= n) return MRFROMLONG(FALSE);
      if (on) ShowRow(hwnd, s, i);
      // Force is on only for selecting; deselecting a row that was not selected stays silent.
      return MRFROMLONG(Select(hwnd, s, i, on, on));
    }
    case LM_QUERYSELECTION: {
      SHORT start = static_cast<SHORT>(SHORT1FROMMP(mp1));
      // The start row is excluded, so a program can list a multiple selection by passing each
      // answer back in: LIT_FIRST begins at row 0, and after row 3 the search goes on at 4.
      LONG from = start == LIT_FIRST ? 0 : start + 1;
      for (LONG i = std::max<LONG>(from, 0); i < n; ++i)
        if (s->rows[static_cast<size_t>(i)].selected) return MRFROMSHORT(i);
      return MRFROMSHORT(LIT_NONE);
    }
    case LM_QUERYITEMTEXTLENGTH: {
      LONG i = static_cast<SHORT>(SHORT1FROMMP(mp1));
      if (i < 0 || i >= n) return MRFROMSHORT(LIT_ERROR);
      // Without the closing zero, so the buffer for LM_QUERYITEMTEXT must be one larger.
      return MRFROMSHORT(s->rows[static_cast<size_t>(i)].text.size());
    }
    case LM_QUERYITEMTEXT: {
      LONG i = static_cast<SHORT>(SHORT1FROMMP(mp1));
      LONG cch = SHORT2FROMMP(mp1);
      char* buf = static_cast<char*>(PVOIDFROMMP(mp2));
      if (i < 0 || i >= n || !buf || cch <= 0) return MRFROMSHORT(0);
      const std::string& t = s->rows[static_cast<size_t>(i)].text;
      // cch counts the closing zero: with a cch of 5, "Monday" is returned as "Mond" and the
      // answer is 4.
      size_t len = std::min<size_t>(t.size(), static_cast<size_t>(cch - 1));
      std::memcpy(buf, t.data(), len);
      buf[len] = 0;
      return MRFROMSHORT(len);
    }
    case LM_SETITEMTEXT: {
      LONG i = static_cast<SHORT>(SHORT1FROMMP(mp1));
      if (i < 0 || i >= n) return MRFROMLONG(FALSE);
      const char* t = static_cast<const char*>(PVOIDFROMMP(mp2));
      s->rows[static_cast<size_t>(i)].text = t ? t : "";
      RowsChanged(hwnd, s);
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return MRFROMLONG(TRUE);
    }
    case LM_SETITEMHANDLE:
    case LM_QUERYITEMHANDLE: {
      LONG i = static_cast<SHORT>(SHORT1FROMMP(mp1));
      if (i < 0 || i >= n) return MRFROMLONG(0);
      if (msg == LM_SETITEMHANDLE) {
        s->rows[static_cast<size_t>(i)].handle = LONGFROMMP(mp2);
        return MRFROMLONG(TRUE);
      }
      return MRFROMLONG(s->rows[static_cast<size_t>(i)].handle);
    }
    case LM_SEARCHSTRING:
      return MRFROMSHORT(Search(s, SHORT1FROMMP(mp1), static_cast<SHORT>(SHORT2FROMMP(mp1)),
                                static_cast<const char*>(PVOIDFROMMP(mp2))));
    case LM_SETTOPINDEX:
      SetTop(hwnd, s, static_cast<SHORT>(SHORT1FROMMP(mp1)));
      return MRFROMLONG(TRUE);
    case LM_QUERYTOPINDEX:
      return MRFROMSHORT(n ? s->top : LIT_NONE);
    case LM_SETITEMHEIGHT:
      // At least 1, because VisibleRows and RowAt divide by it.
      s->rowHeight = std::max<LONG>(1, LONGFROMMP(mp1));
      UpdateScrollBar(hwnd, s);
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return MRFROMLONG(TRUE);
    case WM_VSCROLL: {
      LONG vis = VisibleRows(hwnd, s);
      switch (SHORT2FROMMP(mp2)) {
        case SB_LINEUP: SetTop(hwnd, s, s->top - 1); break;
        case SB_LINEDOWN: SetTop(hwnd, s, s->top + 1); break;
        case SB_PAGEUP: SetTop(hwnd, s, s->top - vis); break;
        case SB_PAGEDOWN: SetTop(hwnd, s, s->top + vis); break;
        case SB_SLIDERTRACK:
        // Both codes move the list, so the rows follow the thumb while it is being dragged.
        case SB_SLIDERPOSITION: SetTop(hwnd, s, static_cast<SHORT>(SHORT1FROMMP(mp2))); break;
        default: break;
      }
      return MRFROMLONG(0);
    }
    case WM_HSCROLL: {
      // The character width is still 0 until Widest has measured it, hence the minimum of 1.
      const LONG step = std::max<LONG>(1, s->charWidth), page = VisibleWidth(hwnd);
      switch (SHORT2FROMMP(mp2)) {
        case SB_LINELEFT: SetLeft(hwnd, s, s->left - step); break;
        case SB_LINERIGHT: SetLeft(hwnd, s, s->left + step); break;
        case SB_PAGELEFT: SetLeft(hwnd, s, s->left - page); break;
        case SB_PAGERIGHT: SetLeft(hwnd, s, s->left + page); break;
        case SB_SLIDERTRACK:
        case SB_SLIDERPOSITION: SetLeft(hwnd, s, static_cast<SHORT>(SHORT1FROMMP(mp2))); break;
        default: break;
      }
      return MRFROMLONG(0);
    }
    case WM_SIZE:
      PlaceScrollBars(hwnd, s, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
      // A taller window shows more rows, so a list scrolled to its end must move back to fill the
      // view.
      s->top = std::min(s->top, MaxTop(hwnd, s));
      UpdateScrollBar(hwnd, s);
      UpdateHorzScrollBar(hwnd, s);
      return MRFROMLONG(0);
    case WM_QUERYDLGCODE:
      return MRFROMSHORT(0);
    case WM_SETFOCUS: {
      bool gain = SHORT1FROMMP(mp2) != 0;
      s->focus = gain;
      if (gain) DialogFocusMoved(hwnd);
      WinInvalidateRect(hwnd, nullptr, TRUE);
      NotifyOwner(hwnd, gain ? LN_SETFOCUS : LN_KILLFOCUS);
      return MRFROMLONG(0);
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
      WinDefWindowProc(hwnd, msg, mp1, mp2);
      if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
      if (!s->focus) WinSetFocus(HWND_DESKTOP, hwnd);
      // Taking the focus notifies the owner, whose code may destroy the list, so the state is
      // looked up again before it is used.
      s = States().Get(hwnd);
      if (!s) return MRFROMLONG(TRUE);
      LONG row = RowAt(hwnd, s, static_cast<SHORT>(SHORT2FROMMP(mp1)));
      if (row >= 0) {
        // Only a single press toggles. A double click selects, so the row ends up selected even if
        // the first press had just turned it off.
        if (Multi(hwnd) && msg == WM_BUTTON1DOWN) Select(hwnd, s, row, !s->rows[static_cast<size_t>(row)].selected);
        else Select(hwnd, s, row, true);
        // Select has notified the owner by now, so the window may be gone.
        if (msg == WM_BUTTON1DBLCLK && WinIsWindow(NULLHANDLE, hwnd)) NotifyOwner(hwnd, LN_ENTER);
      }
      // Dragging moves the selection only in a single-selection list; the capture keeps the moves
      // coming when the pointer leaves the window.
      if (msg == WM_BUTTON1DOWN && !Multi(hwnd) && WinIsWindow(NULLHANDLE, hwnd)) {
        if (States().Get(hwnd)) States().Get(hwnd)->tracking = true;
        WinSetCapture(HWND_DESKTOP, hwnd);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE:
      if (s->tracking) {
        LONG row = RowAt(hwnd, s, static_cast<SHORT>(SHORT2FROMMP(mp1)));
        // Outside the rows the last selection stays, and on the same row Select returns without
        // repainting or notifying.
        if (row >= 0) Select(hwnd, s, row, true);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
      if (s->tracking) {
        s->tracking = false;
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      }
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      return HandleChar(hwnd, s, mp1, mp2);
    case WM_ENABLE:
      // The text colour depends on whether the list is enabled.
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return MRFROMLONG(0);
    case WM_PAINT:
      PaintListBox(hwnd, s);
      return MRFROMLONG(0);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace os2host
