// The end question: when it is asked, and the help panel its Help button
// shows while it is open.
#include "monitor/help.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include "extension-host/extension_state.h"
#include "monitor/headless_test_host.h"
#include "monitor/monitor_state.h"
#include "resources/program_texts.h"

namespace tarnvik {
namespace {

class ConfirmEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // No script: a box is answered with its default button, Yes.
    hab_ = testhost::StartHeadlessHost();
    hmq_ = WinCreateMsgQueue(hab_, 0);
  }

  static int QuestionsAsked() {
    std::ifstream in(testhost::TranscriptPath());
    std::string line;
    int n = 0;
    while (std::getline(in, line))
      if (line.find(" msgbox ") != std::string::npos && line.find(kConfirmEnd) != std::string::npos) ++n;
    return n;
  }

  static inline HAB hab_ = NULLHANDLE;
  static inline HMQ hmq_ = NULLHANDLE;
};

// A running working-set collection always asks, /X or not.
TEST_F(ConfirmEndTest, AsksUnlessXWithoutACollection) {
  struct Case {
    bool noConfirm, wsRunning, asks;
  } cases[] = {
      {false, false, true},
      {true, false, false},
      {true, true, true},
      {false, true, true},
  };
  for (const Case& c : cases) {
    Monitor() = MonitorState{};
    Monitor().NoConfirmOption = c.noConfirm;
    Extension().WsRunning = c.wsRunning;
    const int before = QuestionsAsked();
    EXPECT_TRUE(ConfirmEnd(HWND_DESKTOP)) << c.noConfirm << c.wsRunning;
    EXPECT_EQ(QuestionsAsked() - before, c.asks ? 1 : 0) << "/X " << c.noConfirm << ", collection " << c.wsRunning;
    EXPECT_EQ(Monitor().PendingHelpId, 0) << "the box's panel outlived it";
  }
}

}  // namespace
}  // namespace tarnvik
