// The commands of a script, carried out against the window manager as a user
// would: input goes through the queue, dialog controls are clicked rather
// than poked, and a command that cannot be done is an error of its line.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include "host/doscalls/hostview.h"
#include "host/drivers/headless/headless_driver.h"
#include "host/drivers/headless/keys.h"
#include "host/pmgpi/png.h"
#include "host/pmwin/control_automation.h"
#include "host/pmwin/wm.h"
#include "os2/pmwinctl.h"

namespace os2host {

using headless::ScriptCommand;
using headless::Word;

namespace {

HWND Find(const std::string& path, std::string* reason) {
  const HWND hwnd = FindScriptWindow(path);
  if (!hwnd) *reason = "no window " + path;
  return hwnd;
}

int64_t Signed(const Word& w) {
  int64_t v = 0;
  headless::ParseSigned(w.text, &v);
  return v;
}

uint64_t Unsigned(const Word& w) {
  uint64_t v = 0;
  headless::ParseUnsigned(w.text, &v);
  return v;
}

std::string ClassName(HWND hwnd) {
  char name[32] = {};
  WinQueryClassName(hwnd, sizeof name, name);
  return name;
}

// What `print state` tells of a control: the tick of a check box or radio
// button, the selected row of a list box, and whether a user can reach it.
std::string ControlState(HWND hwnd) {
  std::string state;
  const std::string cls = ClassName(hwnd);
  const ULONG kind = WinQueryWindowULong(hwnd, QWL_STYLE) & BS_PRIMARYSTYLES;
  if (cls == "#3" && kind != BS_PUSHBUTTON && kind != BS_USERBUTTON) {
    const USHORT check = SHORT1FROMMR(WinSendMsg(hwnd, BM_QUERYCHECK, MPVOID, MPVOID));
    state = check == 1 ? "checked " : check == 2 ? "indeterminate " : "unchecked ";
  } else if (cls == "#7") {
    const SHORT row = SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
    state = row < 0 ? "selected none " : "selected " + std::to_string(row) + " ";
  }
  return state + (WinIsWindowEnabled(hwnd) ? "enabled" : "disabled");
}

std::string WindowText(HWND hwnd) {
  const LONG n = WinQueryWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
  const LONG got = WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data());
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

// A button's text as a user reads it: without the mnemonic marker.
std::string Label(std::string text) {
  std::string out;
  for (char c : text)
    if (c != '~') out += c;
  return out;
}

// The labels of the buttons under parent, bottom of the z-order (the first
// made) first, which is the order a box shows them in.
std::string AllButtonLabels(HWND parent) {
  std::string out;
  for (HWND c = WinQueryWindow(parent, QW_BOTTOM); c; c = WinQueryWindow(c, QW_PREV)) {
    if (ClassName(c) == "#3") {
      if (!out.empty()) out += ", ";
      out += Cp850ToUtf8(Label(WindowText(c)));
    }
    const std::string inner = AllButtonLabels(c);
    if (!inner.empty()) out += (out.empty() ? "" : ", ") + inner;
  }
  return out;
}

// The text a window gives when asked with WM_QUERYWINDOWPARAMS: a window
// that holds lines (the log client) can answer with all of them.
std::string QueryParamsText(HWND hwnd) {
  WNDPARAMS wp = {};
  wp.fsStatus = WPM_CCHTEXT;
  WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), MPVOID);
  std::string text(static_cast<size_t>(wp.cchText) + 1, '\0');
  WNDPARAMS get = {};
  get.fsStatus = WPM_TEXT;
  get.cchText = static_cast<ULONG>(text.size());
  get.pszText = text.data();
  if (!WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&get), MPVOID)) return WindowText(hwnd);
  text.resize(std::min<size_t>(get.cchText, text.size() - 1));
  if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return text;
}

}  // namespace

std::string HeadlessDriver::WindowName(uint32_t hwnd) const {
  std::string name = ScriptName(hwnd);
  return name.empty() ? std::to_string(hwnd) : name;
}

