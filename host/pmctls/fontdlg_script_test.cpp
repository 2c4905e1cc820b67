// The font dialog against the real window manager on the headless driver: a
// script picks rows and presses buttons as a user would, an owner window
// looks into the open dialog when the script sends it command 1, and the
// record comes back as the program would read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/pmctls/fontlist.h"
#include "host/pmctls/stddlg_test_support.h"

namespace os2host {
namespace {

using namespace stddlgtest;

// "Courier/Normal/11.3": what the three lists show.
std::string Shown(HWND dlg) {
  return Selected(dlg, DID_FONTDLG_FACES) + "/" + Selected(dlg, DID_FONTDLG_STYLES) + "/" +
         Selected(dlg, DID_FONTDLG_SIZES);
}

std::vector<FONTMETRICS> EngineFonts() {
  const HPS hps = WinGetPS(HWND_DESKTOP);
  LONG n = 0;
  n = GpiQueryFonts(hps, QF_PUBLIC, nullptr, &n, sizeof(FONTMETRICS), nullptr);
  std::vector<FONTMETRICS> all(static_cast<size_t>(n));
  GpiQueryFonts(hps, QF_PUBLIC, nullptr, &n, sizeof(FONTMETRICS), all.data());
  WinReleasePS(hps);
  return all;
}

// The engine's strike of a face at a pixel height.
FONTMETRICS Strike(const char* face, LONG height) {
  for (const FONTMETRICS& m : EngineFonts())
    if (std::strcmp(m.szFacename, face) == 0 && !(m.fsDefn & FM_DEFN_OUTLINE) && m.lMaxBaselineExt == height)
      return m;
  ADD_FAILURE() << "the engine has no " << face << " of " << height << " pixels";
  return FONTMETRICS{};
}

FATTRS AttrsOfStrike(const FONTMETRICS& m) {
  FATTRS a{};
  a.usRecordLength = sizeof a;
  a.lMatch = m.lMatch;
  std::strcpy(a.szFacename, m.szFacename);
  a.usCodePage = m.usCodePage;
  a.lMaxBaselineExt = m.lMaxBaselineExt;
  a.lAveCharWidth = m.lAveCharWidth;
  return a;
}

class FontDlgTest : public stddlgtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    std::memset(family_, 0, sizeof family_);
  }

  // The record as the log window fills it.
  FONTDLG Record(ULONG fl) {
    FONTDLG fd{};
    fd.cbSize = sizeof fd;
    fd.pszTitle = title_;
    fd.pszPreview = preview_;
    fd.pszFamilyname = family_;
    fd.usFamilyBufLen = sizeof family_;
    fd.fl = fl;
    fd.clrFore = CLR_BLACK;
    fd.clrBack = CLR_WHITE;
    return fd;
  }

  HWND Run(FONTDLG& fd) { return WinFontDlg(HWND_DESKTOP, owner_, &fd); }

  static constexpr ULONG kLogFlags = FNTS_CENTER | FNTS_HELPBUTTON | FNTS_RESETBUTTON | FNTS_INITFROMFATTRS |
                                     FNTS_BITMAPONLY | FNTS_FIXEDWIDTHONLY;

  char title_[32] = "Font Selection";
  char preview_[32] = "Tarnvik v2.20";
  char family_[32];
};

TEST_F(FontDlgTest, BitmapFixedWidthOnlyListsTheBitmapMonospacedFamiliesAndTheirStrikes) {
  Start("command 77 1\npress dialog/2\n");
  std::vector<std::string> families, styles, sizes;
  g_look = [&](HWND dlg) {
    families = Rows(dlg, DID_FONTDLG_FACES);
    // The first row is chosen; the second shows its own sizes.
    styles = Rows(dlg, DID_FONTDLG_STYLES);
    SelectRowAsUser(WinWindowFromID(dlg, DID_FONTDLG_FACES), 1);
    sizes = Rows(dlg, DID_FONTDLG_SIZES);
  };
  FONTDLG fd = Record(FNTS_BITMAPONLY | FNTS_FIXEDWIDTHONLY);
  EXPECT_NE(Run(fd), NULLHANDLE) << Dump();
  EXPECT_EQ(families, (std::vector<std::string>{"Courier", "System Monospaced", "System VIO"}));
  EXPECT_EQ(styles, (std::vector<std::string>{"Normal", "Bold"}));
  // Terminus's strikes, 12 to 32 pixels, as whole points at 96 dpi.
  EXPECT_EQ(sizes, (std::vector<std::string>{"9", "11", "12", "14", "15", "17", "18", "21", "24"}));
}

