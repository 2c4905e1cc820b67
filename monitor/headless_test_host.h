// How the monitor's tests start the host. The test program may run whole, as
// one process; the host takes its driver and transcript from the environment
// once, at the first WinInitialize, so every suite starts it the same way and
// a suite that reads the transcript finds it whichever suite came first.
#ifndef TARNVIK_MONITOR_HEADLESS_TEST_HOST_H
#define TARNVIK_MONITOR_HEADLESS_TEST_HOST_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "os2/os2.h"

namespace tarnvik::testhost {

// One file per process, since ctest runs the tests as processes side by
// side; gone when the process ends.
inline const std::string& TranscriptPath() {
  static const std::string path = ::testing::TempDir() + "monitor_test_transcript." + std::to_string(::getpid());
  // Registered after the path is made, so it runs before the path is gone.
  [[maybe_unused]] static const int removed = std::atexit([] { ::unlink(path.c_str()); });
  return path;
}

// Headless, with the transcript above and no script (a box is answered with
// its default button).
inline HAB StartHeadlessHost() {
  ::setenv("OS2HOST_DRIVER", "headless", 1);
  ::setenv("OS2HOST_TRANSCRIPT", TranscriptPath().c_str(), 1);
  ::unsetenv("OS2HOST_SCRIPT");
  return WinInitialize(0);
}

}  // namespace tarnvik::testhost

#endif  // TARNVIK_MONITOR_HEADLESS_TEST_HOST_H
