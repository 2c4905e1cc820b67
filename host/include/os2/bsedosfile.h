// Files, directory search, drives, file-system information and attachment, device IOCtl, DosQuerySysInfo.
//
// Drive letters are the host view's: the prefix's drive map says which host
// directory each letter stands for (see the README, "The drive map"). Paths
// take `\` or `/`, and names match case-insensitively.
#ifndef OS2HOST_BSEDOSFILE_H
#define OS2HOST_BSEDOSFILE_H

#include <stdio.h>

#include "os2def.h"
#include "bseerr.h"

OS2HOST_BEGIN_C

// ---- Dates and times of directory entries --------------------------------

#pragma pack(push, 1)

typedef struct _FDATE {
  USHORT day : 5;    // 1..31
  USHORT month : 4;  // 1..12
  USHORT year : 7;   // years since 1980
} FDATE, *PFDATE;

typedef struct _FTIME {
  USHORT twosecs : 5;  // seconds / 2
  USHORT minutes : 6;
  USHORT hours : 5;
} FTIME, *PFTIME;

// ---- Directory search ------------------------------------------------------

#define HDIR_SYSTEM ((HDIR)1)
#define HDIR_CREATE ((HDIR)0xFFFFFFFFu)

// File attributes. Normal files always match a search; hidden, system and
// directory entries only when their bit is asked for. MUST_HAVE_* restrict.
#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020
#define MUST_HAVE_READONLY 0x0100
#define MUST_HAVE_HIDDEN 0x0200
#define MUST_HAVE_SYSTEM 0x0400
#define MUST_HAVE_DIRECTORY 0x1000
#define MUST_HAVE_ARCHIVED 0x2000

// Information levels of DosFindFirst.
#define FIL_STANDARD 1
#define FIL_QUERYEASIZE 2
#define FIL_STANDARDL 11  // FILEFINDBUF3L: 64-bit sizes

typedef struct _FILEFINDBUF3 {
  ULONG oNextEntryOffset;  // 0 in the last entry
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONG cbFile;       // saturates at 4294967295; FILEFINDBUF3L has the full size
  ULONG cbFileAlloc;  // likewise
  ULONG attrFile;
  UCHAR cchName;
  CHAR achName[CCHMAXPATHCOMP];
} FILEFINDBUF3, *PFILEFINDBUF3;

typedef struct _FILEFINDBUF3L {
  ULONG oNextEntryOffset;
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  LONGLONG cbFile;
  LONGLONG cbFileAlloc;
  ULONG attrFile;
  UCHAR cchName;
  CHAR achName[CCHMAXPATHCOMP];
} FILEFINDBUF3L, *PFILEFINDBUF3L;

// ---- File-system information and attachment --------------------------------

#define FSIL_ALLOC 1
#define FSIL_VOLSER 2
// Host extension: FSALLOCATEL, the same figures with 64-bit unit counts.
#define FSIL_ALLOCL 0x0101

// A 32-bit record cannot hold the size of a large disk. When the capacity is
// 4 GiB or more the host reports one-byte units (cSectorUnit 1, cbSector 1)
// with counts that saturate at 4294967295, so that the 32-bit product
// cUnitAvail * cSectorUnit * cbSector is the free space, capped, never a
// wrapped-around small number.
typedef struct _FSALLOCATE {
  ULONG idFileSystem;
  ULONG cSectorUnit;  // sectors per allocation unit
  ULONG cUnit;        // allocation units in all
  ULONG cUnitAvail;   // free allocation units
  USHORT cbSector;    // bytes per sector
} FSALLOCATE, *PFSALLOCATE;  // 18 bytes

typedef struct _FSALLOCATEL {
  ULONG idFileSystem;
  ULONG cSectorUnit;
  ULONG cbSector;
  ULONGLONG cUnit;
  ULONGLONG cUnitAvail;
} FSALLOCATEL, *PFSALLOCATEL;

#define FSAIL_QUERYNAME 1
#define FSAIL_DEVNUMBER 2
#define FSAIL_DRVNUMBER 3

#define FSAT_CHARDEV 1
#define FSAT_PSEUDODEV 2
#define FSAT_LOCALDRV 3
#define FSAT_REMOTEDRV 4

// Variable-length answer of DosQueryFSAttach: szName (the drive, "D:"), then
// szFSDName (the file system's name, "EXT4", "NFS4", "SWAP"), then
// cbFSAData bytes of attach data (none here), each name NUL-terminated.
typedef struct _FSQBUFFER2 {
  USHORT iType;
  USHORT cbName;
  USHORT cbFSDName;
  USHORT cbFSAData;
  UCHAR szName[1];
  UCHAR szFSDName[1];
  UCHAR rgFSAData[1];
} FSQBUFFER2, *PFSQBUFFER2;

#pragma pack(pop)

// ---- Opening, reading, writing ---------------------------------------------

typedef struct _EAOP2 EAOP2, *PEAOP2;  // extended attributes: not supported, pass NULL

// Actions when the file exists / is new (fsOpenFlags).
#define OPEN_ACTION_FAIL_IF_EXISTS 0x0000
#define OPEN_ACTION_OPEN_IF_EXISTS 0x0001
#define OPEN_ACTION_REPLACE_IF_EXISTS 0x0002
#define OPEN_ACTION_FAIL_IF_NEW 0x0000
#define OPEN_ACTION_CREATE_IF_NEW 0x0010

