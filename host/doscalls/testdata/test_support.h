// Helpers of the doscalls tests: a throw-away prefix, and this test binary
// run again as a second process (for what one process cannot show: locks
// between processes, the dynamic linker's environment).
#ifndef OS2HOST_DOSCALLS_TESTDATA_TEST_SUPPORT_H
#define OS2HOST_DOSCALLS_TESTDATA_TEST_SUPPORT_H

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/doscalls/hostview.h"

namespace os2host::testing {

inline std::string MakeTempDir(const char* what) {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/os2host-" + what + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) std::abort();
  return buf.data();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A prefix of its own for one test, with the CONFIG.SYS the test gives.
class TempPrefix {
 public:
  explicit TempPrefix(const std::string& config_sys = "") : dir_(MakeTempDir("prefix")) {
    setenv("OS2HOST_PREFIX", dir_.c_str(), 1);
    ResetHostViewForTests();
    PrefixDir();
    if (!config_sys.empty()) WriteFile(dir_ + "/drive_c/CONFIG.SYS", config_sys);
  }
  ~TempPrefix() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    ResetHostViewForTests();
  }
  const std::string& dir() const { return dir_; }
  std::string c(const std::string& rel) const { return dir_ + "/drive_c/" + rel; }

 private:
  std::string dir_;
};

// ---- This binary as a second process ----------------------------------------

constexpr const char* kChildRole = "OS2HOST_TEST_CHILD";
constexpr const char* kReportFd = "OS2HOST_TEST_REPORT_FD";

struct Child {
  pid_t pid = -1;
  int report = -1;  // read end: lines the child reports
};

// Runs the one test `test` of this binary in a new process with `role` and
// the extra environment; the child's test body acts when it finds its role.
inline Child RunSelf(const std::string& test, const std::string& role, const std::vector<std::string>& env = {},
                     const std::string& cwd = "") {
  int p[2];
  if (pipe(p) != 0) std::abort();
  fcntl(p[0], F_SETFD, FD_CLOEXEC);
  std::vector<std::string> strings = {"/proc/self/exe", "--gtest_filter=" + test};
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) envs.push_back(*e);
  envs.push_back(std::string(kChildRole) + "=" + role);
  envs.push_back(std::string(kReportFd) + "=" + std::to_string(p[1]));
  for (const std::string& e : env) envs.push_back(e);
  std::vector<char*> argv, envp;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : envs) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(120);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(121);
  }
  close(p[1]);
  return {pid, p[0]};
}

inline bool IsChild(const char* role) {
  const char* r = std::getenv(kChildRole);
  return r && std::strcmp(r, role) == 0;
}

inline void Report(const std::string& line) {
  const char* fd = std::getenv(kReportFd);
  if (!fd) return;
  std::string l = line + "\n";
  (void)!write(std::atoi(fd), l.data(), l.size());
}

// The next line the child reports; empty at its end or after the watchdog.
inline std::string ReadLine(int fd, int timeout_ms = 20000) {
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    pollfd pfd{fd, POLLIN, 0};
    if (left <= 0 || poll(&pfd, 1, left) <= 0) return line;
    char c;
    if (read(fd, &c, 1) != 1) return line;
    if (c == '\n') return line;
    line += c;
  }
}

// The child's exit status (-1 when it had to be killed by the watchdog).
inline int WaitChild(const Child& c, int timeout_ms = 30000) {
  for (int waited = 0;; waited += 10) {
    int status = 0;
    if (waitpid(c.pid, &status, WNOHANG) == c.pid) {
      if (c.report >= 0) close(c.report);
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (waited >= timeout_ms) {
      kill(c.pid, SIGKILL);
      waitpid(c.pid, &status, 0);
      if (c.report >= 0) close(c.report);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}


// ---- A second user ----------------------------------------------------------

// A shell command run as the unprivileged user nobody (CI runs the tests as
// root), in a process group of its own so that whatever it starts goes with
// it. Started once the command has written its first line ("ready").
class AsNobody {
 public:
  static bool Possible() { return geteuid() == 0 && access("/usr/bin/setpriv", X_OK) == 0; }
  explicit AsNobody(const std::string& shell) {
    int p[2];
    if (pipe(p) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      dup2(p[1], 1);
      close(p[0]);
      execl("/usr/bin/setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "sh", "-c",
            shell.c_str(), static_cast<char*>(nullptr));
      _exit(121);
    }
    close(p[1]);
    first_line_ = ReadLine(p[0]);
    close(p[0]);
  }
  ~AsNobody() {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& first_line() const { return first_line_; }

 private:
  pid_t pid_ = -1;
  std::string first_line_;
};

}  // namespace os2host::testing

#endif  // OS2HOST_DOSCALLS_TESTDATA_TEST_SUPPORT_H
