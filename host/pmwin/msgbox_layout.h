// What a message box shows, derived from its style alone: buttons, default
// button, icon, and the wrapped lines of its text.
#ifndef OS2HOST_PMWIN_MSGBOX_LAYOUT_H
#define OS2HOST_PMWIN_MSGBOX_LAYOUT_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "os2/pmwin.h"

namespace os2host {

struct MsgBoxButton {
  USHORT mbid;        // MBID_* (also the button's window id)
  const char* text;   // with its mnemonic
};

struct MsgBoxForm {
  std::vector<MsgBoxButton> buttons;  // in display order; Help last
  size_t defaultIndex = 0;            // among the buttons without Help
  const char* icon = "none";          // error, warning, information, question, none
  USHORT cancelId = 0;                // what Esc answers; 0: Esc does nothing
  bool valid = true;                  // false: unknown button set
};

MsgBoxForm MsgBoxFormFor(ULONG style);

// "OK|Help": the button texts as a user reads them.
std::string ButtonList(const MsgBoxForm& form);

// Breaks text into lines no wider than maxWidth: at "\n" always, otherwise
// between words; a word wider than the line is broken inside.
std::vector<std::string> WrapText(std::string_view text, int maxWidth,
                                  const std::function<int(std::string_view)>& width);
// As WrapText, but no wider than the same number of lines needs: the words
// share the lines evenly, and none is left alone on the last one.
std::vector<std::string> WrapBalanced(std::string_view text, int maxWidth,
                                      const std::function<int(std::string_view)>& width);

}  // namespace os2host

#endif  // OS2HOST_PMWIN_MSGBOX_LAYOUT_H
