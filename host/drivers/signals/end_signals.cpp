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

void OnEndSignal(int sig) {
  const int saved = errno;
  if (g_seen.fetch_add(1) > 0) _exit(128 + sig);  // asked once already and still here
  const char byte = 1;
  ssize_t ignored = write(g_pipe[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

}  // namespace

bool RequestEnd() {
  // Counted as the first signal: the user's Ctrl+C after it ends at once.
  if (g_pipe[0] < 0 || g_seen.fetch_add(1) > 0) return false;
  const char byte = 1;
  ssize_t ignored = write(g_pipe[1], &byte, 1);
  (void)ignored;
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
  if (g_pipe[0] < 0) return false;
  char buf[64];
  bool any = false;
  while (read(g_pipe[0], buf, sizeof buf) > 0) any = true;
  return any;
}

}  // namespace os2host
