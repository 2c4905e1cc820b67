// The wait pointer while a command works without reading messages; the
// arrow comes back on every way out of the scope.
#ifndef TARNVIK_LOG_LOGWAIT_H
#define TARNVIK_LOG_LOGWAIT_H

#include "os2/os2.h"

namespace tarnvik {

class WaitPointer {
 public:
  WaitPointer() { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE)); }
  ~WaitPointer() { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE)); }
  WaitPointer(const WaitPointer&) = delete;
  WaitPointer& operator=(const WaitPointer&) = delete;
};

}  // namespace tarnvik

#endif  // TARNVIK_LOG_LOGWAIT_H
