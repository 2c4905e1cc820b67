/*
 * Runs a modal message box from a style word to the id of the button that answers it.
 * WinMessageBox measures the text and buttons, builds a dialog frame with child controls by hand,
 * then blocks in WinProcessDlg until MsgBoxProc dismisses the box. The two share state through
 * Boxes(), keyed by window, which must be filled before the box can react to input. Open() lists
 * the boxes now waiting for an answer, innermost last, so nested boxes unwind in order.
 */
#include "host/pmwin/msgbox.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/pmwin/control_common.h"
#include "host/pmwin/control_text.h"
#include "host/pmwin/dialog.h"
#include "host/pmwin/msgbox_layout.h"
#include "host/pmwin/screens.h"
#include "host/pmwin/wm.h"

namespace os2host {

namespace {

constexpr USHORT kTextId = 0xFFFF;
constexpr LONG kMargin = 12;
constexpr LONG kIcon = 32;

struct BoxState {
  MsgBoxForm form;
  ULONG idWindow = 0;
};

// An entry lives from just after the frame is created until WM_DESTROY. Outside that span
// MsgBoxProc finds nothing and passes messages to WinDefDlgProc.
std::map<HWND, BoxState>& Boxes() {
  static std::map<HWND, BoxState> b;
  return b;
}

std::vector<HWND>& Open() {
  static std::vector<HWND> v;
  return v;
}

// Help is left out because it never answers the box, so a command with its id cannot dismiss it.
bool HasButton(const BoxState& b, USHORT id) {
  for (const MsgBoxButton& btn : b.form.buttons)
    if (btn.mbid == id && id != MBID_HELP) return true;
  return false;
}

void AskForHelp(HWND box, const BoxState& b) {
  // The box stays open; the help hook decides what help means here.
  RequestHelp(box, HLPM_WINDOW, static_cast<USHORT>(b.idWindow), 0);
}

MRESULT EXPENTRY MsgBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto it = Boxes().find(hwnd);
  if (it == Boxes().end()) return WinDefDlgProc(hwnd, msg, mp1, mp2);
  BoxState& b = it->second;
  switch (msg) {
    case WM_INITDLG:
      // TRUE tells the dialog code that the focus is dealt with; WinMessageBox sets it on the
      // default button.
      return MRFROMLONG(TRUE);
    case WM_COMMAND: {
      USHORT id = SHORT1FROMMP(mp1);
      // The command source tells a click from Esc. In an MB_OK box Esc arrives as DID_CANCEL,
      // which matches no button, and the second branch answers with cancelId, here MBID_OK.
      if (HasButton(b, id) && SHORT1FROMMP(mp2) == CMDSRC_PUSHBUTTON) {
        WinDismissDlg(hwnd, id);
      } else if (id == DID_CANCEL && SHORT1FROMMP(mp2) != CMDSRC_PUSHBUTTON) {
        // Esc answers with the box's cancelling button; a box without one
        // (Yes/No) stays.
        if (b.form.cancelId) WinDismissDlg(hwnd, b.form.cancelId);
      }
      return MRFROMLONG(0);
    }
    case WM_HELP: {
      // The Help button, or F1: only a box that offers help asks for it.
      bool help = false;
      for (const MsgBoxButton& btn : b.form.buttons) help |= btn.mbid == MBID_HELP;
      if (help) AskForHelp(hwnd, b);
      return MRFROMLONG(0);
    }
    case WM_CHAR: {
      CHARMSG m = CHARMSG_FROM(mp1, mp2);
      // Plain F1 is consumed even when the box has no Help button; with Shift, Ctrl or Alt it goes
      // on to the default handling.
      if (IsKeyDown(m, VK_F1) && (m.fs & (KC_SHIFT | KC_CTRL | KC_ALT)) == 0) {
        bool help = false;
        for (const MsgBoxButton& btn : b.form.buttons) help |= btn.mbid == MBID_HELP;
        if (help) AskForHelp(hwnd, b);
        return MRFROMLONG(TRUE);
      }
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
    case WM_CLOSE:
      if (b.form.cancelId) WinDismissDlg(hwnd, b.form.cancelId);
      return MRFROMLONG(0);
    case WM_DESTROY: {
      MRESULT r = WinDefDlgProc(hwnd, msg, mp1, mp2);
      // Erased last, so messages sent during the default destroy work still find their state.
      // Erasing by handle also works if the entry has gone meanwhile; b is dangling from here on.
      Boxes().erase(hwnd);
      return r;
    }
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

void PaintIcon(HPS hps, RECTL r, const std::string& kind) {
  LONG cx = (r.xLeft + r.xRight) / 2, cy = (r.yBottom + r.yTop) / 2;
  LONG rad = std::min(r.xRight - r.xLeft, r.yTop - r.yBottom) / 2 - 1;
  LONG color = kind == "error" ? 0xC00000 : kind == "warning" ? 0xE0C000 : 0x0000A0;
  if (kind == "warning") {
    // A triangle, filled row by row.
    for (LONG y = 0; y < 2 * rad; ++y) {
      LONG half = (2 * rad - y) / 2;
      Line(hps, cx - (rad - half), r.yTop - 1 - (2 * rad - y), cx + (rad - half), r.yTop - 1 - (2 * rad - y), color);
    }
  } else {
    GpiSetColor(hps, color);
    POINTL c{cx, cy};
    GpiMove(hps, &c);
    // A filled disc from horizontal spans.
    for (LONG dy = -rad; dy <= rad; ++dy) {
      // Finds the widest half span that stays inside the circle. A 32 by 32 rectangle gives rad
      // 15, and at dy 9 dx ends at 12, since 144 + 81 = 225.
      LONG dx = 0;
      while ((dx + 1) * (dx + 1) + dy * dy <= rad * rad) ++dx;
      Line(hps, cx - dx, cy + dy, cx + dx, cy + dy, color);
    }
  }
  const char* mark = kind == "error" ? "X" : kind == "warning" ? "!" : kind == "question" ? "?" : "i";
  DrawText(hps, mark, r, kind == "warning" ? look::kDark : look::kLight, DT_CENTER | DT_VCENTER);
}

}  // namespace

MRESULT EXPENTRY MsgBoxIconWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    ControlPaint paint(hwnd);
    if (const HPS hps = paint.hps()) {
      RECTL r = ClientRect(hwnd);
      Fill(hps, r, look::kFace);
      PaintIcon(hps, r, WindowText(hwnd));
    }
    return MRFROMLONG(0);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Forgets the boxes without destroying their windows; one still open gets only default handling
// afterwards.
void ResetMessageBoxes() {
  Boxes().clear();
  Open().clear();
}

HWND TopMessageBoxWindow() { return Open().empty() ? 0 : Open().back(); }
bool IsMessageBox(HWND hwnd) { return Boxes().count(hwnd) != 0; }

}  // namespace os2host

extern "C" ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                                        ULONG idWindow, ULONG flStyle) {
  using namespace os2host;
  MsgBoxForm form = MsgBoxFormFor(flStyle);
  if (!form.valid) return MBID_ERROR;
  std::string text = pszText ? pszText : "";
  std::string title = pszCaption ? pszCaption : "Error";

  // Measure in the system font.
  HPS mps = WinGetPS(HWND_DESKTOP);
  FontBox f = mps ? QueryFont(mps) : FontBox{};
  // Without a presentation space the width is estimated as character count times average width.
  auto width = [&](std::string_view s) { return mps ? TextWidth(mps, s) : static_cast<LONG>(s.size()) * f.avgWidth; };
  // The monitor of the owner, or the pointer's: the box is read there.
  const RECTL screen = ScreenForOwner(hwndOwner);
  LONG screenW = screen.xRight - screen.xLeft, screenH = screen.yTop - screen.yBottom;
  if (screenW <= 0) screenW = 1024;
  if (screenH <= 0) screenH = 768;
  // With an average width of 8, a 1024 wide screen wraps at 480 and a 640 wide one at 426.
  LONG wrapAt = std::min<LONG>(60 * f.avgWidth, screenW * 2 / 3);
  std::vector<std::string> lines =
      WrapBalanced(text, wrapAt, [&](std::string_view s) { return static_cast<int>(width(s)); });
  LONG textW = 0;
  for (const std::string& l : lines) textW = std::max(textW, width(l));
  LONG buttonW = 0;
  for (const MsgBoxButton& b : form.buttons) buttonW = std::max(buttonW, width(ParseMnemonic(b.text).shown) + 20);
  buttonW = std::max<LONG>(buttonW, 10 * f.avgWidth);
  LONG buttonH = f.height + 10;
  LONG gap = 8;
  LONG nButtons = static_cast<LONG>(form.buttons.size());
  LONG rowW = nButtons * buttonW + (nButtons - 1) * gap;
  bool icon = std::strcmp(form.icon, "none") != 0;
  LONG textLeft = kMargin + (icon ? kIcon + kMargin : 0);
  LONG textH = static_cast<LONG>(lines.size()) * f.height;
  // With an icon the text starts at 12 + 32 + 12 = 56, so text 300 wide needs 368. Three buttons
  // of 80 need 256 + 24 = 280, and the text decides.
  LONG clientW = std::max({textLeft + textW + kMargin, rowW + 2 * kMargin, 20 * f.avgWidth});
  LONG bodyH = std::max(textH, icon ? kIcon : 0);
  LONG clientH = kMargin + bodyH + kMargin + buttonH + kMargin;
  // mps keeps its old value after the release, so width must not be called below this point.
  if (mps) WinReleasePS(mps);

  ULONG fcf = FCF_TITLEBAR | FCF_DLGBORDER | ((flStyle & MB_MOVEABLE) ? FCF_SYSMENU : 0);
  ULONG style = FS_DLGBORDER | ((flStyle & MB_SYSTEMMODAL) ? FS_SYSMODAL : 0) | WS_CLIPSIBLINGS | WS_SAVEBITS;
  HWND owner = hwndOwner == HWND_DESKTOP ? NULLHANDLE : hwndOwner;
  HWND parent = hwndParent ? hwndParent : HWND_DESKTOP;
  HWND box = CreateDialogFrame(parent, owner, MsgBoxProc, idWindow, fcf, style, title.c_str(), 0, 0, clientW, clientH);
  if (!box) return MBID_ERROR;
  // Stored before the controls and InitDialog, because MsgBoxProc needs the form to handle what
  // they send.
  BoxState& st = Boxes()[box];
  st.form = form;
  st.idWindow = idWindow;

  // The frame around that client area, centred on the screen.
  RECTL fr{0, 0, clientW, clientH};
  // Grows the client rectangle outwards, so the left and bottom edges go negative: a border of 4
  // gives xLeft -4 and ox 4. The controls are children of the frame and need this offset.
  WinCalcFrameRect(box, &fr, FALSE);
  LONG frameW = fr.xRight - fr.xLeft, frameH = fr.yTop - fr.yBottom;
  LONG ox = -fr.xLeft, oy = -fr.yBottom;  // client origin inside the frame
  WinSetWindowPos(box, HWND_TOP, screen.xLeft + std::max<LONG>(0, (screenW - frameW) / 2),
                  screen.yBottom + std::max<LONG>(0, (screenH - frameH) / 2), frameW, frameH, SWP_MOVE | SWP_SIZE);

  LONG bodyTop = oy + clientH - kMargin;
  if (icon) {
    WinCreateWindow(box, kMsgBoxIconClass, form.icon, WS_VISIBLE, ox + kMargin, bodyTop - kIcon, kIcon, kIcon, box,
                    kNewControlPlace, kTextId, nullptr, nullptr);
  }
  // Text shorter than the icon is centred beside it: one line of 16 in a body of 32 starts 8
  // lower. y counts upwards, so each line steps down before it is placed.
  LONG y = bodyTop - std::max<LONG>(0, (bodyH - textH) / 2);
  for (const std::string& l : lines) {
    y -= f.height;
    WinCreateWindow(box, WC_STATIC, l.c_str(), SS_TEXT | DT_LEFT | DT_VCENTER | WS_VISIBLE, ox + textLeft, y,
                    clientW - textLeft - kMargin, f.height, box, kNewControlPlace, kTextId, nullptr, nullptr);
  }
  LONG bx = ox + (clientW - rowW) / 2;
  HWND defButton = 0;
  size_t index = 0;
  for (const MsgBoxButton& b : form.buttons) {
    bool isDefault = b.mbid != MBID_HELP && index == form.defaultIndex;
    ULONG bs = BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP | (index == 0 ? WS_GROUP : 0) |
               (isDefault ? BS_DEFAULT : 0) | (b.mbid == MBID_HELP ? BS_HELP | BS_NOPOINTERFOCUS : 0);
    // The control id is the mbid, which comes back in WM_COMMAND, goes to WinDismissDlg and ends
    // up as the return value.
    HWND h = WinCreateWindow(box, WC_BUTTON, b.text, bs, bx, oy + kMargin, buttonW, buttonH, box, kNewControlPlace, b.mbid,
                             nullptr, nullptr);
    if (isDefault) defButton = h;
    bx += buttonW + gap;
    ++index;
  }
  InitDialog(box, nullptr, false);
  SetDialogInitialFocus(box, defButton);
  // Shown before the driver hears of it, so the transcript has the box on
  // the screen and a script that answers at once finds it there.
  WinShowWindow(box, TRUE);
  if (defButton && WinIsWindow(NULLHANDLE, defButton)) WinSetFocus(HWND_DESKTOP, defButton);

  std::string joined = ButtonList(form);
  // Listed before the driver is told, so TopMessageBoxWindow already names this box if the driver
  // asks during the call.
  Open().push_back(box);
  GetDriver()->NoteMessageBox(idWindow, Cp850ToUtf8(title), Cp850ToUtf8(text), joined, form.icon);
  ULONG r = WinProcessDlg(box);
  auto& open = Open();
  // Removed by value, since the list may have been cleared during the modal loop.
  open.erase(std::remove(open.begin(), open.end(), box), open.end());
  // Dismissing only hides a dialog. Destroying it here brings the WM_DESTROY that drops its
  // Boxes() entry.
  if (WinIsWindow(NULLHANDLE, box)) WinDestroyWindow(box);
  return r == DID_ERROR ? MBID_ERROR : r;
}
