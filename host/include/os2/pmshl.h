// Profiles (and, in pmwinbase.h, the switch list).
#ifndef OS2HOST_PMSHL_H
#define OS2HOST_PMSHL_H

#include "os2def.h"

OS2HOST_BEGIN_C

// The user profile is C:\OS2\OS2.INI of the prefix, the system profile
// C:\OS2\OS2SYS.INI. HINI_PROFILE reads the user profile and then the system
// profile, and writes the user profile.
#define HINI_PROFILE ((HINI)0)
#define HINI_USERPROFILE ((HINI)-1)
#define HINI_SYSTEMPROFILE ((HINI)-2)
#define HINI_USER HINI_USERPROFILE
#define HINI_SYSTEM HINI_SYSTEMPROFILE

// A profile file that does not exist yet is created empty; 0 when it cannot
// be created or the file is no profile.
HINI APIENTRY PrfOpenProfile(HAB hab, PCSZ pszFileName);
BOOL APIENTRY PrfCloseProfile(HINI hini);

// With pszApp NULL the answer is the list of application names, with pszKey
// NULL the list of keys of the application: names one after another, each
// with its terminating zero, and one more zero at the end.
BOOL APIENTRY PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);
BOOL APIENTRY PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferMax);
// pszKey NULL deletes the application, pData NULL the key. Every write is on
// disk when the call returns TRUE.
BOOL APIENTRY PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, CPVOID pData, ULONG cchDataLen);

// Text values are stored with their terminating zero.
ULONG APIENTRY PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                                     ULONG cchBufferMax);
BOOL APIENTRY PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);
LONG APIENTRY PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault);

OS2HOST_END_C

#endif  // OS2HOST_PMSHL_H
