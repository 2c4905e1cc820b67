// The settings dialog opened and drawn against an empty dialog of the same
// size (the ratio is the figure), and one tick of the animated icons against
// two plain draws of the same bitmaps. Figures only; nothing here can fail.
#include <benchmark/benchmark.h>

#include <memory>

#include "host/pmwin/wm.h"
#include "os2/os2.h"
#include "resources/dialog_ids.h"
#include "resources/dialog_resources.h"
#include "settings/animate_icons.h"
#include "settings/product_dialog.h"
#include "settings/settings_dialog.h"

namespace {

constexpr ULONG kEmptyDialog = 901;
const DLGTEMPLATE_DATA kEmpty = {kEmptyDialog, FCF_TITLEBAR | FCF_DLGBORDER, FS_DLGBORDER | WS_VISIBLE,
                                 "Tarnvik v2.20", 10, 10, 315, 210, nullptr, 0};

struct Setup {
  HAB hab = 0;
  Setup() {
    os2host::SetDriverForTests(std::make_unique<os2host::Driver>());
    os2host::ResetWindowManagerForTests();
    hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    tarnvik::RegisterDialogResources();
    WinRegisterDialogTemplate(&kEmpty);
  }
};

// Made, shown and painted, then destroyed: what the user waits for between
// the menu choice and the first drawn frame.
void OpenAndDraw(PFNWP proc, ULONG id) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, proc, NULLHANDLE, id, nullptr);
  WinUpdateWindow(dlg);
  for (HWND c = WinQueryWindow(dlg, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) WinUpdateWindow(c);
  WinDestroyWindow(dlg);
}

void BM_OpenSettingsDialog(benchmark::State& state) {
  Setup s;
  for (auto _ : state) OpenAndDraw(tarnvik::SettingsDlgProc, IDD_SETTINGS);
}
BENCHMARK(BM_OpenSettingsDialog);

void BM_OpenEmptyDialog(benchmark::State& state) {
  Setup s;
  for (auto _ : state) OpenAndDraw(WinDefDlgProc, kEmptyDialog);
}
BENCHMARK(BM_OpenEmptyDialog);

void BM_AnimateIconsTick(benchmark::State& state) {
  Setup s;
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, tarnvik::ProductDlgProc, NULLHANDLE, IDD_PRODUCTINFO, nullptr);
  tarnvik::IconAnimation a;
  for (auto _ : state) tarnvik::AnimateIcons(dlg, a);
  WinDestroyWindow(dlg);
}
BENCHMARK(BM_AnimateIconsTick);

// The floor of a tick: the two bitmaps already loaded, drawn once each.
void BM_TwoDrawBitmaps(benchmark::State& state) {
  Setup s;
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, tarnvik::ProductDlgProc, NULLHANDLE, IDD_PRODUCTINFO, nullptr);
  HWND left = WinWindowFromID(dlg, IDC_ICON_LEFT), right = WinWindowFromID(dlg, IDC_ICON_RIGHT);
  HPS lps = WinGetPS(left), rps = WinGetPS(right);
  HBITMAP lb = GpiLoadBitmap(lps, NULLHANDLE, 129, 0, 0), rb = GpiLoadBitmap(rps, NULLHANDLE, 129, 0, 0);
  const POINTL at{0, 0};
  for (auto _ : state) {
    WinDrawBitmap(lps, lb, nullptr, &at, CLR_NEUTRAL, CLR_BACKGROUND, DBM_NORMAL);
    WinDrawBitmap(rps, rb, nullptr, &at, CLR_NEUTRAL, CLR_BACKGROUND, DBM_NORMAL);
  }
  GpiDeleteBitmap(lb);
  GpiDeleteBitmap(rb);
  WinReleasePS(lps);
  WinReleasePS(rps);
  WinDestroyWindow(dlg);
}
BENCHMARK(BM_TwoDrawBitmaps);

}  // namespace

BENCHMARK_MAIN();
