// Dialog templates 101 (settings), 200 (colours), 300 (drive filtering) and
// 600 (product information). Controls are listed in tab order; every control
// but a radio button after the first of its group starts a group, so arrow
// keys move only within the radio groups. The drive boxes stand in three
// columns of eight: C to J, K to R, S to Z.
#include "resources/dialog_resources.h"

#include <iterator>

#include "resources/dialog_ids.h"
#include "resources/dialog_texts.h"
#include "resources/icon_bitmaps.h"
#include "resources/program_texts.h"

namespace tarnvik {
namespace {

// Title bar only: no system menu, no buttons.
constexpr ULONG kFrameFlags = FCF_TITLEBAR | FCF_DLGBORDER;
// WS_SAVEBITS keeps the screen contents under the dialog, so that closing it can restore them
// without repainting the windows below.
constexpr ULONG kFrameStyle = FS_DLGBORDER | WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS;

constexpr ULONG kText = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kCentred = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER | DT_VCENTER;
// The box is only a drawn frame with a caption. It does not tie the radio buttons inside it
// together; their own styles and their order in the table do that.
constexpr ULONG kGroupBox = WS_VISIBLE | WS_GROUP | SS_GROUPBOX;
constexpr ULONG kIcon = WS_VISIBLE | WS_GROUP | SS_BITMAP;
constexpr ULONG kCheck = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX;
// Opens a radio group: it alone carries WS_TABSTOP and WS_GROUP, and the kRadio rows that follow
// belong to it up to the next row with WS_GROUP. Selecting one clears the others of that group, so
// a row with WS_GROUP placed between them would split the choice in two.
constexpr ULONG kFirstRadio = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON;
constexpr ULONG kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
constexpr ULONG kEntry = WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_MARGIN | ES_AUTOSCROLL;
constexpr ULONG kDefault = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT;
// Without WS_GROUP, a button in this style joins the group opened by the default button before it,
// so the arrow keys move along the button row.
constexpr ULONG kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// BS_HELP makes the button send a help message instead of a command. BS_NOPOINTERFOCUS leaves the
// focus where it was when the button is clicked, so the control the user was on is still the
// focused one.
constexpr ULONG kHelpButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS;

// A '#' and a decimal number name a resource by its id. The number is IDB_ICON_FIRST written out
// as text, so the two must be changed together.
const char kIconBitmap[] = "#128";

// The numbers of a row are x, y, width and height in dialog units, with y counted upwards from the
// bottom edge. In the action group the radio buttons stand at 112, 101 and 90, which is top to
// bottom on screen, inside a box that spans 86 to 131. Rows can be moved on screen by their
// coordinates alone, but moving them within the table changes the tab order and may change the
// radio groups.
const DLGITEM_DATA kSettingsItems[] = {
    {IDC_ORIGIN_1, WC_STATIC, kOriginLine1, kCentred, 36, 186, 243, 8},
    {IDC_ORIGIN_2, WC_STATIC, kOriginLine2, kCentred, 36, 177, 243, 8},
    {IDC_ORIGIN_3, WC_STATIC, kOriginLine3, kCentred, 36, 168, 243, 8},
    {IDC_ICON_LEFT, WC_STATIC, kIconBitmap, kIcon, 8, 172, 22, 20},
    {IDC_ICON_RIGHT, WC_STATIC, kIconBitmap, kIcon, 285, 172, 22, 20},
    {IDC_BEEP, WC_BUTTON, "Beep if size changes", kCheck, 10, 150, 130, 10},
    {IDC_SEPARATOR_LABEL, WC_STATIC, "Thousand separator:", kText, 10, 137, 84, 10},
    {IDC_SEPARATOR, WC_ENTRYFIELD, "", kEntry, 98, 138, 12, 8},
    {IDC_ACTION_GROUP, WC_STATIC, "Action during refresh", kGroupBox, 6, 86, 136, 45},
    {IDC_MOVE_TO_TOP, WC_BUTTON, "Move to top", kFirstRadio, 12, 112, 126, 10},
    {IDC_KEEP_VISIBLE, WC_BUTTON, "Keep visible", kRadio, 12, 101, 126, 10},
    {IDC_NO_ACTION, WC_BUTTON, "None", kRadio, 12, 90, 126, 10},
    {IDC_DISPLAY_GROUP, WC_STATIC, "Display options", kGroupBox, 6, 26, 136, 56},
    {IDC_SWAP_ONLY, WC_BUTTON, "Display swap size only", kFirstRadio, 12, 63, 126, 10},
    {IDC_FREE_ONLY, WC_BUTTON, "Display free space only", kRadio, 12, 52, 126, 10},
    {IDC_ALTERNATING, WC_BUTTON, "Display both, alternating", kRadio, 12, 41, 126, 10},
    {IDC_TOGETHER, WC_BUTTON, "Display both, together", kRadio, 12, 30, 126, 10},
    {IDC_DRIVE_GROUP, WC_STATIC, "Drive options", kGroupBox, 148, 116, 161, 45},
    {IDC_ALL_DRIVES, WC_BUTTON, "Display free space on all drives", kCheck, 154, 142, 150, 10},
    {IDC_LOCAL_ONLY, WC_BUTTON, "Display local drives only", kCheck, 164, 131, 140, 10},
    {IDC_FIX_TITLEBAR, WC_BUTTON, "Fix title bar position", kCheck, 154, 120, 150, 10},
    {IDC_FORMAT_GROUP, WC_STATIC, "Display format", kGroupBox, 148, 78, 161, 34},
    {IDC_UNIT_BYTE, WC_BUTTON, "Byte", kFirstRadio, 154, 93, 40, 10},
    {IDC_UNIT_KB, WC_BUTTON, "KB", kRadio, 200, 93, 34, 10},
    {IDC_UNIT_MB, WC_BUTTON, "MB", kRadio, 240, 93, 34, 10},
    {IDC_ROUND, WC_BUTTON, "Round numbers", kCheck, 154, 82, 150, 10},
    {IDC_TIME_GROUP, WC_STATIC, "Time options", kGroupBox, 148, 29, 161, 45},
    {IDC_REFRESH_LABEL, WC_STATIC, "Refresh time in seconds:", kText, 154, 55, 100, 10},
    {IDC_REFRESH, WC_ENTRYFIELD, "", kEntry, 258, 56, 16, 8},
    {IDC_SHOW_DATE, WC_BUTTON, "Show date", kCheck, 154, 44, 70, 10},
    {IDC_CLOCK, WC_BUTTON, "Display Clock", kCheck, 154, 33, 70, 10},
    {IDC_SECONDS, WC_BUTTON, "Show seconds", kCheck, 230, 33, 74, 10},
    {IDC_LIMIT_GROUP, WC_STATIC, "Free space lower limit:", kGroupBox, 148, 2, 161, 24},
    {IDC_LIMIT, WC_ENTRYFIELD, "", kEntry, 156, 7, 70, 8},
    {IDC_ALERT_BEEP, WC_BUTTON, "Emit alert beep", kCheck, 234, 6, 72, 10},
    {DID_OK, WC_BUTTON, "~Ok", kDefault, 6, 6, 42, 14},
    {DID_CANCEL, WC_BUTTON, "~Cancel", kButton, 52, 6, 42, 14},
    {IDC_HELP, WC_BUTTON, "Help", kHelpButton, 98, 6, 42, 14},
};

// The list box and the "Select" box share their top edge: 26 + 84 and 72 + 38 both give 110. The
// sample is a static text below the box, showing the program title.
const DLGITEM_DATA kColorItems[] = {
    {IDC_COLOR_GROUP, WC_STATIC, "Select", kGroupBox, 6, 72, 84, 38},
    {IDC_FOREGROUND, WC_BUTTON, "Foreground", kFirstRadio, 12, 88, 74, 10},
    {IDC_BACKGROUND, WC_BUTTON, "Background", kRadio, 12, 76, 74, 10},
    {IDC_COLOR_LIST, WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 96, 26, 125, 84},
    {IDC_COLOR_SAMPLE, WC_STATIC, kProgramTitle, kCentred, 6, 26, 84, 40},
    {DID_OK, WC_BUTTON, "Ok", kDefault, 6, 6, 46, 14},
    {DID_CANCEL, WC_BUTTON, "Cancel", kButton, 56, 6, 46, 14},
    {IDC_HELP, WC_BUTTON, "Help", kHelpButton, 106, 6, 46, 14},
};

// n is the drive's distance from C, and gives the id, the column (n / 8) and the row (n % 8). For
// M, n is 10: id 311, column 1 at x = 14 + 44 = 58, row 2 at y = 104 - 22 = 82. The lowest row is
// at y = 104 - 77 = 27, above the buttons, which end at 20. Nothing checks that the letter matches
// n.
#define TARNVIK_DRIVE(n, text) \
  {IDC_DRIVE_FIRST + (n), WC_BUTTON, text, kCheck, static_cast<SHORT>(14 + 44 * ((n) / 8)), \
   static_cast<SHORT>(104 - 11 * ((n) % 8)), 30, 10}

// Because the rows run by letter, the Tab key goes down one column before it enters the next.
const DLGITEM_DATA kDriveItems[] = {
    {IDC_DRIVES_TEXT_1, WC_STATIC, "Select the drives you wish", kText, 8, 128, 131, 8},
    {IDC_DRIVES_TEXT_2, WC_STATIC, "to remove from display:", kText, 8, 119, 131, 8},
    TARNVIK_DRIVE(0, "C"),  TARNVIK_DRIVE(1, "D"),  TARNVIK_DRIVE(2, "E"),  TARNVIK_DRIVE(3, "F"),
    TARNVIK_DRIVE(4, "G"),  TARNVIK_DRIVE(5, "H"),  TARNVIK_DRIVE(6, "I"),  TARNVIK_DRIVE(7, "J"),
    TARNVIK_DRIVE(8, "K"),  TARNVIK_DRIVE(9, "L"),  TARNVIK_DRIVE(10, "M"), TARNVIK_DRIVE(11, "N"),
    TARNVIK_DRIVE(12, "O"), TARNVIK_DRIVE(13, "P"), TARNVIK_DRIVE(14, "Q"), TARNVIK_DRIVE(15, "R"),
    TARNVIK_DRIVE(16, "S"), TARNVIK_DRIVE(17, "T"), TARNVIK_DRIVE(18, "U"), TARNVIK_DRIVE(19, "V"),
    TARNVIK_DRIVE(20, "W"), TARNVIK_DRIVE(21, "X"), TARNVIK_DRIVE(22, "Y"), TARNVIK_DRIVE(23, "Z"),
    {DID_OK, WC_BUTTON, "~Ok", kDefault, 6, 6, 42, 14},
    {DID_CANCEL, WC_BUTTON, "~Cancel", kButton, 52, 6, 42, 14},
    {IDC_HELP, WC_BUTTON, "Help", kHelpButton, 98, 6, 42, 14},
};
// Two text lines, 24 drive boxes and three buttons make 29. This catches a missing or extra row,
// but not a repeated index or a wrong letter.
static_assert(std::size(kDriveItems) == 2 + (IDC_DRIVE_LAST - IDC_DRIVE_FIRST + 1) + 3);

#undef TARNVIK_DRIVE

// The icons and texts are placed symmetrically: the right icon ends at 237 + 22 = 259, leaving 8
// units of the 267 wide dialog, as on the left. A change of the dialog's width has to move them
// too.
const DLGITEM_DATA kProductItems[] = {
    {IDC_PRODUCT_TITLE, WC_STATIC, kProgramTitle, kCentred, 36, 62, 195, 8},
    {IDC_ORIGIN_1, WC_STATIC, kOriginLine1, kCentred, 36, 50, 195, 8},
    {IDC_ORIGIN_2, WC_STATIC, kOriginLine2, kCentred, 36, 41, 195, 8},
    {IDC_ORIGIN_3, WC_STATIC, kOriginLine3, kCentred, 36, 32, 195, 8},
    {IDC_ICON_LEFT, WC_STATIC, kIconBitmap, kIcon, 8, 48, 22, 20},
    {IDC_ICON_RIGHT, WC_STATIC, kIconBitmap, kIcon, 237, 48, 22, 20},
    {DID_OK, WC_BUTTON, "Ok", kDefault, 110, 6, 46, 14},
};

}  // namespace

// The item count comes from the array itself, so a new row needs no change here; a row outside the
// 315 by 210 area does.
const DLGTEMPLATE_DATA kSettingsTemplate = {IDD_SETTINGS, kFrameFlags,    kFrameStyle,
                                            kProgramTitle, 10,            10,
                                            315,           210,           kSettingsItems,
                                            std::size(kSettingsItems)};
const DLGTEMPLATE_DATA kColorTemplate = {IDD_COLORS, kFrameFlags, kFrameStyle, "Color Selection", 12, 6, 227, 126,
                                         kColorItems, std::size(kColorItems)};
// The third column of boxes ends at 102 + 30 = 132, within the width of 145.
const DLGTEMPLATE_DATA kDriveTemplate = {IDD_DRIVES, kFrameFlags, kFrameStyle, "Drive Filtering", 12, 6, 145, 153,
                                         kDriveItems, std::size(kDriveItems)};
const DLGTEMPLATE_DATA kProductTemplate = {IDD_PRODUCTINFO, kFrameFlags, kFrameStyle, kProgramTitle, 10, 10, 267, 86,
                                           kProductItems, std::size(kProductItems)};

// Has to run before one of these dialogs is opened by its id. The templates and their item tables
// have static storage, so the addresses passed here stay valid until the program ends. The icon
// bitmaps are registered along with them because the settings and product information templates
// refer to one by number.
void RegisterDialogResources() {
  WinRegisterDialogTemplate(&kSettingsTemplate);
  WinRegisterDialogTemplate(&kColorTemplate);
  WinRegisterDialogTemplate(&kDriveTemplate);
  WinRegisterDialogTemplate(&kProductTemplate);
  RegisterIconBitmaps();
}

}  // namespace tarnvik