// fsOpenMode.
#define OPEN_ACCESS_READONLY 0x0000
#define OPEN_ACCESS_WRITEONLY 0x0001
#define OPEN_ACCESS_READWRITE 0x0002
#define OPEN_SHARE_DENYREADWRITE 0x0010
#define OPEN_SHARE_DENYWRITE 0x0020
#define OPEN_SHARE_DENYREAD 0x0030
#define OPEN_SHARE_DENYNONE 0x0040
#define OPEN_FLAGS_NOINHERIT 0x0080
#define OPEN_FLAGS_NO_LOCALITY 0x0000
#define OPEN_FLAGS_SEQUENTIAL 0x0100
#define OPEN_FLAGS_RANDOM 0x0200
#define OPEN_FLAGS_RANDOMSEQUENTIAL 0x0300
#define OPEN_FLAGS_NO_CACHE 0x1000
#define OPEN_FLAGS_FAIL_ON_ERROR 0x2000
#define OPEN_FLAGS_WRITE_THROUGH 0x4000
#define OPEN_FLAGS_DASD 0x8000  // the file name is a drive, "D:"

// What DosOpen did (*pulAction).
#define FILE_EXISTED 1
#define FILE_CREATED 2
#define FILE_TRUNCATED 3

// DosSetFilePtr methods.
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

// DosDevIOCtl: category 8 is the disk; function 0x20 answers one data byte,
// 0 for a removable medium, 1 for a fixed disk.
#define IOCTL_DISK 8
#define DSK_BLOCKREMOVABLE 0x20

// ---- DosQuerySysInfo -------------------------------------------------------

#define QSV_MAX_PATH_LENGTH 1
#define QSV_MAX_TEXT_SESSIONS 2
#define QSV_MAX_PM_SESSIONS 3
#define QSV_MAX_VDM_SESSIONS 4
#define QSV_BOOT_DRIVE 5  // 1 = A:; the host boots from C: (3)
#define QSV_DYN_PRI_VARIATION 6
#define QSV_MAX_WAIT 7
#define QSV_MIN_SLICE 8
#define QSV_MAX_SLICE 9
#define QSV_PAGE_SIZE 10
#define QSV_VERSION_MAJOR 11
#define QSV_VERSION_MINOR 12
#define QSV_VERSION_REVISION 13
#define QSV_MS_COUNT 14
#define QSV_TIME_LOW 15
#define QSV_TIME_HIGH 16
#define QSV_TOTPHYSMEM 17
#define QSV_TOTRESMEM 18
#define QSV_TOTAVAILMEM 19
#define QSV_MAXPRMEM 20
#define QSV_MAXSHMEM 21
#define QSV_TIMER_INTERVAL 22
#define QSV_MAX_COMP_LENGTH 23
#define QSV_FOREGROUND_FS_SESSION 24
#define QSV_FOREGROUND_PROCESS 25
#define QSV_MAX QSV_FOREGROUND_PROCESS

// ---- The calls -------------------------------------------------------------

APIRET APIENTRY DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf,
                             ULONG cbBuf, PULONG pcFileNames, ULONG ulInfoLevel);
APIRET APIENTRY DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames);
APIRET APIENTRY DosFindClose(HDIR hDir);

APIRET APIENTRY DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf);
APIRET APIENTRY DosQueryFSAttach(PCSZ pszDeviceName, ULONG ulOrdinal, ULONG ulFSAInfoLevel,
                                 PFSQBUFFER2 pfsqb, PULONG pcbBuffLength);

APIRET APIENTRY DosOpen(PCSZ pszFileName, PHFILE pHf, PULONG pulAction, ULONG cbFile,
                        ULONG ulAttribute, ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2);
APIRET APIENTRY DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual);
APIRET APIENTRY DosWrite(HFILE hFile, CPVOID pBuffer, ULONG cbWrite, PULONG pcbActual);
APIRET APIENTRY DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual);
APIRET APIENTRY DosClose(HFILE hFile);
APIRET APIENTRY DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams,
                            ULONG cbParmLenMax, PULONG pcbParmLen, PVOID pData,
                            ULONG cbDataLenMax, PULONG pcbDataLen);

APIRET APIENTRY DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);

// Host extension: a C text stream on an OS/2 path, for the program's own
// reading and writing (CONFIG.SYS, saved logs). `mode` is fopen's. Without a
// "b" the stream is a text stream as on OS/2: "\n" is written as CR LF and
// CR LF reads back as "\n", and the code page 850 text inside is UTF-8 in
// the file. With "w" the file is replaced as a whole when the stream is
// closed: until fclose succeeds the old file stays as it was, and fclose
// returns EOF, replacing nothing, when any write, the sync or the rename
// failed. NULL when the path does not resolve or the file cannot be opened
// (a read-only file is not opened for writing, a device or pipe is not
// replaced).
FILE* APIENTRY HostOpenTextFile(PCSZ os2path, PCSZ mode);

// Host extension: a count that changes whenever drives may have come or gone
// (the drive map was edited, a file system was mounted or unmounted), so that
// a program that gave up on a drive as not ready can ask about it again.
ULONG APIENTRY HostQueryDriveChanges(void);

OS2HOST_END_C

#endif  // OS2HOST_BSEDOSFILE_H
