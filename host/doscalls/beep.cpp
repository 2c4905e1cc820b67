#include "host/doscalls/beep.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "bsedossys.h"
#include "host/doscalls/clock.h"

namespace os2host {

namespace {

constexpr unsigned kRate = 48000;
constexpr int16_t kAmplitude = 6000;  // a beep, not an alarm

struct BeepState {
  std::mutex lock;
  std::function<bool(uint32_t, uint32_t)> handler;
};

BeepState& State() {
  static BeepState* s = new BeepState;
  return *s;
}

// ALSA reports every missing card and bad configuration on stderr by
// default; a machine without sound is normal for this program.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The sound library is loaded at the first beep, not at start: a monitor
// that never beeps does not carry it (its relocated tables cost more memory
// than the rest of the program's data).
struct Alsa {
#define OS2HOST_ALSA_CALLS(X)                                                                                   \
  X(snd_lib_error_set_handler) X(snd_pcm_open) X(snd_strerror) X(snd_pcm_set_params) X(snd_pcm_close)        \
  X(snd_pcm_writei) X(snd_pcm_wait) X(snd_pcm_recover) X(snd_pcm_drain) X(snd_pcm_state)
#define OS2HOST_ALSA_POINTER(name) decltype(&::name) name = nullptr;
  OS2HOST_ALSA_CALLS(OS2HOST_ALSA_POINTER)
  bool loaded = false;
};

const Alsa& LoadAlsa() {
  static const Alsa alsa = [] {
    Alsa a;
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return a;
    bool all = true;
#define OS2HOST_ALSA_BIND(name) all = (a.name = reinterpret_cast<decltype(a.name)>(dlsym(lib, #name))) && all;
    OS2HOST_ALSA_CALLS(OS2HOST_ALSA_BIND)
    a.loaded = all;
    if (all) a.snd_lib_error_set_handler(QuietAlsa);
    return a;
  }();
  return alsa;
}
#undef OS2HOST_ALSA_BIND
#undef OS2HOST_ALSA_POINTER
#undef OS2HOST_ALSA_CALLS

// Said once, so that a user who hears nothing knows why, and a machine
// without sound is not flooded at every refresh.
void TellNoDevice(const char* why) {
  static std::once_flag told;
  std::call_once(told, [why] {
    std::fprintf(stderr, "%s: no sound device, beeps are not heard (%s)\n", program_invocation_short_name, why);
  });
}

// Plays the samples; false when there is no device to play them on. Never
// waits for a device that is busy or stuck: the open does not block, and the
// writes give up when the device has not moved for a while.
bool PlayOnDevice(const std::vector<int16_t>& samples, uint32_t ms) {
  const Alsa& alsa = LoadAlsa();
  if (!alsa.loaded) {
    TellNoDevice("libasound.so.2 is not installed");
    return false;
  }
  snd_pcm_t* pcm = nullptr;
  if (const int err = alsa.snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK); err < 0) {
    TellNoDevice(alsa.snd_strerror(err));
    return false;
  }
  if (alsa.snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, 100000) < 0) {
    alsa.snd_pcm_close(pcm);
    return false;
  }
  const int64_t give_up = HostMonotonicMs() + ms + 1000;
  size_t done = 0;
  bool ok = true;
  while (done < samples.size()) {
    snd_pcm_sframes_t n = alsa.snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n == -EAGAIN) {
      if (HostMonotonicMs() > give_up) {
        ok = false;
        break;
      }
      alsa.snd_pcm_wait(pcm, 50);
      continue;
    }
    if (alsa.snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) {
      ok = false;
      break;
    }
  }
  // Let the tone play out without blocking on a device that never drains.
  if (ok) {
    alsa.snd_pcm_drain(pcm);
    while (alsa.snd_pcm_state(pcm) == SND_PCM_STATE_DRAINING && HostMonotonicMs() < give_up) alsa.snd_pcm_wait(pcm, 20);
  }
  alsa.snd_pcm_close(pcm);
  return ok;
}

}  // namespace

void SetBeepHandler(std::function<bool(uint32_t hz, uint32_t ms)> handler) {
  BeepState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.handler = std::move(handler);
}

void SquareWave(uint32_t hz, uint32_t ms, unsigned rate, int16_t amplitude, std::vector<int16_t>* out) {
  size_t frames = static_cast<size_t>(uint64_t{rate} * ms / 1000);
  out->resize(frames);
  // The sign flips every half period; integer arithmetic keeps the phase
  // exact over any length.
  for (size_t i = 0; i < frames; ++i) {
    uint64_t half_periods = uint64_t{i} * 2 * hz / rate;
    (*out)[i] = (half_periods & 1) ? static_cast<int16_t>(-amplitude) : amplitude;
  }
}

}  // namespace os2host

extern "C" APIRET APIENTRY DosBeep(ULONG frequency, ULONG duration) {
  using namespace os2host;
  if (frequency < 37 || frequency > 32767) return ERROR_INVALID_FREQUENCY;
  std::function<bool(uint32_t, uint32_t)> handler;
  {
    BeepState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    handler = s.handler;
  }
  if (handler && handler(frequency, duration)) return NO_ERROR;
  if (duration == 0) return NO_ERROR;
  const int64_t start = HostMonotonicMs();
  std::vector<int16_t> samples;
  SquareWave(frequency, duration, kRate, kAmplitude, &samples);
  PlayOnDevice(samples, duration);
  // The caller's rhythm depends on the call taking as long as the tone,
  // whether or not a device played it.
  int64_t left = start + duration - HostMonotonicMs();
  if (left > 0) HostSleepMs(left);
  return NO_ERROR;
}
