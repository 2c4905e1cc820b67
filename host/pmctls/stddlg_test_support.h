// The fixture of the standard dialogs' tests: the window manager on a
// scripted headless driver, an owner window (id 77) in the middle of the
// screen whose command 1 looks into the dialog that is open, and a help
// hook that counts what reaches it.
#ifndef OS2HOST_PMCTLS_STDDLG_TEST_SUPPORT_H
#define OS2HOST_PMCTLS_STDDLG_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/drivers/headless/headless_driver.h"
#include "host/drivers/headless/headless_test_support.h"
#include "host/pmwin/control_automation.h"
#include "host/pmwin/wm.h"
#include "os2.h"

namespace os2host::stddlgtest {

inline std::function<void(HWND dlg)> g_look;  // what command 1 of the script does
inline int g_ownerHelps = 0;
inline int g_hookCalls = 0;
inline BOOL g_hookAnswer = FALSE;
inline USHORT g_hookTopic = 0;
inline bool g_dialogOpenInHook = false;

inline MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 1) {
    if (g_look) g_look(TopDialog());
    return 0;
  }
  if (msg == WM_HELP) {
    ++g_ownerHelps;
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

inline BOOL EXPENTRY HelpHook(HAB, SHORT mode, USHORT topic, USHORT, PRECTL) {
  ++g_hookCalls;
  g_hookTopic = topic;
  g_dialogOpenInHook = mode == HLPM_WINDOW && TopDialog() != 0;
  return g_hookAnswer;
}

inline std::vector<std::string> Rows(HWND dlg, ULONG id) {
  std::vector<std::string> rows;
  const LONG n = SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  for (LONG i = 0; i < n; ++i) {
    char text[CCHMAXPATH] = "";
    WinSendDlgItemMsg(dlg, id, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
    rows.push_back(text);
  }
  return rows;
}

inline std::string Selected(HWND dlg, ULONG id) {
  const SHORT row = static_cast<SHORT>(
      SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
  if (row < 0) return "";
  return Rows(dlg, id).at(static_cast<size_t>(row));
}

class DialogTest : public headlesstest::HeadlessWmTest {
 protected:
  void SetUp() override {
    g_look = nullptr;
    g_ownerHelps = g_hookCalls = 0;
    g_hookAnswer = FALSE;
    g_dialogOpenInHook = false;
    NameTranscript("stddlg_test_");
  }
  void TearDown() override {
    HeadlessWmTest::TearDown();
    g_look = nullptr;
  }

  // The window manager on a scripted headless driver, with an owner window
  // (id 77) in the middle of the screen.
  void Start(const std::string& script) {
    ASSERT_TRUE(StartHeadless(script));
    ASSERT_TRUE(WinRegisterClass(hab_, "DialogOwner", OwnerProc, 0, 0));
    owner_ = WinCreateWindow(HWND_DESKTOP, "DialogOwner", "owner", WS_VISIBLE, 200, 150, 500, 400, 0, HWND_TOP, 77,
                             nullptr, nullptr);
    ASSERT_TRUE(owner_);
  }

  HWND owner_ = 0;
};

}  // namespace os2host::stddlgtest

#endif  // OS2HOST_PMCTLS_STDDLG_TEST_SUPPORT_H