bool HeadlessDriver::Run(const ScriptCommand& cmd, std::string* reason) {
  const std::vector<Word>& a = cmd.args;
  const std::string& name = cmd.name;

  if (name == "clock") {
    int64_t ms = 0;
    headless::ParseDateTime(a[0].text, a[1].text, &ms);
    clock_.SetWallMs(ms);
    return true;
  }
  if (name == "wait") {
    waiting_ = true;
    // Checked to be at most a year; the sum still must not pass the clock's end.
    const int64_t now = clock_.MonotonicMs();
    const int64_t wait = static_cast<int64_t>(Unsigned(a[0]));
    wait_target_ms_ = wait > INT64_MAX - now ? INT64_MAX : now + wait;
    return true;
  }
  if (name == "command" || name == "syscommand") {
    const HWND hwnd = Find(a[0].text, reason);
    if (!hwnd) return false;
    WinPostMsg(hwnd, name == "command" ? WM_COMMAND : WM_SYSCOMMAND, MPFROMSHORT(Unsigned(a[1])),
               MPFROM2SHORT(CMDSRC_MENU, FALSE));
    return true;
  }
  if (name == "menu") return RunMenu(cmd, reason);
  if (name == "key") return RunKey(cmd, reason);
  if (name == "click") return RunClick(cmd, reason);
  if (name == "drag") return RunDrag(cmd, reason);
  if (name == "wheel") return RunWheel(cmd, reason);
  if (name == "answer") {
    const HWND box = TopMessageBox();
    if (!box) {
      *reason = "no message box is open";
      return false;
    }
    if (!PressButtonByText(box, Utf8ToCp850(a[0].text))) {
      *reason = "the message box has no button " + a[0].text + " to press (it has " + AllButtonLabels(box) + ")";
      return false;
    }
    return true;
  }
  if (name == "set" || name == "check" || name == "select" || name == "press") return RunControl(cmd, reason);
  if (name == "host") return RunHost(cmd, reason);
  if (name == "print") {
    if (a[0].text == "clipboard") {
      std::string text;
      GetClipboardText(&text);
      Line("clipboard " + headless::Quote(text));
      return true;
    }
    const HWND hwnd = Find(a[1].text, reason);
    if (!hwnd) return false;
    if (a[0].text == "state") {
      Line("state " + WindowName(hwnd) + " " + ControlState(hwnd));
      return true;
    }
    Line("text " + WindowName(hwnd) + " " + headless::Quote(Cp850ToUtf8(QueryParamsText(hwnd))));
    return true;
  }
  if (name == "shot") return RunShot(cmd, reason);
  if (name == "run") return RunShell(cmd, reason);
  if (name == "quit") {
    // The program has one queue; any of its top-level windows names it.
    for (SurfaceId id : z_order_) {
      const HWND hwnd = surfaces_[id].desc.hwnd;
      const HMQ hmq = WinQueryWindowULong(hwnd, QWL_HMQ);
      if (hmq && WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID)) return true;
    }
    *reason = "the program has no message queue";
    return false;
  }
  *reason = "unknown command " + name;
  return false;
}

// The script waits for the command; script time stands still meanwhile. Its
// output goes to standard error so that a transcript on standard output stays
// what a user saw.
bool HeadlessDriver::RunShell(const ScriptCommand& cmd, std::string* reason) {
  const pid_t child = fork();
  if (child < 0) {
    *reason = std::string("cannot start the command: ") + std::strerror(errno);
    return false;
  }
  if (child == 0) {
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, STDIN_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    execl("/bin/sh", "sh", "-c", cmd.args[0].text.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      *reason = std::string("cannot wait for the command: ") + std::strerror(errno);
      return false;
    }
  }
  progress_++;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  *reason = WIFEXITED(status) ? "the command ended with status " + std::to_string(WEXITSTATUS(status))
                              : "the command was ended by signal " + std::to_string(WTERMSIG(status));
  return false;
}

bool HeadlessDriver::RunKey(const ScriptCommand& cmd, std::string* reason) {
  const HWND hwnd = Find(cmd.args[0].text, reason);
  if (!hwnd) return false;
  std::vector<headless::KeyStroke> keys;
  if (!headless::ParseKeys(std::vector<Word>(cmd.args.begin() + 1, cmd.args.end()), &keys, reason)) return false;
  for (const headless::KeyStroke& k : keys) {
    if (!InjectKey(hwnd, k.vk, k.ch, k.flags)) {
      *reason = "the window " + cmd.args[0].text + " cannot take keys";
      return false;
    }
  }
  return true;
}

