// Test fixtures of the window manager: an in-memory driver with a fake
// clock, a message recorder, and expected-sequence tables.
//
// The recorder logs every message a recording window receives. A test
// compares the log with a named table of the messages that form the
// contract; entries marked optional may be missing, messages a table does
// not mention are skipped, and a failure names the table and the entry.
#ifndef OS2HOST_PMWIN_WM_TEST_SUPPORT_H
#define OS2HOST_PMWIN_WM_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/pmwin/wm.h"
#include "os2/os2.h"

namespace os2host::wmtest {

class FakeDriver : public Driver {
 public:
  int64_t now = 1000;
  std::deque<InputEvent> events;
  bool starved = false;  // the queue would have waited for ever
  int waits = 0;
  std::vector<std::string> notes;
  std::string clipboard;
  bool has_clipboard = false;
  std::map<SurfaceId, bool> in_task_bar;
  std::map<SurfaceId, std::string> titles;
  int presents = 0;

  std::map<uint32_t, SurfaceId> surface_of;  // hwnd -> surface
  SurfaceId next_surface = 1;

  const char* Name() const override { return "fake"; }
  SurfaceId CreateSurface(const SurfaceDesc& desc) override {
    surface_of[desc.hwnd] = next_surface;
    return next_surface++;
  }
  bool WaitEvent(InputEvent* ev, int64_t timeout_ms) override {
    // Watchdog: a loop that would wait for ever, or for too long, gets
    // WM_QUIT, so a test fails instead of hanging.
    if (++waits > 100000 || (timeout_ms < 0 && events.empty())) {
      starved = true;
      WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID);
      return false;
    }
    if (!events.empty()) {
      *ev = events.front();
      events.pop_front();
      return true;
    }
    now += timeout_ms;
    return false;
  }
  // Input that reaches the driver while the program is busy, handed out only
  // to PollInput (WaitEvent is not called while a timer is due).
  std::deque<InputEvent> arrived;
  bool PollInput(InputEvent* ev) override {
    if (arrived.empty()) return false;
    *ev = arrived.front();
    arrived.pop_front();
    return true;
  }
  int ScreenWidth() const override { return 800; }
  int ScreenHeight() const override { return 600; }
  void SetSurfaceInTaskBar(SurfaceId s, bool on) override { in_task_bar[s] = on; }
  void SetSurfaceTitle(SurfaceId s, const std::string& t) override { titles[s] = t; }
  bool refuse_clipboard = false;  // as a display that gives the CLIPBOARD to another
  bool SetClipboardText(std::string t) override {
    if (refuse_clipboard) return false;
    clipboard = std::move(t);
    has_clipboard = true;
    return true;
  }
  bool GetClipboardText(std::string* t) override {
    if (!has_clipboard) return false;
    *t = clipboard;
    return true;
  }
  std::vector<SurfaceRect> presented;  // every Present's rectangle, in order
  bool reads_framebuffer = false;      // as a display that shares the framebuffer's memory
  bool PresentsAnyArea(const Framebuffer&) const override { return reads_framebuffer; }
  void Present(SurfaceId, const Framebuffer&, const SurfaceRect& r) override {
    ++presents;
    presented.push_back(r);
  }
  std::vector<SurfaceId> raised;  // every RaiseSurface, in order
  void RaiseSurface(SurfaceId s, bool activate) override {
    raised.push_back(s);
    if (activate) activated.push_back(s);
  }
  std::vector<SurfaceId> activated;  // RaiseSurface with activation, and ActivateSurface
  void ActivateSurface(SurfaceId s) override { activated.push_back(s); }
  bool KeepsTranscript() const override { return true; }
  void NoteText(const std::string& w, const std::string& t) override { notes.push_back("text " + w + " " + t); }
  void NoteWindowState(const std::string& w, const char* s) override { notes.push_back("state " + w + " " + s); }
  void NoteClipboard(const std::string& t) override { notes.push_back("clipboard " + t); }
  void NoteHelp(const std::string& l) override { notes.push_back(l); }

  HMQ hmq = 0;
};

struct Rec {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  std::string tag;  // "sub" for a subclass, else empty
};

inline std::vector<Rec>& Log() {
  static std::vector<Rec> log;
  return log;
}

// What a recording window answers, by message; default: the default proc.
inline std::map<std::pair<HWND, ULONG>, std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)>>& Handlers() {
  static std::map<std::pair<HWND, ULONG>, std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)>> h;
  return h;
}

inline bool Noise(ULONG msg) {
  return msg == WM_MOUSEMOVE || msg == WM_CONTROLPOINTER || msg == WM_QUERYWINDOWPARAMS;
}

