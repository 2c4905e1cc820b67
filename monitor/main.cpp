// Entry of tarnvik2. For now it prints the host view; the monitor replaces it.
//
// Everything but the directory column comes through the calls the monitor
// itself makes, so what this prints is what the monitor will see.
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "os2.h"
#include "host/doscalls/hostview.h"

namespace {

std::string Bytes(ULONGLONG n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out;
}

// The SWAPPATH statement of the boot drive's CONFIG.SYS, with SWAPPER.DAT.
std::string SwapFileFromConfigSys(char boot) {
  std::string config = std::string(1, boot) + ":\\CONFIG.SYS";
  FILE* f = HostOpenTextFile(config.c_str(), "r");
  if (!f) return {};
  char line[150];
  std::string path;
  while (path.empty() && std::fgets(line, sizeof line, f)) {
    std::string up = line;
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    size_t first = up.find_first_not_of(' ');
    if (first != std::string::npos && up.compare(first, 3, "REM") == 0) continue;
    size_t at = up.find("SWAPPATH");
    if (at == std::string::npos) continue;
    size_t eq = up.find('=', at);
    if (eq == std::string::npos) continue;
    size_t start = up.find_first_not_of(' ', eq + 1);
    if (start == std::string::npos) continue;
    size_t end = up.find_first_of(" \r\n", start);
    path = std::string(line).substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
  std::fclose(f);
  if (path.empty()) return {};
  if (path.back() != '\\') path += '\\';
  return path + "SWAPPER.DAT";
}

}  // namespace

int main() {
  ULONG boot = 0;
  DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &boot, sizeof boot);
  char boot_letter = static_cast<char>('A' + boot - 1);
  std::printf("Host view in %s\n", os2host::PrefixDir().c_str());
  std::printf("Boot drive %c:\n\n", boot_letter);
  std::printf("%-6s%-11s%-8s%-40s%22s%22s\n", "Drive", "Kind", "FS", "Directory", "Free", "Total");

  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    char name[3] = {letter, ':', 0};
    alignas(8) BYTE buf[1024];
    ULONG cb = sizeof buf;
    auto* q = reinterpret_cast<PFSQBUFFER2>(buf);
    APIRET rc = DosQueryFSAttach(name, 0, FSAIL_QUERYNAME, q, &cb);
    if (rc == ERROR_INVALID_DRIVE) continue;  // not in the map

    auto drive = os2host::HostViewDrive(letter);
    std::string dir = drive ? drive->dir : "";
    if (rc != NO_ERROR) {
      std::printf("%-6s%-11s%-8s%-40s%22s\n", name, rc == ERROR_NOT_READY ? "not ready" : "busy", "",
                  dir.c_str(), "");
      continue;
    }
    std::string kind = q->iType == FSAT_REMOTEDRV ? "remote" : q->iType == FSAT_LOCALDRV ? "local" : "pseudo";
    if (q->iType == FSAT_LOCALDRV) {
      HFILE h = 0;
      ULONG action = 0;
      if (DosOpen(name, &h, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                  OPEN_FLAGS_DASD | OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY,
                  nullptr) == NO_ERROR) {
        BYTE param = 0, fixed = 0;
        ULONG cbp = 1, cbd = 1;
        if (DosDevIOCtl(h, IOCTL_DISK, DSK_BLOCKREMOVABLE, &param, 1, &cbp, &fixed, 1, &cbd) == NO_ERROR &&
            fixed == 0)
          kind = "removable";
        DosClose(h);
      }
    }
    // The file system's name follows the drive name in the variable part.
    const char* fsd = reinterpret_cast<const char*>(buf) + offsetof(FSQBUFFER2, szName) + q->cbName + 1;
    if (std::strcmp(fsd, "SWAP") == 0) kind = "swap";  // the machine's swap: free is the free swap
    FSALLOCATEL a;
    std::string free_text = "-", total_text = "-";
    if (DosQueryFSInfo(static_cast<ULONG>(letter - 'A' + 1), FSIL_ALLOCL, &a, sizeof a) == NO_ERROR) {
      ULONGLONG unit = static_cast<ULONGLONG>(a.cSectorUnit) * a.cbSector;
      free_text = Bytes(a.cUnitAvail * unit);
      total_text = Bytes(a.cUnit * unit);
    }
    std::printf("%-6s%-11s%-8s%-40s%22s%22s\n", name, kind.c_str(), fsd, dir.c_str(), free_text.c_str(),
                total_text.c_str());
  }

  std::string swap_file = SwapFileFromConfigSys(boot_letter);
  std::printf("\nSWAPPATH of %c:\\CONFIG.SYS: %s\n", boot_letter,
              swap_file.empty() ? "(none)" : swap_file.c_str());
  if (!swap_file.empty()) {
    HDIR h = HDIR_SYSTEM;
    FILEFINDBUF3L f;
    ULONG count = 1;
    APIRET rc = DosFindFirst(swap_file.c_str(), &h, FILE_NORMAL, &f, sizeof f, &count, FIL_STANDARDL);
    DosFindClose(h);
    if (rc == NO_ERROR)
      std::printf("Swap file size: %s bytes\n", Bytes(static_cast<ULONGLONG>(f.cbFile)).c_str());
    else
      std::printf("Swap file not found (size 0)\n");
    FSALLOCATEL a;
    ULONG drive = static_cast<ULONG>(std::toupper(static_cast<unsigned char>(swap_file[0])) - 'A' + 1);
    if (DosQueryFSInfo(drive, FSIL_ALLOCL, &a, sizeof a) == NO_ERROR) {
      ULONGLONG unit = static_cast<ULONGLONG>(a.cSectorUnit) * a.cbSector;
      std::printf("Free space of %c:: %s of %s bytes\n", swap_file[0], Bytes(a.cUnitAvail * unit).c_str(),
                  Bytes(a.cUnit * unit).c_str());
    }
  }
  return 0;
}