TEST_F(FontDlgTest, OkHandsBackTheChosenStrikeAsExactAttributes) {
  // Row 1 is "System Monospaced", its size row 2 is 12 points (16 pixels).
  Start("select dialog/101 1\nselect dialog/102 2\npress dialog/1\n");
  FONTDLG fd = Record(FNTS_BITMAPONLY | FNTS_FIXEDWIDTHONLY);
  const HWND result = Run(fd);
  EXPECT_NE(result, NULLHANDLE);
  EXPECT_FALSE(WinIsWindow(hab_, result));  // the dialog is gone
  EXPECT_EQ(fd.lReturn, DID_OK) << Dump();
  EXPECT_EQ(fd.lSRC, FNTS_SUCCESSFUL);
  const FONTMETRICS want = Strike("System Monospaced", 16);
  EXPECT_EQ(fd.fAttrs.usRecordLength, 56);
  EXPECT_STREQ(fd.fAttrs.szFacename, "System Monospaced");
  EXPECT_EQ(fd.fAttrs.lMatch, want.lMatch);
  EXPECT_EQ(fd.fAttrs.lMaxBaselineExt, 16);
  EXPECT_EQ(fd.fAttrs.lAveCharWidth, want.lAveCharWidth);
  EXPECT_EQ(fd.fAttrs.usCodePage, want.usCodePage);
  EXPECT_EQ(fd.fAttrs.fsSelection, 0);
  EXPECT_EQ(fd.fAttrs.fsType, 0);
  EXPECT_EQ(fd.fAttrs.fsFontUse, 0);
  EXPECT_EQ(fd.sNominalPointSize, 120);
  EXPECT_EQ(fd.fxPointSize, 12 << 16);
  EXPECT_EQ(fd.lEmHeight, want.lEmHeight);
  EXPECT_EQ(fd.usWeight, 5);
  EXPECT_STREQ(family_, "System Monospaced");

  // The engine realises exactly that bitmap face.
  const HPS hps = WinGetPS(owner_);
  EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 1, &fd.fAttrs), FONT_MATCH);
  GpiSetCharSet(hps, 1);
  FONTMETRICS got{};
  GpiQueryFontMetrics(hps, sizeof got, &got);
  GpiSetCharSet(hps, LCID_DEFAULT);
  GpiDeleteSetId(hps, 1);
  WinReleasePS(hps);
  EXPECT_STREQ(got.szFacename, "System Monospaced");
  EXPECT_EQ(got.lMaxBaselineExt, 16);
  EXPECT_EQ(got.fsDefn & FM_DEFN_OUTLINE, 0);
  EXPECT_NE(got.fsType & FM_TYPE_FIXED, 0);
}

TEST_F(FontDlgTest, TheFamilyNameIsCutToItsBuffer) {
  Start("select dialog/101 1\npress dialog/1\n");
  FONTDLG fd = Record(FNTS_BITMAPONLY | FNTS_FIXEDWIDTHONLY);
  std::memset(family_, 'x', sizeof family_);
  fd.usFamilyBufLen = 7;
  Run(fd);
  EXPECT_EQ(fd.lReturn, DID_OK) << Dump();
  EXPECT_STREQ(family_, "System");
  EXPECT_EQ(family_[7], 'x');  // nothing past the buffer's length
}

TEST_F(FontDlgTest, SynthesizedBoldComesBackAsASelectionFlag) {
  Start("select dialog/106 1\npress dialog/1\n");
  FONTDLG fd = Record(FNTS_BITMAPONLY | FNTS_FIXEDWIDTHONLY);
  Run(fd);
  EXPECT_EQ(fd.lReturn, DID_OK) << Dump();
  EXPECT_EQ(fd.fAttrs.fsSelection, FATTR_SEL_BOLD);
  EXPECT_EQ(fd.usWeight, 7);

  // Without synthesized fonts there is no second style to pick.
  Start("command 77 1\npress dialog/2\n");
  std::vector<std::string> styles;
  g_look = [&](HWND dlg) { styles = Rows(dlg, DID_FONTDLG_STYLES); };
  FONTDLG plain = Record(FNTS_BITMAPONLY | FNTS_FIXEDWIDTHONLY | FNTS_NOSYNTHESIZEDFONTS);
  Run(plain);
  EXPECT_EQ(styles, std::vector<std::string>{"Normal"});
}

