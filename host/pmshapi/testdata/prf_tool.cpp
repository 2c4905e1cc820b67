// A profile tool for the crash tests:
//   prf_tool write OS2PATH APP KEY HEX [--mark]   exit 0 when saved, 1 when not
//   prf_tool read OS2PATH APP KEY                 prints the value in hex, or "absent"
// --mark brackets the one write with two failing write(2) calls that a
// system-call trace shows, so that the calls of the save can be counted.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "os2.h"

namespace {

std::string FromHex(const char* hex) {
  std::string out;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
    unsigned v = 0;
    std::sscanf(hex + i, "%2x", &v);
    out += static_cast<char>(v);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: prf_tool write|read OS2PATH APP KEY [HEX [--mark]]\n");
    return 2;
  }
  std::string cmd = argv[1];
  HINI ini = PrfOpenProfile(0, argv[2]);
  if (!ini) return 3;
  if (cmd == "write" && argc >= 6) {
    std::string value = FromHex(argv[5]);
    bool mark = argc >= 7 && std::strcmp(argv[6], "--mark") == 0;
    if (mark) (void)!write(-1, "SAVE-BEGIN", 10);
    BOOL ok = PrfWriteProfileData(ini, argv[3], argv[4], value.data(), static_cast<ULONG>(value.size()));
    if (mark) (void)!write(-1, "SAVE-END", 8);
    return ok ? 0 : 1;
  }
  if (cmd == "read") {
    ULONG size = 0;
    if (!PrfQueryProfileSize(ini, argv[3], argv[4], &size)) {
      std::printf("absent\n");
      return 0;
    }
    std::string value(size, '\0');
    if (!PrfQueryProfileData(ini, argv[3], argv[4], value.data(), &size)) return 4;
    for (unsigned char c : value) std::printf("%02x", c);
    std::printf("\n");
    return 0;
  }
  return 2;
}
