/*
 * Gives the control classes shared helpers for talking to their owner, reading window data and
 * drawing. Notifications and forwarded messages are sent synchronously, so the owner's answer
 * comes back as the result. Drawing starts with a ControlPaint, which switches the presentation
 * space to RGB colours; the drawing helpers then take RGB values and rely on that mode. Font
 * measurements fall back to the FontBox defaults when the system gives none, and dialog units
 * build on the same query.
 */
#include "host/pmwin/control_common.h"

#include <algorithm>
#include <cstring>

#include "host/pmgpi/look.h"
#include "host/pmwin/control_text.h"

namespace os2host {

MRESULT NotifyOwner(HWND hwnd, USHORT code) { return NotifyOwner(hwnd, code, MPFROMHWND(hwnd)); }

// The first parameter carries the control's id in its low half and the code in its high half.
// Without an owner nothing is sent and the result is 0.
MRESULT NotifyOwner(HWND hwnd, USHORT code, MPARAM mp2) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return MRFROMLONG(0);
  return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WindowId(hwnd), code), mp2);
}

MRESULT ForwardToOwner(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return MRFROMLONG(FALSE);
  return WinSendMsg(owner, msg, mp1, mp2);
}

bool IsKeyDown(const CHARMSG& m, USHORT vk) {
  return !(m.fs & KC_KEYUP) && (m.fs & KC_VIRTUALKEY) && m.vkey == vk;
}

std::string WindowText(HWND hwnd) {
  // The buffer has room for the terminating zero, which the resize removes: a length of 5 reads
  // into 6 bytes and leaves 5. A failed read gives an empty string.
  LONG n = WinQueryWindowTextLength(hwnd);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  LONG got = WinQueryWindowText(hwnd, n + 1, s.data());
  s.resize(static_cast<size_t>(std::max<LONG>(got, 0)));
  return s;
}

void StoreWindowText(HWND hwnd, const std::string& text) {
  WNDPARAMS wp{};
  wp.fsStatus = WPM_TEXT;
  wp.cchText = static_cast<ULONG>(text.size());
  wp.pszText = const_cast<PSZ>(text.c_str());
  // Calls the default procedure directly, so the control's own WM_SETWINDOWPARAMS handling does
  // not run.
  WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, MPFROMP(&wp), MPVOID);
}

std::vector<HWND> ChildrenInOrder(HWND parent) {
  std::vector<HWND> out;
  // Walks from the bottom sibling up to the top one.
  for (HWND c = WinQueryWindow(parent, QW_BOTTOM); c; c = WinQueryWindow(c, QW_PREV)) out.push_back(c);
  return out;
}

USHORT WindowId(HWND hwnd) { return WinQueryWindowUShort(hwnd, QWS_ID); }
ULONG WindowStyle(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

bool ClassIs(HWND hwnd, const char* name) {
  char buf[16];
  if (WinQueryClassName(hwnd, sizeof buf, buf) <= 0) return false;
  return std::strcmp(buf, name) == 0;
}

void UseRgb(HPS hps) { GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr); }

// Painting may fail to start, so callers test hps() before drawing; the destructor ends only a
// paint that began.
ControlPaint::ControlPaint(HWND hwnd) : hps_(WinBeginPaint(hwnd, NULLHANDLE, nullptr)) {
  if (hps_) UseRgb(hps_);
}

ControlPaint::~ControlPaint() {
  if (hps_) WinEndPaint(hps_);
}

namespace {

// GpiBox takes inclusive corners; an empty rectangle draws nothing.
void Box(HPS hps, const RECTL& r, LONG rgb, LONG control) {
  if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
  GpiSetColor(hps, rgb);
  POINTL p{r.xLeft, r.yBottom};
  GpiMove(hps, &p);
  // The far corner is one less than the rectangle's edge: xLeft 0 and xRight 10 draw columns 0 to
  // 9.
  POINTL q{r.xRight - 1, r.yTop - 1};
  GpiBox(hps, control, &q, 0, 0);
}

}  // namespace

void Fill(HPS hps, const RECTL& r, LONG rgb) { Box(hps, r, rgb, DRO_FILL); }

void Line(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG rgb) {
  GpiSetColor(hps, rgb);
  POINTL p{x0, y0};
  GpiMove(hps, &p);
  POINTL q{x1, y1};
  GpiLine(hps, &q);
}

void FrameRect(HPS hps, const RECTL& r, LONG rgb) { Box(hps, r, rgb, DRO_OUTLINE); }

void Bevel(HPS hps, const RECTL& r, int width, bool sunken) { gpi::look::Bevel(hps, r, gpi::look::Palette{}, sunken, width); }

void FocusFrame(HPS hps, const RECTL& r) { gpi::look::FocusRect(hps, r, look::kDark); }

// The rectangle is taken by value, as WinDrawText receives a pointer to it and may change it.
void DrawText(HPS hps, std::string_view text, RECTL r, LONG rgb, ULONG flags) {
  if (text.empty()) return;
  std::string s(text);
  WinDrawText(hps, static_cast<LONG>(s.size()), s.c_str(), &r, rgb, 0, flags);
}

LONG TextWidth(HPS hps, std::string_view text) {
  if (text.empty()) return 0;
  POINTL box[5] = {};
  if (!GpiQueryTextBox(hps, static_cast<LONG>(text.size()), text.data(), 5, box)) {
    // Without a text box the width is estimated: 8 characters at an average of 6 give 48.
    return static_cast<LONG>(text.size()) * QueryFont(hps).avgWidth;
  }
  return box[4].x;  // the concatenation point
}

FontBox QueryFont(HPS hps) {
  FontBox f;
  FONTMETRICS fm{};
  // Metrics without a positive height are ignored as a whole, so the defaults stay and callers
  // never divide up a zero-height line.
  if (GpiQueryFontMetrics(hps, sizeof fm, &fm) && fm.lMaxBaselineExt > 0) {
    f.height = fm.lMaxBaselineExt;
    f.descender = fm.lMaxDescender;
    f.avgWidth = fm.lAveCharWidth > 0 ? fm.lAveCharWidth : f.avgWidth;
  }
  return f;
}

// Does not clamp: insetting a width of 4 by 3 gives -2, which Fill and FrameRect treat as empty.
RECTL Inset(RECTL r, LONG dx, LONG dy) { return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight - dx, r.yTop - dy}; }

RECTL ClientRect(HWND hwnd) {
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  return r;
}

// Measured with the desktop's font; the DialogUnits defaults stand when no presentation space is
// available.
DialogUnits SystemDialogUnits() {
  DialogUnits du;
  HPS hps = WinGetPS(HWND_DESKTOP);
  if (hps) {
    FontBox f = QueryFont(hps);
    du.charWidth = f.avgWidth;
    du.charHeight = f.height;
    WinReleasePS(hps);
  }
  return du;
}

}  // namespace os2host
