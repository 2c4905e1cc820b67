#include "host/doscalls/kept_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace os2host {
namespace {

int ThreadsIn(const std::string& status) {
  const size_t at = status.find("\nThreads:");
  return at == std::string::npos ? -1 : std::atoi(status.c_str() + at + 9);
}

// Each read of a kept /proc file tells what is true at that read, not at
// the first one.
TEST(KeptFile, AKernelFileReadAgainTellsWhatIsTrueNow) {
  KeptFile status("/proc/self/status");
  std::string text;
  ASSERT_TRUE(status.Read(&text));
  const int before = ThreadsIn(text);
  ASSERT_GT(before, 0);
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread t([&] {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return done; });
  });
  ASSERT_TRUE(status.Read(&text));
  EXPECT_EQ(ThreadsIn(text), before + 1);
  {
    std::lock_guard<std::mutex> lock(m);
    done = true;
  }
  cv.notify_one();
  t.join();
  ASSERT_TRUE(status.Read(&text));
  EXPECT_EQ(ThreadsIn(text), before);
}

// A file rewritten in place is read whole from its start, however long it
// grew; one that is not there is a failure, not an empty text.
TEST(KeptFile, ReadsTheWholeTextFromItsStartEachTime) {
  char dir[] = "/tmp/kept_file_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/figures";
  std::ofstream(path) << "short";
  KeptFile file(path.c_str());
  std::string text;
  ASSERT_TRUE(file.Read(&text));
  EXPECT_EQ(text, "short");
  const std::string longer(10000, 'x');
  std::ofstream(path, std::ios::trunc) << longer;
  ASSERT_TRUE(file.Read(&text));
  EXPECT_EQ(text, longer);
  unlink(path.c_str());
  rmdir(dir);

  KeptFile missing("/nonexistent/kept");
  EXPECT_FALSE(missing.Read(&text));
}

}  // namespace
}  // namespace os2host
