#include "platform/sound/alsa_sound.h"

#ifdef INSECTS_HAVE_ALSA

#include <alsa/asoundlib.h>  // types and constants only: the functions are looked up in the library
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/sound/silent_sound.h"
#include "platform/sound/tone_stream.h"

namespace platform {

namespace {

// The functions of the library that the program calls.
struct AlsaFunctions {
  decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
  decltype(&snd_pcm_open) open = nullptr;
  decltype(&snd_pcm_set_params) setParams = nullptr;
  decltype(&snd_pcm_get_params) getParams = nullptr;
  decltype(&snd_pcm_avail_update) availUpdate = nullptr;
  decltype(&snd_pcm_wait) wait = nullptr;
  decltype(&snd_pcm_writei) writei = nullptr;
  decltype(&snd_pcm_recover) recover = nullptr;
  decltype(&snd_pcm_drop) drop = nullptr;
  decltype(&snd_pcm_close) close = nullptr;
  decltype(&snd_config_update_free_global) freeConfig = nullptr;
};

template <typename Function>
bool lookUp(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

bool lookUpAll(void* library, AlsaFunctions& f) {
  return lookUp(library, "snd_lib_error_set_handler", f.setErrorHandler) &&
         lookUp(library, "snd_pcm_open", f.open) &&
         lookUp(library, "snd_pcm_set_params", f.setParams) &&
         lookUp(library, "snd_pcm_get_params", f.getParams) &&
         lookUp(library, "snd_pcm_avail_update", f.availUpdate) &&
         lookUp(library, "snd_pcm_wait", f.wait) && lookUp(library, "snd_pcm_writei", f.writei) &&
         lookUp(library, "snd_pcm_recover", f.recover) && lookUp(library, "snd_pcm_drop", f.drop) &&
         lookUp(library, "snd_pcm_close", f.close) &&
         lookUp(library, "snd_config_update_free_global", f.freeConfig);
}

// ALSA reports a missing card or plugin through this, by default on the standard error, which is
// the user's terminal.
void discardError(const char*, int, const char*, int, const char*, ...) {}

constexpr unsigned kWantedRate = 48000;
constexpr unsigned kWantedLatencyMicroseconds = 40000;
// How long the stream's thread sleeps at most between looks at whether it is to end.
constexpr int kWaitMilliseconds = 50;
// How far the rendering may run ahead of the steady clock beyond the card's buffer. A sound card
// takes its samples in real time, and this never holds it up; an output that takes them as fast
// as they come (a file, a null device) is kept to real time too, instead of spinning.
constexpr std::uint64_t kMostAheadSamples = kWantedRate / 4;

class AlsaCardStream final : public SoundStream {
 public:
  AlsaCardStream(void* library, const AlsaFunctions& alsa, std::function<void()> stopped)
      : library_(library), alsa_(alsa), stopped_(std::move(stopped)) {}
  ~AlsaCardStream() override {
    quit_.store(true);
    if (thread_.joinable()) thread_.join();
    if (pcm_ != nullptr) {
      alsa_.drop(pcm_);
      alsa_.close(pcm_);
    }
    // The configuration that the library read and keeps, so that it can go: it is loaded again,
    // and the configuration read again, for the next stream.
    alsa_.freeConfig();
    ::dlclose(library_);
  }
  AlsaCardStream(const AlsaCardStream&) = delete;
  AlsaCardStream& operator=(const AlsaCardStream&) = delete;

  bool openDevice() {
    alsa_.setErrorHandler(discardError);
    // Not blocking: a card in use by another program is an error at once, not a wait, and the
    // stream's thread sleeps in the library's own wait, from which it also looks at its end.
    if (alsa_.open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
      pcm_ = nullptr;
      return false;
    }
    // The library converts to whatever the card takes, so the rate is the one asked for.
    if (alsa_.setParams(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kWantedRate, 1,
                        kWantedLatencyMicroseconds) < 0) {
      return false;
    }
    snd_pcm_uframes_t buffer = 0, period = 0;
    if (alsa_.getParams(pcm_, &buffer, &period) < 0 || period == 0 || buffer < period) {
      return false;
    }
    period_ = period;
    samples_.resize(buffer);
    tones_.emplace(static_cast<int>(kWantedRate));
    thread_ = std::thread([this] { run(); });
    return true;
  }

  void drive(console::SoundClock& clock) override {
    std::lock_guard lock(tonesMutex_);
    tones_->drive(clock);
  }
  void release(console::SoundClock& clock) override {
    std::lock_guard lock(tonesMutex_);
    tones_->release(clock);
  }
  bool driving() const override { return tones_->driving(); }
  std::chrono::steady_clock::time_point lastRendered() const override {
    return std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(renderedAt_.load()));
  }
  bool failed() const override { return failed_.load(); }
  int sampleRate() const override { return tones_->sampleRate(); }
  int bufferSamples() const override { return static_cast<int>(period_); }

 private:
  // Fills the card's buffer as it empties, a period or more at a time. The samples are rendered
  // under the tones' lock and written without it, so that a write the back end holds up never
  // holds up the program.
  void run() {
    const SoundThreadSignals signals;
    const auto began = std::chrono::steady_clock::now();
    const std::uint64_t mostAhead = samples_.size() + kMostAheadSamples;
    while (!quit_.load()) {
      const snd_pcm_sframes_t room = alsa_.availUpdate(pcm_);
      if (room < 0) {
        if (!recovered(static_cast<int>(room))) break;
        continue;
      }
      if (static_cast<snd_pcm_uframes_t>(room) < period_) {
        const int ready = alsa_.wait(pcm_, kWaitMilliseconds);
        if (ready < 0 && !recovered(ready)) break;
        continue;
      }
      const snd_pcm_uframes_t count =
          std::min<snd_pcm_uframes_t>(static_cast<snd_pcm_uframes_t>(room), samples_.size()) /
          period_ * period_;
      const std::uint64_t due =
          static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                         std::chrono::steady_clock::now() - began)
                                         .count()) *
          kWantedRate / 1000000;
      if (rendered_.load() + count > due + mostAhead) {
        // An output that takes samples faster than they play: wait until these are due, and one
        // more such run of samples, so that each wake-up writes two at once.
        const std::uint64_t dueAt = rendered_.load() + 2 * count - mostAhead;
        std::this_thread::sleep_until(began +
                                      std::chrono::microseconds(dueAt * 1000000 / kWantedRate + 1));
        continue;
      }
      bool stoppedNow = false;
      {
        std::lock_guard lock(tonesMutex_);
        const bool wasDriving = tones_->driving();
        tones_->render(samples_.data(), count);
        stoppedNow = wasDriving && !tones_->driving();
      }
      if (stoppedNow && stopped_) stopped_();
      rendered_.fetch_add(count);
      renderedAt_.store(std::chrono::steady_clock::now().time_since_epoch().count());
      snd_pcm_uframes_t done = 0;
      while (done < count && !quit_.load()) {
        const snd_pcm_sframes_t written = alsa_.writei(pcm_, samples_.data() + done, count - done);
        if (written >= 0) {
          done += static_cast<snd_pcm_uframes_t>(written);
        } else if (written == -EAGAIN) {
          alsa_.wait(pcm_, kWaitMilliseconds);
        } else if (recovered(static_cast<int>(written))) {
          break;  // an underrun: what was not written is lost, and the time goes on
        } else {
          failed_.store(true);
          return;
        }
      }
    }
    if (!quit_.load()) failed_.store(true);
  }

