// Semaphores, modules, DosBeep, DosError, country information, date and time,
// the environment and DosSearchPath.
#ifndef OS2HOST_BSEDOSSYS_H
#define OS2HOST_BSEDOSSYS_H

#include <time.h>

#include "os2def.h"
#include "bseerr.h"

// Result codes of these calls that bseerr.h does not carry.
#ifndef ERROR_SEM_TIMEOUT
#define ERROR_SEM_TIMEOUT 121
#endif
#ifndef ERROR_ALREADY_POSTED
#define ERROR_ALREADY_POSTED 299
#endif
#ifndef ERROR_ALREADY_RESET
#define ERROR_ALREADY_RESET 300
#endif
#ifndef ERROR_SEM_BUSY
#define ERROR_SEM_BUSY 301
#endif
#ifndef ERROR_INVALID_FREQUENCY
#define ERROR_INVALID_FREQUENCY 395
#endif

OS2HOST_BEGIN_C

// ---- Event semaphores -------------------------------------------------------
#define DC_SEM_SHARED 0x01
#define SEM_INDEFINITE_WAIT ((ULONG)-1)
#define SEM_IMMEDIATE_RETURN 0u

// A named semaphore ("\SEM32\..."), held until it is closed or the process
// ends, is a marker that one user's other processes see: a second creation of
// the same name by a live process of the same user fails with
// ERROR_DUPLICATE_NAME. Posting and waiting work within the process only.
APIRET APIENTRY DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG flAttr, BOOL fState);
APIRET APIENTRY DosCloseEventSem(HEV hev);
APIRET APIENTRY DosPostEventSem(HEV hev);
APIRET APIENTRY DosResetEventSem(HEV hev, PULONG pulPostCt);
APIRET APIENTRY DosWaitEventSem(HEV hev, ULONG ulTimeout);

// ---- Modules ----------------------------------------------------------------
// A module name such as "BRENLOCK" is the shared library libbrenlock.so, found
// beside the running executable or along the LIBPATH of CONFIG.SYS.
APIRET APIENTRY DosLoadModule(PSZ pszObjNameBuf, ULONG cbObjNameBuf, PCSZ pszModName, PHMODULE phmod);
APIRET APIENTRY DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn);
APIRET APIENTRY DosFreeModule(HMODULE hmod);

// ---- Tones and hard errors --------------------------------------------------
// Returns when the tone has ended. Frequencies 37 to 32767 Hz.
APIRET APIENTRY DosBeep(ULONG frequency, ULONG duration);

#define FERR_DISABLEHARDERR 0x0000
#define FERR_ENABLEHARDERR 0x0001
#define FERR_ENABLEEXCEPTION 0x0000
#define FERR_DISABLEEXCEPTION 0x0002
// Recorded only: this host never shows hard-error pop-ups.
APIRET APIENTRY DosError(ULONG error);

// ---- Country information ----------------------------------------------------
typedef struct _COUNTRYCODE {
  ULONG country;   // 0: the current country
  ULONG codepage;  // 0: the current code page
} COUNTRYCODE, *PCOUNTRYCODE;

typedef struct _COUNTRYINFO {
  ULONG country;
  ULONG codepage;
  ULONG fsDateFmt;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  CHAR szCurrency[5];
  CHAR szThousandsSeparator[2];
  CHAR szDecimal[2];
  CHAR szDateSeparator[2];
  CHAR szTimeSeparator[2];
  UCHAR fsCurrencyFmt;  // bit 0: symbol follows the value; bit 1: a space between
  UCHAR cDecimalPlace;
  UCHAR fsTimeFmt;  // 0 12-hour, 1 24-hour
  USHORT abReserved1[2];
  CHAR szDataSeparator[2];
  USHORT abReserved2[5];
} COUNTRYINFO, *PCOUNTRYINFO;

// The answer comes from the locale of the environment (LC_ALL, LC_NUMERIC,
// LC_TIME, LC_MONETARY, LANG), the way a program that called
// setlocale(LC_ALL, "") would see it; the process's own locale is untouched.
APIRET APIENTRY DosQueryCtryInfo(ULONG cb, PCOUNTRYCODE pcc, PCOUNTRYINFO pci, PULONG pcbActual);

// ---- Date and time ----------------------------------------------------------
#pragma pack(push, 1)
typedef struct _DATETIME {
  UCHAR hours;
  UCHAR minutes;
  UCHAR seconds;
  UCHAR hundredths;
  UCHAR day;
  UCHAR month;
  USHORT year;
  SHORT timezone;  // minutes west of UTC (positive when behind UTC)
  UCHAR weekday;   // 0 Sunday
} DATETIME, *PDATETIME;
#pragma pack(pop)

APIRET APIENTRY DosGetDateTime(PDATETIME pdt);
// Waits on the host clock: a virtual clock moves instead of sleeping.
APIRET APIENTRY DosSleep(ULONG msec);

// The standard time and local-time conversions, on the host clock. HostTime
// is the current time in seconds since 1970-01-01 UTC; HostLocalTime breaks a
// time down into local time (FALSE when it cannot).
LONGLONG APIENTRY HostTime(void);
BOOL APIENTRY HostLocalTime(LONGLONG t, struct tm* out);

// ---- Environment ------------------------------------------------------------
// The environment is the host's, with the SET statements of CONFIG.SYS as
// defaults. The value pointer stays valid for the life of the process.
APIRET APIENTRY DosScanEnv(PCSZ pszName, PCSZ* ppszValue);

#define SEARCH_PATH 0x0000
#define SEARCH_CUR_DIRECTORY 0x0001
#define SEARCH_ENVIRONMENT 0x0002
#define SEARCH_IGNORENETERRS 0x0004

// Looks for a file along a ';'-separated list of OS/2 directories (or the
// environment variable of that name with SEARCH_ENVIRONMENT) and returns its
// OS/2 path.
APIRET APIENTRY DosSearchPath(ULONG flag, PCSZ pszPathOrName, PCSZ pszFilename, PBYTE pBuf, ULONG cbBuf);

OS2HOST_END_C

#endif  // OS2HOST_BSEDOSSYS_H
