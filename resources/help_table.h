// Help table 1000: for each window of the program, the help panels of its
// controls (a subtable) and its extended help panel.
#ifndef TARNVIK_RESOURCES_HELP_TABLE_H
#define TARNVIK_RESOURCES_HELP_TABLE_H

#include <cstddef>

#include "os2/os2def.h"

namespace tarnvik {

struct HelpItemPanel {
  USHORT Item;   // control or menu item
  USHORT Panel;
};

struct HelpSubtable {
  USHORT Id;
  const HelpItemPanel* Items;
  size_t Count;
};

struct HelpTableRow {
  USHORT Window;
  USHORT Subtable;
  USHORT ExtendedPanel;
};

extern const HelpTableRow kHelpTableRows[8];
// Every subtable the rows name, the empty ones included.
extern const HelpSubtable kHelpSubtables[8];

// The keys help panels of the two windows (their HM_QUERY_KEYS_HELP).
inline constexpr USHORT kMonitorKeysHelp = 998;
inline constexpr USHORT kLogKeysHelp = 999;

}  // namespace tarnvik

#endif  // TARNVIK_RESOURCES_HELP_TABLE_H
