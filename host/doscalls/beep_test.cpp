/*
 * Runs DosBeep against an ALSA default device that writes a WAV file or fails to open, and checks
 * the tone by reading its samples back. The fixture gives each test a private HOME, and Device has
 * to run before the beep that should use it. The beep handler and ALSA's configuration are shared
 * by the whole process, so the fixture drops both after each test.
 */
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bsedossys.h"
#include "host/doscalls/beep.h"
#include "host/doscalls/testdata/test_support.h"

namespace {

using namespace os2host::testing;

struct Wav {
  unsigned rate = 0, channels = 0, bits = 0;
  std::vector<int16_t> samples;
};

// Walks the chunks behind the 12-byte RIFF header: a 4-byte id, a 4-byte length, then the payload.
// Offsets in "fmt " count from the chunk's id, so they include those 8 bytes.
bool ParseWav(const std::string& f, Wav* w) {
  if (f.size() < 12 || f.compare(0, 4, "RIFF") != 0 || f.compare(8, 4, "WAVE") != 0) return false;
  auto u32 = [&](size_t o) { uint32_t v; std::memcpy(&v, f.data() + o, 4); return v; };
  auto u16 = [&](size_t o) { uint16_t v; std::memcpy(&v, f.data() + o, 2); return v; };
  for (size_t o = 12; o + 8 <= f.size();) {
    std::string id = f.substr(o, 4);
    size_t len = u32(o + 4);
    if (id == "fmt ") {
      w->channels = u16(o + 10);
      w->rate = u32(o + 12);
      w->bits = u16(o + 22);
    } else if (id == "data") {
      // A declared length beyond the end of the file is cut to the bytes present.
      len = std::min(len, f.size() - o - 8);
      w->samples.resize(len / 2);
      std::memcpy(w->samples.data(), f.data() + o + 8, w->samples.size() * 2);
      // Without a rate, normally from a "fmt " chunk ahead of the data, the samples cannot be
      // timed.
      return w->rate != 0;
    }
    o += 8 + len + (len & 1);
  }
  return false;
}

// ALSA's default device for the test, through an .asoundrc in a HOME of its
// own. ALSA keeps its configuration once read, so it is dropped each time.
class BeepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = MakeTempDir("home");
    const char* h = std::getenv("HOME");
    old_home_ = h ? h : "";
    setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    setenv("HOME", old_home_.c_str(), 1);
    snd_config_update_free_global();
    std::filesystem::remove_all(home_);
    os2host::SetBeepHandler(nullptr);
  }
  void Device(const std::string& pcm) {
    WriteFile(home_ + "/.asoundrc", "pcm.!default { " + pcm + " }\n");
    snd_config_update_free_global();
  }
  std::string home_, old_home_;
};

TEST_F(BeepTest, ToneOfTheRightFrequencyAndLength) {
  std::string wav = home_ + "/tone.wav";
  Device("type file; slave.pcm null; file \"" + wav + "\"; format wav");
  struct Case {
    ULONG hz, ms;
  } cases[] = {{1760, 100}, {3520, 100}, {440, 250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hz) + " Hz");
    // A beep that fails must not be judged by the previous case's file.
    std::filesystem::remove(wav);
    ASSERT_EQ(DosBeep(c.hz, c.ms), NO_ERROR);
    Wav w;
    ASSERT_TRUE(ParseWav(ReadFile(wav), &w)) << "no tone reached the device";
    ASSERT_EQ(w.channels, 1u);
    ASSERT_EQ(w.bits, 16u);
    // The tone is the samples that are not silence; devices may pad the end.
    size_t first = 0, last = w.samples.size();
    while (first < last && w.samples[first] == 0) ++first;
    while (last > first && w.samples[last - 1] == 0) --last;
    double ms = 1000.0 * (last - first) / w.rate;
    EXPECT_NEAR(ms, c.ms, 2.0);
    int crossings = 0;
    // Two sign changes make a period. At 48000 samples a second, 1760 Hz over 100 ms holds 352
    // half periods but 351 changes, which gives 1755 Hz; the 2 % margin covers the missing edge.
    for (size_t i = first + 1; i < last; ++i) crossings += (w.samples[i - 1] < 0) != (w.samples[i] < 0);
    double hz = crossings / 2.0 / (ms / 1000.0);
    EXPECT_NEAR(hz, c.hz, c.hz * 0.02);
  }
}

TEST_F(BeepTest, WithoutADeviceItSaysSoOnceAndStillReturns) {
  // A device that does not exist: ALSA itself would print about it at every
  // beep; we say it once, in a line of our own.
  Device("type plug; slave.pcm \"nosuch\"");
  // The line is printed once per process, so this has to be the first beep that finds no device.
  testing::internal::CaptureStderr();
  EXPECT_EQ(DosBeep(1760, 50), NO_ERROR);
  EXPECT_EQ(DosBeep(1760, 50), NO_ERROR);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("no sound device, beeps are not heard"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(BeepTest, TheDriverHandlerGetsTheToneFirst) {
  std::string wav = home_ + "/tone.wav";
  Device("type file; slave.pcm null; file \"" + wav + "\"; format wav");
  std::vector<std::pair<uint32_t, uint32_t>> heard;
  bool take = true;
  os2host::SetBeepHandler([&](uint32_t hz, uint32_t ms) {
    heard.push_back({hz, ms});
    return take;
  });
  EXPECT_EQ(DosBeep(3520, 100), NO_ERROR);
  EXPECT_FALSE(std::filesystem::exists(wav)) << "a handled tone does not also play";
  take = false;
  EXPECT_EQ(DosBeep(1760, 20), NO_ERROR);
  EXPECT_TRUE(std::filesystem::exists(wav)) << "a tone the handler declines plays";
  EXPECT_EQ(heard, (std::vector<std::pair<uint32_t, uint32_t>>{{3520, 100}, {1760, 20}}));
  // 20 Hz lies below the accepted minimum of 37 and is refused before the handler is asked, so the
  // count stays at 2.
  EXPECT_EQ(DosBeep(20, 100), ERROR_INVALID_FREQUENCY);
  EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