  // Restarts the stream after an underrun or a suspension; false if it cannot be.
  bool recovered(int error) { return alsa_.recover(pcm_, error, 1) >= 0; }

  void* library_;
  AlsaFunctions alsa_;
  std::function<void()> stopped_;
  snd_pcm_t* pcm_ = nullptr;
  snd_pcm_uframes_t period_ = 0;
  std::vector<std::int16_t> samples_;  // the stream's thread's
  std::mutex tonesMutex_;
  std::optional<ToneStream> tones_;  // rendered, driven and released under tonesMutex_
  std::atomic<std::uint64_t> rendered_ = 0;
  std::atomic<std::chrono::steady_clock::rep> renderedAt_ =
      std::chrono::steady_clock::now().time_since_epoch().count();
  std::atomic<bool> failed_ = false;
  std::atomic<bool> quit_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<SoundStream> SoundStream::open(const char* library, std::function<void()> stopped) {
  void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  AlsaFunctions alsa;
  if (!lookUpAll(handle, alsa)) {
    ::dlclose(handle);
    return nullptr;
  }
  auto stream = std::make_unique<AlsaCardStream>(handle, alsa, std::move(stopped));
  if (!stream->openDevice()) return nullptr;
  return stream;
}

}  // namespace platform

#else  // built without ALSA's headers: there is no sound card output

namespace platform {

std::unique_ptr<SoundStream> SoundStream::open(const char*, std::function<void()>) {
  return nullptr;
}

}  // namespace platform

#endif