bool HeadlessDriver::RunClick(const ScriptCommand& cmd, std::string* reason) {
  const std::vector<Word>& a = cmd.args;
  const HWND hwnd = Find(a[0].text, reason);
  if (!hwnd) return false;
  int button = 1;
  bool dbl = false;
  for (size_t i = 3; i < a.size(); ++i) {
    if (a[i].text == "double")
      dbl = true;
    else
      button = a[i].text.back() - '0';
  }
  POINTL pt = {static_cast<LONG>(Signed(a[1])), static_cast<LONG>(Signed(a[2]))};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &pt, 1);
  mouse_steps_.clear();
  next_mouse_step_ = 0;
  auto step = [&](MouseAction action) {
    mouse_steps_.push_back({hwnd, static_cast<int>(pt.x), static_cast<int>(pt.y), button, static_cast<int>(action)});
  };
  step(MouseAction::Move);
  step(MouseAction::Down);
  step(MouseAction::Up);
  // The second press of a double click is its own message, as on screen.
  if (dbl) {
    step(MouseAction::DoubleClick);
    step(MouseAction::Up);
  }
  return InjectNextMouseStep(reason);
}

bool HeadlessDriver::RunWheel(const ScriptCommand& cmd, std::string* reason) {
  const std::vector<Word>& a = cmd.args;
  const HWND hwnd = Find(a[0].text, reason);
  if (!hwnd) return false;
  const std::string& way = a[3].text;
  const int count = a.size() > 4 ? static_cast<int>(Unsigned(a[4])) : 1;
  const bool back = way == "up" || way == "left";
  if (!InjectWheel(hwnd, static_cast<int>(Signed(a[1])), static_cast<int>(Signed(a[2])), back ? -count : count,
                   way == "up" || way == "down")) {
    *reason = "the window cannot take mouse input";
    return false;
  }
  return true;
}

bool HeadlessDriver::RunDrag(const ScriptCommand& cmd, std::string* reason) {
  const std::vector<Word>& a = cmd.args;
  const HWND hwnd = Find(a[0].text, reason);
  if (!hwnd) return false;
  POINTL from = {static_cast<LONG>(Signed(a[1])), static_cast<LONG>(Signed(a[2]))};
  POINTL to = {static_cast<LONG>(Signed(a[3])), static_cast<LONG>(Signed(a[4]))};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &from, 1);
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &to, 1);
  mouse_steps_.clear();
  next_mouse_step_ = 0;
  auto step = [&](LONG x, LONG y, MouseAction action) {
    mouse_steps_.push_back({hwnd, static_cast<int>(x), static_cast<int>(y), 1, static_cast<int>(action)});
  };
  step(from.x, from.y, MouseAction::Move);
  step(from.x, from.y, MouseAction::Down);
  // Motion in a few steps, as a hand would move.
  const int steps = 4;
  for (int i = 1; i <= steps; ++i)
    step(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, MouseAction::Move);
  step(to.x, to.y, MouseAction::Up);
  return InjectNextMouseStep(reason);
}

// One step of the mouse, at its screen position mapped into the window as the
// window lies now.
bool HeadlessDriver::InjectNextMouseStep(std::string* reason) {
  const MouseStep s = mouse_steps_[next_mouse_step_++];
  if (next_mouse_step_ >= mouse_steps_.size()) {
    mouse_steps_.clear();
    next_mouse_step_ = 0;
  }
  if (!WinIsWindow(0, s.hwnd)) {
    *reason = "the window went away under the mouse";
    mouse_steps_.clear();
    next_mouse_step_ = 0;
    return false;
  }
  POINTL pt = {s.screen_x, s.screen_y};
  WinMapWindowPoints(HWND_DESKTOP, s.hwnd, &pt, 1);
  pointer_x_ = s.screen_x;
  pointer_y_ = s.screen_y;
  if (!InjectMouse(s.hwnd, static_cast<int>(pt.x), static_cast<int>(pt.y), s.button,
                   static_cast<MouseAction>(s.action))) {
    *reason = "the window cannot take mouse input";
    mouse_steps_.clear();
    next_mouse_step_ = 0;
    return false;
  }
  return true;
}

