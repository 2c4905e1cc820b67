/*
 * Turns a style word into a form of buttons, cancel answer, default index and icon name, and
 * breaks text into lines. It touches no window: text is measured through a width callback supplied
 * by the caller. WrapBalanced runs WrapText many times per text, so that callback should be cheap.
 */
#include "host/pmwin/msgbox_layout.h"

#include "host/pmwin/control_text.h"

namespace os2host {

namespace {

constexpr MsgBoxButton kOk{MBID_OK, "~OK"};
constexpr MsgBoxButton kCancel{MBID_CANCEL, "~Cancel"};
constexpr MsgBoxButton kAbort{MBID_ABORT, "~Abort"};
constexpr MsgBoxButton kRetry{MBID_RETRY, "~Retry"};
constexpr MsgBoxButton kIgnore{MBID_IGNORE, "~Ignore"};
constexpr MsgBoxButton kYes{MBID_YES, "~Yes"};
constexpr MsgBoxButton kNo{MBID_NO, "~No"};
constexpr MsgBoxButton kEnter{MBID_ENTER, "~Enter"};
constexpr MsgBoxButton kHelp{MBID_HELP, "Help"};

struct ButtonSet {
  std::vector<MsgBoxButton> buttons;
  USHORT cancelId;
};

// Indexed by the low four bits of the style (MB_OK ... MB_ENTERCANCEL).
const ButtonSet& SetFor(ULONG kind, bool* valid) {
  // A row's position is its style value, so rows cannot be reordered. A cancelId of 0 leaves Esc
  // and close without an answer.
  static const ButtonSet sets[] = {
      {{kOk}, MBID_OK},                            // MB_OK: Esc answers OK
      {{kOk, kCancel}, MBID_CANCEL},               // MB_OKCANCEL
      {{kRetry, kCancel}, MBID_CANCEL},            // MB_RETRYCANCEL
      {{kAbort, kRetry, kIgnore}, 0},              // MB_ABORTRETRYIGNORE
      {{kYes, kNo}, 0},                            // MB_YESNO
      {{kYes, kNo, kCancel}, MBID_CANCEL},         // MB_YESNOCANCEL
      {{kCancel}, MBID_CANCEL},                    // MB_CANCEL
      {{kEnter}, MBID_ENTER},                      // MB_ENTER
      {{kEnter, kCancel}, MBID_CANCEL},            // MB_ENTERCANCEL
  };
  *valid = kind < sizeof(sets) / sizeof(sets[0]);
  // Kinds 9 to 15 have no row; row 0 only keeps the reference valid, and WinMessageBox gives up on
  // the false flag.
  return sets[*valid ? kind : 0];
}

}  // namespace

MsgBoxForm MsgBoxFormFor(ULONG style) {
  MsgBoxForm form;
  const ButtonSet& set = SetFor(style & 0x000F, &form.valid);
  form.buttons = set.buttons;
  form.cancelId = set.cancelId;
  size_t def = (style & MB_DEFBUTTON3) == MB_DEFBUTTON3 ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
  // MB_OKCANCEL with MB_DEFBUTTON3 asks for index 2 of two buttons and gets 0. Help is added
  // afterwards, so it cannot become the default.
  form.defaultIndex = def < form.buttons.size() ? def : 0;
  if (style & MB_HELP) form.buttons.push_back(kHelp);
  switch (style & 0x00F0) {
    case MB_ICONQUESTION: form.icon = "question"; break;
    case MB_ICONEXCLAMATION: form.icon = "warning"; break;
    case MB_ICONASTERISK: form.icon = "information"; break;
    case MB_ICONHAND: form.icon = "error"; break;
    default: form.icon = "none"; break;
  }
  return form;
}

std::string ButtonList(const MsgBoxForm& form) {
  std::string out;
  for (const MsgBoxButton& b : form.buttons) {
    if (!out.empty()) out += '|';
    out += ParseMnemonic(b.text).shown;
  }
  return out;
}

// Binary search for the narrowest width that needs no more lines than maxWidth does. At one unit
// per character and maxWidth 14, "one two three four" takes two lines; the search ends at 10,
// giving "one two" and "three four" instead of a lone last word.
std::vector<std::string> WrapBalanced(std::string_view text, int maxWidth,
                                      const std::function<int(std::string_view)>& width) {
  const size_t count = WrapText(text, maxWidth, width).size();
  int lo = 1, hi = std::max(maxWidth, 1);
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (WrapText(text, mid, width).size() <= count)
      hi = mid;
    else
      lo = mid + 1;
  }
  return WrapText(text, lo, width);
}

std::vector<std::string> WrapText(std::string_view text, int maxWidth,
                                  const std::function<int(std::string_view)>& width) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    // Words of one paragraph, greedily.
    std::string line;
    size_t i = 0;
    bool any = false;
    while (i < para.size()) {
      size_t sp = para.find(' ', i);
      std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
      i = sp == std::string_view::npos ? para.size() : sp + 1;
      std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      // An empty line takes the next word whatever its width; the loop below cuts it if needed.
      if (width(candidate) <= maxWidth || line.empty()) {
        line = candidate;
      } else {
        lines.push_back(line);
        line = std::string(word);
      }
      // A single word wider than the line is cut where it no longer fits.
      while (width(line) > maxWidth && line.size() > 1) {
        // Each piece keeps at least one character, so the loop ends even if nothing fits. With
        // room for 3, "abcdefgh" becomes "abc", "def" and "gh", and "gh" stays open for more
        // words.
        size_t cut = line.size() - 1;
        while (cut > 1 && width(std::string_view(line).substr(0, cut)) > maxWidth) --cut;
        lines.push_back(line.substr(0, cut));
        line = line.substr(cut);
      }
      any = true;
    }
    // Blank lines between paragraphs are kept, and empty text still yields one empty line, so the
    // result is never empty.
    if (any || nl != std::string_view::npos || lines.empty()) lines.push_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  // A text ending in "\n" has no empty last line to show.
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace os2host
