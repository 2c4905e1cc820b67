// Memory: reservation, page-wise commit, shared memory.
//
// An object is reserved address space; its pages become usable only once
// they are committed. The host backs this with real page protection, so a
// committed page is resident only after it is touched and an uncommitted one
// faults on access, as it did on the original platform.
#ifndef OS2HOST_BSEDOSMEM_H
#define OS2HOST_BSEDOSMEM_H

#include "os2def.h"
#include "bseerr.h"

OS2HOST_BEGIN_C

typedef PVOID* PPVOID;

// Access and allocation flags (documented values).
#define PAG_READ 0x00000001UL
#define PAG_WRITE 0x00000002UL
#define PAG_EXECUTE 0x00000004UL
#define PAG_GUARD 0x00000008UL
#define PAG_COMMIT 0x00000010UL
#define PAG_DECOMMIT 0x00000020UL
#define OBJ_TILE 0x00000040UL
#define OBJ_PROTECTED 0x00000080UL
#define OBJ_GETTABLE 0x00000100UL
#define OBJ_GIVEABLE 0x00000200UL
#define PAG_DEFAULT 0x00000400UL

// Extra bits that DosQueryMem reports for a region.
#define PAG_SHARED 0x00002000UL
#define PAG_FREE 0x00004000UL
#define PAG_BASE 0x00010000UL

#define fPERM (PAG_EXECUTE | PAG_READ | PAG_WRITE)
#define fSHARE (OBJ_GETTABLE | OBJ_GIVEABLE)
#define fALLOC (OBJ_TILE | PAG_COMMIT | fPERM)
#define fALLOCSHR (OBJ_TILE | PAG_COMMIT | fSHARE | fPERM)
#define fGETNMSHR (fPERM)
#define fGETSHR (fPERM)
#define fGIVESHR (fPERM)

// Reserves cb bytes (rounded up to whole pages) of private memory. flag needs
// at least one of PAG_READ, PAG_WRITE, PAG_EXECUTE; with PAG_COMMIT every page
// is committed at once, otherwise none is.
APIRET APIENTRY DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag);

// Releases a whole object; pb must be its base address.
APIRET APIENTRY DosFreeMem(PVOID pb);

// Commits (PAG_COMMIT), decommits (PAG_DECOMMIT) or changes the access of the
// pages that touch [pb, pb + cb). All of them must lie in one object.
// Committing a page that is already committed, or decommitting or changing a
// page that is not, is ERROR_ACCESS_DENIED. With PAG_DEFAULT a commit uses the
// access the object was allocated with.
APIRET APIENTRY DosSetMem(PVOID pb, ULONG cb, ULONG flag);

// The run of pages from pb that share one state, at most *pcb bytes long:
// *pcb receives its length, *pflag its access and PAG_COMMIT, PAG_SHARED,
// PAG_BASE (pb is the object's base) or PAG_FREE (nothing allocated there).
APIRET APIENTRY DosQueryMem(PVOID pb, PULONG pcb, PULONG pflag);

// Shared memory. Only unnamed objects exist on this host (pszName must be
// null); giving and getting are within the one process that uses them.
APIRET APIENTRY DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG flag);
APIRET APIENTRY DosGiveSharedMem(PVOID pb, PID pid, ULONG flag);
APIRET APIENTRY DosGetSharedMem(PVOID pb, ULONG flag);

OS2HOST_END_C

#endif  // OS2HOST_BSEDOSMEM_H
