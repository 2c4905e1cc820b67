// The mount table to the drive map: the drives generated from any mountinfo
// text are written as lines that read back as exactly those drives.
#include "host/doscalls/drivemap.h"
#include "host/doscalls/mounts.h"
#include "tests/fuzz/fuzz_check.h"

// Feeds parsed mount entries to GenerateDrives with made-up probes, joins the resulting lines
// after a fixed C: line, and parses that text again. The probes depend on their arguments alone,
// so an input gives the same result on any machine. Errors, the number of drives and then each
// drive's fields are checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<os2host::MountEntry> mounts = os2host::ParseMountInfo(FuzzText(data, size));
  os2host::MountProbe probe;
  probe.removable = [](unsigned major, unsigned) { return std::optional<bool>(major % 2 == 1); };
  // Paths of length 3, 10, 17 and so on count as no directory, so both answers occur.
  probe.is_directory = [](const std::string& path) { return path.size() % 7 != 3; };
  std::vector<os2host::GeneratedDrive> drives = os2host::GenerateDrives(mounts, probe, true);
  std::string text = os2host::FormatDriveMapLine('C', os2host::DriveKind::kLocal, "/prefix/drive_c") + "\n";
  for (const auto& d : drives) {
    text += os2host::FormatDriveMapLine(d.letter, d.kind, d.dir);
    if (!d.source.empty()) text += os2host::FormatMountKey(d.source);
    text += "\n";
  }
  std::vector<os2host::DriveMapError> errors;
  os2host::DriveMap map = os2host::ParseDriveMap(text, "/prefix", &errors);
  FUZZ_CHECK(errors.empty());
  size_t count = 0;
  for (const auto& e : map.drives) count += e.has_value();
  // The extra one is C:. Two drives given the same letter would make the count fall short.
  FUZZ_CHECK(count == drives.size() + 1);
  for (const auto& d : drives) {
    const os2host::DriveMapEntry* e = map.Find(d.letter);
    FUZZ_CHECK(e != nullptr);
    FUZZ_CHECK(e->kind == d.kind);
    std::string dir = d.dir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    FUZZ_CHECK(e->dir == dir);
    FUZZ_CHECK(e->mount.value_or("") == d.source);
  }
  return 0;
}
