#include "platform/sound_output.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

#ifdef INSECTS_HAVE_SDL2
#include <SDL.h>
#endif

namespace platform {

using console::SoundClock;

namespace {

// ---- the silent timer ------------------------------------------------------------------------

// Runs the clock on the steady clock's time: each run of the clock is anchored at its start, and
// the thread sleeps to the tick of the clock's next event, so it keeps time without drifting and
// without waking on the ticks between.
class SilentSoundOutput final : public console::SoundDevice {
 public:
  SilentSoundOutput() {
    thread_ = std::thread([this] { run(); });
  }
  ~SilentSoundOutput() override {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  void start(SoundClock& clock) override {
    {
      std::lock_guard lock(mutex_);
      clock_ = &clock;
      startPending_ = true;
    }
    changed_.notify_all();
  }

  void stop(SoundClock& clock) override {
    {
      std::lock_guard lock(mutex_);
      if (clock_ == &clock) clock_ = nullptr;
      startPending_ = false;
    }
    changed_.notify_all();
  }

 private:
  void run() {
    // Signals are the program thread's business.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);

    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return quit_ || (startPending_ && clock_ != nullptr); });
      if (quit_) return;
      SoundClock* const clock = clock_;
      auto origin = std::chrono::steady_clock::now();
      std::int64_t done = 0;
      startPending_ = false;
      while (!quit_ && clock_ == clock) {
        if (startPending_) {
          // The clock ran empty and was started again: a new run, with a new origin.
          startPending_ = false;
          origin = std::chrono::steady_clock::now();
          done = 0;
        }
        const std::uint32_t ahead = clock->ticksToNextEvent();
        if (ahead == 0) break;  // the clock has stopped
        const auto due = origin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      console::SoundTicks(done + ahead));
        if (changed_.wait_until(lock, due,
                                [&] { return quit_ || clock_ != clock || startPending_; })) {
          continue;
        }
        done += clock->advance(ahead);
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  SoundClock* clock_ = nullptr;
  bool startPending_ = false;
  bool quit_ = false;
  std::thread thread_;
};

#ifdef INSECTS_HAVE_SDL2

// Some audio libraries under SDL report a missing sound card on the standard error, which is the
// user's terminal: while SDL opens and closes, that goes nowhere.
class StderrSilenced {
 public:
  StderrSilenced() {
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0) ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
  ~StderrSilenced() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  StderrSilenced(const StderrSilenced&) = delete;
  StderrSilenced& operator=(const StderrSilenced&) = delete;

 private:
  int saved_ = -1;
};

void SDLCALL discardLog(void*, int, SDL_LogPriority, const char*) {}

// ---- the sound card --------------------------------------------------------------------------

// A square wave at a little over a fifth of full scale: clearly heard, never harsh.
constexpr std::int16_t kAmplitude = 7200;
constexpr int kWantedRate = 48000;
constexpr int kWantedBufferSamples = 512;

// The audio callback runs the clock by the stream's own count of samples: a tick falls every
// 2048 * rate / 1193180 samples, counted exactly in integers, so every entry lasts its ticks in
// the sound whatever the rate. Between entries of two tones the wave goes on in phase with the
// new frequency; a tone that gives way to silence finishes its half-cycle first (when that ends
// within a tick), and a tone after silence starts at the beginning of a half-cycle, so no entry
// begins or ends with a cut pulse.
class SdlSoundOutput final : public console::SoundDevice {
 public:
  static std::unique_ptr<SdlSoundOutput> open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "insects");
    SDL_LogSetOutputFunction(discardLog, nullptr);
    std::unique_ptr<SdlSoundOutput> output(new SdlSoundOutput);
    StderrSilenced quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    output->initialised_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = kWantedRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kWantedBufferSamples;
    wanted.callback = &SdlSoundOutput::callback;
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    output->device_ =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (output->device_ == 0 || obtained.freq <= 0) return nullptr;
    output->rate_ = obtained.freq;
    output->bufferSamples_ = obtained.samples;
    output->samplesPerTickUnit_ =
        std::uint64_t{console::kTimerPeriodsPerTick} * static_cast<std::uint64_t>(obtained.freq);
    output->longestTail_ = output->samplesPerTickUnit_ / console::kTimerInputHz;
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
  }

