/*
 * Builds the monitor window's frame, the profile path dialog and the pop-up menu as constant
 * tables, then registers them by address. The tables nest from the inside out: an item array comes
 * first, the submenu row or template that points to it follows, and std::size supplies the count.
 * RegisterMonitorResources must run before anything loads these resources by id, and it registers
 * the working-set template as well.
 */
#include "resources/monitor_resources.h"

#include <iterator>

#include "resources/program_ids.h"
#include "resources/program_texts.h"
#include "resources/working_set_template.h"

namespace tarnvik {
namespace {

// The monitor window is a frame that is nothing but its title bar: no
// controls, no system menu, no buttons, and no height of its own beyond what
// the frame needs for the title bar.
constexpr ULONG kMonitorStyle =
    FS_BORDER | FS_SCREENALIGN | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_SAVEBITS | WS_ANIMATE;

// Dialog coordinates run up from the bottom edge, so the label at y 44 is the top row and the
// buttons at y 6 are the bottom one. Tab follows the order of the rows. BS_HELP makes the button
// send WM_HELP instead of a command that would close the dialog, and BS_NOPOINTERFOCUS leaves the
// focus in the entry field when Help is clicked.
const DLGITEM_DATA kProfilePathItems[] = {
    {0xFFFF, WC_STATIC, "Enter profile path :", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER, 8, 44, 160, 8},
    {IDC_PROFILEPATH_ENTRY, WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL, 10, 30, 156,
     8},
    {DID_OK, WC_BUTTON, "Ok", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, 8, 6, 40, 14},
    {IDC_PROFILEPATH_HELP, WC_BUTTON, "Help",
     WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS, 52, 6, 40, 14},
};

const MENUITEM_DATA kLoggingItems[] = {
    {IDM_LOG_START, MIS_TEXT, 0, "~Start"},
    {IDM_LOG_STOP, MIS_TEXT, 0, "S~top"},
    {IDM_LOG_HIDE, MIS_TEXT, 0, "~Hide Window"},
    {IDM_LOG_SHOW, MIS_TEXT, 0, "S~how Window"},
};

const MENUITEM_DATA kWorkingSetItems[] = {
    {IDM_WS_PARAMETERS, MIS_TEXT, 0, "~Set parameters"},
    {IDM_WS_START, MIS_TEXT, 0, "S~tart"},
    {IDM_WS_STOP, MIS_TEXT, 0, "St~op"},
};

const MENUITEM_DATA kAnalysisItems[] = {
    {IDM_ANALYSIS_SWAPPER, MIS_TEXT, 0, "~SWAPPER.DAT analysis"},
    {IDM_ANALYSIS_MEMORY, MIS_TEXT, 0, "~Memory analysis"},
    {IDM_ANALYSIS_PROCESS, MIS_TEXT, 0, "~Process analysis"},
    {IDM_WORKINGSET, MIS_TEXT | MIS_SUBMENU, 0, "~Working Set", kWorkingSetItems, std::size(kWorkingSetItems)},
};

// The system command ids lie above 32767, the largest SHORT. The cast keeps their 16 bits: 32787
// is stored as -32749, and reading it back as USHORT gives 32787 again.
const MENUITEM_DATA kHelpItems[] = {
    {static_cast<SHORT>(IDM_HELP_INDEX), MIS_TEXT | MIS_SYSCOMMAND, 0, "Help ~index"},
    {static_cast<SHORT>(IDM_HELP_GENERAL), MIS_TEXT | MIS_SYSCOMMAND, 0, "~General help"},
    {IDM_HELP_USING, MIS_TEXT, 0, "~Using help"},
    {static_cast<SHORT>(IDM_HELP_KEYS), MIS_TEXT | MIS_SYSCOMMAND, 0, "~Keys help"},
    {0, MIS_SEPARATOR, 0, nullptr},
    {IDM_PRODUCT_INFO, MIS_TEXT, 0, "~Product information"},
};

// Both separators have id 0, so they can be told apart by position but not by id. The working-set
// items hang below IDM_ANALYSIS, so removing that one item takes them away too.
const MENUITEM_DATA kPopupItems[] = {
    {IDM_SETTINGS, MIS_TEXT, 0, "~Settings"},
    {IDM_COLORS, MIS_TEXT, 0, "C~olors"},
    {IDM_DRIVES, MIS_TEXT, 0, "~Drives"},
    {IDM_LOGGING, MIS_TEXT | MIS_SUBMENU, 0, "~Logging", kLoggingItems, std::size(kLoggingItems)},
    {IDM_ANALYSIS, MIS_TEXT | MIS_SUBMENU, 0, "~Miravel2", kAnalysisItems, std::size(kAnalysisItems)},
    {0, MIS_SEPARATOR, 0, nullptr},
    {IDM_CLOSE, MIS_TEXT, 0, "~Close"},
    {0, MIS_SEPARATOR, 0, nullptr},
    {IDM_HELP, MIS_TEXT | MIS_SUBMENU, 0, "~Help", kHelpItems, std::size(kHelpItems)},
};

}  // namespace

// The height of 0 and the null item list go together with FCF_TITLEBAR: the frame adds the title
// bar, and the template adds no control.
const DLGTEMPLATE_DATA kMonitorTemplate = {IDD_MONITOR, FCF_TITLEBAR, kMonitorStyle, kProgramTitle, 0, 0, 100, 0,
                                           nullptr, 0};

const DLGTEMPLATE_DATA kProfilePathTemplate = {IDD_PROFILEPATH,
                                               FCF_TITLEBAR | FCF_DLGBORDER,
                                               FS_DLGBORDER | WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS,
                                               kProgramTitle,
                                               0,
                                               0,
                                               176,
                                               66,
                                               kProfilePathItems,
                                               std::size(kProfilePathItems)};

const MENU_DATA kPopupMenu = {IDM_POPUP, kPopupItems, std::size(kPopupItems)};

void RegisterMonitorResources() {
  WinRegisterDialogTemplate(&kMonitorTemplate);
  WinRegisterDialogTemplate(&kProfilePathTemplate);
  // Template 400 is defined in working_set_template.cpp, which has no registering function of its
  // own.
  WinRegisterDialogTemplate(&kWorkingSetTemplate);
  WinRegisterMenu(&kPopupMenu);
}

}  // namespace tarnvik
