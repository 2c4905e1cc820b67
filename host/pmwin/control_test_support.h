// Fixture of the controls' tests: the window manager's fake driver, which
// also keeps the message boxes it was shown, and helpers that type, press
// keys, click and run steps in the order a user would do them.
#ifndef OS2HOST_PMWIN_CONTROL_TEST_SUPPORT_H
#define OS2HOST_PMWIN_CONTROL_TEST_SUPPORT_H

#include <deque>
#include <functional>
#include <string>

#include "host/pmwin/control_common.h"
#include "host/pmwin/wm_test_support.h"

namespace os2host::wmtest {

class ControlDriver : public FakeDriver {
 public:
  struct Box {
    uint32_t id;
    std::string title, text, buttons, icon;
  };
  std::vector<Box> boxes;
  std::function<void()> onMessageBox;  // runs while the driver is told, as a script would
  void NoteMessageBox(uint32_t id, const std::string& title, const std::string& text, const std::string& buttons,
                      const std::string& icon) override {
    boxes.push_back({id, title, text, buttons, icon});
    if (onMessageBox) onMessageBox();
  }
};

class ControlTest : public WmTest {
 protected:
  void SetUp() override {
    auto d = std::make_unique<ControlDriver>();
    cdrv = d.get();
    StartOn(std::move(d));
    stepper = WinCreateWindow(HWND_OBJECT, "Rec", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0x7777, nullptr, nullptr);
    Handlers()[{stepper, WM_TIMER}] = [this](HWND, ULONG, MPARAM, MPARAM) {
      if (steps.empty()) {
        WinStopTimer(hab, stepper, 1);
      } else {
        auto f = std::move(steps.front());
        steps.pop_front();
        f();
      }
      return MRFROMLONG(0);
    };
  }

  // The helpers are public so that tables of cases can call them.
 public:
  // A key goes down (the focus window gets it). Characters come with their
  // virtual key where the keyboard has one.
  void Key(USHORT vk, USHORT flags = 0) {
    uint32_t ch = vk == VK_SPACE ? ' ' : 0;
    InjectKey(0, vk, ch, static_cast<uint16_t>(flags | KC_VIRTUALKEY | (ch ? KC_CHAR : 0)));
  }
  void KeyUp(USHORT vk, USHORT flags = 0) { InjectKey(0, vk, 0, static_cast<uint16_t>(flags | KC_VIRTUALKEY | KC_KEYUP)); }
  void Type(const std::string& s, USHORT flags = 0) {
    for (char c : s) InjectKey(0, 0, static_cast<unsigned char>(c), static_cast<uint16_t>(flags | KC_CHAR));
  }
  void Click(HWND hwnd, int button = 1) {
    SWP sp;
    WinQueryWindowPos(hwnd, &sp);
    InjectMouse(hwnd, sp.cx / 2, sp.cy / 2, button, MouseAction::Down);
    InjectMouse(hwnd, sp.cx / 2, sp.cy / 2, button, MouseAction::Up);
  }
  // Runs f after everything queued before it (input and posted messages)
  // was handled: steps ride on a timer, which the queue serves last.
  void Then(std::function<void()> f) {
    if (steps.empty()) WinStartTimer(hab, stepper, 1, 10);
    steps.push_back(std::move(f));
  }
  LONG RowHeightOf(HWND list) {
    HPS hps = WinGetPS(list);
    LONG h = QueryFont(hps).height + 1;
    WinReleasePS(hps);
    return h;
  }

  ControlDriver* cdrv = nullptr;
  HWND stepper = 0;
  std::deque<std::function<void()>> steps;
};

}  // namespace os2host::wmtest

#endif  // OS2HOST_PMWIN_CONTROL_TEST_SUPPORT_H
