#include "resources/help_table.h"

#include <iterator>

#include "resources/program_ids.h"

namespace tarnvik {

namespace {

// The settings dialog: its controls, and the pop-up menu's Logging, Close,
// Colors and Drives commands, whose panels the dialog's help links to.
const HELPSUBITEM kSettingsPanels[] = {
    {106, 3101}, {102, 3102}, {110, 3103}, {111, 3104}, {112, 3105}, {133, 3125}, {121, 3106},
    {122, 3107}, {123, 3108}, {116, 3109}, {114, 3110}, {115, 3111}, {125, 3112}, {126, 3113},
    {131, 3114}, {132, 3115}, {136, 3116}, {146, 3117}, {147, 3118}, {145, 3119}, {153, 3124},
    {120, 3120}, {119, 3121}, {151, 3122}, {152, 3123}, {156, 3126}, {158, 3127},
};
const HELPSUBITEM kColorPanels[] = {{201, 4100}, {202, 4101}};
const HELPSUBITEM kWorkingSetPanels[] = {{401, 8002}, {402, 8003}, {403, 8004}, {408, 8005}};
const HELPSUBITEM kProfilePathPanels[] = {{501, 9101}};

const HELPTABLE kRows[] = {
    {100, nullptr, 2100, 2000},  // the monitor window
    {101, nullptr, 3100, 3000},  // the settings dialog
    {200, nullptr, 3119, 4000},  // the colour dialog
    {300, nullptr, 3124, 6000},  // the drive filtering dialog
    {257, nullptr, 5100, 5000},  // the log window
    {148, nullptr, 7001, 7000},  // the message that the analysis package is not active
    {400, nullptr, 8001, 8000},  // the working-set parameters dialog
    {500, nullptr, 9100, 9000},  // the profile path dialog
};

}  // namespace

const HELPTABLE_DATA kHelpTable = {IDH_HELPTABLE, kRows, std::size(kRows)};

// 7000 is named by its row but had no pairs to give; it is supplied empty
// so that every row names a subtable that exists.
const HELPSUBTABLE kHelpSubtables[8] = {
    {2000, nullptr, 0},
    {3000, kSettingsPanels, std::size(kSettingsPanels)},
    {4000, kColorPanels, std::size(kColorPanels)},
    {5000, nullptr, 0},
    {6000, nullptr, 0},
    {7000, nullptr, 0},
    {8000, kWorkingSetPanels, std::size(kWorkingSetPanels)},
    {9000, kProfilePathPanels, std::size(kProfilePathPanels)},
};

void RegisterHelpTable() {
  WinRegisterHelpTable(&kHelpTable);
  for (const HELPSUBTABLE& sub : kHelpSubtables) WinRegisterHelpSubTable(&sub);
}

}  // namespace tarnvik
