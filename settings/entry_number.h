// The numbers the settings dialog reads from its entry fields. Nothing typed
// is refused: blanks before the number are skipped, a sign may follow, the
// digits run to the first other character, and no digits read as 0.
#ifndef TARNVIK_SETTINGS_ENTRY_NUMBER_H
#define TARNVIK_SETTINGS_ENTRY_NUMBER_H

#include <cstdint>

namespace tarnvik {

// At most this many characters of a field are read.
inline constexpr unsigned kEntryNumberChars = 19;

struct EntryNumber {
  bool Negative = false;
  uint64_t Magnitude = 0;  // 19 digits always fit
};

EntryNumber ReadEntryNumber(const char* text);

// The number taken modulo 2 to the 32: a negative one is 2^32 minus its
// magnitude, so -1 is 4294967295.
uint32_t WrapToUnsigned32(const EntryNumber& n);

// The refresh time in seconds, 1 to 65: 0 becomes 1, anything above 65 (a
// negative entry among them) becomes 65.
uint32_t RefreshSecondsFromEntry(const char* text);

// The free-space limit in bytes: a positive number past 4294967295 stops
// there instead of wrapping round to a small limit; a negative one wraps.
uint32_t FreeSpaceLimitFromEntry(const char* text);

}  // namespace tarnvik

#endif  // TARNVIK_SETTINGS_ENTRY_NUMBER_H
