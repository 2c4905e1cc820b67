// DosGetDateTime, DosSleep and the program's time conversions, all on the
// host clock.
#include <cstring>
#include <ctime>

#include "bsedossys.h"
#include "host/doscalls/clock.h"

extern "C" {

APIRET APIENTRY DosGetDateTime(PDATETIME pdt) {
  if (!pdt) return ERROR_INVALID_ADDRESS;
  int64_t ms = os2host::HostWallMs();
  struct tm tm;
  os2host::HostLocalTimeMs(ms, &tm);
  int64_t rem = ms % 1000;
  if (rem < 0) rem += 1000;
  pdt->hours = static_cast<UCHAR>(tm.tm_hour);
  pdt->minutes = static_cast<UCHAR>(tm.tm_min);
  pdt->seconds = static_cast<UCHAR>(tm.tm_sec);
  pdt->hundredths = static_cast<UCHAR>(rem / 10);
  pdt->day = static_cast<UCHAR>(tm.tm_mday);
  pdt->month = static_cast<UCHAR>(tm.tm_mon + 1);
  pdt->year = static_cast<USHORT>(tm.tm_year + 1900);
  pdt->timezone = static_cast<SHORT>(-tm.tm_gmtoff / 60);
  pdt->weekday = static_cast<UCHAR>(tm.tm_wday);
  return NO_ERROR;
}

APIRET APIENTRY DosSleep(ULONG msec) {
  os2host::HostSleepMs(msec);
  return NO_ERROR;
}

LONGLONG APIENTRY HostTime(void) {
  int64_t ms = os2host::HostWallMs();
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

BOOL APIENTRY HostLocalTime(LONGLONG t, struct tm* out) {
  if (!out) return FALSE;
  // Beyond some tens of millions of years the year no longer fits struct tm.
  constexpr LONGLONG kLimit = 1000000000000000LL;
  if (t > kLimit || t < -kLimit) return FALSE;
  os2host::HostLocalTimeMs(t * 1000, out);
  return TRUE;
}

}  // extern "C"
