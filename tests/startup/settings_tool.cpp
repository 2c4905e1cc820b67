// Reads and writes what tarnvik2 keeps in its profiles, through the same
// profile calls, so that the start-up tests can lay out a stored record and
// check the one written at exit.
//
//   settings_tool show PROFILE            the stored record, one field a line
//   settings_tool write PROFILE [F=V...]  a record of the defaults with F set to V
//                                         (also LogFontFace=NAME, RawExcludedDrives=BITS)
//   settings_tool raw PROFILE SIZE        a record of SIZE bytes (a wrong size)
//   settings_tool inipath                 "IniPath" of the user profile
//   settings_tool setinipath PATH         store "IniPath" as the program does
//
// PROFILE is an OS/2 path of the host view (OS2HOST_PREFIX).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "os2/os2.h"
#include "settings/settings_record.h"

using tarnvik::SettingsRecord;

namespace {

// Ties a command-line name to one member of the record through a pointer to member. Exactly one of
// the three pointers is set per row and the other two stay null, so the loops in Show and Write
// find the member's type by testing which pointer is non-null.
struct Field {
  const char* name;
  int32_t SettingsRecord::*i32 = nullptr;
  uint32_t SettingsRecord::*u32 = nullptr;
  bool SettingsRecord::*flag = nullptr;
};

// Show prints the fields in this order and Write looks names up here, so one new row serves both
// commands. The position of the pointer selects the type: first signed, second unsigned, third
// flag, with nullptr filling the places before it.
const Field kFields[] = {
    {"MonitorX", &SettingsRecord::MonitorX},
    {"MonitorY", &SettingsRecord::MonitorY},
    {"TitleForeColor", &SettingsRecord::TitleForeColor},
    {"TitleBackColor", &SettingsRecord::TitleBackColor},
    {"LoggingOn", nullptr, nullptr, &SettingsRecord::LoggingOn},
    {"ShowDrives", nullptr, nullptr, &SettingsRecord::ShowDrives},
    {"LocalDrivesOnly", nullptr, nullptr, &SettingsRecord::LocalDrivesOnly},
    {"BeepOnChange", nullptr, nullptr, &SettingsRecord::BeepOnChange},
    {"LogMinimized", nullptr, nullptr, &SettingsRecord::LogMinimized},
    {"AutoScroll", nullptr, nullptr, &SettingsRecord::AutoScroll},
    {"LogVisible", nullptr, nullptr, &SettingsRecord::LogVisible},
    {"ShowDate", nullptr, nullptr, &SettingsRecord::ShowDate},
    {"ShowClock", nullptr, nullptr, &SettingsRecord::ShowClock},
    {"FixTitleBar", nullptr, nullptr, &SettingsRecord::FixTitleBar},
    {"ShowSeconds", nullptr, nullptr, &SettingsRecord::ShowSeconds},
    {"ShowExtrema", nullptr, nullptr, &SettingsRecord::ShowExtrema},
    {"WsStartImmediately", nullptr, nullptr, &SettingsRecord::WsStartImmediately},
    {"AlertBeep", nullptr, nullptr, &SettingsRecord::AlertBeep},
    {"RoundNumbers", nullptr, nullptr, &SettingsRecord::RoundNumbers},
    {"RefreshAction", nullptr, &SettingsRecord::RefreshAction},
    {"RefreshInterval", nullptr, &SettingsRecord::RefreshInterval},
    {"DisplayMode", nullptr, &SettingsRecord::DisplayMode},
    {"TitleUnit", nullptr, &SettingsRecord::TitleUnit},
    {"LogUnit", nullptr, &SettingsRecord::LogUnit},
    {"ExcludedDrives", nullptr, &SettingsRecord::ExcludedDrives},
    {"FreeSpaceLimit", nullptr, &SettingsRecord::FreeSpaceLimit},
    {"TitleAnchorY", &SettingsRecord::TitleAnchorY},
};

const char kApp[] = "Tarnvik";

// Returns 2 so that callers can write "return Fail(...)"; main passes that value on as the exit
// status.
int Fail(const std::string& why) {
  std::fprintf(stderr, "settings_tool: %s\n", why.c_str());
  return 2;
}

// Stores the bytes as they are, with no check of their size, which lets the raw command store
// records of a wrong length. The profile is closed whether or not the write succeeded.
bool WriteBytes(const char* profile, const void* data, ULONG size) {
  HINI h = PrfOpenProfile(NULLHANDLE, profile);
  if (!h) return false;
  bool ok = PrfWriteProfileData(h, kApp, "Profile", data, size);
  PrfCloseProfile(h);
  return ok;
}

int Show(const char* profile) {
  HINI h = PrfOpenProfile(NULLHANDLE, profile);
  if (!h) return Fail(std::string("cannot open ") + profile);
  ULONG size = 0;
  // A profile without the record is a valid answer for a test, not a failure, so the exit status
  // is 0.
  if (!PrfQueryProfileSize(h, kApp, "Profile", &size)) {
    std::printf("no record\n");
    return 0;
  }
  std::vector<uint8_t> bytes(size);
  // Goes in as the room in the buffer and comes back as the number of bytes read, which is the
  // size printed.
  ULONG cb = size;
  PrfQueryProfileData(h, kApp, "Profile", bytes.data(), &cb);
  PrfCloseProfile(h);
  std::printf("size=%lu\n", static_cast<unsigned long>(cb));
  // Only a record of the exact size can be decoded. For any other, the size line is the whole
  // output and the status is still 0.
  if (cb != tarnvik::kSettingsRecordSize) return 0;
  tarnvik::SettingsRecordBytes b;
  std::memcpy(b.data(), bytes.data(), b.size());
  SettingsRecord r = tarnvik::DecodeSettingsRecord(b);
  for (const Field& f : kFields) {
    if (f.i32) std::printf("%s=%ld\n", f.name, static_cast<long>(r.*f.i32));
    if (f.u32) std::printf("%s=%lu\n", f.name, static_cast<unsigned long>(r.*f.u32));
    if (f.flag) std::printf("%s=%d\n", f.name, r.*f.flag ? 1 : 0);
  }
  // Handled by name here and in Write because its one-byte type fits none of the three pointer
  // kinds in Field.
  std::printf("ThousandsSeparator=%d\n", r.ThousandsSeparator);
  // One byte longer than the 32 copied, so the name is terminated even if the stored one fills its
  // space.
  char face[33] = {};
  std::memcpy(face, r.LogFont.data() + 8, 32);
  std::printf("LogFontFace=%s\n", face);
  return 0;
}

// Arguments are applied in order, so a later value for the same field wins. Nothing is stored
// until all of them have been accepted; a bad one leaves the profile untouched.
int Write(const char* profile, int argc, char** argv) {
  SettingsRecord r;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    size_t eq = a.find('=');
    if (eq == std::string::npos) return Fail("not NAME=VALUE: " + a);
    std::string name = a.substr(0, eq);
    if (name == "RawExcludedDrives") continue;  // stored below, as given
    if (name == "LogFontFace") {
      // At most 31 characters, so that with its zero the name fits the 32 bytes Show reads back
      // from offset 8.
      std::string face = a.substr(eq + 1, 31);
      r.LogFont = {};
      r.LogFont[0] = 56;
      std::memcpy(r.LogFont.data() + 8, face.c_str(), face.size() + 1);
      continue;
    }
    // Base 0 accepts decimal, 0x hexadecimal and octal with a leading 0: 0x10 gives 16, 010 gives
    // 8.
    long long v = std::strtoll(a.c_str() + eq + 1, nullptr, 0);
    bool known = false;
    for (const Field& f : kFields) {
      if (name != f.name) continue;
      known = true;
      if (f.i32) r.*f.i32 = static_cast<int32_t>(v);
      if (f.u32) r.*f.u32 = static_cast<uint32_t>(v);
      if (f.flag) r.*f.flag = v != 0;
    }
    if (name == "ThousandsSeparator") {
      known = true;
      r.ThousandsSeparator = static_cast<uint8_t>(v);
    }
    if (!known) return Fail("no field " + name);
  }
  tarnvik::SettingsRecordBytes b = tarnvik::EncodeSettingsRecord(r);
  // Bits the program must ignore can only be stored past the encoder.
  for (int i = 0; i < argc; ++i)
    if (std::strncmp(argv[i], "RawExcludedDrives=", 18) == 0) {
      uint32_t v = static_cast<uint32_t>(std::strtoul(argv[i] + 18, nullptr, 0));
      // Lowest byte first: 0x04030201 is stored as 01 02 03 04. This replaces whatever an
      // ExcludedDrives argument had put there.
      for (int k = 0; k < 4; ++k) b[tarnvik::kOffExcludedDrives + k] = static_cast<uint8_t>(v >> (8 * k));
    }
  return WriteBytes(profile, b.data(), b.size()) ? 0 : Fail(std::string("cannot write ") + profile);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Fail("usage: show|write|raw|inipath|setinipath ...");
  std::string cmd = argv[1];
  if (cmd == "show" && argc == 3) return Show(argv[2]);
  if (cmd == "write" && argc >= 3) return Write(argv[2], argc - 3, argv + 3);
  if (cmd == "raw" && argc == 4) {
    // SIZE bytes, each of value 1.
    std::vector<uint8_t> bytes(std::strtoul(argv[3], nullptr, 10), 1);
    return WriteBytes(argv[2], bytes.data(), static_cast<ULONG>(bytes.size())) ? 0 : Fail("cannot write");
  }
  if (cmd == "inipath" && argc == 2) {
    char path[150] = {};
    ULONG cb = sizeof path;
    if (!PrfQueryProfileData(HINI_PROFILE, kApp, "IniPath", path, &cb)) {
      std::printf("none\n");
      return 0;
    }
    std::printf("%s (%lu bytes)\n", path, static_cast<unsigned long>(cb));
    return 0;
  }
  if (cmd == "setinipath" && argc == 3) {
    char path[150] = {};
    // Copies at most 149 characters; the last byte keeps its zero from the initializer.
    std::strncpy(path, argv[2], sizeof path - 1);
    // The whole 150-byte buffer is stored, not just the string, so the stored size doesn't depend
    // on the length of the path.
    return PrfWriteProfileData(HINI_PROFILE, kApp, "IniPath", path, sizeof path) ? 0 : Fail("cannot write");
  }
  return Fail("bad arguments");
}
