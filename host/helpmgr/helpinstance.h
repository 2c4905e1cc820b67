// The help manager's state: its instances, the frames associated with them,
// and what each instance's help window shows.
#ifndef OS2HOST_HELPMGR_HELPINSTANCE_H
#define OS2HOST_HELPMGR_HELPINSTANCE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/helpmgr/helpfile.h"
#include "host/helpmgr/helptable.h"
#include "os2/os2.h"

namespace os2host::help {

enum class ViewKind : uint8_t { Panel, UsingHelp, Contents, Index, Missing };
struct View {
  ViewKind kind = ViewKind::Panel;
  uint16_t id = 0;
  bool operator==(const View&) const = default;
};

struct Instance {
  HWND handle = 0;  // the object window that answers HM_* messages
  HWND window = 0;  // the help window, while it is open
  HelpText text;
  std::string libraryName;  // as the program named it, for the missing-panel page
  HelpTable table;
  std::string title;
  bool showPanelId = false;
  std::vector<View> history;  // the views shown, the current one last
  Panel page;                 // the page the viewer shows
  SWP place{};                // the help window's last place, kept for the run
  bool placed = false;
};

struct HelpManager {
  std::map<HWND, std::unique_ptr<Instance>> instances;
  std::map<HWND, HWND> associations;  // frame -> instance
};

HelpManager& Manager();
Instance* FindInstance(HWND handle);

// The help on using the help window, built into the host.
const HelpText& UsingHelpText();

// Shows a view in the instance's help window, opening it when it is closed
// and bringing it up. push: a new view for the history (Back returns to the
// one before).
void ShowView(Instance& in, View view, bool push = true);
void GoBack(Instance& in);
void CloseHelpWindow(Instance& in);

}  // namespace os2host::help

#endif  // OS2HOST_HELPMGR_HELPINSTANCE_H
