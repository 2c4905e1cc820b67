#include "host/drivers/signals/end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace os2host {
namespace {

int g_pipe[2] = {-1, -1};
// Every signal after the first finds the program ending already.
std::atomic<int> g_seen{0};
// The one end there is has reached the queue; the queue's thread alone
// reads and writes this.
bool g_served = false;

// Async-signal-safe: the byte wakes a driver that waits on the pipe.
void WakeTheQueue() {
  const char byte = 1;
  ssize_t ignored = write(g_pipe[1], &byte, 1);
  (void)ignored;
}

void OnEndSignal(int sig) {
  const int saved = errno;
  if (g_seen.fetch_add(1) > 0) _exit(128 + sig);  // asked once already and still here
  WakeTheQueue();
  errno = saved;
}

}  // namespace

bool RequestEnd() {
  // Counted as the first signal: the user's Ctrl+C after it ends at once.
  if (g_pipe[0] < 0 || g_seen.fetch_add(1) > 0) return false;
  WakeTheQueue();
  return true;
}

void InstallEndSignals() {
  if (g_pipe[0] >= 0) return;
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    return;
  }
  struct sigaction sa{};
  sa.sa_handler = OnEndSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old{};
    sigaction(sig, nullptr, &old);
    // A signal ignored by whoever started us (nohup) stays ignored.
    if (old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
}

int EndSignalFd() { return g_pipe[0]; }

bool TakeEndSignal() {
  // Asked at every idle moment: without an end asked for, no system call.
  if (g_pipe[0] < 0 || g_served || g_seen.load() == 0) return false;
  char buf[64];
  bool any = false;
  while (read(g_pipe[0], buf, sizeof buf) > 0) any = true;
  // Counted but not yet written: the byte on its way wakes us again.
  if (any) g_served = true;
  return any;
}

}  // namespace os2host
