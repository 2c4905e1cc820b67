#include "host/pmwin/accel_table.h"

#include <cctype>

#include "host/pmwin/resource_registry.h"
#include "host/pmwin/wm.h"

namespace os2host {

namespace {

bool ModifiersMatch(const ACCEL& a, USHORT fs, bool charEntry) {
  bool ctrl = (fs & KC_CTRL) != 0, alt = (fs & KC_ALT) != 0, shift = (fs & KC_SHIFT) != 0;
  if (ctrl != ((a.fs & AF_CONTROL) != 0)) return false;
  if (alt != ((a.fs & AF_ALT) != 0)) return false;
  // A character already says whether Shift was down ("S" or "s"); only a
  // table entry that asks for Shift compares it.
  if (charEntry && !(a.fs & AF_SHIFT)) return true;
  return shift == ((a.fs & AF_SHIFT) != 0);
}

bool CharMatches(USHORT key, const CHARMSG& m) {
  USHORT c = m.chr;
  if (c == 0) return false;
  if (c == key) return true;
  // With Ctrl down a display may deliver the control code of the letter.
  if ((m.fs & KC_CTRL) && c < 0x20) {
    return key == static_cast<USHORT>(c + 0x40) || key == static_cast<USHORT>(c + 0x60);
  }
  return false;
}

}  // namespace

std::optional<AccelHit> MatchAccel(const std::vector<ACCEL>& table, const CHARMSG& key) {
  for (const ACCEL& a : table) {
    bool hit = false;
    if (a.fs & AF_LONEKEY) {
      hit = (key.fs & KC_KEYUP) && (key.fs & KC_LONEKEY) && (key.fs & KC_VIRTUALKEY) && key.vkey == a.key;
    } else if (!(key.fs & KC_KEYUP)) {
      if ((a.fs & AF_VIRTUALKEY) && (key.fs & KC_VIRTUALKEY) && key.vkey == a.key &&
          ModifiersMatch(a, key.fs, false)) {
        hit = true;
      }
      if (!hit && (a.fs & AF_CHAR) && CharMatches(a.key, key) && ModifiersMatch(a, key.fs, true)) hit = true;
      if (!hit && (a.fs & AF_SCANCODE) && (key.fs & KC_SCANCODE) && key.scancode == a.key &&
          ModifiersMatch(a, key.fs, false)) {
        hit = true;
      }
    }
    if (hit) {
      ULONG msg = (a.fs & AF_SYSCOMMAND) ? WM_SYSCOMMAND : (a.fs & AF_HELP) ? WM_HELP : WM_COMMAND;
      return AccelHit{msg, a.cmd};
    }
  }
  return std::nullopt;
}

AccelState& Accels() {
  static AccelState state;
  return state;
}

namespace {

bool TryTable(HACCEL haccel, HWND target, QMSG* qmsg) {
  auto it = Accels().tables.find(haccel);
  if (it == Accels().tables.end()) return false;
  CHARMSG key = CHARMSG_FROM(qmsg->mp1, qmsg->mp2);
  std::optional<AccelHit> hit = MatchAccel(it->second.entries, key);
  if (!hit) return false;
  qmsg->hwnd = target;
  qmsg->msg = hit->msg;
  qmsg->mp1 = MPFROMSHORT(hit->cmd);
  qmsg->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
  return true;
}

// The keys every window has, after the program's tables: F1 asks the focus
// window's frame for help, Alt+F4 closes it, Alt+Space and Shift+Esc ask a
// frame without a system menu for its system menu (Shift+F10 too, the
// key other desktops give a window's own menu).
bool SystemKey(QMSG* qmsg) {
  CHARMSG key = CHARMSG_FROM(qmsg->mp1, qmsg->mp2);
  if ((key.fs & KC_KEYUP) || !(key.fs & KC_VIRTUALKEY)) return false;
  USHORT mods = key.fs & (KC_SHIFT | KC_CTRL | KC_ALT);
  HWND top = TopLevelOf(qmsg->hwnd);
  if (!top) return false;
  if (key.vkey == VK_F1 && mods == 0) {
    qmsg->hwnd = top;
    qmsg->msg = WM_HELP;
    qmsg->mp1 = MPFROMSHORT(0);
    qmsg->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
    return true;
  }
  if (key.vkey == VK_F4 && mods == KC_ALT) {
    qmsg->hwnd = top;
    qmsg->msg = WM_SYSCOMMAND;
    qmsg->mp1 = MPFROMSHORT(SC_CLOSE);
    qmsg->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
    return true;
  }
  // The system menu keys of a frame that has none: the frame is told, so
  // a window can offer a menu of its own in its place. A frame with a
  // system menu has it opened by the menu session before this.
  const bool sysMenuKey = (key.vkey == VK_SPACE && mods == KC_ALT) || (key.vkey == VK_ESC && mods == KC_SHIFT) ||
                          (key.vkey == VK_F10 && mods == KC_SHIFT);
  if (sysMenuKey && top == WinQueryActiveWindow(HWND_DESKTOP) && !WinWindowFromID(top, FID_SYSMENU)) {
    qmsg->hwnd = top;
    qmsg->msg = WM_SYSCOMMAND;
    qmsg->mp1 = MPFROMSHORT(SC_SYSMENU);
    qmsg->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
    return true;
  }
  return false;
}

}  // namespace

bool TranslateAccelerators(QMSG* qmsg) {
  if (!qmsg || qmsg->msg != WM_CHAR) return false;
  AccelState& s = Accels();
  for (HWND w = qmsg->hwnd; w != NULLHANDLE && w != HWND_DESKTOP && w != HWND_OBJECT;
       w = WinQueryWindow(w, QW_PARENT)) {
    auto f = s.byFrame.find(w);
    if (f != s.byFrame.end()) {
      if (!WinIsWindow(NULLHANDLE, w)) {
        s.byFrame.erase(f);
        continue;
      }
      if (TryTable(f->second, w, qmsg)) return true;
    }
  }
  auto q = s.byFrame.find(NULLHANDLE);
  if (q != s.byFrame.end() && TryTable(q->second, qmsg->hwnd, qmsg)) return true;
  return SystemKey(qmsg);
}

}  // namespace os2host

