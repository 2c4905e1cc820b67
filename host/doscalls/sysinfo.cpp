// DosQuerySysInfo: the values the host can give without asking much.
#include <sys/sysinfo.h>
#include <unistd.h>

#include "bsedosfile.h"
#include "host/doscalls/clock.h"

namespace {

// Clamps instead of truncating: 6 GiB is given as 0xFFFFFFFF, where a plain cast would leave 2
// GiB.
ULONG Saturate(unsigned long long v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<ULONG>(v); }

}  // namespace

APIRET APIENTRY DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf) {
  // Indexes start at 1 and both ends are included. Once this has passed, iLast - iStart + 1 is at
  // least 1 and cannot wrap below.
  if (iStart < 1 || iStart > iLast || iLast > QSV_MAX) return ERROR_INVALID_PARAMETER;
  if (!pBuf) return ERROR_INVALID_PARAMETER;
  // One ULONG for each index: 5 to 7 needs 12 bytes. Nothing is written when the buffer is too
  // small.
  if (cbBuf < (iLast - iStart + 1) * sizeof(ULONG)) return ERROR_BUFFER_OVERFLOW;
  struct sysinfo si = {};
  bool have_si = false;
  // Calls sysinfo(2) only when a memory value is asked for and keeps the first successful answer,
  // so the memory values of one request agree with each other. After a failure si is still zero,
  // the value is 0 and the next one tries again.
  auto mem = [&](int which) -> ULONG {
    if (!have_si) have_si = ::sysinfo(&si) == 0;
    unsigned long long unit = si.mem_unit ? si.mem_unit : 1;
    switch (which) {
      case 0: return Saturate(si.totalram * unit);
      case 1: return Saturate((si.totalram - si.freeram) * unit);
      default: return Saturate(si.freeram * unit);
    }
  };
  ULONG* out = static_cast<ULONG*>(pBuf);
  for (ULONG i = iStart; i <= iLast; ++i) {
    // An index without a case below keeps this 0, so its slot is still filled.
    ULONG v = 0;
    switch (i) {
      case QSV_MAX_PATH_LENGTH: v = CCHMAXPATH; break;
      case QSV_MAX_TEXT_SESSIONS: v = 16; break;
      case QSV_MAX_PM_SESSIONS: v = 16; break;
      case QSV_MAX_VDM_SESSIONS: v = 0; break;
      case QSV_BOOT_DRIVE: v = 3; break;  // C:
      case QSV_DYN_PRI_VARIATION: v = 1; break;
      case QSV_MAX_WAIT: v = 3; break;
      case QSV_MIN_SLICE: v = 32; break;
      case QSV_MAX_SLICE: v = 248; break;
      case QSV_PAGE_SIZE: v = static_cast<ULONG>(::sysconf(_SC_PAGESIZE)); break;
      case QSV_VERSION_MAJOR: v = 20; break;
      case QSV_VERSION_MINOR: v = 30; break;
      case QSV_VERSION_REVISION: v = 0; break;
      // The cast keeps the low 32 bits, so the count starts again from 0 after about 49.7 days.
      case QSV_MS_COUNT: v = static_cast<ULONG>(os2host::HostMonotonicMs()); break;
      case QSV_TIME_LOW:
      case QSV_TIME_HIGH: {
        auto secs = static_cast<uint64_t>(os2host::HostWallMs() / 1000);
        // Low and high half of the 64-bit seconds; each index reads the clock for itself.
        v = static_cast<ULONG>(i == QSV_TIME_LOW ? secs : secs >> 32);
        break;
      }
      case QSV_TOTPHYSMEM: v = mem(0); break;
      case QSV_TOTRESMEM: v = mem(1); break;
      case QSV_TOTAVAILMEM: v = mem(2); break;
      case QSV_MAXPRMEM: v = mem(2); break;
      case QSV_MAXSHMEM: v = mem(2); break;
      case QSV_TIMER_INTERVAL: v = 310; break;  // tenths of a millisecond
      case QSV_MAX_COMP_LENGTH: v = 255; break;
      case QSV_FOREGROUND_FS_SESSION: v = 1; break;
      case QSV_FOREGROUND_PROCESS: v = static_cast<ULONG>(::getpid()); break;
    }
    // The first value asked for lands in slot 0, whatever iStart is.
    out[i - iStart] = v;
  }
  return NO_ERROR;
}
