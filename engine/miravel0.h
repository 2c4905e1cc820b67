// MIRAVEL0: the analysis engine's interface, shared by the engine
// (libmiravel0.so) and the extension that binds it by name.
//
// The extension loads the module "MIRAVEL0" and asks for each function by
// name, so the names below are the contract; the PFN_ types are what it
// casts the addresses to.
//
// Widths are this host's, not the 16-bit world the interface grew up in:
// process ids are 32-bit (Linux PIDs reach 4,194,304), every amount is
// 64-bit (memory and swap pass 4 GiB), and a process name travels whole.
// Frames are 4096 bytes whatever the machine's page size.
#pragma once

#include <os2.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MV_FRAME_BYTES 4096u

// Called by the engine with what went wrong, during any engine call.
typedef VOID(APIENTRY* PFN_MV_ERROR_HANDLER)(ULONG handle, ULONG code, ULONG p1, ULONG p2);

// MvInitialize0 results.
#define MVINIT_READY 0u
#define MVINIT_NO_DRIVER 1u        // no process file system
#define MVINIT_WRONG_VERSION 2u    // version word: high half found, low half required
#define MVINIT_INTERNAL_3 3u
#define MVINIT_INTERNAL_4 4u

// MvWSStart results.
#define MVWS_STARTED 0u
#define MVWS_PROCESS_BUSY 1u       // that process is being collected
#define MVWS_SYSTEM_BUSY 2u        // the system is (or, for the system, a process is)
#define MVWS_INIT_ERROR 4u
#define MVWS_NO_PROCESS 5u         // also a tick's answer when the process ended
#define MVWS_NOT_MEASURABLE 6u     // another user's, not dumpable, or a kernel thread

// MVPROCESS.flags
#define MVPROC_KERNEL_THREAD 0x0001u
#define MVPROC_ZOMBIE 0x0002u

#define MV_NAME_MAX 64

// One process, as MvFindProcesses lists them (ascending pid).
typedef struct _MVPROCESS {
  ULONG pid;
  ULONG parentPid;
  ULONG threads;
  ULONG flags;              // MVPROC_*
  ULONGLONG startTime;      // clock ticks after boot; tells a reused pid apart
  ULONG nameLength;         // bytes in name, at most MV_NAME_MAX
  CHAR name[MV_NAME_MAX + 1];  // raw bytes as the kernel holds them, NUL-terminated
} MVPROCESS, *PMVPROCESS;

// MVRAMUSE.state: what the two amounts of a record are.
#define MVRAM_MEASURED 0u
#define MVRAM_NO_ACCESS 1u        // may not be read (another user's, not dumpable)
#define MVRAM_NO_MEMORY 2u        // kernel thread or zombie: nothing of its own
#define MVRAM_GONE 3u             // ended between the listing and the measuring

// One RAM-use record. Record 0 is the system (pid 0); the others follow
// the handle's last MvFindProcesses snapshot, in the same order.
typedef struct _MVRAMUSE {
  ULONG pid;
  ULONG state;                // MVRAM_*
  ULONGLONG privateBytes;     // USS
  ULONGLONG sharedBytes;      // RSS - USS
} MVRAMUSE, *PMVRAMUSE;

// The fifteen functions. Arrays are allocated with DosAllocMem; the caller
// frees each with DosFreeMem.
ULONG APIENTRY MvInitialize0(PULONG version, PFN_MV_ERROR_HANDLER handler);
ULONG APIENTRY MvTerminate0(VOID);
ULONG APIENTRY MvGetHandle0(PFN_MV_ERROR_HANDLER handler);  // 0: no handle
ULONG APIENTRY MvReleaseHandle0(PULONG handle);
// Frames of swap in use and free, over every swap area.
ULONG APIENTRY MvAnalyzeSwapper(ULONG handle, PULONGLONG usedFrames, PULONGLONG freeFrames);
// Six amounts in bytes.
ULONG APIENTRY MvFreeMemory(ULONG handle, PULONGLONG freeBytes, PULONGLONG idleBytes,
                            PULONGLONG dirtyBytes, PULONGLONG longLockedBytes,
                            PULONGLONG shortLockedBytes, PULONGLONG bothLockedBytes);
