/*
 * Runs the window procedure of a single-line entry field: it turns keys, mouse and EM_ messages
 * into calls on an EditBuffer and the answers into repaints and owner notifications. The
 * per-window state is made at WM_CREATE, looked up by handle for later messages and dropped at
 * WM_DESTROY. Edits by key, mouse or message go through Apply, which scrolls, asks for a repaint,
 * stores the window text and then notifies the owner. Painting only reads that state. Because
 * sends and notifications run other window procedures at once, some paths check that the window
 * still exists before going on.
 */
#include "host/pmwin/entryfield.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/pmwin/control_common.h"
#include "host/pmwin/dialog.h"
#include "host/pmwin/entryfield_edit.h"

namespace os2host {

namespace {

struct EntryFieldState {
  EditBuffer buf;
  bool changed = false;  // since the last EM_QUERYCHANGED
  bool focus = false;
  // The EditBuffer knows nothing of this flag, so a handler for a user's edit has to test it
  // before calling the buffer. Text set by the program through WM_SETWINDOWPARAMS ignores it.
  bool readOnly = false;
  // True from button 1 down to button 1 up. WM_SETFOCUS reads it to tell a click from other ways
  // of gaining the focus.
  bool dragging = false;
  size_t firstChar = 0;  // first character shown (horizontal scroll)
};

// Built on first use and shared by the entry fields of the process. Get gives null for a handle
// without state, and callers test for that.
ControlStates<EntryFieldState>& States() {
  static ControlStates<EntryFieldState> s;
  return s;
}

LONG Margin(HWND hwnd) { return (WindowStyle(hwnd) & ES_MARGIN) ? 3 : 1; }

// Keeps the cursor in view: the first shown character follows it.
void ScrollToCursor(HWND hwnd, EntryFieldState* s) {
  size_t before = s->firstChar;
  // A cursor left of the view becomes the first shown character itself.
  if (s->buf.cursor() < s->firstChar) s->firstChar = s->buf.cursor();
  HPS hps = WinGetPS(hwnd);
  if (hps) {
    RECTL r = Inset(ClientRect(hwnd), Margin(hwnd) + 1, 0);
    LONG room = r.xRight - r.xLeft;
    const std::string& t = s->buf.text();
    // Drops characters on the left until the text between the first shown one and the cursor fits.
    // With 8-pixel characters, a room of 80 and the cursor at 15, firstChar goes from 0 to 5,
    // where the width is exactly 80.
    while (s->firstChar < s->buf.cursor() &&
           TextWidth(hps, std::string_view(t).substr(s->firstChar, s->buf.cursor() - s->firstChar)) > room) {
      ++s->firstChar;
    }
    WinReleasePS(hps);
  }
  if (s->firstChar != before) NotifyOwner(hwnd, EN_SCROLL);
}

// Results of an edit become notifications, in the order a user's typing
// gives them, after the state and the repaint request.
void Apply(HWND hwnd, EntryFieldState* s, const EditResult& r) {
  // One edit can send EN_SCROLL, EN_CHANGE and EN_OVERFLOW, in that order. A pure cursor move
  // sends at most EN_SCROLL.
  if (r.changed || r.moved) {
    ScrollToCursor(hwnd, s);
    WinInvalidateRect(hwnd, nullptr, FALSE);
  }
  if (r.changed) {
    // The flag and the stored window text are set before EN_CHANGE, so an owner that queries the
    // field from its handler gets the new values.
    s->changed = true;
    StoreWindowText(hwnd, s->buf.text());
    NotifyOwner(hwnd, EN_CHANGE);
  }
  // The owner may have destroyed the window while handling EN_CHANGE, so the handle is checked
  // again.
  if (r.overflow && WinIsWindow(NULLHANDLE, hwnd)) NotifyOwner(hwnd, EN_OVERFLOW);
}

std::string ClipboardText() {
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  std::string out;
  if (!WinOpenClipbrd(hab)) return out;
  const char* p = (reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT)));
  // Copied while the clipboard is still open, since the pointer belongs to the clipboard and not
  // to this code.
  if (p) out = p;
  WinCloseClipbrd(hab);
  // One line: a paste stops at the first line end.
  size_t eol = out.find_first_of("\r\n");
  if (eol != std::string::npos) out.resize(eol);
  return out;
}

