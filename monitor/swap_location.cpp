#include "monitor/swap_location.h"

#include <cstdio>
#include <cstring>

#include "monitor/config_sys.h"
#include "resources/program_texts.h"

namespace tarnvik {
namespace {

constexpr const char kSwapperName[] = "SWAPPER.DAT";

// One entry, normal files, the system's handle, closed at once: all that is
// wanted is whether the file is there (and, for the refresh, its record).
APIRET FindSwapFile(const char* path, FILEFINDBUF3L* found) {
  HDIR h = HDIR_SYSTEM;
  ULONG count = 1;
  APIRET rc = DosFindFirst(path, &h, FILE_NORMAL, found, sizeof *found, &count, FIL_STANDARDL);
  DosFindClose(h);
  return rc;
}

}  // namespace

bool LocateSwapFile(MonitorState& m) {
  APIRET rc;
  FILEFINDBUF3L probe{};
  if (m.SwapFilePath[0] != 0)
    rc = FindSwapFile(m.SwapFilePath, &probe);
  else
    rc = DosSearchPath(SEARCH_ENVIRONMENT, "DPATH", kSwapperName, reinterpret_cast<PBYTE>(m.SwapFilePath),
                       sizeof m.SwapFilePath);

  ULONG boot = 3;
  DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &boot, sizeof boot);
  m.BootDrive = static_cast<char>('A' + boot - 1);

  if (rc != NO_ERROR) {
    char config[] = "C:\\CONFIG.SYS";
    config[0] = m.BootDrive;
    std::FILE* f = HostOpenTextFile(config, "r");
    if (!f) {
      WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, kNoConfigSys, kProgramTitle, 0, MB_OK | MB_WARNING);
      return false;
    }
    m.SwapFilePath[0] = 0;
    // The value is at most one 149-character piece, so the directory, a
    // backslash and the file name always fit the 267-byte path.
    bool read = ReadSwapPath(f, m.SwapFilePath, sizeof m.SwapFilePath);
    std::fclose(f);
    if (!read) {
      WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, kNoSwapPath, kProgramTitle, 0, MB_OK | MB_ERROR);
      return false;
    }
    size_t n = std::strlen(m.SwapFilePath);
    if (m.SwapFilePath[n - 1] != '\\') std::strcat(m.SwapFilePath, "\\");
    std::strcat(m.SwapFilePath, kSwapperName);
  }
  // Start-up goes on when the file is not there: the sizes stay 0 until it
  // appears.
  FindSwapFile(m.SwapFilePath, &m.SwapFind);
  return true;
}

}  // namespace tarnvik