TEST_F(FontDlgTest, WithNoFontToOfferOkCannotBePressed) {
  // Bitmap only and outline only at once: nothing passes.
  Start("command 77 1\npress dialog/1\n");
  bool okEnabled = true;
  size_t families = 1;
  g_look = [&](HWND dlg) {
    okEnabled = WinIsControlEnabled(dlg, DID_OK);
    families = Rows(dlg, DID_FONTDLG_FACES).size();
  };
  FONTDLG fd = Record(FNTS_BITMAPONLY | FNTS_VECTORONLY);
  const FATTRS before = fd.fAttrs;
  Run(fd);
  EXPECT_EQ(families, 0u);
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(status_, 3) << Dump();  // the script could not press it
  EXPECT_EQ(fd.lReturn, DID_CANCEL);
  EXPECT_EQ(std::memcmp(&fd.fAttrs, &before, sizeof before), 0);
}

TEST_F(FontDlgTest, CancelLeavesTheRecordsFontAlone) {
  struct Case {
    const char* what;
    const char* script;
  };
  const Case cases[] = {
      {"Cancel", "select dialog/101 2\nselect dialog/102 0\npress dialog/2\n"},
      {"Esc", "select dialog/101 2\nkey dialog/101 Esc\n"},
      {"the program quits", "select dialog/101 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.script);
    FONTDLG fd = Record(kLogFlags);
    fd.fAttrs = AttrsOfStrike(Strike("System Monospaced", 20));
    const FATTRS before = fd.fAttrs;
    std::strcpy(family_, "unchanged");
    fd.fxPointSize = 7 << 16;
    EXPECT_NE(Run(fd), NULLHANDLE);
    EXPECT_EQ(fd.lReturn, DID_CANCEL) << Dump();
    EXPECT_EQ(std::memcmp(&fd.fAttrs, &before, sizeof before), 0);
    EXPECT_STREQ(family_, "unchanged");
    EXPECT_EQ(fd.fxPointSize, 7 << 16);
    TearDown();
  }
}

TEST_F(FontDlgTest, InitFromAttrsPreselectsTheirFaceStyleAndSize) {
  const std::string look = "command 77 1\npress dialog/1\n";
  struct Case {
    const char* what;
    std::function<FATTRS()> attrs;
    ULONG fl;
    const char* shown;
  };
  const Case cases[] = {
      {"a strike of this run", [] { return AttrsOfStrike(Strike("Courier", 15)); }, kLogFlags,
       "Courier/Normal/11.3"},
      {"a stored record: no match number, face and height only",
       [] {
         FATTRS a = AttrsOfStrike(Strike("System VIO", 13));
         a.lMatch = 0;
         return a;
       },
       kLogFlags, "System VIO/Normal/10"},
      {"a match number of another run's list does not outweigh the height",
       [] {
         FATTRS a = AttrsOfStrike(Strike("System Monospaced", 24));
         a.lMatch = Strike("System Monospaced", 12).lMatch;
         return a;
       },
       kLogFlags, "System Monospaced/Normal/18"},
      {"bold", [] {
         FATTRS a = AttrsOfStrike(Strike("System Monospaced", 14));
         a.fsSelection = FATTR_SEL_BOLD;
         return a;
       },
       kLogFlags, "System Monospaced/Bold/11"},
      {"a face the filter hides: the first family, at the nearest height",
       [] {
         FATTRS a{};
         a.usRecordLength = sizeof a;
         std::strcpy(a.szFacename, "Helv");
         a.lMaxBaselineExt = 17;
         return a;
       },
       kLogFlags, "Courier/Normal/14"},
      {"without the flag the attributes are not looked at",
       [] { return AttrsOfStrike(Strike("Courier", 15)); }, kLogFlags & ~FNTS_INITFROMFATTRS,
       "Courier/Normal/10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(look);
    std::string shown;
    g_look = [&](HWND dlg) { shown = Shown(dlg); };
    FONTDLG fd = Record(c.fl);
    fd.fAttrs = c.attrs();
    Run(fd);
    EXPECT_EQ(shown, c.shown);
    ASSERT_EQ(fd.lReturn, DID_OK) << Dump();
    // OK at once hands the preselected font back: its size is the one the
    // row shows, in whole points or, where those would be ambiguous, tenths.
    const std::string given =
        std::string(family_) + "/" + (fd.fAttrs.fsSelection & FATTR_SEL_BOLD ? "Bold" : "Normal") + "/";
    EXPECT_TRUE(given + fontdlg::SizeLabel(fd.sNominalPointSize) == c.shown ||
                given + std::to_string((fd.sNominalPointSize + 5) / 10) == c.shown)
        << given << fd.sNominalPointSize << " for " << c.shown;
    TearDown();
  }
}

TEST_F(FontDlgTest, ResetGoesBackToTheInitialFont) {
  // Away to another family, style and size, then Reset.
  Start("select dialog/101 2\nselect dialog/106 1\nselect dialog/102 0\ncommand 77 1\npress dialog/104\n"
        "command 77 1\npress dialog/1\n");
  std::vector<std::string> shown;
  g_look = [&](HWND dlg) { shown.push_back(Shown(dlg)); };
  FONTDLG fd = Record(kLogFlags);
  fd.fAttrs = AttrsOfStrike(Strike("Courier", 15));
  const FATTRS initial = fd.fAttrs;
  Run(fd);
  EXPECT_EQ(shown, (std::vector<std::string>{"System VIO/Bold/4.5", "Courier/Normal/11.3"}));
  EXPECT_EQ(fd.lReturn, DID_OK) << Dump();
  EXPECT_EQ(std::memcmp(&fd.fAttrs, &initial, sizeof initial), 0);
}

TEST_F(FontDlgTest, HelpAsksForHelpAndTheDialogStaysOpen) {
  // The program's hook takes the request.
  Start("press dialog/105\npress dialog/1\n");
  WinSetHook(hab_, hmq_, HK_HELP, HelpHook, NULLHANDLE);
  g_hookAnswer = TRUE;
  FONTDLG fd = Record(kLogFlags);
  Run(fd);
  EXPECT_EQ(g_hookCalls, 1);
  EXPECT_TRUE(g_dialogOpenInHook);
  EXPECT_EQ(g_hookTopic, FONTDLG_ID);
  EXPECT_EQ(g_ownerHelps, 0);
  EXPECT_EQ(fd.lReturn, DID_OK) << Dump();  // OK was still there to press
  TearDown();

  // No hook takes it: the owner answers, as for its own help request. F1
  // asks as the button does.
  Start("press dialog/105\nkey dialog/101 F1\npress dialog/1\n");
  FONTDLG again = Record(kLogFlags);
  Run(again);
  EXPECT_EQ(g_ownerHelps, 2);
  EXPECT_EQ(again.lReturn, DID_OK) << Dump();
  TearDown();

  // Without FNTS_HELPBUTTON there is no button to press.
  g_ownerHelps = 0;
  Start("press dialog/105\n");
  FONTDLG none = Record(kLogFlags & ~FNTS_HELPBUTTON);
  Run(none);
  EXPECT_EQ(status_, 3);
  EXPECT_EQ(g_ownerHelps, 0);
  EXPECT_EQ(none.lReturn, DID_CANCEL);
}

TEST_F(FontDlgTest, TheRecordSizeOfEitherPlatformIsAcceptedAndBadRecordsAreRefused) {
  Start("press dialog/2\npress dialog/2\n");
  for (ULONG cb : {static_cast<ULONG>(FONTDLG_CBSIZE_32BIT), static_cast<ULONG>(sizeof(FONTDLG))}) {
    FONTDLG fd = Record(kLogFlags);
    fd.cbSize = cb;
    EXPECT_NE(Run(fd), NULLHANDLE) << cb;
    EXPECT_EQ(fd.lReturn, DID_CANCEL);
    EXPECT_EQ(fd.lSRC, FNTS_SUCCESSFUL);
  }
  struct Case {
    ULONG cb;
    ULONG fl;
    LONG lSRC;
  };
  const Case bad[] = {
      {0, kLogFlags, -1},  // no room for a reason
      {100, kLogFlags, -1},
      {120, kLogFlags, FNTS_ERR_INVALID_VERSION},
      {200, kLogFlags, FNTS_ERR_INVALID_VERSION},
      {sizeof(FONTDLG), kLogFlags | FNTS_MODELESS, FNTS_ERR_INVALID_PARM},
      {sizeof(FONTDLG), kLogFlags | FNTS_CUSTOM, FNTS_ERR_INVALID_PARM},
  };
  for (const Case& c : bad) {
    FONTDLG fd = Record(c.fl);
    fd.cbSize = c.cb;
    fd.lSRC = -1;
    fd.lReturn = -1;
    EXPECT_EQ(Run(fd), NULLHANDLE) << c.cb;
    EXPECT_EQ(fd.lSRC, c.lSRC) << c.cb;
    EXPECT_EQ(fd.lReturn, -1) << c.cb;
  }
  EXPECT_EQ(WinFontDlg(HWND_DESKTOP, owner_, nullptr), NULLHANDLE);
}

struct Look {
  SWP dlg{};
  char title[64] = "";
  std::vector<std::pair<ULONG, LONG>> buttonX;  // the buttons shown, left to right
  std::vector<std::string> clipped;
  int fore = 0, back = 0;  // preview pixels of the text's and the background's colour
};

// What a user sees of the open dialog.
Look LookAt(HWND dlg, const Framebuffer* fb, LONG foreIndex, LONG backIndex) {
  Look look;
  WinQueryWindowPos(dlg, &look.dlg);
  WinQueryWindowText(dlg, sizeof look.title, look.title);
  for (ULONG id : {1u, 2u, 104u, 105u})
    if (WinIsWindowVisible(WinWindowFromID(dlg, id))) {
      SWP b;
      WinQueryWindowPos(WinWindowFromID(dlg, id), &b);
      look.buttonX.push_back({id, b.x});
    }
  // Each text fits the control that shows it.
  for (ULONG id : {1u, 2u, 104u, 105u, 107u, 108u, 109u, 110u}) {
    const HWND c = WinWindowFromID(dlg, id);
    char text[64] = "";
    WinQueryWindowText(c, sizeof text, text);
    std::string plain(text);
    plain.erase(std::remove(plain.begin(), plain.end(), '~'), plain.end());
    const HPS hps = WinGetPS(c);
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(hps, static_cast<LONG>(plain.size()), plain.c_str(), TXTBOX_COUNT, box);
    FONTMETRICS fm{};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    SWP sp;
    WinQueryWindowPos(c, &sp);
    const LONG margin = id <= 105 ? 8 : 0;  // a button's bevel
    if (box[TXTBOX_CONCAT].x + margin > sp.cx || fm.lMaxBaselineExt > sp.cy)
      look.clipped.push_back(plain + " " + std::to_string(box[TXTBOX_CONCAT].x) + "x" +
                             std::to_string(fm.lMaxBaselineExt) + " in " + std::to_string(sp.cx) + "x" +
                             std::to_string(sp.cy));
  }
  const HPS hps = WinGetPS(dlg);
  const uint32_t fore = static_cast<uint32_t>(GpiQueryRGBColor(hps, 0, foreIndex));
  const uint32_t back = static_cast<uint32_t>(GpiQueryRGBColor(hps, 0, backIndex));
  WinReleasePS(hps);
  if (!fb) return look;
  SWP p;
  WinQueryWindowPos(WinWindowFromID(dlg, DID_FONTDLG_PREVIEW), &p);
  for (LONG y = p.y; y < p.y + p.cy; ++y)
    for (LONG x = p.x; x < p.x + p.cx; ++x) {
      const uint32_t px = fb->RowFromBottom(y)[x];
      look.fore += px == fore;
      look.back += px == back;
    }
  return look;
}

// What the dialog looks like: centred on its owner, titled, the buttons it
// shows in a row, every text whole, the preview in the caller's colours.
// FONTDLG_SCREENSHOT=FILE.png keeps a picture of the first.
TEST_F(FontDlgTest, LooksTidy) {
  const char* shot = std::getenv("FONTDLG_SCREENSHOT");
  Start(std::string("select dialog/101 1\nselect dialog/102 3\ncommand 77 1\n") +
        (shot ? "shot dialog " + std::string(shot) + "\n" : "") +
        "press dialog/2\nselect dialog/101 1\nselect dialog/102 3\ncommand 77 1\npress dialog/2\n");
  std::vector<Look> looks;
  std::vector<std::pair<LONG, LONG>> colours = {{CLR_BLACK, CLR_WHITE}, {CLR_RED, CLR_YELLOW}};
  g_look = [&](HWND dlg) {
    const auto [fore, back] = colours[looks.size()];
    looks.push_back(LookAt(dlg, driver_->SurfacePixels(dlg), fore, back));
  };
  // As the log window asks for it, and then in colour without Reset.
  FONTDLG fd = Record(kLogFlags);
  Run(fd);
  FONTDLG coloured = Record(kLogFlags & ~FNTS_RESETBUTTON);
  coloured.clrFore = CLR_RED;
  coloured.clrBack = CLR_YELLOW;
  Run(coloured);
  EXPECT_EQ(coloured.lReturn, DID_CANCEL) << Dump();
  ASSERT_EQ(looks.size(), 2u);

  for (const Look& look : looks) {
    EXPECT_STREQ(look.title, "Font Selection");
    // Centred on the owner (200, 150, 500 x 400), to the pixel.
    EXPECT_LE(std::abs(look.dlg.x + look.dlg.cx / 2 - (200 + 250)), 1) << look.dlg.x;
    EXPECT_LE(std::abs(look.dlg.y + look.dlg.cy / 2 - (150 + 200)), 1) << look.dlg.y;
    // Evenly spaced from the left, whichever of them are shown.
    for (size_t i = 2; i < look.buttonX.size(); ++i)
      EXPECT_EQ(look.buttonX[i].second - look.buttonX[i - 1].second, look.buttonX[1].second - look.buttonX[0].second);
    EXPECT_TRUE(look.clipped.empty()) << look.clipped.front();
    EXPECT_GT(look.fore, 50);  // 13.5 points of text
    EXPECT_GT(look.back, look.fore);
  }
  const std::vector<ULONG> all = {1, 2, 104, 105}, noReset = {1, 2, 105};
  std::vector<ULONG> ids;
  for (const auto& b : looks[0].buttonX) ids.push_back(b.first);
  EXPECT_EQ(ids, all);
  ids.clear();
  for (const auto& b : looks[1].buttonX) ids.push_back(b.first);
  EXPECT_EQ(ids, noReset);  // Help takes the place Reset would have had
}

// Without an owner FNTS_CENTER centres on the screen; without the flag the
// record's x and y place the dialog, kept on the screen.
TEST_F(FontDlgTest, PlacedOnTheScreenOrWhereTheRecordSays) {
  struct Case {
    const char* what;
    bool owner;
    ULONG fl;
    SHORT x, y;
    LONG wantX, wantY;  // -1: centred on the 1024 x 768 screen; -2: at its right or top edge
  };
  const Case cases[] = {
      {"centred without an owner", false, FNTS_CENTER, 0, 0, -1, -1},
      {"at x and y", true, 0, 30, 40, 30, 40},
      {"kept on the screen", true, 0, 5000, -20, -2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start("command 77 1\npress dialog/2\n");
    SWP swp{};
    g_look = [&](HWND dlg) { WinQueryWindowPos(dlg, &swp); };
    FONTDLG fd = Record(c.fl);
    fd.x = c.x;
    fd.y = c.y;
    WinFontDlg(HWND_DESKTOP, c.owner ? owner_ : NULLHANDLE, &fd);
    ASSERT_GT(swp.cx, 0) << Dump();
    const LONG wantX = c.wantX == -1 ? (1024 - swp.cx) / 2 : c.wantX == -2 ? 1024 - swp.cx : c.wantX;
    const LONG wantY = c.wantY == -1 ? (768 - swp.cy) / 2 : c.wantY == -2 ? 768 - swp.cy : c.wantY;
    EXPECT_EQ(swp.x, wantX);
    EXPECT_EQ(swp.y, wantY);
    TearDown();
  }
}

// A record that leaves both colours 0 still shows its sample, black on white.
TEST_F(FontDlgTest, TheSampleIsReadableWhenNoColoursAreGiven) {
  Start("command 77 1\npress dialog/2\n");
  Look look;
  g_look = [&](HWND dlg) { look = LookAt(dlg, driver_->SurfacePixels(dlg), CLR_BLACK, CLR_WHITE); };
  FONTDLG fd = Record(kLogFlags);
  fd.clrFore = fd.clrBack = 0;
  Run(fd);
  EXPECT_GT(look.fore, 20);
  EXPECT_GT(look.back, look.fore);
}

}  // namespace
}  // namespace os2host