void SetClipboard(const std::string& text) {
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  if (!WinOpenClipbrd(hab)) return;
  // Emptying first removes the other formats too, so no stale data stays beside the new text.
  WinEmptyClipbrd(hab);
  WinSetClipbrdData(hab, reinterpret_cast<ULONG_PTR>(text.c_str()), CF_TEXT, CFI_POINTER);
  WinCloseClipbrd(hab);
}

// Finds the gap between characters nearest to x, counting from the first shown character. The
// result lies between firstChar and the text length, so a point left of the field gives firstChar.
size_t CharAt(HWND hwnd, EntryFieldState* s, LONG x) {
  HPS hps = WinGetPS(hwnd);
  const std::string& t = s->buf.text();
  size_t pos = s->firstChar;
  if (hps) {
    LONG left = Margin(hwnd) + 1;
    while (pos < t.size()) {
      LONG w0 = TextWidth(hps, std::string_view(t).substr(s->firstChar, pos - s->firstChar));
      LONG w1 = TextWidth(hps, std::string_view(t).substr(s->firstChar, pos + 1 - s->firstChar));
      // The middle of a character decides. With left 2 and 8-pixel characters the first middle is
      // 6: x = 5 gives the gap before the character, x = 6 the gap after it.
      if (x < left + (w0 + w1) / 2) break;
      ++pos;
    }
    WinReleasePS(hps);
  }
  return pos;
}

MRESULT HandleChar(HWND hwnd, EntryFieldState* s, MPARAM mp1, MPARAM mp2) {
  CHARMSG m = CHARMSG_FROM(mp1, mp2);
  // Key releases are not used here; the owner gets them.
  if (m.fs & KC_KEYUP) return ForwardToOwner(hwnd, WM_CHAR, mp1, mp2);
  bool shift = m.fs & KC_SHIFT, ctrl = m.fs & KC_CTRL;
  using Mv = EditBuffer::Move;
  if (m.fs & KC_VIRTUALKEY) {
    switch (m.vkey) {
      case VK_LEFT: Apply(hwnd, s, s->buf.MoveCursor(ctrl ? Mv::WordLeft : Mv::Left, shift)); return MRFROMLONG(TRUE);
      case VK_RIGHT: Apply(hwnd, s, s->buf.MoveCursor(ctrl ? Mv::WordRight : Mv::Right, shift)); return MRFROMLONG(TRUE);
      case VK_HOME: Apply(hwnd, s, s->buf.MoveCursor(Mv::Home, shift)); return MRFROMLONG(TRUE);
      case VK_END: Apply(hwnd, s, s->buf.MoveCursor(Mv::End, shift)); return MRFROMLONG(TRUE);
      case VK_BACKSPACE:
        // A read-only field still consumes the key, so it does not reach the owner.
        if (!s->readOnly) Apply(hwnd, s, s->buf.Backspace());
        return MRFROMLONG(TRUE);
      case VK_DELETE:
        // Sent as a message, so a subclassed window procedure sees the keyboard command as it
        // would see the program's own.
        if (shift) return WinSendMsg(hwnd, EM_CUT, MPVOID, MPVOID);
        if (!s->readOnly) Apply(hwnd, s, s->buf.Delete());
        return MRFROMLONG(TRUE);
      case VK_INSERT:
        if (shift) return WinSendMsg(hwnd, EM_PASTE, MPVOID, MPVOID);
        if (ctrl) return WinSendMsg(hwnd, EM_COPY, MPVOID, MPVOID);
        s->buf.setInsertMode(!s->buf.insertMode());
        NotifyOwner(hwnd, EN_INSERTMODETOGGLE);
        return MRFROMLONG(TRUE);
      case VK_SPACE:
        break;  // typed as a character below
      default:
        // Tab, Enter, Esc, the vertical arrows and function keys belong to
        // the dialog.
        if (!(m.fs & KC_CHAR) || m.chr < 0x20) return ForwardToOwner(hwnd, WM_CHAR, mp1, mp2);
    }
  }
  // Control codes, DEL and combinations with Ctrl or Alt are not text and go to the owner.
  if ((m.fs & KC_CHAR) && m.chr >= 0x20 && m.chr != 0x7F && !ctrl && !(m.fs & KC_ALT)) {
    if (s->readOnly) return MRFROMLONG(TRUE);
    char c = static_cast<char>(m.chr);
    EditResult r;
    // A repeat count of 0 still types once. The results are merged, so a held key gives one
    // EN_CHANGE: with a count of 3 and room for 2, the owner gets EN_CHANGE and then EN_OVERFLOW.
    for (int i = 0; i < std::max<int>(m.cRepeat, 1); ++i) {
      EditResult one = s->buf.Type(std::string_view(&c, 1));
      r.changed |= one.changed;
      r.overflow |= one.overflow;
      r.moved |= one.moved;
    }
    Apply(hwnd, s, r);
    return MRFROMLONG(TRUE);
  }
  return ForwardToOwner(hwnd, WM_CHAR, mp1, mp2);
}

