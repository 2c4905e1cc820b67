// The settings record: decoding and encoding agree. A record read and written
// again reads as the same settings, and writing is then a fixed point.
#include <cstring>

#include "settings/settings_record.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tarnvik::SettingsRecordBytes bytes{};
  std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
  const tarnvik::SettingsRecord r = tarnvik::DecodeSettingsRecord(bytes);
  const tarnvik::SettingsRecordBytes once = tarnvik::EncodeSettingsRecord(r);
  const tarnvik::SettingsRecord again = tarnvik::DecodeSettingsRecord(once);
  FUZZ_CHECK(tarnvik::EncodeSettingsRecord(again) == once);
  // What is kept as it stands: the positions, colours, ids, figures and font.
  for (size_t off : {0u, 4u, 8u, 12u, 76u, 80u, 84u, 88u, 92u, 100u, 104u})
    FUZZ_CHECK(std::memcmp(once.data() + off, bytes.data() + off, 4) == 0);
  FUZZ_CHECK(once[108] == bytes[108]);
  FUZZ_CHECK(std::memcmp(once.data() + 109, bytes.data() + 109, 56) == 0);
  return 0;
}
