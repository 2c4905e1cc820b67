// DosQueryFSInfo and DosQueryFSAttach over the host view.
#include <cctype>
#include <cstring>

#include "bsedosfile.h"
#include "host/doscalls/drive_visit.h"
#include "host/doscalls/hostview.h"

using namespace os2host;

namespace {

constexpr uint64_t kMax32 = 0xFFFFFFFFu;

void FillAlloc(const SpaceFigures& s, FSALLOCATE* a) {
  std::memset(a, 0, sizeof *a);
  if (s.total <= kMax32) {
    // The true geometry fits: sectors of 512 bytes where the unit allows.
    uint32_t unit = s.unit ? s.unit : 1;
    // A unit of 4096 becomes 8 sectors of 512; a unit of 1000 is no multiple, so it becomes 1000
    // sectors of one byte. Either way the product is the unit exactly.
    uint32_t sector = unit % 512 == 0 ? 512 : 1;
    a->cbSector = static_cast<USHORT>(sector);
    a->cSectorUnit = unit / sector;
    a->cUnit = static_cast<ULONG>(s.total / unit);
    a->cUnitAvail = static_cast<ULONG>(s.free / unit);
  } else {
    // See bsedosfile.h: one-byte units, saturated counts.
    a->cbSector = 1;
    a->cSectorUnit = 1;
    a->cUnit = static_cast<ULONG>(kMax32);
    // The total alone chose this branch, so free space may still fit: 3 GiB free of 16 is reported
    // exactly, 8 GiB free as 0xFFFFFFFF.
    a->cUnitAvail = static_cast<ULONG>(s.free < kMax32 ? s.free : kMax32);
  }
}

void FillAllocL(const SpaceFigures& s, FSALLOCATEL* a) {
  std::memset(a, 0, sizeof *a);
  uint32_t unit = s.unit ? s.unit : 1;
  uint32_t sector = unit % 512 == 0 ? 512 : 1;
  a->cbSector = sector;
  a->cSectorUnit = unit / sector;
  a->cUnit = s.total / unit;
  a->cUnitAvail = s.free / unit;
}

}  // namespace

APIRET APIENTRY DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf) {
  // Drives count from 1 for A:, so 4 is D: and 26 is Z:, the last letter.
  if (disknum > 26) return ERROR_INVALID_DRIVE;
  char letter = disknum == 0 ? 'C' : static_cast<char>('A' + disknum - 1);  // 0: the current drive
  if (!pBuf) return ERROR_INVALID_PARAMETER;
  // The level is judged before the size, so an unknown level with a short buffer gives
  // ERROR_INVALID_LEVEL.
  if (infolevel != FSIL_ALLOC && infolevel != FSIL_ALLOCL)
    return infolevel == FSIL_VOLSER ? ERROR_NO_VOLUME_LABEL : ERROR_INVALID_LEVEL;
  if (cbBuf < (infolevel == FSIL_ALLOC ? sizeof(FSALLOCATE) : sizeof(FSALLOCATEL))) return ERROR_BUFFER_OVERFLOW;
  SpaceFigures s;
  // Figures left by this drive's attachment query are taken first; without them the view is asked,
  // and its error returns with the buffer untouched.
  if (!TakeSpace(letter - 'A', &s))
    if (APIRET rc = HostViewSpace(letter, &s)) return rc;
  if (infolevel == FSIL_ALLOC)
    FillAlloc(s, static_cast<FSALLOCATE*>(pBuf));
  else
    FillAllocL(s, static_cast<FSALLOCATEL*>(pBuf));
  return NO_ERROR;
}

// The name's characters are tested in order, so an empty or one-letter name is not read past its
// terminating zero.
APIRET APIENTRY DosQueryFSAttach(PCSZ pszDeviceName, ULONG ulOrdinal, ULONG ulFSAInfoLevel,
                                 PFSQBUFFER2 pfsqb, PULONG pcbBuffLength) {
  (void)ulOrdinal;  // only used with the levels that enumerate
  if (ulFSAInfoLevel != FSAIL_QUERYNAME) return ERROR_INVALID_LEVEL;
  if (!pszDeviceName || !pfsqb || !pcbBuffLength) return ERROR_INVALID_PARAMETER;
  // The letter, of either case, is the view's to check.
  if (pszDeviceName[0] == 0 || pszDeviceName[1] != ':' || pszDeviceName[2] != 0) return ERROR_INVALID_DRIVE;
  // On ERROR_BUFFER_OVERFLOW the needed size comes back through pcbBuffLength, ready for a second
  // call.
  return HostViewAttach(pszDeviceName[0], pfsqb, pcbBuffLength);
}

ULONG APIENTRY HostQueryDriveChanges(void) { return HostViewDriveMapGeneration(); }
