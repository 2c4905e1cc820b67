// Menu 257 and accelerator table 257: the log window's menu bar and keys.
// The key texts after "\t" in the items are what the accelerators below do.
#include "resources/log_resources.h"

#include "os2/os2.h"

namespace tarnvik {

namespace {

// Help items that are system commands go to the help manager, not to the
// window.
constexpr SHORT SysCommandId(USHORT sc) { return static_cast<SHORT>(sc); }

// Ids 139, 131, 132 and 120 are also the values of IDM_LOG_HIDE, IDM_LOG_START, IDM_LOG_STOP and
// IDM_CLOSE. They are plain numbers here, so a renumbering in program_ids.h does not reach this
// table or kLogKeys.
const MENUITEM_DATA kFileItems[] = {
    {139, MIS_TEXT, 0, "~Hide\tF9"},
    {0, MIS_SEPARATOR, 0, nullptr},
    {131, MIS_TEXT, 0, "~Start Logging\tF6"},
    {132, MIS_TEXT, 0, "Sto~p Logging\tF7"},
    {0, MIS_SEPARATOR, 0, nullptr},
    {138, MIS_TEXT, 0, "~Save\tF4"},
    {120, MIS_TEXT, 0, "~End\tF3"},
};

const MENUITEM_DATA kEditItems[] = {
    {137, MIS_TEXT, 0, "C~lear\tShift+Del"},
    {143, MIS_TEXT, 0, "~Copy\tCtrl+Ins"},
};

// These items show no key text and have no row in kLogKeys. The array stands above kOptionsItems
// because the sizeof there needs its complete type.
const MENUITEM_DATA kDisplayFormatItems[] = {
    {116, MIS_TEXT, 0, "~Byte"},
    {114, MIS_TEXT, 0, "~KB"},
    {115, MIS_TEXT, 0, "~MB"},
    {155, MIS_TEXT, 0, "~Rounded"},
};

const MENUITEM_DATA kOptionsItems[] = {
    {141, MIS_TEXT, 0, "~Font\tF5"},
    {154, MIS_TEXT, 0, "S~how Extrema\tF2"},
    {140, MIS_TEXT, 0, "~Auto Scroll\tF8"},
    {325, MIS_TEXT | MIS_SUBMENU, 0, "~Display Format", kDisplayFormatItems,
     sizeof kDisplayFormatItems / sizeof kDisplayFormatItems[0]},
};

const MENUITEM_DATA kWorkingSetItems[] = {
    {1007, MIS_TEXT, 0, "~Set parameters\tCtrl+W"},
    {1008, MIS_TEXT, 0, "S~tart\tCtrl+T"},
    {1009, MIS_TEXT, 0, "St~op\tCtrl+O"},
};

const MENUITEM_DATA kMiravelItems[] = {
    {1003, MIS_TEXT, 0, "~SWAPPER.DAT analysis\tCtrl+S"},
    {1004, MIS_TEXT, 0, "~Memory analysis\tCtrl+M"},
    {1005, MIS_TEXT, 0, "~Process analysis\tCtrl+P"},
    {1006, MIS_TEXT | MIS_SUBMENU, 0, "~Working Set", kWorkingSetItems,
     sizeof kWorkingSetItems / sizeof kWorkingSetItems[0]},
};

// MIS_SYSCOMMAND makes a choice arrive as WM_SYSCOMMAND. 1103 and 1104 lack it, so they reach the
// window as ordinary WM_COMMAND messages.
const MENUITEM_DATA kHelpItems[] = {
    {SysCommandId(SC_HELPINDEX), MIS_TEXT | MIS_SYSCOMMAND, 0, "Help ~index"},
    {SysCommandId(SC_HELPEXTENDED), MIS_TEXT | MIS_SYSCOMMAND, 0, "~General help"},
    {1103, MIS_TEXT, 0, "~Using help"},
    {SysCommandId(SC_HELPKEYS), MIS_TEXT | MIS_SYSCOMMAND, 0, "~Keys help"},
    {0, MIS_SEPARATOR, 0, nullptr},
    {1104, MIS_TEXT, 0, "~Product information"},
};

// A macro keeps the array itself in sizeof, where a function taking a pointer would lose the
// length. For kFileItems it yields 7, separators counted.
#define TARNVIK_SUBMENU(id, text, items) \
  { id, MIS_TEXT | MIS_SUBMENU, 0, text, items, sizeof items / sizeof items[0] }

const MENUITEM_DATA kBar[] = {
    TARNVIK_SUBMENU(134, "~File", kFileItems),
    TARNVIK_SUBMENU(142, "~Edit", kEditItems),
    TARNVIK_SUBMENU(135, "~Options", kOptionsItems),
    TARNVIK_SUBMENU(1002, "~Miravel2", kMiravelItems),
    TARNVIK_SUBMENU(1100, "~Help", kHelpItems),
};

#undef TARNVIK_SUBMENU

// The menu and the accelerator table can share id 257 because they are registered as different
// kinds of resource.
const MENU_DATA kLogMenu = {kLogResourceId, kBar, sizeof kBar / sizeof kBar[0]};

constexpr USHORT kFKey = AF_VIRTUALKEY;
constexpr USHORT kCtrlKey = AF_VIRTUALKEY | AF_CONTROL;
constexpr USHORT kShiftKey = AF_VIRTUALKEY | AF_SHIFT;
constexpr USHORT kCtrlChar = AF_CHAR | AF_VIRTUALKEY | AF_CONTROL;

// A letter has one row for each case, both with the same command: 'S' and 's' give 1003, so Caps
// Lock makes no difference. A changed key needs the text after "\t" in its menu item changed too.
const ACCEL kLogKeys[] = {
    {kFKey, VK_F2, 154},  {kFKey, VK_F3, 120},  {kFKey, VK_F4, 138},  {kFKey, VK_F5, 141},
    {kFKey, VK_F6, 131},  {kFKey, VK_F7, 132},  {kFKey, VK_F8, 140},  {kFKey, VK_F9, 139},
    {kCtrlKey, VK_HOME, 159},  // start of the log; no menu item
    {kCtrlKey, VK_END, 160},   // end of the log; no menu item
    {kCtrlKey, VK_INSERT, 143},
    {kShiftKey, VK_DELETE, 137},
    {kCtrlChar, 'S', 1003}, {kCtrlChar, 's', 1003},
    {kCtrlChar, 'M', 1004}, {kCtrlChar, 'm', 1004},
    {kCtrlChar, 'P', 1005}, {kCtrlChar, 'p', 1005},
    {kCtrlChar, 'W', 1007}, {kCtrlChar, 'w', 1007},
    {kCtrlChar, 'T', 1008}, {kCtrlChar, 't', 1008},
    {kCtrlChar, 'O', 1009}, {kCtrlChar, 'o', 1009},
};
// Twelve rows for function and editing keys plus two for each of six letters make 24. Adding or
// dropping a row means changing this number.
static_assert(sizeof kLogKeys / sizeof kLogKeys[0] == 24);

const ACCEL_DATA kLogAccelTable = {kLogResourceId, 850, kLogKeys, sizeof kLogKeys / sizeof kLogKeys[0]};

}  // namespace

void RegisterLogResources() {
  // Only addresses are passed. The records and the arrays they point to have static storage, so
  // they last as long as the program.
  WinRegisterMenu(&kLogMenu);
  WinRegisterAccelTable(&kLogAccelTable);
}

}  // namespace tarnvik
