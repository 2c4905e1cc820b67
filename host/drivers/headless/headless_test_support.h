// The base of tests that run the window manager on a scripted headless
// driver: the driver, the anchor block and queue, the status the run ended
// with, and the transcript, kept in the test's temporary directory while the
// test runs.
#ifndef OS2HOST_DRIVERS_HEADLESS_HEADLESS_TEST_SUPPORT_H
#define OS2HOST_DRIVERS_HEADLESS_HEADLESS_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/drivers/headless/headless_driver.h"
#include "host/pmwin/wm.h"
#include "os2.h"

namespace os2host::headlesstest {

class HeadlessWmTest : public ::testing::Test {
 protected:
  // The transcript's name: `prefix` and the test's name, so that test
  // programs run side by side keep apart.
  void NameTranscript(const std::string& prefix) {
    transcript_ = ::testing::TempDir() + prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                  ".txt";
  }

  void TearDown() override {
    if (hmq_) WinDestroyMsgQueue(hmq_);
    if (hab_) WinTerminate(hab_);
    hmq_ = 0;
    hab_ = 0;
    SetDriverForTests(nullptr);
    ResetWindowManagerForTests();
    std::remove(transcript_.c_str());
  }

  // A fresh window manager on a headless driver with `script`, and a queue.
  // The end of the script posts WM_QUIT and keeps its status. False, with
  // the failure added, when the driver or the queue could not be made.
  [[nodiscard]] bool StartHeadless(const std::string& script, bool scripted = true) {
    HeadlessOptions o;
    o.scripted = scripted;
    o.script_text = script;
    o.transcript_path = transcript_;
    o.watchdog_ms = 20000;
    o.exit = [this](int status) {
      status_ = status;
      if (hmq_) WinPostQueueMsg(hmq_, WM_QUIT, MPVOID, MPVOID);
    };
    std::string error;
    auto d = HeadlessDriver::Create(o, &error);
    if (!d) {
      ADD_FAILURE() << "no headless driver: " << error;
      return false;
    }
    driver_ = d.get();
    SetDriverForTests(std::move(d));
    ResetWindowManagerForTests();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    if (!hmq_) ADD_FAILURE() << "no message queue";
    return hmq_ != 0;
  }

  std::vector<std::string> Transcript() const {
    std::ifstream in(transcript_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string Dump() const {
    std::string all;
    for (const std::string& l : Transcript()) all += l + "\n";
    return all;
  }

  std::string transcript_;
  HeadlessDriver* driver_ = nullptr;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  int status_ = -1;
};

}  // namespace os2host::headlesstest

#endif  // OS2HOST_DRIVERS_HEADLESS_HEADLESS_TEST_SUPPORT_H
