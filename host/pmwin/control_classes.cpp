// The standard control classes, registered from one table whenever the
// window manager starts (and after a test resets it), together with the
// hooks the controls give the window manager: accelerator and menu keys in
// the queue, and the "msgbox" and "dialog" names of scripts.
#include "host/pmwin/accel_table.h"
#include "host/pmwin/button.h"
#include "host/pmwin/control_automation.h"
#include "host/pmwin/dialog.h"
#include "host/pmwin/entryfield.h"
#include "host/pmwin/listbox.h"
#include "host/pmwin/menu.h"
#include "host/pmwin/msgbox.h"
#include "host/pmwin/scrollbar.h"
#include "host/pmwin/static.h"
#include "host/pmwin/wm.h"

namespace os2host {

namespace {

struct ClassDescriptor {
  PCSZ name;
  PFNWP proc;
  ULONG style;
  void (*reset)();
};

const ClassDescriptor kClasses[] = {
    {WC_BUTTON, ButtonWndProc, CS_PARENTCLIP | CS_SYNCPAINT, ResetButtons},
    {WC_MENU, MenuWndProc, CS_SYNCPAINT, ResetMenus},
    {WC_STATIC, StaticWndProc, CS_PARENTCLIP | CS_SYNCPAINT, ResetStatics},
    {WC_ENTRYFIELD, EntryFieldWndProc, CS_PARENTCLIP | CS_SYNCPAINT, ResetEntryFields},
    {WC_LISTBOX, ListBoxWndProc, CS_PARENTCLIP | CS_SYNCPAINT, ResetListBoxes},
    {WC_SCROLLBAR, ScrollBarWndProc, CS_PARENTCLIP | CS_SYNCPAINT, ResetScrollBars},
    {kMsgBoxIconClass, MsgBoxIconWndProc, CS_PARENTCLIP, nullptr},
};

// Every key taken from the queue: a frame moved or sized from its system
// menu first, then an open menu session, then the keys
// that open an action bar, then the accelerator tables. A key the menu used
// is turned into WM_NULL, so nobody else acts on it.
bool TranslateKey(QMSG* q) {
  if (FrameTrackingKey(*q) || MenuSessionKey(*q)) {
    q->msg = WM_NULL;
    q->mp1 = q->mp2 = MPVOID;
    return true;
  }
  return TranslateAccelerators(q);
}

void Startup(HAB hab) {
  for (const ClassDescriptor& c : kClasses) {
    if (c.reset) c.reset();
    WinRegisterClass(hab, c.name, c.proc, c.style, 16);
  }
  ResetDialogs();
  ResetMessageBoxes();
  Accels() = AccelState();
  SetAccelTranslator(TranslateKey);
  RegisterScriptResolver("msgbox", [] { return TopMessageBox(); });
  RegisterScriptResolver("dialog", [] { return TopDialog(); });
}

const bool kRegistered = (AddStartupHook(Startup), true);

}  // namespace

}  // namespace os2host