bool HeadlessDriver::RunControl(const ScriptCommand& cmd, std::string* reason) {
  const std::vector<Word>& a = cmd.args;
  const HWND hwnd = Find(a[0].text, reason);
  if (!hwnd) return false;
  // A user cannot use a control that is disabled or not shown.
  if (!WinIsWindowEnabled(hwnd)) {
    *reason = "the control " + a[0].text + " is disabled";
    return false;
  }
  if (!WinIsWindowVisible(hwnd)) {
    *reason = "the control " + a[0].text + " is not shown";
    return false;
  }
  const std::string cls = ClassName(hwnd);
  if (cmd.name == "set") {
    if (!SetTextAsUser(hwnd, Utf8ToCp850(a[1].text))) {
      *reason = "the text of " + a[0].text + " cannot be changed (read-only)";
      return false;
    }
    return true;
  }
  if (cmd.name == "press") {
    if (cls != "#3" || !PressControl(hwnd)) {
      *reason = a[0].text + " is not a button";
      return false;
    }
    return true;
  }
  if (cmd.name == "check") {
    if (!SetCheckAsUser(hwnd, a[1].text == "on")) {
      *reason = a[0].text + (cls == "#3" ? " cannot be turned " + a[1].text : " is not a check box or radio button");
      return false;
    }
    return true;
  }
  // select
  if (cls != "#7") {
    *reason = a[0].text + " is not a list box";
    return false;
  }
  const uint64_t row = Unsigned(a[1]);
  const LONG count = LONGFROMMR(WinSendMsg(hwnd, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
  if (row >= static_cast<uint64_t>(count < 0 ? 0 : count)) {
    *reason = "the list box " + a[0].text + " has " + std::to_string(count) + " rows";
    return false;
  }
  if (!SelectRowAsUser(hwnd, static_cast<long>(row))) {
    *reason = "row " + std::to_string(row) + " of " + a[0].text + " cannot be selected";
    return false;
  }
  return true;
}

bool HeadlessDriver::RunHost(const ScriptCommand& cmd, std::string* /*reason*/) {
  const std::vector<Word>& a = cmd.args;
  if (a[0].text == "swap") {
    std::optional<uint64_t> total;
    if (a.size() > 2) total = Unsigned(a[2]);
    HostViewSetSwap(Unsigned(a[1]), total);
  } else if (a[0].text == "free") {
    HostViewSetFree(static_cast<char>(std::toupper(static_cast<unsigned char>(a[1].text[0]))), Unsigned(a[2]));
  } else {
    HostViewSetFileSize(a[1].text, Unsigned(a[2]));
  }
  return true;
}

bool HeadlessDriver::RunMenu(const ScriptCommand& cmd, std::string* reason) {
  const HWND win = Find(cmd.args[0].text, reason);
  if (!win) return false;
  const USHORT id = static_cast<USHORT>(Unsigned(cmd.args[1]));
  // WIN may name the menu itself (a pop-up menu, 100/menu), a window whose
  // frame has a menu bar, or a window that shows a pop-up menu of the
  // program (the monitor's, which has no bar).
  HWND bar = ClassName(win) == "#4" ? win : 0;
  if (!bar) {
    const HWND frame = TopLevelOf(win);
    bar = WinWindowFromID(frame ? frame : win, FID_MENU);
  }
  HWND popup_owner = 0;
  if (!bar) bar = PopupMenuFor(win, id, &popup_owner);
  if (!bar) {
    *reason = "the window " + cmd.args[0].text + " has no menu";
    return false;
  }
  MENUITEM item = {};
  if (!WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&item)) || !item.hwndSubMenu) {
    *reason = "the menu of " + cmd.args[0].text + " has no submenu " + std::to_string(id);
    return false;
  }
  const HWND menu_owner = popup_owner ? popup_owner : WinQueryWindow(bar, QW_OWNER);
  const HWND owner = menu_owner ? menu_owner : win;
  // As a user opening it: the owner fills in the states first.
  WinSendMsg(owner, WM_INITMENU, MPFROMSHORT(id), MPFROMHWND(item.hwndSubMenu));
  Line("menu " + WindowName(win) + " " + std::to_string(id));
  const HWND sub = item.hwndSubMenu;
  const LONG count = LONGFROMMR(WinSendMsg(sub, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
  for (LONG pos = 0; pos < count; ++pos) {
    const USHORT item_id = SHORT1FROMMR(WinSendMsg(sub, MM_ITEMIDFROMPOSITION, MPFROMSHORT(pos), MPVOID));
    MENUITEM mi = {};
    WinSendMsg(sub, MM_QUERYITEM, MPFROM2SHORT(item_id, FALSE), MPFROMP(&mi));
    if (mi.afStyle & MIS_SEPARATOR) {
      Line("item separator");
      continue;
    }
    char text[256] = {};
    WinSendMsg(sub, MM_QUERYITEMTEXT, MPFROM2SHORT(item_id, sizeof text), MPFROMP(text));
    const USHORT attr = SHORT1FROMMR(
        WinSendMsg(sub, MM_QUERYITEMATTR, MPFROM2SHORT(item_id, FALSE), MPFROMSHORT(MIA_CHECKED | MIA_DISABLED)));
    std::string states;
    if (attr & MIA_CHECKED) states += " checked";
    if (attr & MIA_DISABLED) states += " disabled";
    if (mi.hwndSubMenu) states += " submenu";
    Line("item " + std::to_string(item_id) + " " + headless::Quote(Cp850ToUtf8(text)) + states);
  }
  // The user closes it again without a choice.
  WinSendMsg(owner, WM_MENUEND, MPFROMSHORT(id), MPFROMHWND(item.hwndSubMenu));
  return true;
}

bool HeadlessDriver::RunShot(const ScriptCommand& cmd, std::string* reason) {
  const std::string& target = cmd.args[0].text;
  const std::string path = PathFor(cmd.args[1].text);
  Framebuffer shot;
  if (target == "screen") {
    shot = ComposeScreen();
  } else {
    const HWND hwnd = Find(target, reason);
    if (!hwnd) return false;
    const HWND top = TopLevelOf(hwnd);
    const Framebuffer* presented = SurfacePixels(top ? top : hwnd);
    POINTL origin = {0, 0};
    const Framebuffer* live = WindowFramebuffer(hwnd, &origin);
    const Framebuffer* fb = presented && presented->width > 0 ? presented : live;
    if (!fb || fb->width == 0) {
      *reason = "the window " + target + " has no pixels";
      return false;
    }
    if (!top || top == hwnd) {
      shot = *fb;
    } else {
      // The child's rectangle, cut from its top-level window's pixels.
      RECTL r = {};
      WinQueryWindowRect(hwnd, &r);
      const int x0 = std::max<int>(0, origin.x), y0 = std::max<int>(0, origin.y);
      const int x1 = std::min<int>(fb->width, origin.x + r.xRight);
      const int y1 = std::min<int>(fb->height, origin.y + r.yTop);
      if (x1 <= x0 || y1 <= y0) {
        *reason = "the window " + target + " is outside its top-level window";
        return false;
      }
      shot.Resize(x1 - x0, y1 - y0, 0);
      for (int y = y0; y < y1; ++y)
        std::copy(fb->RowFromBottom(y) + x0, fb->RowFromBottom(y) + x1, shot.RowFromBottom(y - y0));
    }
  }
  std::string why;
  if (!WritePng(shot, path, &why)) {
    *reason = "cannot write " + path + ": " + why;
    return false;
  }
  return true;
}

bool HeadlessDriver::AnswerOpenBoxes() {
  // Enter, as a user would press it: the message box's default button.
  if (message_box_opened_) {
    message_box_opened_ = false;
    if (const HWND box = TopMessageBox()) {
      InjectKey(box, VK_NEWLINE, '\r', KC_VIRTUALKEY | KC_CHAR);
      return true;
    }
  }
  // A dialog another window opened (not the program's own main dialog) is
  // answered once with Enter as well; one that stays open stays.
  const HWND dlg = TopDialog();
  if (!dlg) return false;
  const HWND owner = WinQueryWindow(dlg, QW_OWNER);
  if (!owner || owner == HWND_DESKTOP) return false;
  for (uint32_t done : answered_dialogs_)
    if (done == dlg) return false;
  answered_dialogs_.push_back(dlg);
  InjectKey(dlg, VK_NEWLINE, '\r', KC_VIRTUALKEY | KC_CHAR);
  return true;
}

}  // namespace os2host