  ~SdlSoundOutput() override {
    StderrSilenced quiet;
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void start(SoundClock& clock) override {
    SDL_LockAudioDevice(device_);
    clock_ = &clock;
    driving_ = true;
    accumulated_ = 0;
    SDL_UnlockAudioDevice(device_);
  }

  void stop(SoundClock& clock) override {
    SDL_LockAudioDevice(device_);
    if (clock_ == &clock) {
      clock_ = nullptr;
      driving_ = false;
      frequency_ = 0;
      tail_ = 0;
    }
    SDL_UnlockAudioDevice(device_);
  }

  int rate() const { return rate_; }
  int bufferSamples() const { return bufferSamples_; }

 private:
  SdlSoundOutput() = default;

  static void SDLCALL callback(void* self, Uint8* stream, int bytes) {
    static_cast<SdlSoundOutput*>(self)->render(reinterpret_cast<std::int16_t*>(stream),
                                               static_cast<std::size_t>(bytes) / 2);
  }

  void render(std::int16_t* out, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
      std::size_t run = count - done;
      if (driving_) {
        const std::uint32_t ahead = clock_->ticksToNextEvent();
        if (ahead == 0) {
          driving_ = false;  // the clock has stopped
          setTone(0);
        } else {
          // Samples up to the tick of the clock's next event.
          const std::uint64_t needed =
              (ahead * samplesPerTickUnit_ - accumulated_ + console::kTimerInputHz - 1) /
              console::kTimerInputHz;
          run = static_cast<std::size_t>(std::min<std::uint64_t>(run, needed));
        }
      }
      synthesise(out + done, run);
      done += run;
      if (driving_) {
        accumulated_ += run * std::uint64_t{console::kTimerInputHz};
        const std::uint64_t ticks = accumulated_ / samplesPerTickUnit_;
        accumulated_ -= ticks * samplesPerTickUnit_;
        if (ticks > 0) {
          clock_->advance(static_cast<std::uint32_t>(ticks));
          setTone(clock_->tone());
        }
      }
    }
  }

  void setTone(std::uint16_t frequency) {
    if (frequency == frequency_) return;
    if (frequency == 0) {
      tail_ = 0;
      const std::uint32_t lastHalf = (phase_ - increment_) >> 31;
      if ((phase_ >> 31) == lastHalf && increment_ > 0) {
        const std::uint64_t left = (std::uint64_t{1} << 31) - (phase_ & 0x7FFFFFFFu);
        const std::uint64_t samples = (left + increment_ - 1) / increment_;
        if (samples <= longestTail_) tail_ = samples;
      }
    } else {
      if (frequency_ == 0 && tail_ == 0) phase_ = 0;
      increment_ = static_cast<std::uint32_t>((std::uint64_t{frequency} << 32) /
                                              static_cast<std::uint64_t>(rate_));
      tail_ = 0;
    }
    frequency_ = frequency;
  }

  void synthesise(std::int16_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (frequency_ == 0) {
        if (tail_ == 0) {
          std::fill(out + i, out + count, std::int16_t{0});
          return;
        }
        --tail_;
      }
      out[i] = (phase_ >> 31) == 0 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
      phase_ += increment_;
    }
  }

  SDL_AudioDeviceID device_ = 0;
  bool initialised_ = false;
  int rate_ = 0;
  int bufferSamples_ = 0;
  std::uint64_t samplesPerTickUnit_ = 1;  // 2048 * rate: a tick per this many 1/1193180 samples
  std::uint64_t longestTail_ = 0;

  // Touched by the callback, or by the program with the device locked.
  SoundClock* clock_ = nullptr;
  bool driving_ = false;
  std::uint64_t accumulated_ = 0;  // in units of 1/1193180 sample, below samplesPerTickUnit_
  std::uint16_t frequency_ = 0;
  std::uint32_t phase_ = 0;
  std::uint32_t increment_ = 0;
  std::uint64_t tail_ = 0;  // samples left of the half-cycle that ends a tone
};

#endif  // INSECTS_HAVE_SDL2

}  // namespace

std::unique_ptr<console::SoundDevice> openSilentSoundDevice() {
  return std::make_unique<SilentSoundOutput>();
}

std::unique_ptr<console::SoundDevice> openSoundDevice(console::Host&) {
#ifdef INSECTS_HAVE_SDL2
  if (auto card = SdlSoundOutput::open()) return card;
#endif
  return openSilentSoundDevice();
}

SoundOutputInfo describe(const console::SoundDevice& device) {
#ifdef INSECTS_HAVE_SDL2
  if (auto* card = dynamic_cast<const SdlSoundOutput*>(&device)) {
    return SoundOutputInfo{true, card->rate(), card->bufferSamples()};
  }
#endif
  (void)device;
  return SoundOutputInfo{};
}

}  // namespace platform
