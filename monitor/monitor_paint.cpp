#include "monitor/monitor_paint.h"

#include <algorithm>
#include <cstring>

#include "monitor/monitor_state.h"
#include "monitor/refresh.h"
#include "settings/settings_state.h"

namespace tarnvik {

namespace {

// The last line made for each drive letter, with what it was made from. A
// refresh asks for a changed row's line as it was and as it is, and the
// paint for it again: the same figures in the same look give the same text
// without formatting it once more.
struct MadeLine {
  bool Known = false;
  uint64_t FreeBytes = 0;
  bool Marked = false;
  Formatter Look;
  char Text[48] = {};
  size_t Length = 0;
};

struct DriveLineMemory {
  MadeLine ByLetter[256];
};

DriveLineMemory& Made() {
  static DriveLineMemory memory;
  return memory;
}

}  // namespace

bool SameLook(const Formatter& a, const Formatter& b) {
  return a.Divisor == b.Divisor && a.Rounding == b.Rounding && a.UnitWord == b.UnitWord && a.UnitId == b.UnitId &&
         a.Separator == b.Separator && a.MaxGroupCount == b.MaxGroupCount;
}

size_t DriveLine(char* buffer, size_t capacity, Formatter& f, const DriveEntry& e, char swapLetter) {
  if (buffer == nullptr || capacity == 0) return 0;
  const bool marked = e.Letter == swapLetter;
  MadeLine& made = Made().ByLetter[static_cast<unsigned char>(e.Letter)];
  if (made.Known && made.FreeBytes == e.FreeBytes && made.Marked == marked && made.Length < capacity &&
      SameLook(made.Look, f)) {
    std::memcpy(buffer, made.Text, made.Length + 1);
    return made.Length;
  }
  const char head[] = {' ', e.Letter, ':', ' ', '\0'};
  const size_t n = std::min(sizeof head - 1, capacity - 1);
  std::memcpy(buffer, head, n);
  buffer[n] = '\0';
  const size_t length = f.FormatSize(buffer, capacity, marked ? " * " : "", e.FreeBytes, kSizeAligned);
  made.Known = length < sizeof made.Text && length + 1 < capacity;
  if (made.Known) {
    made.FreeBytes = e.FreeBytes;
    made.Marked = marked;
    made.Look = f;
    made.Length = length;
    std::memcpy(made.Text, buffer, length + 1);
  }
  return length;
}

MRESULT MonitorPaint(HWND hwnd) {
  const MonitorState& m = Monitor();
  const SettingsState& s = Settings();
  const RefreshState& r = Refresh();
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (!hps) return MRFROMLONG(0);
  RECTL all;
  WinQueryWindowRect(hwnd, &all);
  WinFillRect(hps, &all, s.TitleBackColor);
  GpiSetColor(hps, s.TitleForeColor);
  WinDrawBorder(hps, &all, 1, 1, CLR_NEUTRAL, CLR_NEUTRAL, DB_STANDARD);

  if (s.ShowDrives && WinIsWindowShowing(hwnd)) {
    FATTRS font = m.MonitorFont.Attrs;
    GpiCreateLogFont(hps, nullptr, 1, &font);
    GpiSetCharSet(hps, 1);
    if (r.DriveCount > 0) {
      Formatter f = MonitorFormatter();
      f.MaxGroupCount = 0;
      for (ULONG i = 0; i < r.DriveCount; ++i) f.FormatSize(nullptr, 0, nullptr, r.DriveTable[i].FreeBytes, kSizeMeasure);
      const FontMeasures fm = MonitorMeasures();
      const char swapLetter = static_cast<char>('A' + m.SwapDrive - 1);
      for (ULONG i = 0; i < r.DriveCount; ++i) {
        // C: at the top, just under the title bar.
        const LONG bottom = static_cast<LONG>(r.DriveCount - 1 - i) * fm.LineHeight;
        // A row that the update leaves alone would only be clipped away.
        if (bottom >= update.yTop || bottom + fm.LineHeight <= update.yBottom) continue;
        char line[64];
        const size_t n = DriveLine(line, sizeof line, f, r.DriveTable[i], swapLetter);
        POINTL at{fm.CharWidth, bottom + fm.BaselineOffset};
        GpiCharStringAt(hps, &at, static_cast<LONG>(n), line);
      }
    }
    GpiSetCharSet(hps, LCID_DEFAULT);
    GpiDeleteSetId(hps, 1);
  }
  WinEndPaint(hps);
  return MRFROMLONG(0);
}

MRESULT MonitorEraseBackground() { return MRFROMLONG(TRUE); }

}  // namespace tarnvik
