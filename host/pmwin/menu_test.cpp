// Menus and accelerators: item attributes searched through submenus, the
// items a script lists, keyboard and mouse choices, pop-up menus, and keys
// turned into commands.
#include "host/pmwin/control_automation.h"
#include "host/pmwin/control_test_support.h"
#include "host/pmwin/menu.h"

namespace os2host::wmtest {
namespace {

const MENUITEM_DATA kFile[] = {
    {139, MIS_TEXT, 0, "~Hide\tF9"},
    {0, MIS_SEPARATOR, 0, nullptr},
    {131, MIS_TEXT, 0, "~Start Logging\tF6"},
    {132, MIS_TEXT, 0, "S~top Logging\tF7"},
};
const MENUITEM_DATA kFormat[] = {
    {116, MIS_TEXT, MIA_CHECKED, "~Byte"},
    {114, MIS_TEXT, 0, "~KB"},
};
const MENUITEM_DATA kOptions[] = {
    {140, MIS_TEXT, 0, "~Auto Scroll\tF8"},
    {325, MIS_SUBMENU, 0, "~Display Format", kFormat, 2},
};
const MENUITEM_DATA kHelp[] = {
    {static_cast<SHORT>(32787), MIS_SYSCOMMAND, 0, "Help ~index"},
    {1104, MIS_TEXT, 0, "~Product information"},
    {2000, MIS_HELP, 0, "~Keys help"},
};
const MENUITEM_DATA kBar[] = {
    {134, MIS_SUBMENU, 0, "~File", kFile, 4},
    {135, MIS_SUBMENU, 0, "~Options", kOptions, 2},
    {1100, MIS_SUBMENU, 0, "~Help", kHelp, 3},
};
const MENU_DATA kMenu257{257, kBar, 3};

const MENUITEM_DATA kPopupItems[] = {
    {1001, MIS_TEXT, 0, "~Settings"},
    {145, MIS_TEXT, 0, "C~olors"},
    {0, MIS_SEPARATOR, 0, nullptr},  // id 0, as the monitor's item to preselect
    {120, MIS_TEXT, 0, "~Close"},
};
const MENU_DATA kMenu1000{1000, kPopupItems, 4};

const ACCEL kKeys[] = {
    {AF_VIRTUALKEY, VK_F2, 154},
    {AF_VIRTUALKEY | AF_CONTROL, VK_HOME, 159},
    {AF_CHAR | AF_VIRTUALKEY | AF_CONTROL, 's', 1003},
    {AF_CHAR | AF_VIRTUALKEY | AF_CONTROL, 'S', 1003},
};
const ACCEL_DATA kAccel257{257, 850, kKeys, 4};

class MenuTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    WinRegisterMenu(&kMenu257);
    WinRegisterMenu(&kMenu1000);
    WinRegisterAccelTable(&kAccel257);
    frame = Frame(257, FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_ACCELTABLE | FCF_SIZEBORDER, &client, 10, 10, 400, 300);
    bar = WinWindowFromID(frame, FID_MENU);
    WinSetFocus(HWND_DESKTOP, client);
  }
  std::vector<USHORT> Commands(HWND hwnd, ULONG msg = WM_COMMAND, int source = -1) {
    std::vector<USHORT> out;
    for (const Rec& r : Log())
      if (r.hwnd == hwnd && r.msg == msg && (source < 0 || SHORT1FROMMP(r.mp2) == source))
        out.push_back(SHORT1FROMMP(r.mp1));
    return out;
  }
  HWND SubOf(HWND menu, USHORT id) {
    MENUITEM mi{};
    WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&mi));
    return mi.hwndSubMenu;
  }
  void ClickItem(HWND menu, USHORT id) {
    RECTL r{};
    ASSERT_TRUE(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r)));
    LONG x = (r.xLeft + r.xRight) / 2, y = (r.yBottom + r.yTop) / 2;
    InjectMouse(menu, x, y, 1, MouseAction::Down);
    InjectMouse(menu, x, y, 1, MouseAction::Up);
  }
  HWND frame = 0, client = 0, bar = 0;
};

