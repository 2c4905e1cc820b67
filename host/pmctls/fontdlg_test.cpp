// The font dialog as a program runs it: what it offers under the caller's
// flags, and that OK hands back attributes that match the chosen font
// exactly, while Cancel and a bad record hand back nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "os2/os2.h"

namespace {

// Runs inside the dialog's modal loop: a message posted before the dialog
// opens arrives once the dialog waits for its user.
std::function<void(HWND)> g_user;

// Window procedure of the test's own object window. WM_USER stands in for the user: the function
// in g_user gets the dialog found by its id among the desktop's children, or NULLHANDLE when none
// is open.
MRESULT EXPENTRY UserProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER && g_user) {
    g_user(WinWindowFromID(HWND_DESKTOP, FONTDLG_ID));
    return MRFROMLONG(0);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Reads the rows of a list box as they stand at the time of the call. The buffer size goes along
// with the row number, so a text longer than 63 characters comes back cut.
std::vector<std::string> Items(HWND dlg, ULONG id) {
  std::vector<std::string> items;
  const LONG n = SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  for (LONG i = 0; i < n; ++i) {
    char text[64] = "";
    WinSendDlgItemMsg(dlg, id, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
    items.push_back(text);
  }
  return items;
}

LONG Selected(HWND dlg, ULONG id) {
  // The reply carries the row as an unsigned 16-bit value; the cast to SHORT turns "nothing
  // selected" back into -1 instead of 65535, which the ASSERT_GE checks count on.
  return static_cast<SHORT>(
      SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
}

class FontDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set before the first SetUp calls WinInitialize, so the environment is in place when the host
    // starts.
    setenv("OS2HOST_DRIVER", "headless", 1);
    setenv("OS2HOST_PREFIX", (::testing::TempDir() + "fontdlg_prefix").c_str(), 1);
  }
  void SetUp() override {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "FontDlgUser", UserProc, 0, 0);
    // A child of HWND_OBJECT is never shown, yet it shares this thread's message queue, so the
    // dialog's modal loop dispatches what is posted to it.
    user = WinCreateWindow(HWND_OBJECT, "FontDlgUser", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    fd.cbSize = sizeof fd;
    fd.fl = FNTS_INITFROMFATTRS | FNTS_BITMAPONLY | FNTS_FIXEDWIDTHONLY;
    fd.fAttrs.usRecordLength = sizeof(FATTRS);
    std::strcpy(fd.fAttrs.szFacename, "System Monospaced");
    fd.fAttrs.lMaxBaselineExt = 16;
  }
  void TearDown() override {
    // The stored function captures locals of the test by reference and must not outlive them.
    g_user = nullptr;
    WinDestroyWindow(user);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  // The post has to come first, because WinFontDlg returns only when the dialog is over. The
  // locals that act refers to are still alive then, as the whole exchange happens inside this
  // call.
  HWND Run(std::function<void(HWND)> act) {
    g_user = std::move(act);
    WinPostMsg(user, WM_USER, MPVOID, MPVOID);
    return WinFontDlg(HWND_DESKTOP, NULLHANDLE, &fd);
  }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND user = NULLHANDLE;
  FONTDLG fd{};
};

TEST_F(FontDialogTest, OffersOnlyFixedWidthBitmapFacesStartingFromTheGivenFont) {
  std::vector<std::string> faces, sizes, courier;
  LONG face = -1, size = -1;
  ASSERT_NE(Run([&](HWND dlg) {
              ASSERT_NE(dlg, NULLHANDLE);
              faces = Items(dlg, DID_FONTDLG_FACES);
              sizes = Items(dlg, DID_FONTDLG_SIZES);
              face = Selected(dlg, DID_FONTDLG_FACES);
              size = Selected(dlg, DID_FONTDLG_SIZES);
              // Courier has bitmap strikes and an outline form at 10 points.
              for (size_t i = 0; i < faces.size(); ++i)
                if (faces[i] == "Courier") {
                  // Sent rather than posted, so the dialog has handled the new face and refilled
                  // its size list before the next line reads it. The starting rows are read above
                  // for the same reason: this selection changes them.
                  WinSendDlgItemMsg(dlg, DID_FONTDLG_FACES, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
                  courier = Items(dlg, DID_FONTDLG_SIZES);
                }
              // Posted, so that this function returns to the modal loop before the dialog acts on
              // the button.
              WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPVOID);
            }),
            NULLHANDLE);
  ASSERT_FALSE(faces.empty());
  for (const std::string& f : faces) {
    EXPECT_NE(f, "System Proportional") << "an outline, proportional face";
    EXPECT_NE(f, "Helv");
  }
  ASSERT_FALSE(courier.empty());
  // Its 9.8-point strike reads as the only "10"; beside an outline 10 it
  // would keep its tenths.
  EXPECT_EQ(std::count(courier.begin(), courier.end(), "9.8"), 0) << "the outline size of a face is left out";
  // Rows show rounded points: 9.8 points are 98 decipoints, and (98 + 5) / 10 gives 10.
  EXPECT_EQ(std::count(courier.begin(), courier.end(), "10"), 1);
  EXPECT_EQ(std::count(courier.begin(), courier.end(), "9"), 1);
  ASSERT_GE(face, 0);
  EXPECT_EQ(faces[static_cast<size_t>(face)], "System Monospaced");
  ASSERT_GE(size, 0);
  // At 96 dpi, 16 pixels are 16 * 72 / 96 = 12 points.
  EXPECT_EQ(sizes[static_cast<size_t>(size)], "12") << "the 16-pixel strike of the face";
  // The non-null return only says that the dialog ran; lReturn tells which button ended it.
  EXPECT_EQ(fd.lReturn, DID_CANCEL);
  EXPECT_STREQ(fd.fAttrs.szFacename, "System Monospaced") << "Cancel hands nothing back";
  EXPECT_EQ(fd.fAttrs.lMaxBaselineExt, 16);
}

TEST_F(FontDialogTest, OkHandsBackAttributesThatMatchTheChosenFontExactly) {
  char family[32] = "";
  // The caller owns this buffer, and the dialog writes the family name into it.
  fd.pszFamilyname = family;
  fd.usFamilyBufLen = sizeof family;
  ASSERT_NE(Run([&](HWND dlg) {
              // Sizes are listed in growing order, so row 0 is the smallest and differs from the
              // 16-pixel font the dialog starts with.
              WinSendDlgItemMsg(dlg, DID_FONTDLG_SIZES, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
              WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_OK), MPVOID);
            }),
            NULLHANDLE);
  ASSERT_EQ(fd.lReturn, DID_OK);
  EXPECT_STREQ(family, "System Monospaced");
  EXPECT_STREQ(fd.fAttrs.szFacename, "System Monospaced");
  EXPECT_LT(fd.fAttrs.lMaxBaselineExt, 16) << "the smallest size";

  const HPS hps = WinGetPS(HWND_DESKTOP);
  // FONT_MATCH means the engine found this very font; a record it cannot satisfy yields
  // FONT_DEFAULT instead.
  EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 1, &fd.fAttrs), FONT_MATCH);
  GpiSetCharSet(hps, 1);
  FONTMETRICS m{};
  GpiQueryFontMetrics(hps, sizeof m, &m);
  EXPECT_EQ(m.lMaxBaselineExt, fd.fAttrs.lMaxBaselineExt);
  EXPECT_EQ(m.sNominalPointSize, fd.sNominalPointSize);
  // A set id cannot be deleted while it is the current one, so the default set is selected first.
  GpiSetCharSet(hps, LCID_DEFAULT);
  GpiDeleteSetId(hps, 1);
  WinReleasePS(hps);
}

TEST_F(FontDialogTest, ARecordTooShortIsRefusedWithoutADialog) {
  // One byte short is the closest size that must be refused. No modal loop runs then, so the
  // message Run has posted is not dispatched and opened stays false.
  fd.cbSize = sizeof fd - 1;
  bool opened = false;
  EXPECT_EQ(Run([&](HWND dlg) { opened = dlg != NULLHANDLE; }), NULLHANDLE);
  EXPECT_FALSE(opened);
}

}  // namespace