using os2host::Accels;

extern "C" {

HACCEL APIENTRY WinLoadAccelTable(HAB, HMODULE hmod, ULONG idAccelTable) {
  const ACCEL_DATA* data = os2host::Resources().Accel(hmod, idAccelTable);
  if (!data) return NULLHANDLE;
  HACCEL h = Accels().next++;
  auto& t = Accels().tables[h];
  t.entries.assign(data->items, data->items + data->count);
  t.codepage = static_cast<USHORT>(data->codepage);
  return h;
}

HACCEL APIENTRY WinCreateAccelTable(HAB, PACCELTABLE pAccelTable) {
  if (!pAccelTable) return NULLHANDLE;
  HACCEL h = Accels().next++;
  auto& t = Accels().tables[h];
  t.entries.assign(pAccelTable->aaccel, pAccelTable->aaccel + pAccelTable->cAccel);
  t.codepage = pAccelTable->codepage;
  return h;
}

BOOL APIENTRY WinDestroyAccelTable(HACCEL haccel) {
  auto& s = Accels();
  if (!s.tables.erase(haccel)) return FALSE;
  for (auto it = s.byFrame.begin(); it != s.byFrame.end();) {
    it = it->second == haccel ? s.byFrame.erase(it) : std::next(it);
  }
  return TRUE;
}

BOOL APIENTRY WinSetAccelTable(HAB, HACCEL haccel, HWND hwndFrame) {
  auto& s = Accels();
  if (haccel == NULLHANDLE) {
    s.byFrame.erase(hwndFrame);
    return TRUE;
  }
  if (!s.tables.count(haccel)) return FALSE;
  if (hwndFrame != NULLHANDLE && !WinIsWindow(NULLHANDLE, hwndFrame)) return FALSE;
  s.byFrame[hwndFrame] = haccel;
  return TRUE;
}

HACCEL APIENTRY WinQueryAccelTable(HAB, HWND hwndFrame) {
  auto it = Accels().byFrame.find(hwndFrame);
  return it == Accels().byFrame.end() ? NULLHANDLE : it->second;
}

BOOL APIENTRY WinTranslateAccel(HAB, HWND hwnd, HACCEL haccel, PQMSG pqmsg) {
  if (!pqmsg || pqmsg->msg != WM_CHAR) return FALSE;
  return os2host::TryTable(haccel, hwnd, pqmsg) ? TRUE : FALSE;
}

}  // extern "C"
