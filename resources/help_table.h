// Help table 1000: for each window of the program, the help panels of its
// controls (a subtable) and its extended help panel.
#ifndef TARNVIK_RESOURCES_HELP_TABLE_H
#define TARNVIK_RESOURCES_HELP_TABLE_H

#include "os2/os2.h"

namespace tarnvik {

extern const HELPTABLE_DATA kHelpTable;  // 1000
// Every subtable the rows name, the empty ones included.
extern const HELPSUBTABLE kHelpSubtables[8];

// The keys help panels of the two windows (their HM_QUERY_KEYS_HELP).
inline constexpr USHORT kMonitorKeysHelp = 998;
inline constexpr USHORT kLogKeysHelp = 999;

// Hands the table and its subtables to the help manager.
void RegisterHelpTable();

}  // namespace tarnvik

#endif  // TARNVIK_RESOURCES_HELP_TABLE_H