// Count of records; *records receives the array (NULL when the count is 0).
ULONG APIENTRY MvFindProcesses(ULONG handle, PMVPROCESS* records);
ULONG APIENTRY MvRamUseByProcess(ULONG handle, PMVRAMUSE* records, PULONGLONG freeRamBytes);
ULONG APIENTRY MvWSCheck(ULONG pid);  // nonzero: a collection may start for it
ULONG APIENTRY MvWSStart(ULONG handle, PULONG collection, ULONG pid);  // MVWS_*
// Working-set figures are frames. *workingSet goes in as the window length
// L (read at a collection's first sample only, 1..254) and comes back as
// the working set.
ULONG APIENTRY MvWSSystemTick(ULONG collection, ULONG intervalSeconds, PULONGLONG nowFrames,
                              PULONGLONG workingSet, PULONGLONG accessedFrames,
                              PULONGLONG freeFrames, PULONGLONG idleFrames,
                              PULONG processesUsed, PULONG processesTotal,
                              PULONGLONG residentFrames, PULONG extra);
ULONG APIENTRY MvWSProcessTick(ULONG collection, ULONG intervalSeconds, PULONGLONG nowFrames,
                               PULONGLONG workingSet, PULONGLONG accessedFrames, PULONG extra);
ULONG APIENTRY MvWSProcessTick2(ULONG collection, ULONG intervalSeconds, PULONGLONG nowFrames,
                                PULONGLONG workingSet, PULONGLONG accessedFrames,
                                PULONGLONG dllNowFrames, PULONGLONG dllWorkingSet,
                                PULONGLONG dllAccessedFrames, PULONG extra);
ULONG APIENTRY MvWSStop(PULONG collection, ULONG one, PULONG cycles, PULONGLONG minimumFrames,
                        PULONGLONG recommendedFrames, PULONGLONG accessedFrames);
ULONG APIENTRY MvWSStop2(PULONG collection, ULONG one, PULONG cycles, PULONGLONG minimumFrames,
                         PULONGLONG recommendedFrames, PULONGLONG accessedFrames,
                         PULONGLONG dllMinimumFrames, PULONGLONG dllRecommendedFrames,
                         PULONGLONG dllAccessedFrames);

typedef ULONG(APIENTRY* PFN_MvInitialize0)(PULONG, PFN_MV_ERROR_HANDLER);
typedef ULONG(APIENTRY* PFN_MvTerminate0)(VOID);
typedef ULONG(APIENTRY* PFN_MvGetHandle0)(PFN_MV_ERROR_HANDLER);
typedef ULONG(APIENTRY* PFN_MvReleaseHandle0)(PULONG);
typedef ULONG(APIENTRY* PFN_MvAnalyzeSwapper)(ULONG, PULONGLONG, PULONGLONG);
typedef ULONG(APIENTRY* PFN_MvFreeMemory)(ULONG, PULONGLONG, PULONGLONG, PULONGLONG, PULONGLONG,
                                          PULONGLONG, PULONGLONG);
typedef ULONG(APIENTRY* PFN_MvFindProcesses)(ULONG, PMVPROCESS*);
typedef ULONG(APIENTRY* PFN_MvRamUseByProcess)(ULONG, PMVRAMUSE*, PULONGLONG);
typedef ULONG(APIENTRY* PFN_MvWSCheck)(ULONG);
typedef ULONG(APIENTRY* PFN_MvWSStart)(ULONG, PULONG, ULONG);
typedef ULONG(APIENTRY* PFN_MvWSSystemTick)(ULONG, ULONG, PULONGLONG, PULONGLONG, PULONGLONG,
                                            PULONGLONG, PULONGLONG, PULONG, PULONG, PULONGLONG,
                                            PULONG);
typedef ULONG(APIENTRY* PFN_MvWSProcessTick)(ULONG, ULONG, PULONGLONG, PULONGLONG, PULONGLONG,
                                             PULONG);
typedef ULONG(APIENTRY* PFN_MvWSProcessTick2)(ULONG, ULONG, PULONGLONG, PULONGLONG, PULONGLONG,
                                              PULONGLONG, PULONGLONG, PULONGLONG, PULONG);
typedef ULONG(APIENTRY* PFN_MvWSStop)(PULONG, ULONG, PULONG, PULONGLONG, PULONGLONG, PULONGLONG);
typedef ULONG(APIENTRY* PFN_MvWSStop2)(PULONG, ULONG, PULONG, PULONGLONG, PULONGLONG, PULONGLONG,
                                       PULONGLONG, PULONGLONG, PULONGLONG);

#ifdef __cplusplus
}
#endif