void PaintEntryField(HWND hwnd, const EntryFieldState& s) {
  ControlPaint paint(hwnd);
  const HPS hps = paint.hps();
  if (!hps) return;
  RECTL r = ClientRect(hwnd);
  ULONG style = WindowStyle(hwnd);
  bool enabled = WinIsWindowEnabled(hwnd);
  Fill(hps, r, look::kFace);
  RECTL field = r;
  if (style & ES_MARGIN) {
    Bevel(hps, r, 1, true);
    field = Inset(r, 2, 2);
  }
  Fill(hps, field, s.readOnly || !enabled ? look::kFace : look::kWindow);
  // The clamp matters because substr throws when its start lies past the end, and firstChar may
  // exceed a text that has become shorter.
  std::string shown = s.buf.text().substr(std::min(s.firstChar, s.buf.text().size()));
  // Replaced before anything is measured, so the selection and the cursor drawn below line up with
  // the asterisks.
  if (style & ES_UNREADABLE) shown.assign(shown.size(), '*');
  FontBox f = QueryFont(hps);
  LONG left = field.xLeft + 1;
  LONG room = field.xRight - field.xLeft - 2;
  LONG width = TextWidth(hps, shown);
  // The cursor stands after the last character; keep a column for it, so
  // right-aligned text keeps off the border as left-aligned text does.
  if ((style & ES_CENTER) && width < room - 1) left += (room - 1 - width) / 2;
  if ((style & ES_RIGHT) && width < room - 1) left += room - 1 - width;
  // Centres the font's cell and then goes up by the descender, as y grows upwards. In a field from
  // 0 to 20 with height 14 and descender 3, the cell starts at 3 and the baseline is 6.
  LONG base = field.yBottom + (field.yTop - field.yBottom - f.height) / 2 + f.descender;
  // Takes an index into the whole text, not into the shown part. Indexes scrolled out on the left
  // give the left edge, those past the end the end of the text.
  auto xOf = [&](size_t i) {
    size_t n = i > s.firstChar ? i - s.firstChar : 0;
    return left + TextWidth(hps, std::string_view(shown).substr(0, std::min(n, shown.size())));
  };
  if (s.focus && s.buf.hasSelection()) {
    RECTL sel{xOf(s.buf.selMin()), base - f.descender, xOf(s.buf.selMax()), base - f.descender + f.height};
    Fill(hps, sel, look::kHilite);
  }
  if (!shown.empty()) {
    // Plain text, then the selected part again in the selection colours.
    POINTL at{left, base};
    GpiSetColor(hps, enabled ? look::kDark : look::kDisabled);
    GpiCharStringAt(hps, &at, static_cast<LONG>(shown.size()), shown.c_str());
    if (s.focus && s.buf.hasSelection()) {
      // Cuts the selection to the shown part. With firstChar 5 and a selection from 3 to 8, a is 0
      // and b is 3, so three characters are drawn again.
      size_t a = std::max(s.buf.selMin(), s.firstChar) - s.firstChar;
      size_t b = std::max(s.buf.selMax(), s.firstChar) - s.firstChar;
      if (b > a && a < shown.size()) {
        POINTL sat{xOf(a + s.firstChar), base};
        GpiSetColor(hps, look::kHiliteText);
        GpiCharStringAt(hps, &sat, static_cast<LONG>(std::min(b, shown.size()) - a), shown.c_str() + a);
      }
    }
  }
  if (s.focus && !s.readOnly) {
    LONG cx = xOf(s.buf.cursor());
    // A thin bar for insert mode, a block about one character wide for overwrite mode.
    LONG w = s.buf.insertMode() ? 1 : std::max<LONG>(2, f.avgWidth);
    Fill(hps, RECTL{cx, base - f.descender, cx + w, base - f.descender + f.height}, look::kDark);
  }
}

}  // namespace

