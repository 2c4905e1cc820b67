// The profile text: whatever reads as a profile (whole or damaged) is written
// and read again to the same data, and what is written reads without damage.
#include "host/pmshapi/profile_text.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using os2host::ParsedProfile;
  ParsedProfile first = os2host::ParseProfile(FuzzText(data, size));
  if (first.kind == ParsedProfile::Kind::kNotProfile) return 0;
  const std::string text = os2host::FormatProfile(first.data);
  ParsedProfile again = os2host::ParseProfile(text);
  FUZZ_CHECK(again.kind == ParsedProfile::Kind::kProfile || first.data.apps.empty());
  FUZZ_CHECK(again.data == first.data);
  for (const auto& app : first.data.apps)
    for (const auto& key : app.keys) FUZZ_CHECK(again.data.Find(app.name, key.name) != nullptr);
  FUZZ_CHECK(os2host::FormatProfile(again.data) == text);
  return 0;
}
