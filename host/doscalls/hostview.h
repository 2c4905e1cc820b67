// The host view: how OS/2 drive letters and paths land on the Linux machine.
//
// The prefix directory holds the OS/2 side (drive_c/, the drive map `drives`,
// the swap drive's directory). The drive map is read again when it changes;
// the mount table when the kernel says it changed. Both checks run at most
// once per short window, so that the drive scan of one refresh, which asks
// about every letter, costs one check and not one per letter.
//
// What a drive's calls answer from the map and the mounts alone (its
// attachment, whether it is removable, where its space is measured) is worked
// out when either changes and published for all threads at once; within the
// window a call reads it with no lock, and only the free space is asked of
// the machine, at every call. The calls the drive scan makes about one drive
// right after its attachment query take what that query found
// (drive_visit.h).
//
// All of it lives in one HostView object; ResetHostViewForTests renews it.
#ifndef OS2HOST_DOSCALLS_HOSTVIEW_H
#define OS2HOST_DOSCALLS_HOSTVIEW_H

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "os2def.h"

namespace os2host {

std::string PrefixDir();  // creates the prefix on first use
// OS/2 path -> host path. must_exist=false allows a missing last component
// (for creating files); the directory it goes into must exist.
APIRET ResolveOs2Path(std::string_view os2path, std::string* host_path, bool must_exist = true);
void ResetHostViewForTests();  // forget caches so a test can point OS2HOST_PREFIX elsewhere

// Fixtures, used by the headless automation ("host swap USED [TOTAL]",
// "host free DRIVE BYTES", "host file PATH BYTES"). They hold until the next
// ResetHostViewForTests and take precedence over the drive map and the machine.
void HostViewSetSwap(uint64_t used, std::optional<uint64_t> total);
void HostViewSetFree(char drive, uint64_t bytes);
void HostViewSetFileSize(std::string_view os2path, uint64_t bytes);

// ---- Within the host -------------------------------------------------------

enum class DriveKind { kLocal, kRemote, kRemovable, kPseudo, kNotReady, kSwap };
const char* DriveKindName(DriveKind kind);

struct DriveInfo {
  char letter = 0;
  DriveKind kind = DriveKind::kNotReady;
  std::string dir;        // host directory of the root; empty when the drive has none
  uint32_t delay_ms = 0;  // a slow server, for tests: delay= of the map
};

// A drive letter of either case as 0 (A:) to 25 (Z:), else -1. Clearing the
// bit that tells case apart folds exactly the ASCII letters onto them, in a
// few instructions for each of the drive scan's calls.
inline int DriveIndex(char letter) {
  const unsigned c = static_cast<unsigned>(static_cast<unsigned char>(letter) & ~0x20u) - 'A';
  return c < 26 ? static_cast<int>(c) : -1;
}

// How long a query of a remote drive (its space, its attachment, a listing
// of its directories) waits for the background answer before it gives up.
inline constexpr auto kRemoteQueryBound = std::chrono::milliseconds(150);
// The drive as the map has it now (after the change checks).
std::optional<DriveInfo> HostViewDrive(char letter);
// Only its kind, for callers that ask at every refresh.
std::optional<DriveKind> HostViewDriveKind(char letter);

// The host directory of a drive's root for path resolution, or
// ERROR_NOT_READY (unmapped, notready, no directory, no medium).
APIRET HostViewDriveRoot(char letter, std::string* root);

struct SwapFigures {
  uint64_t used = 0;
  uint64_t total = 0;
};
SwapFigures HostViewSwap();

// Attachment of a drive as DosQueryFSAttach puts it into the caller's
// buffer of *size bytes: an FSQBUFFER2 with the FSAT_ type, "X:", the
// kernel's name of the file system's type in capitals ("EXT4"; names longer
// than the room, none of the kernel's own, are cut) and no attach data. It
// is made when the map or the mounts change, so that a call copies it whole.
// NO_ERROR with *size the record's; ERROR_BUFFER_OVERFLOW with *size the
// record's and nothing written; ERROR_NOT_READY, ERROR_INVALID_DRIVE,
// ERROR_NETWORK_BUSY.
APIRET HostViewAttach(char letter, void* buffer, uint32_t* size);
// The same, as the type and the file system's name.
APIRET HostViewAttach(char letter, uint32_t* fsat_type, std::string* fs_name);
struct SpaceFigures {
  uint64_t total = 0;  // bytes
  uint64_t free = 0;   // bytes
  uint32_t unit = 0;   // allocation unit in bytes
};
APIRET HostViewSpace(char letter, SpaceFigures* out);
// Answer of the removable-media IOCtl: true for a removable medium.
APIRET HostViewRemovable(char letter, bool* removable);

// Size of a file as the host view reports it: a fixture, the live swap in use
// for the swap drive's SWAPPER.DAT, else the real size.
uint64_t HostViewFileSize(const std::string& host_path, uint64_t real_size);
// The same, with the count of HostViewDriveMapGeneration that the size holds
// for, taken in the same look at the view.
uint64_t HostViewFileSize(const std::string& host_path, uint64_t real_size, uint32_t* generation);

// A count that moves whenever the drive map or the mount table changed, so
// that a drive found not ready can be asked again when it may have come back.
uint32_t HostViewDriveMapGeneration();

// Tests: the mount table comes from this text instead of the kernel.
void HostViewSetMountInfoForTests(std::string text);
// Tests: the swap areas come from this /proc/swaps text (nullopt: the machine's).
void HostViewSetProcSwapsForTests(std::optional<std::string> text);
// Tests: run the change checks at the next query, whatever the window.
void HostViewRecheckForTests();

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_HOSTVIEW_H
