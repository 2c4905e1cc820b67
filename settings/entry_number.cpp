/*
 * Splits typed text into a sign and a 64-bit magnitude, then reduces these to 32 bits; the two
 * entry readers share both steps and differ in their bounds.
 */
#include "settings/entry_number.h"

#include <cctype>
#include <cstring>

namespace tarnvik {

EntryNumber ReadEntryNumber(const char* text) {
  EntryNumber n;
  const size_t len = strnlen(text, kEntryNumberChars);
  size_t i = 0;
  while (i < len && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < len && (text[i] == '+' || text[i] == '-')) n.Negative = text[i++] == '-';
  for (; i < len && text[i] >= '0' && text[i] <= '9'; ++i) n.Magnitude = n.Magnitude * 10 + (text[i] - '0');
  return n;
}

uint32_t WrapToUnsigned32(const EntryNumber& n) {
  const uint32_t low = static_cast<uint32_t>(n.Magnitude);
  // Unsigned subtraction wraps by definition, so -1294967296 gives 3000000000.
  return n.Negative ? 0u - low : low;
}

uint32_t RefreshSecondsFromEntry(const char* text) {
  const uint32_t seconds = WrapToUnsigned32(ReadEntryNumber(text));
  // Tested after the wrap, so 4294967297 has already become 1 and stays 1.
  if (seconds > 65) return 65;
  return seconds == 0 ? 1 : seconds;
}

uint32_t FreeSpaceLimitFromEntry(const char* text) {
  const EntryNumber n = ReadEntryNumber(text);
  if (!n.Negative && n.Magnitude > UINT32_MAX) return UINT32_MAX;
  return WrapToUnsigned32(n);
}

}  // namespace tarnvik