USHORT Attr(HWND menu, USHORT id, bool deep, USHORT mask) {
  return SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, deep), MPFROMSHORT(mask)));
}

TEST_F(MenuTest, AttributesAndItemsAcrossSubmenus) {
  ASSERT_NE(bar, 0u);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 3);
  // Only a search that includes submenus finds a pull-down's item.
  EXPECT_FALSE(WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(131, FALSE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED)));
  EXPECT_TRUE(WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(131, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED)));
  EXPECT_EQ(Attr(bar, 131, true, MIA_DISABLED), MIA_DISABLED);
  EXPECT_EQ(Attr(bar, 131, false, MIA_DISABLED), 0);
  EXPECT_EQ(Attr(bar, 131, true, MIA_CHECKED), 0);  // the mask limits the answer
  // Two levels down, and clearing one bit leaves the other.
  EXPECT_EQ(Attr(bar, 116, true, MIA_CHECKED | MIA_DISABLED), MIA_CHECKED);
  WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(116, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(116, TRUE), MPFROM2SHORT(MIA_CHECKED, 0));
  EXPECT_EQ(Attr(bar, 116, true, 0xFFFF), MIA_DISABLED);

  // The call-style macros reach submenus too.
  EXPECT_TRUE(WinCheckMenuItem(bar, 140, TRUE));
  EXPECT_TRUE(WinIsMenuItemChecked(bar, 140));
  EXPECT_TRUE(WinEnableMenuItem(bar, 131, TRUE));
  EXPECT_TRUE(WinIsMenuItemEnabled(bar, 131));
  EXPECT_FALSE(WinIsMenuItemValid(bar, 9999));

  char text[40];
  EXPECT_TRUE(WinSendMsg(bar, MM_SETITEMTEXT, MPFROMSHORT(140), MPFROMP("~Scroll")));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMTEXT, MPFROM2SHORT(140, sizeof text), MPFROMP(text))), 7);
  EXPECT_STREQ(text, "~Scroll");

  // Removing keeps the submenu window, deleting destroys it.
  HWND format = SubOf(bar, 325);
  HWND options = SubOf(bar, 135);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_REMOVEITEM, MPFROM2SHORT(325, TRUE), MPVOID)), 3);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(options, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 1);
  EXPECT_TRUE(WinIsWindow(hab, format));
  EXPECT_EQ(Attr(bar, 116, true, 0xFFFF), 0) << "no longer reachable";
  HWND file = SubOf(bar, 134);
  WinSendMsg(bar, MM_DELETEITEM, MPFROM2SHORT(134, FALSE), MPVOID);
  EXPECT_FALSE(WinIsWindow(hab, file));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 2);

  MENUITEM mi{MIT_END, MIS_TEXT, 0, 77, 0, 0};
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(options, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("~New"))), 1);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(options, MM_ITEMIDFROMPOSITION, MPFROMSHORT(1), MPVOID)), 77);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(77, TRUE), MPVOID)), 1);
}

