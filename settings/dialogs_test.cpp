// The colour and drive filtering dialogs and the icon animation, against
// real host windows: the dialogs are loaded from their templates, driven
// by clicks and list selections, and closed by their commands.
#include <gtest/gtest.h>

#include <cstdlib>

#include "resources/dialog_ids.h"
#include "resources/dialog_resources.h"
#include "settings/animate_icons.h"
#include "settings/color_dialog.h"
#include "settings/dialog_links.h"
#include "settings/drive_dialog.h"
#include "settings/settings_state.h"

namespace tarnvik {
namespace {

class Dialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("OS2HOST_DRIVER", "headless", 1);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    RegisterDialogResources();
  }
  void SetUp() override {
    Settings() = SettingsState{};
    ColorDialog() = ColorDialogState{};
    DriveDialog() = DriveDialogState{};
    Links() = DialogLinks{};
  }
  void TearDown() override {
    if (dlg_) WinDestroyWindow(dlg_);
  }
  HWND Open(PFNWP proc, ULONG id) {
    dlg_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, proc, NULLHANDLE, id, nullptr);
    EXPECT_NE(dlg_, NULLHANDLE);
    return dlg_;
  }
  void Click(ULONG id) { WinSendDlgItemMsg(dlg_, id, BM_CLICK, MPFROMSHORT(FALSE), MPVOID); }
  void Command(USHORT id) { WinSendMsg(dlg_, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE)); }
  LONG SelectedRow() {
    return static_cast<SHORT>(SHORT1FROMMR(
        WinSendDlgItemMsg(dlg_, IDC_COLOR_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
  }
  void SelectRow(SHORT row) { WinSendDlgItemMsg(dlg_, IDC_COLOR_LIST, LM_SELECTITEM, MPFROMSHORT(row), MPFROMSHORT(TRUE)); }
  LONG SampleColor(ULONG pp) {
    LONG value = 0;
    ULONG found = 0;
    WinQueryPresParam(WinWindowFromID(dlg_, IDC_COLOR_SAMPLE), pp, 0, &found, sizeof value, &value, 0);
    return value;
  }
  bool Checked(ULONG id) { return WinQueryButtonCheckstate(dlg_, id) == 1; }

  static HAB hab_;
  static HMQ hmq_;
  HWND dlg_ = NULLHANDLE;
};
HAB Dialogs::hab_ = 0;
HMQ Dialogs::hmq_ = 0;

// The default colours, blue text on cyan: the list opens on Blue, the
// background mode shows Cyan, and Yellow then changes only the background.
TEST_F(Dialogs, ColorsEditTextAndBackgroundApart) {
  Open(ColorDlgProc, IDD_COLORS);
  EXPECT_EQ(SelectedRow(), 2);
  EXPECT_EQ(SampleColor(PP_FOREGROUNDCOLORINDEX), CLR_BLUE);
  Click(IDC_BACKGROUND);
  EXPECT_EQ(SelectedRow(), 6);
  SelectRow(7);
  EXPECT_EQ(Settings().TitleForeColor, CLR_BLUE);
  EXPECT_EQ(Settings().TitleBackColor, CLR_YELLOW);
  EXPECT_EQ(SampleColor(PP_FOREGROUNDCOLORINDEX), CLR_BLUE);
  EXPECT_EQ(SampleColor(PP_BACKGROUNDCOLORINDEX), CLR_YELLOW);
  Click(IDC_FOREGROUND);
  EXPECT_EQ(SelectedRow(), 2);
  Command(DID_OK);
  EXPECT_EQ(Settings().TitleBackColor, CLR_YELLOW);
}

TEST_F(Dialogs, ColorsCancelBringsBackTheOpeningColours) {
  Open(ColorDlgProc, IDD_COLORS);
  SelectRow(3);
  Click(IDC_BACKGROUND);
  SelectRow(0);
  SelectRow(14);
  Click(IDC_FOREGROUND);
  SelectRow(9);
  EXPECT_EQ(Settings().TitleForeColor, CLR_DARKBLUE);
  Command(DID_CANCEL);
  EXPECT_EQ(Settings().TitleForeColor, CLR_BLUE);
  EXPECT_EQ(Settings().TitleBackColor, CLR_CYAN);
}

// A stored colour the table lacks (7, neutral) has no row: it is shown in
// the sample, nothing is selected, and switching modes back and forth keeps
// it, though an earlier opening left another row behind.
TEST_F(Dialogs, ColorsKeepAStoredColourTheTableLacks) {
  Settings().TitleForeColor = CLR_NEUTRAL;
  ColorDialog().ForeRow = 5;
  Open(ColorDlgProc, IDD_COLORS);
  EXPECT_EQ(SelectedRow(), LIT_NONE);
  EXPECT_EQ(SampleColor(PP_FOREGROUNDCOLORINDEX), CLR_NEUTRAL);
  Click(IDC_BACKGROUND);
  EXPECT_EQ(SelectedRow(), 6);
  Click(IDC_FOREGROUND);
  EXPECT_EQ(SelectedRow(), LIT_NONE);
  Command(DID_OK);
  EXPECT_EQ(Settings().TitleForeColor, CLR_NEUTRAL);
  EXPECT_EQ(Settings().TitleBackColor, CLR_CYAN);
}

TEST_F(Dialogs, DrivesChangeOnlyOnOk) {
  Settings().ExcludedDrives[3] = true;  // D:
  Open(DriveDlgProc, IDD_DRIVES);
  EXPECT_TRUE(Checked(IDC_DRIVE_FIRST + 1));
  EXPECT_FALSE(Checked(IDC_DRIVE_FIRST));
  Click(IDC_DRIVE_FIRST + 1);  // D: back in the list
  Click(IDC_DRIVE_LAST);       // Z: out
  // A double click is two clicks; a notice of another kind flips nothing.
  Click(IDC_DRIVE_FIRST + 2);
  Click(IDC_DRIVE_FIRST + 2);
  WinSendMsg(dlg_, WM_CONTROL, MPFROM2SHORT(IDC_DRIVE_FIRST + 3, BN_DBLCLICKED), MPVOID);
  EXPECT_TRUE(Settings().ExcludedDrives[3]);
  EXPECT_FALSE(Settings().ExcludedDrives[25]);
  Command(DID_OK);
  bool want[kDriveCount] = {};
  want[25] = true;
  for (size_t n = 0; n < kDriveCount; ++n) EXPECT_EQ(Settings().ExcludedDrives[n], want[n]) << "drive " << n;
}

TEST_F(Dialogs, DrivesCancelChangesNothing) {
  Open(DriveDlgProc, IDD_DRIVES);
  Click(IDC_DRIVE_FIRST + 1);
  Click(IDC_DRIVE_LAST);
  Command(DID_CANCEL);
  for (size_t n = 0; n < kDriveCount; ++n) EXPECT_FALSE(Settings().ExcludedDrives[n]) << "drive " << n;
}

// The help button while there is no help: the message, and the dialog
// stays open.
TEST_F(Dialogs, HelpWithoutTheHelpFileShowsTheMessage) {
  static HWND told = NULLHANDLE;
  Links().ShowHelpUnavailable = [](HWND owner) { told = owner; };
  Open(DriveDlgProc, IDD_DRIVES);
  WinSendMsg(dlg_, WM_HELP, MPFROMSHORT(IDC_HELP), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  EXPECT_EQ(told, dlg_);
  EXPECT_TRUE(WinIsWindow(hab_, dlg_));
}

// Three ticks come round to the first frame again; the counters are the
// caller's, so two dialogs never share them.
TEST_F(Dialogs, AnimationCountsRound) {
  Open(DriveDlgProc, IDD_DRIVES);  // no icons: every frame is skipped
  IconAnimation a;
  const ULONG want[] = {130, 128, 129, 130};
  for (ULONG w : want) {
    AnimateIcons(dlg_, a);
    EXPECT_EQ(a.LeftFrame, w);
    EXPECT_EQ(a.RightFrame, w);
  }
}

}  // namespace
}  // namespace tarnvik
