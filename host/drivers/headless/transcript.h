// The transcript of a headless run: what a user would have seen and heard,
// one event a line, each line stamped with the milliseconds since the start
// of the run ("+2000 text 100 \"...\"").
#ifndef OS2HOST_DRIVERS_HEADLESS_TRANSCRIPT_H
#define OS2HOST_DRIVERS_HEADLESS_TRANSCRIPT_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace os2host::headless {

class Transcript {
 public:
  // Writes to `out`; closes it at the end when `owned` is set.
  Transcript(std::FILE* out, bool owned) : out_(out), owned_(owned) {}
  ~Transcript();
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;

  // One event at `ms`. Every line is flushed at once: a run may end with
  // _exit, and a reader follows the file while the program runs.
  void Write(int64_t ms, std::string_view event);

 private:
  std::FILE* out_;
  bool owned_;
};

}  // namespace os2host::headless

#endif  // OS2HOST_DRIVERS_HEADLESS_TRANSCRIPT_H