TEST_F(MenuTest, ScriptListsASubmenuAfterItsOwnerPreparedIt) {
  Handlers()[{client, WM_INITMENU}] = [](HWND, ULONG, MPARAM mp1, MPARAM mp2) {
    // As the log window does: the submenu's handle is mp2.
    if (SHORT1FROMMP(mp1) == 134)
      WinSendMsg(HWNDFROMMP(mp2), MM_SETITEMATTR, MPFROM2SHORT(132, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    return MRFROMLONG(0);
  };
  WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(116, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
  EXPECT_EQ(DescribeMenu(bar, 134),
            "  139 \"~Hide\\tF9\"\n"
            "  separator\n"
            "  131 \"~Start Logging\\tF6\"\n"
            "  132 \"S~top Logging\\tF7\" disabled\n");
  EXPECT_EQ(DescribeMenu(MenuOf(frame), 135), "  140 \"~Auto Scroll\\tF8\"\n  325 \"~Display Format\" submenu\n");
  EXPECT_EQ(DescribeMenu(bar, 325), "  116 \"~Byte\" checked\n  114 \"~KB\"\n");
  EXPECT_EQ(DescribeMenu(bar, 139), "") << "no submenu";
  EXPECT_TRUE(ChooseMenuItem(bar, 139));
  EXPECT_FALSE(ChooseMenuItem(bar, 132)) << "disabled";
  EXPECT_FALSE(ChooseMenuItem(bar, 135)) << "a submenu is opened, not chosen";
  Pump();
  EXPECT_EQ(Commands(client, WM_COMMAND, CMDSRC_MENU), std::vector<USHORT>{139});
}

TEST_F(MenuTest, KeyboardChoosesByArrowsAndMnemonics) {
  Handlers()[{client, WM_INITMENU}] = [](HWND, ULONG, MPARAM mp1, MPARAM mp2) {
    if (SHORT1FROMMP(mp1) == 134)
      WinSendMsg(HWNDFROMMP(mp2), MM_SETITEMATTR, MPFROM2SHORT(132, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    return MRFROMLONG(0);
  };
  Key(VK_F10);        // the action bar takes the keyboard
  Key(VK_DOWN);       // opens "~File"
  Type("s");          // "~Start Logging"
  Pump();
  EXPECT_FALSE(MenuSessionActive());
  EXPECT_EQ(Commands(client), std::vector<USHORT>{131});
  EXPECT_EQ(Commands(client, WM_INITMENU), std::vector<USHORT>{134});

  Log().clear();
  Key(VK_F10);
  Key(VK_DOWN);
  Type("t");          // "S~top Logging" is disabled: nothing
  Key(VK_ESC);        // closes the pull-down
  Key(VK_ESC);        // leaves the action bar
  Type("x");          // an ordinary key again
  Pump();
  EXPECT_FALSE(MenuSessionActive());
  EXPECT_TRUE(Commands(client).empty());
  EXPECT_EQ(Commands(client, WM_CHAR).size(), 1u);

  Log().clear();
  Type("o", KC_ALT);  // Alt+O opens "~Options" on its first item
  Key(VK_DOWN);       // -> "~Display Format"
  Key(VK_RIGHT);      // cascades
  Key(VK_DOWN);       // -> "~KB"
  Key(VK_NEWLINE);
  Pump();
  EXPECT_EQ(Commands(client), std::vector<USHORT>{114});
  EXPECT_EQ(Commands(client, WM_INITMENU), (std::vector<USHORT>{135, 325}));

  // Right from the last pull-down wraps to the first; system-command and
  // help items send their own messages.
  Log().clear();
  Record(frame);
  Type("h", KC_ALT);
  Type("i");          // "Help ~index"
  Key(VK_F10);
  Key(VK_LEFT);       // from "~File" round to "~Help"
  Key(VK_DOWN);
  Type("k");          // "~Keys help"
  Pump();
  EXPECT_EQ(Commands(frame, WM_SYSCOMMAND, CMDSRC_MENU), std::vector<USHORT>{32787});
  EXPECT_EQ(Commands(client, WM_HELP, CMDSRC_MENU), std::vector<USHORT>{2000});
  EXPECT_TRUE(Commands(client).empty());
}

TEST_F(MenuTest, AMessageBoxWhileASubmenuOpensGetsTheKeys) {
  ULONG answer = 0;
  Handlers()[{client, WM_INITMENU}] = [&](HWND, ULONG, MPARAM mp1, MPARAM) {
    // As the log window apologises for an empty submenu.
    if (SHORT1FROMMP(mp1) == 135) {
      Key(VK_NEWLINE);
      answer = WinMessageBox(HWND_DESKTOP, client, "Sorry", "Tarnvik v2.20", 148, MB_OK | MB_WARNING);
    }
    return MRFROMLONG(0);
  };
  Type("o", KC_ALT);
  Pump();
  EXPECT_EQ(answer, static_cast<ULONG>(MBID_OK));
  EXPECT_TRUE(MenuSessionActive());
  EXPECT_TRUE(WinIsWindowVisible(SubOf(bar, 135))) << "the submenu opens after the box";
  Key(VK_ESC);
  Key(VK_ESC);
  Pump();
  EXPECT_FALSE(MenuSessionActive());
}

TEST_F(MenuTest, MouseOpensAndChooses) {
  ClickItem(bar, 134);
  Pump();
  EXPECT_TRUE(MenuSessionActive());
  HWND file = SubOf(bar, 134);
  EXPECT_TRUE(WinIsWindowVisible(file));
  EXPECT_EQ(Commands(client, WM_INITMENU), std::vector<USHORT>{134});
  ClickItem(file, 139);
  Pump();
  EXPECT_FALSE(MenuSessionActive());
  EXPECT_FALSE(WinIsWindowVisible(file));
  EXPECT_EQ(Commands(client, WM_COMMAND, CMDSRC_MENU), std::vector<USHORT>{139});
  // A click outside every menu ends the session without a command.
  Log().clear();
  ClickItem(bar, 134);
  InjectMouse(client, 5, 5, 1, MouseAction::Down);
  InjectMouse(client, 5, 5, 1, MouseAction::Up);
  Pump();
  EXPECT_FALSE(MenuSessionActive());
  EXPECT_TRUE(Commands(client).empty());
}

// Esc on a pull-down that a click opened closes the whole menu, so the next
// click does its own work instead of ending an invisible menu mode.
TEST_F(MenuTest, EscAfterAClickLeavesNoMenuModeBehind) {
  HWND sys = WinWindowFromID(frame, FID_SYSMENU);
  struct Case {
    const char* what;
    std::function<void()> open;
    int escapes;  // to leave the session
  };
  const Case cases[] = {
      {"system menu by click", [&] { Click(sys); }, 1},
      {"menu bar by click", [&] { ClickItem(bar, 134); }, 1},
      {"menu bar by F10", [&] { Key(VK_F10); Key(VK_DOWN); }, 2},
  };
  for (const Case& c : cases) {
    c.open();
    Pump();
    ASSERT_TRUE(MenuSessionActive()) << c.what;
    Key(VK_ESC);
    Pump();
    EXPECT_EQ(MenuSessionActive(), c.escapes > 1) << c.what;
    for (int i = 1; i < c.escapes; ++i) Key(VK_ESC);
    Pump();
    EXPECT_FALSE(MenuSessionActive()) << c.what;
  }
  // The click that follows reaches its window.
  Click(sys);
  Key(VK_ESC);
  Pump();
  Log().clear();
  Click(client);
  Pump();
  bool down = false;
  for (const Rec& r : Log()) down |= r.hwnd == client && r.msg == WM_BUTTON1DOWN;
  EXPECT_TRUE(down);
}

// The system menu offers only what the frame can do as it is now.
TEST_F(MenuTest, SystemMenuItemsFollowTheFrameState) {
  HWND buttonsClient = 0;
  HWND withButtons = Frame(300, FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER, &buttonsClient, 300, 300,
                           200, 100);
  struct Case {
    const char* state;
    HWND frame;
    ULONG swp;  // applied before the menu opens
    std::vector<USHORT> disabled;
  };
  const Case cases[] = {
      {"normal, no buttons", frame, 0, {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE}},
      {"maximized", frame, SWP_MAXIMIZE, {SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}},
      {"normal, with buttons", withButtons, 0, {SC_RESTORE}},
      {"minimized", withButtons, SWP_MINIMIZE, {SC_SIZE, SC_MINIMIZE}},
  };
  const USHORT managed[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE};
  const USHORT all[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE};
  for (const Case& c : cases) {
    if (c.swp) WinSetWindowPos(c.frame, 0, 0, 0, 0, 0, c.swp);
    WinSetActiveWindow(HWND_DESKTOP, c.frame);
    Pump();
    HWND menu = WinWindowFromID(c.frame, FID_SYSMENU);
    HWND sub = SubOf(menu, SC_SYSMENU);
    auto check = [&](const char* how) {
      for (USHORT id : all) {
        bool want = std::find(c.disabled.begin(), c.disabled.end(), id) != c.disabled.end();
        EXPECT_EQ(Attr(sub, id, false, MIA_DISABLED) != 0, want) << c.state << ", " << how << ": item " << id;
      }
    };
    // Scramble the states, so that each opening has to set them.
    for (USHORT id : managed)
      WinSendMsg(sub, MM_SETITEMATTR, MPFROM2SHORT(id, FALSE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    ASSERT_NE(OpenSubmenuAsUser(menu, SC_SYSMENU, c.frame), 0u) << c.state;
    check("script");
    if (!(c.swp & SWP_MINIMIZE)) {
      for (USHORT id : managed) WinSendMsg(sub, MM_SETITEMATTR, MPFROM2SHORT(id, FALSE), MPFROM2SHORT(MIA_DISABLED, 0));
      Click(menu);
      Pump();
      ASSERT_TRUE(WinIsWindowVisible(sub)) << c.state;
      check("click");
      Key(VK_ESC);
      Pump();
    }
    EXPECT_FALSE(MenuSessionActive());
  }
}

// Opened while a button is held (button 2 on the owner), a pop-up menu shows
// no highlight until the pointer or a key picks an item; opened from the
// keyboard, the first item is highlighted at once.
TEST_F(MenuTest, APopupOpenedByTheMouseHighlightsNothing) {
  HWND owner = Child(HWND_DESKTOP, 100, 300, 300, 90, 20);
  HWND popup = WinLoadMenu(HWND_OBJECT, NULLHANDLE, 1000);
  auto selected = [&] { return SHORT1FROMMR(WinSendMsg(popup, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE), MPVOID)); };
  Handlers()[{owner, WM_BUTTON2DOWN}] = [&](HWND, ULONG, MPARAM, MPARAM) -> MRESULT {
    WinPopupMenu(owner, owner, popup, 10, 10, 0, PU_KEYBOARD | PU_MOUSEBUTTON1);
    return MRFROMLONG(TRUE);
  };
  InjectMouse(owner, 5, 5, 2, MouseAction::Down);
  Pump();
  ASSERT_TRUE(MenuSessionActive());
  EXPECT_EQ(selected(), static_cast<USHORT>(MIT_NONE)) << "nothing highlighted under a pointer that is elsewhere";
  Key(VK_ESC);
  InjectMouse(owner, 5, 5, 2, MouseAction::Up);
  Pump();
  ASSERT_TRUE(WinPopupMenu(owner, owner, popup, 10, 10, 0, PU_KEYBOARD | PU_MOUSEBUTTON1));
  EXPECT_NE(selected(), static_cast<USHORT>(MIT_NONE)) << "the keyboard starts at the first item";
  Key(VK_ESC);
  Pump();
}

TEST_F(MenuTest, PopupMenuPreparesPositionsAndChooses) {
  HWND owner = Child(HWND_DESKTOP, 100, 700, 500, 90, 20);
  HWND popup = WinLoadMenu(HWND_OBJECT, NULLHANDLE, 1000);
  ASSERT_NE(popup, 0u);
  EXPECT_FALSE(WinIsWindowVisible(popup));
  ASSERT_TRUE(WinPopupMenu(owner, owner, popup, 80, 10, 0, PU_HCONSTRAIN | PU_VCONSTRAIN | PU_KEYBOARD | PU_MOUSEBUTTON1));
  EXPECT_EQ(Commands(owner, WM_INITMENU), std::vector<USHORT>{1000});
  SWP sp;
  WinQueryWindowPos(popup, &sp);
  EXPECT_TRUE(WinIsWindowVisible(popup));
  EXPECT_EQ(sp.x, 800 - sp.cx) << "kept on the screen";
  EXPECT_EQ(sp.y, 510) << "opens upwards from the point";
  Key(VK_DOWN);  // from "~Settings" to "C~olors"
  Key(VK_NEWLINE);
  Pump();
  EXPECT_EQ(Commands(owner, WM_COMMAND, CMDSRC_MENU), std::vector<USHORT>{145});
  EXPECT_FALSE(WinIsWindowVisible(popup));
  EXPECT_EQ(Commands(owner, WM_MENUEND), std::vector<USHORT>{1000});
  // A script names the owner; the pop-up's items are found through it.
  HWND stranger = Child(HWND_DESKTOP, 101, 0, 0, 10, 10);
  EXPECT_EQ(MenuOf(owner), popup);
  EXPECT_TRUE(ChooseMenuItem(stranger, 120));
  Pump();
  EXPECT_EQ(Commands(stranger, WM_COMMAND, CMDSRC_MENU), std::vector<USHORT>{120});
  // With PU_MOUSEBUTTON1 button 2 does not choose, button 1 does.
  ASSERT_TRUE(WinPopupMenu(owner, owner, popup, 10, 10, 0, PU_MOUSEBUTTON1));
  RECTL r{};
  WinSendMsg(popup, MM_QUERYITEMRECT, MPFROM2SHORT(120, FALSE), MPFROMP(&r));
  InjectMouse(popup, r.xLeft + 5, r.yBottom + 3, 2, MouseAction::Move);
  InjectMouse(popup, r.xLeft + 5, r.yBottom + 3, 2, MouseAction::Up);
  Pump();
  EXPECT_TRUE(MenuSessionActive());
  InjectMouse(popup, r.xLeft + 5, r.yBottom + 3, 1, MouseAction::Down);
  InjectMouse(popup, r.xLeft + 5, r.yBottom + 3, 1, MouseAction::Up);
  Pump();
  EXPECT_FALSE(MenuSessionActive());
  EXPECT_EQ(Commands(owner, WM_COMMAND, CMDSRC_MENU), (std::vector<USHORT>{145, 120}));
  // Near the top of the screen it hangs below the point instead.
  ASSERT_TRUE(WinPopupMenu(owner, owner, popup, 0, 95, 0, PU_HCONSTRAIN | PU_VCONSTRAIN | PU_KEYBOARD));
  WinQueryWindowPos(popup, &sp);
  EXPECT_EQ(sp.y + sp.cy, 595);
  Key(VK_ESC);
  Pump();
  EXPECT_FALSE(MenuSessionActive());
}

// A window that puts itself on top while a menu is open (the monitor does at
// every refresh) goes under the menu, in the window list and on the display.
TEST_F(MenuTest, OpenMenusStayAboveFramesThatRaiseThemselves) {
  HWND otherClient = 0;
  HWND other = Frame(100, FCF_TITLEBAR, &otherClient, 300, 200, 120, 40);
  HWND popup = WinLoadMenu(HWND_OBJECT, NULLHANDLE, 1000);
  ASSERT_TRUE(WinPopupMenu(other, other, popup, 10, 10, 0, PU_KEYBOARD | PU_MOUSEBUTTON1));
  auto top = [] { return WinQueryWindow(HWND_DESKTOP, QW_TOP); };
  auto lastRaised = [&] { return drv->raised.empty() ? 0u : drv->raised.back(); };
  ASSERT_EQ(top(), popup);

  struct Raise {
    const char* how;
    std::function<void()> act;
    HWND frame;
  };
  const Raise raises[] = {
      {"activation", [&] { WinSetActiveWindow(HWND_DESKTOP, frame); }, frame},
      {"HWND_TOP", [&] { WinSetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER); }, other},
      {"insert behind the menu", [&] { WinSetWindowPos(frame, popup, 0, 0, 0, 0, SWP_ZORDER); }, frame},
  };
  for (const Raise& r : raises) {
    drv->raised.clear();
    r.act();
    EXPECT_EQ(top(), popup) << r.how;
    EXPECT_EQ(WinQueryWindow(popup, QW_NEXT), r.frame) << r.how << ": the frame is next under the menu";
    ASSERT_GE(drv->raised.size(), 2u) << r.how;
    EXPECT_EQ(drv->raised.front(), drv->surface_of[r.frame]) << r.how;
    EXPECT_EQ(lastRaised(), drv->surface_of[popup]) << r.how << ": the menu is raised again after the frame";
  }
  // A window created on top while the menu is open also goes under it.
  HWND late = Child(HWND_DESKTOP, 102, 0, 0, 50, 50);
  EXPECT_EQ(top(), popup);
  EXPECT_EQ(WinQueryWindow(popup, QW_NEXT), late);
  Key(VK_ESC);
  Pump();
  ASSERT_FALSE(MenuSessionActive());
  // Closed, the menu no longer holds the top.
  drv->raised.clear();
  WinSetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(top(), other);
  EXPECT_EQ(drv->raised, std::vector<SurfaceId>{drv->surface_of[other]});

  // A pull-down of the menu bar stays above its own frame and the others.
  ClickItem(bar, 134);
  Pump();
  HWND file = SubOf(bar, 134);
  ASSERT_TRUE(WinIsWindowVisible(file));
  drv->raised.clear();
  WinSetWindowPos(late, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(top(), file);
  EXPECT_EQ(WinQueryWindow(file, QW_NEXT), late);
  EXPECT_EQ(lastRaised(), drv->surface_of[file]);
}

TEST_F(MenuTest, AcceleratorsBecomeCommandsOfTheFrame) {
  Key(VK_F2);
  Type("s", KC_CTRL);
  Key(VK_HOME, KC_CTRL);
  Key(VK_HOME);        // no accelerator without Ctrl
  Type("s");           // nor for the plain letter
  KeyUp(VK_F2);        // releases never match
  Pump();
  EXPECT_EQ(Commands(client, WM_COMMAND, CMDSRC_ACCELERATOR), (std::vector<USHORT>{154, 1003, 159}));
  EXPECT_EQ(Commands(client, WM_CHAR).size(), 3u);
  // A table can be taken away and another set.
  WinSetAccelTable(hab, NULLHANDLE, frame);
  Log().clear();
  Key(VK_F2);
  Pump();
  EXPECT_TRUE(Commands(client).empty());
  static ACCELTABLE one{1, 850, {{AF_VIRTUALKEY, VK_F5, 141}}};
  HACCEL h = WinCreateAccelTable(hab, &one);
  ASSERT_TRUE(WinSetAccelTable(hab, h, frame));
  EXPECT_EQ(WinQueryAccelTable(hab, frame), h);
  Key(VK_F5);
  Pump();
  EXPECT_EQ(Commands(client, WM_COMMAND, CMDSRC_ACCELERATOR), std::vector<USHORT>{141});
  EXPECT_TRUE(WinDestroyAccelTable(h));
  EXPECT_EQ(WinQueryAccelTable(hab, frame), 0u);
  // Keys of every frame: F1 asks for help, Alt+F4 closes.
  Log().clear();
  Record(frame);
  Key(VK_F1);
  Key(VK_F4, KC_ALT);
  Pump();
  EXPECT_EQ(Commands(client, WM_HELP, CMDSRC_ACCELERATOR), std::vector<USHORT>{0});
  EXPECT_EQ(Commands(frame, WM_SYSCOMMAND, CMDSRC_ACCELERATOR), std::vector<USHORT>{SC_CLOSE});
  EXPECT_EQ(Commands(client, WM_CLOSE).size(), 1u);
}

// Alt+Space, Shift+Esc and Shift+F10 ask a frame without a system menu for
// its system menu, so it can open a menu of its own; a frame with one opens
// it instead.
TEST_F(MenuTest, SystemMenuKeysReachAFrameWithoutASystemMenu) {
  HWND bareClient = NULLHANDLE;
  HWND bare = Frame(100, FCF_TITLEBAR, &bareClient, 450, 10, 200, 40);
  WinSetActiveWindow(HWND_DESKTOP, bare);
  WinSetFocus(HWND_DESKTOP, bareClient);
  Log().clear();
  Record(bare);
  Key(VK_SPACE, KC_ALT);
  Key(VK_ESC, KC_SHIFT);
  Key(VK_F10, KC_SHIFT);
  Key(VK_ESC);         // plain Esc is no system menu key
  Key(VK_F10, KC_CTRL);  // nor Ctrl+F10
  Pump();
  EXPECT_EQ(Commands(bare, WM_SYSCOMMAND, CMDSRC_ACCELERATOR),
            (std::vector<USHORT>{SC_SYSMENU, SC_SYSMENU, SC_SYSMENU}));

  WinSetActiveWindow(HWND_DESKTOP, frame);
  WinSetFocus(HWND_DESKTOP, client);
  Log().clear();
  Record(frame);
  Key(VK_SPACE, KC_ALT);
  Pump();
  EXPECT_TRUE(Commands(frame, WM_SYSCOMMAND).empty());
  EXPECT_TRUE(MenuSessionActive());
  EndMenuSession();
}

}  // namespace
}  // namespace os2host::wmtest
