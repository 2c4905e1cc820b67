// The product information dialog (template 600): the title, where the
// program comes from, and the two animated icons. It changes no setting.
#ifndef TARNVIK_SETTINGS_PRODUCT_DIALOG_H
#define TARNVIK_SETTINGS_PRODUCT_DIALOG_H

#include "os2/os2.h"
#include "settings/animate_icons.h"

namespace tarnvik {

struct ProductDialogState {
  IconAnimation Icons;  // apart from the settings dialog's
};

// The one instance of the process. A test may assign a fresh one.
ProductDialogState& ProductDialog();

MRESULT EXPENTRY ProductDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Runs the dialog modally over the desktop, owned by owner.
void ShowProductInformation(HWND owner);

}  // namespace tarnvik

#endif  // TARNVIK_SETTINGS_PRODUCT_DIALOG_H
