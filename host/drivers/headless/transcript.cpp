/*
 * Builds each event into one complete line before writing it, and writes nothing when there is no
 * output file.
 */
#include "host/drivers/headless/transcript.h"

namespace os2host::headless {

Transcript::~Transcript() {
  if (owned_ && out_) std::fclose(out_);
}

void Transcript::Write(int64_t ms, std::string_view event) {
  if (!out_) return;
  std::string line = "+" + std::to_string(ms) + " ";
  line.append(event);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
}

}  // namespace os2host::headless
