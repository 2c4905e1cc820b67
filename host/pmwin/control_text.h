// Texts of controls and menu items: "~" marks the mnemonic character and, in
// menu items, "\t" separates the key text that is shown right-aligned.
#ifndef OS2HOST_PMWIN_CONTROL_TEXT_H
#define OS2HOST_PMWIN_CONTROL_TEXT_H

#include <string>
#include <string_view>

namespace os2host {

struct MnemonicText {
  std::string shown;   // the text without the "~" marks
  int underline = -1;  // index in `shown` of the mnemonic character, or -1
};

// "~~" stands for a literal tilde.
MnemonicText ParseMnemonic(std::string_view text);

// The mnemonic character folded to upper case, or 0.
char MnemonicChar(std::string_view text);

// The label before "\t" and the key text after it.
std::pair<std::string_view, std::string_view> SplitKeyText(std::string_view text);

// Case-insensitive comparison of button texts as a user reads them: "~Ok"
// and "OK" are the same button.
bool SameShownText(std::string_view a, std::string_view b);

}  // namespace os2host

#endif  // OS2HOST_PMWIN_CONTROL_TEXT_H
