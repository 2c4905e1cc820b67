// Accelerator tables: keys that become commands before the focus window sees
// them. A table belongs to a frame window (or to the queue, frame NULLHANDLE);
// the queue asks TranslateAccelerators for every key message it hands out.
#ifndef OS2HOST_PMWIN_ACCEL_TABLE_H
#define OS2HOST_PMWIN_ACCEL_TABLE_H

#include <map>
#include <optional>
#include <vector>

#include "os2/pmwin.h"

namespace os2host {

// What a key turns into: WM_COMMAND, WM_SYSCOMMAND or WM_HELP with cmd.
struct AccelHit {
  ULONG msg = 0;
  USHORT cmd = 0;
};

// The key of a WM_CHAR message as the table compares it.
std::optional<AccelHit> MatchAccel(const std::vector<ACCEL>& table, const CHARMSG& key);

struct AccelState {
  struct Table {
    std::vector<ACCEL> entries;
    USHORT codepage = 0;
  };
  std::map<HACCEL, Table> tables;
  std::map<HWND, HACCEL> byFrame;  // NULLHANDLE: the queue's table
  HACCEL next = 0x7A000001;
};

AccelState& Accels();

// For a WM_CHAR in *qmsg: the table of the first frame up the parent chain of
// the target that has one, then the queue's. On a hit the message is
// rewritten into the command for that frame and true is returned.
bool TranslateAccelerators(QMSG* qmsg);

}  // namespace os2host

#endif  // OS2HOST_PMWIN_ACCEL_TABLE_H
