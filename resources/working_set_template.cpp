// Dialog template 400: the working-set parameters, which the extension
// runs from the program's resources.
#include "resources/working_set_template.h"

#include <iterator>

#include "resources/program_texts.h"

namespace tarnvik {
namespace {

// ES_RIGHT aligns the numbers at the right edge, and ES_AUTOSCROLL lets an entry grow wider than
// its 36 units.
constexpr ULONG kField = WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL | ES_RIGHT;
constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;

// A label and its field share one y, in rows 14 units apart: 68, 54, 40. The group box spans 28 to
// 90 and so encloses the check box at 30 as well. Tab follows the row order, which visits field
// 403 before 401 and 402. The help table maps 401, 402, 403 and 408 to panels, so a renumbered
// control needs its pair there changed. WS_GROUP on Ok starts a new group for the arrow keys.
const DLGITEM_DATA kWorkingSetItems[] = {
    {404, WC_STATIC, "Working Set parameters:", WS_VISIBLE | SS_GROUPBOX, 6, 28, 214, 62},
    {407, WC_STATIC, "Process with PID ( 0 = Entire System):", kLabel, 12, 68, 160, 8},
    {403, WC_ENTRYFIELD, "", kField, 176, 68, 36, 8},
    {405, WC_STATIC, "Number of seconds per sample interval:", kLabel, 12, 54, 160, 8},
    {401, WC_ENTRYFIELD, "", kField, 176, 54, 36, 8},
    {406, WC_STATIC, "Number of intervals in Working Set:", kLabel, 12, 40, 160, 8},
    {402, WC_ENTRYFIELD, "", kField, 176, 40, 36, 8},
    {408, WC_BUTTON, "Start immediately", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 12, 30, 120, 9},
    {DID_OK, WC_BUTTON, "Ok", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, 6, 6, 40, 14},
    {DID_CANCEL, WC_BUTTON, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 50, 6, 40, 14},
    {108, WC_BUTTON, "Help", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS, 94, 6, 40, 14},
};

}  // namespace

// RegisterMonitorResources registers this record. Unlike the profile path dialog, it has a system
// menu.
const DLGTEMPLATE_DATA kWorkingSetTemplate = {kWorkingSetDialog,
                                              FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                                              FS_DLGBORDER | WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS,
                                              kProgramTitle,
                                              0,
                                              0,
                                              226,
                                              112,
                                              kWorkingSetItems,
                                              std::size(kWorkingSetItems)};

}  // namespace tarnvik