void ResetEntryFields() { States().Clear(); }

bool TypeIntoEntryField(HWND hwnd, std::string_view text) {
  EntryFieldState* s = States().Get(hwnd);
  if (!s || s->readOnly) return false;
  // With everything selected, Type replaces the old text even in overwrite mode. The result of
  // SetSel can be dropped, as the one from Type covers the move.
  s->buf.SetSel(0, s->buf.text().size());
  Apply(hwnd, s, s->buf.Type(text));
  return true;
}

MRESULT EXPENTRY EntryFieldWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    EntryFieldState* s = States().Create(hwnd);
    auto* cs = static_cast<PCREATESTRUCT>(PVOIDFROMMP(mp2));
    // The limit comes before the text, so that the initial text is cut to it. Creation bypasses
    // Apply: the owner gets no notification and the changed flag stays false.
    s->buf.SetLimit(ENTRYFIELD_DEFAULT_LIMIT);
    s->readOnly = cs && (cs->flStyle & ES_READONLY);
    if (cs && cs->pszText) {
      s->buf.SetText(cs->pszText);
      StoreWindowText(hwnd, s->buf.text());
    }
    return MRFROMLONG(FALSE);
  }
  if (msg == WM_DESTROY) {
    States().Erase(hwnd);
    return MRFROMLONG(0);
  }
  EntryFieldState* s = States().Get(hwnd);
  // Messages that arrive before WM_CREATE or after WM_DESTROY find no state.
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_SETWINDOWPARAMS: {
      auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
      if (wp && (wp->fsStatus & WPM_TEXT)) {
        // The text need not end in a null character: at most cchText bytes are read. A null
        // pointer empties the field.
        std::string t = wp->pszText ? std::string(wp->pszText, strnlen(wp->pszText, wp->cchText)) : std::string();
        EditResult r = s->buf.SetText(t);
        s->firstChar = 0;
        // The program's own text counts as a change too (EN_CHANGE), as
        // the original platform reports it.
        r.moved = true;
        Apply(hwnd, s, r);
        StoreWindowText(hwnd, s->buf.text());
        return MRFROMLONG(TRUE);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_QUERYWINDOWPARAMS: {
      auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
      if (!wp) return MRFROMLONG(FALSE);
      const std::string& t = s->buf.text();
      if (wp->fsStatus & WPM_CCHTEXT) wp->cchText = static_cast<ULONG>(t.size());
      if ((wp->fsStatus & WPM_TEXT) && wp->pszText && wp->cchText > 0) {
        size_t n = std::min<size_t>(t.size(), wp->cchText - 1);
        std::memcpy(wp->pszText, t.data(), n);
        wp->pszText[n] = 0;
        wp->cchText = static_cast<ULONG>(n);
      }
      if (wp->fsStatus & ~(WPM_TEXT | WPM_CCHTEXT)) {
        WNDPARAMS rest = *wp;
        rest.fsStatus &= ~(WPM_TEXT | WPM_CCHTEXT);
        WinDefWindowProc(hwnd, msg, MPFROMP(&rest), mp2);
      }
      return MRFROMLONG(TRUE);
    }
    case EM_SETTEXTLIMIT: {
      EditResult r = s->buf.SetLimit(SHORT1FROMMP(mp1));
      Apply(hwnd, s, r);
      return MRFROMLONG(TRUE);
    }
    case EM_QUERYCHANGED: {
      bool was = s->changed;
      s->changed = false;
      return MRFROMLONG(was);
    }
    case EM_QUERYSEL:
      return MRFROM2SHORT(s->buf.selMin(), s->buf.selMax());
    case EM_SETSEL: {
      // Positions past the end are cut to the text length, so 0 and 0xFFFF select everything in a
      // shorter text.
      Apply(hwnd, s, s->buf.SetSel(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)));
      return MRFROMLONG(TRUE);
    }
    case EM_CUT:
      if (!s->buf.hasSelection()) return MRFROMLONG(FALSE);
      SetClipboard(s->buf.selected());
      // In a read-only field a cut acts as a copy and still answers TRUE.
      if (!s->readOnly) Apply(hwnd, s, s->buf.Clear());
      return MRFROMLONG(TRUE);
    case EM_COPY:
      if (!s->buf.hasSelection()) return MRFROMLONG(FALSE);
      SetClipboard(s->buf.selected());
      return MRFROMLONG(TRUE);
    case EM_CLEAR:
      if (s->readOnly) return MRFROMLONG(FALSE);
      Apply(hwnd, s, s->buf.Clear());
      return MRFROMLONG(TRUE);
    case EM_PASTE: {
      if (s->readOnly) return MRFROMLONG(FALSE);
      Apply(hwnd, s, s->buf.Type(ClipboardText()));
      return MRFROMLONG(TRUE);
    }
    case EM_QUERYFIRSTCHAR:
      return MRFROMSHORT(s->firstChar);
    case EM_SETFIRSTCHAR:
      s->firstChar = std::min<size_t>(SHORT1FROMMP(mp1), s->buf.text().size());
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case EM_QUERYREADONLY:
      return MRFROMLONG(s->readOnly);
    case EM_SETREADONLY: {
      bool old = s->readOnly;
      s->readOnly = SHORT1FROMMP(mp1) != 0;
      // Keeps the style bit in step with the flag, so a query of the window style tells the same.
      WinSetWindowBits(hwnd, QWL_STYLE, s->readOnly ? ES_READONLY : 0, ES_READONLY);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(old);
    }
    case EM_SETINSERTMODE: {
      bool old = s->buf.insertMode();
      s->buf.setInsertMode(SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(old);
    }
    case WM_QUERYDLGCODE:
      return MRFROMSHORT(DLGC_ENTRYFIELD);
    case WM_SETFOCUS: {
      bool gain = SHORT1FROMMP(mp2) != 0;
      s->focus = gain;
      if (gain) DialogFocusMoved(hwnd);
      // Coming to a field selects its text, so typing replaces it.
      if (gain && !s->dragging) s->buf.SetSel(0, s->buf.text().size());
      WinInvalidateRect(hwnd, nullptr, FALSE);
      NotifyOwner(hwnd, gain ? EN_SETFOCUS : EN_KILLFOCUS);
      return MRFROMLONG(0);
    }
    case WM_BUTTON1DOWN: {
      WinDefWindowProc(hwnd, msg, mp1, mp2);  // a click activates the frame
      // Activation runs other window procedures, which may have destroyed this window and its
      // state.
      if (!States().Get(hwnd) || !WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
      // Must be set before WinSetFocus, which sends WM_SETFOCUS before it returns; otherwise the
      // click would select the whole text.
      s->dragging = true;
      if (!s->focus) WinSetFocus(HWND_DESKTOP, hwnd);
      if (!WinIsWindow(NULLHANDLE, hwnd)) return MRFROMLONG(TRUE);
      size_t at = CharAt(hwnd, s, static_cast<SHORT>(SHORT1FROMMP(mp1)));
      Apply(hwnd, s, s->buf.SetSel(at, at));
      // With the capture, moves outside the window still arrive here and extend the selection.
      WinSetCapture(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE:
      if (s->dragging) {
        size_t at = CharAt(hwnd, s, static_cast<SHORT>(SHORT1FROMMP(mp1)));
        // The anchor stays where the button went down and only the cursor follows, so dragging
        // left of it works too.
        Apply(hwnd, s, s->buf.SetSel(s->buf.anchor(), at));
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
      // Only a drag begun here gives up the capture.
      if (s->dragging) {
        s->dragging = false;
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      }
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK:
      Apply(hwnd, s, s->buf.SetSel(0, s->buf.text().size()));
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      return HandleChar(hwnd, s, mp1, mp2);
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_PAINT:
      PaintEntryField(hwnd, *s);
      return MRFROMLONG(0);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace os2host
