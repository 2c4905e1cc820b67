// The help on using the help window: the host's own text, in the same
// markup as any help library, read once when it is first shown.
#include "host/helpmgr/helpinstance.h"

namespace os2host::help {

namespace {

constexpr char kUsingHelp[] = R"(// Help on using the help window.
@panel 1 Using help
@index Help window
The help window shows one panel of help at a time. Scroll it with the
scroll bar, the arrow keys, **PgUp** and **PgDn**; **Ctrl+Home** and
**Ctrl+End** go to its start and end.

= Buttons
**Back** :: shows the panel you saw before this one
**Contents** :: lists every panel of the help, by topic
**Index** :: lists the subjects of the help in alphabetical order

= Links
Words in blue that are underlined are links to other panels. Click one,
or move to it with **Tab** and **Shift+Tab** and press **Enter**. See
[[2]].

@panel 2 Keys of the help window
@level 2
@index Keys
Tab :: the next link
Shift+Tab :: the link before
Enter :: follows the highlighted link
Esc :: goes back, or closes the window when there is nothing to go back to
Alt+B :: Back
Alt+C :: Contents
Alt+I :: Index
a letter :: in Contents and Index, the next entry that begins with it
F1 :: this help
Alt+F4 :: closes the help window

Back to [[1]].
)";

}  // namespace

const HelpText& UsingHelpText() {
  static const HelpText text = ReadHelpText(kUsingHelp);
  return text;
}

}  // namespace os2host::help
