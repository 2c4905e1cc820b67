// The drive map: every drive read from a map is written back as a line that
// reads as the same drive; and any byte string as a directory survives the
// writer and the reader, without adding or losing a line.
#include "host/doscalls/drivemap.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

void RoundTrip(const os2host::DriveMapEntry& e) {
  std::string line = os2host::FormatDriveMapLine(e.letter, e.kind, e.dir);
  if (e.mount) line += os2host::FormatMountKey(*e.mount);
  const std::string text = "C: local /c\n" + line + "\nZ: notready\n";
  std::vector<os2host::DriveMapError> errors;
  os2host::DriveMap back = os2host::ParseDriveMap(text, "/base", &errors);
  FUZZ_CHECK(errors.empty());
  const os2host::DriveMapEntry* b = back.Find(e.letter);
  FUZZ_CHECK(b != nullptr);
  FUZZ_CHECK(b->kind == e.kind);
  FUZZ_CHECK(b->dir == e.dir);
  FUZZ_CHECK(b->mount == e.mount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = FuzzText(data, size);
  os2host::DriveMap map = os2host::ParseDriveMap(input, "/base", nullptr);
  for (const auto& e : map.drives)
    if (e && e->letter != 'C' && e->letter != 'Z' && (e->dir.empty() || e->dir[0] == '/')) RoundTrip(*e);

  // The input as the directory of a drive, as a mount point could be named.
  os2host::DriveMapEntry d;
  d.letter = 'D';
  d.kind = os2host::DriveKind::kLocal;
  d.dir = "/" + input;
  while (d.dir.size() > 1 && d.dir.back() == '/') d.dir.pop_back();
  RoundTrip(d);
  return 0;
}