inline MRESULT EXPENTRY RecProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!Noise(msg)) Log().push_back({hwnd, msg, mp1, mp2, ""});
  auto it = Handlers().find({hwnd, msg});
  if (it != Handlers().end()) return it->second(hwnd, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A subclass that records and forwards to the procedure it replaced.
inline std::map<HWND, PFNWP>& Previous() {
  static std::map<HWND, PFNWP> p;
  return p;
}
inline MRESULT EXPENTRY RecSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!Noise(msg)) Log().push_back({hwnd, msg, mp1, mp2, "sub"});
  auto it = Handlers().find({hwnd, msg});
  if (it != Handlers().end()) return it->second(hwnd, msg, mp1, mp2);
  return Previous()[hwnd](hwnd, msg, mp1, mp2);
}
inline void Record(HWND hwnd) { Previous()[hwnd] = WinSubclassWindow(hwnd, RecSubclass); }

struct Expect {
  HWND hwnd;
  ULONG msg;
  bool optional = false;
  // Checked when set: the low word of mp1 / mp2.
  int lo1 = -1;
  int lo2 = -1;
};

// Walks the log in order; every required entry must appear, in order.
inline void ExpectSequence(const char* name, const std::vector<Expect>& table, const std::vector<Rec>& log,
                           const char* file, int line) {
  size_t pos = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    const Expect& e = table[i];
    size_t found = pos;
    for (; found < log.size(); ++found) {
      const Rec& r = log[found];
      if (r.hwnd != e.hwnd || r.msg != e.msg) continue;
      if (e.lo1 >= 0 && SHORT1FROMMP(r.mp1) != e.lo1) continue;
      if (e.lo2 >= 0 && SHORT1FROMMP(r.mp2) != e.lo2) continue;
      break;
    }
    if (found == log.size()) {
      if (e.optional) continue;
      std::string got;
      for (size_t k = pos; k < log.size(); ++k)
        got += " [" + std::to_string(log[k].hwnd) + " 0x" + std::to_string(log[k].msg) + "]";
      ADD_FAILURE_AT(file, line) << name << ": entry " << i << " (hwnd " << e.hwnd << ", msg 0x" << std::hex
                                 << e.msg << std::dec << ") missing; rest of log:" << got;
      return;
    }
    pos = found + 1;
  }
}
#define EXPECT_SEQUENCE(name, table) ::os2host::wmtest::ExpectSequence(name, table, ::os2host::wmtest::Log(), __FILE__, __LINE__)

// Every message of the log for one window, in order (noise left out).
inline std::vector<ULONG> MessagesOf(HWND hwnd) {
  std::vector<ULONG> out;
  for (const Rec& r : Log())
    if (r.hwnd == hwnd) out.push_back(r.msg);
  return out;
}

class WmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartOn(std::make_unique<FakeDriver>());
    WinRegisterClass(hab, "RecSync", RecProc, CS_SYNCPAINT, 0);
  }
  // A fresh window manager on `d` and its clock, with a queue, an empty log
  // and the recording class "Rec".
  void StartOn(std::unique_ptr<FakeDriver> d) {
    Log().clear();
    Handlers().clear();
    Previous().clear();
    drv = d.get();
    SetDriverForTests(std::move(d));
    ResetWindowManagerForTests();
    SetClockForTests([this] { return drv->now; });
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    drv->hmq = hmq;
    WinRegisterClass(hab, "Rec", RecProc, 0, sizeof(void*));
  }
  void TearDown() override {
    ResetWindowManagerForTests();
    SetClockForTests({});
    Handlers().clear();
  }

  // Runs the queue until it is empty at the current time, at most `cap`
  // messages. Returns the number dispatched.
  int Pump(int cap = 1000) {
    QMSG q;
    int n = 0;
    while (n < cap && WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) {
      WinDispatchMsg(hab, &q);
      ++n;
    }
    EXPECT_LT(n, cap) << "the queue did not run dry";
    return n;
  }
  // Runs the queue, moving the clock to each timer deadline, until `until`.
  void RunUntil(int64_t until, int cap = 10000) {
    QMSG q;
    for (int n = 0; n < cap; ++n) {
      if (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) {
        WinDispatchMsg(hab, &q);
        continue;
      }
      if (drv->now >= until) return;
      drv->now = std::min<int64_t>(until, drv->now + 1);
    }
    ADD_FAILURE() << "RunUntil hit its cap";
  }

  HWND Child(HWND parent, ULONG id, LONG x, LONG y, LONG cx, LONG cy, ULONG style = WS_VISIBLE,
             const char* cls = "Rec") {
    return WinCreateWindow(parent, cls, "", style, x, y, cx, cy, parent, HWND_TOP, id, nullptr, nullptr);
  }
  HWND Frame(ULONG id, ULONG fcf, HWND* client, LONG x = 10, LONG y = 10, LONG cx = 200, LONG cy = 150) {
    HWND f = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "Rec", "Title", 0, 0, id, client);
    WinSetWindowPos(f, HWND_TOP, x, y, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    return f;
  }

  FakeDriver* drv = nullptr;
  HAB hab = 0;
  HMQ hmq = 0;
};

}  // namespace os2host::wmtest

#endif  // OS2HOST_PMWIN_WM_TEST_SUPPORT_H
