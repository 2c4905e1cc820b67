#include "resources/help_table.h"

#include <iterator>

namespace tarnvik {

namespace {

// The settings dialog: its controls, and the pop-up menu's Logging, Close,
// Colors and Drives commands, whose panels the dialog's help links to.
const HelpItemPanel kSettingsPanels[] = {
    {106, 3101}, {102, 3102}, {110, 3103}, {111, 3104}, {112, 3105}, {133, 3125}, {121, 3106},
    {122, 3107}, {123, 3108}, {116, 3109}, {114, 3110}, {115, 3111}, {125, 3112}, {126, 3113},
    {131, 3114}, {132, 3115}, {136, 3116}, {146, 3117}, {147, 3118}, {145, 3119}, {153, 3124},
    {120, 3120}, {119, 3121}, {151, 3122}, {152, 3123}, {156, 3126}, {158, 3127},
};
const HelpItemPanel kColorPanels[] = {{201, 4100}, {202, 4101}};
const HelpItemPanel kWorkingSetPanels[] = {{401, 8002}, {402, 8003}, {403, 8004}, {408, 8005}};
const HelpItemPanel kProfilePathPanels[] = {{501, 9101}};

}  // namespace

const HelpTableRow kHelpTableRows[8] = {
    {100, 2000, 2100},  // the monitor window
    {101, 3000, 3100},  // the settings dialog
    {200, 4000, 3119},  // the colour dialog
    {300, 6000, 3124},  // the drive filtering dialog
    {257, 5000, 5100},  // the log window
    {148, 7000, 7001},  // the message that the analysis package is not active
    {400, 8000, 8001},  // the working-set parameters dialog
    {500, 9000, 9100},  // the profile path dialog
};

// 7000 is named by its row but had no pairs to give; it is supplied empty
// so that every row names a subtable that exists.
const HelpSubtable kHelpSubtables[8] = {
    {2000, nullptr, 0},
    {3000, kSettingsPanels, std::size(kSettingsPanels)},
    {4000, kColorPanels, std::size(kColorPanels)},
    {5000, nullptr, 0},
    {6000, nullptr, 0},
    {7000, nullptr, 0},
    {8000, kWorkingSetPanels, std::size(kWorkingSetPanels)},
    {9000, kProfilePathPanels, std::size(kProfilePathPanels)},
};

}  // namespace tarnvik
