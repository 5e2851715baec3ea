#include "platform/sound_output.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/sdl_sound.h"
#include "platform/silent_sound.h"

namespace platform {

namespace {

using console::SoundClock;
using std::chrono::steady_clock;

// Opens the sound card when the clock is first started, on a thread of its own, so that the
// program never waits for the audio back end: the clock simply starts when the stream is there.
// That thread then looks in on the stream a few times a second and closes it once it has had
// nothing to play for the linger time; the next start opens it again. If the card cannot be had,
// the silent timer takes over for good.
//
// Locks: mutex_ guards what is below; the stream's own lock (its audio thread's) is taken inside
// it, and that thread never takes mutex_.
class OnDemandSound final : public console::SoundDevice {
 public:
  explicit OnDemandSound(const SoundOptions& options) : options_(options) {}
  ~OnDemandSound() override {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
  }
  OnDemandSound(const OnDemandSound&) = delete;
  OnDemandSound& operator=(const OnDemandSound&) = delete;

  void start(SoundClock& clock) override {
    std::lock_guard lock(mutex_);
    clock_ = &clock;
    if (silent_) {
      silent_->start(clock);
    } else if (card_) {
      card_->drive(clock);
      idleSince_.reset();
    } else {
      startPending_ = true;
      if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
      changed_.notify_all();
    }
  }

  void stop(SoundClock& clock) override {
    std::lock_guard lock(mutex_);
    if (clock_ == &clock) {
      clock_ = nullptr;
      startPending_ = false;
    }
    if (silent_) silent_->stop(clock);
    if (card_) card_->release(clock);
  }

  SoundOutputInfo info() const {
    std::lock_guard lock(mutex_);
    SoundOutputInfo info = last_;
    info.silent = silent_ != nullptr;
    info.streamOpen = card_ != nullptr || closing_;
    return info;
  }

 private:
  void work() {
    // Signals are the program thread's business; SDL's threads, started from here, inherit this.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);

    const auto lookIn = std::max(options_.linger / 4, std::chrono::milliseconds(10));
    std::unique_lock lock(mutex_);
    while (!quit_) {
      if (!card_) {
        changed_.wait(lock, [this] { return quit_ || startPending_; });
        if (quit_) break;
        lock.unlock();
        std::unique_ptr<SdlStream> card = SdlStream::open(options_.library);
        lock.lock();
        if (!card) {
          silent_ = std::make_unique<SilentSoundOutput>();
          if (startPending_ && clock_ != nullptr) silent_->start(*clock_);
          startPending_ = false;
          return;
        }
        card_ = std::move(card);
        last_.audible = true;
        ++last_.streamsOpened;
        last_.sampleRate = card_->sampleRate();
        last_.bufferSamples = card_->bufferSamples();
        if (startPending_ && clock_ != nullptr) card_->drive(*clock_);
        startPending_ = false;
        idleSince_.reset();
        continue;
      }
      changed_.wait_for(lock, lookIn, [this] { return quit_; });
      if (quit_) break;
      if (card_->driving()) {
        idleSince_.reset();
        continue;
      }
      const steady_clock::time_point now = steady_clock::now();
      if (!idleSince_) idleSince_ = now;
      if (now - *idleSince_ < options_.linger) continue;
      closeCard(lock);
    }
    closeCard(lock);
  }

  // Closing waits for the stream's thread to end: not under the lock.
  void closeCard(std::unique_lock<std::mutex>& lock) {
    std::unique_ptr<SdlStream> closing = std::move(card_);
    closing_ = closing != nullptr;
    lock.unlock();
    closing.reset();
    lock.lock();
    closing_ = false;
  }

  const SoundOptions options_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  SoundClock* clock_ = nullptr;
  bool startPending_ = false;  // a start that the stream being opened is to drive
  bool quit_ = false;
  std::unique_ptr<SdlStream> card_;
  bool closing_ = false;  // card_ is being closed
  std::unique_ptr<SilentSoundOutput> silent_;
  std::optional<steady_clock::time_point> idleSince_;
  SoundOutputInfo last_;
  std::thread worker_;
};

}  // namespace

std::unique_ptr<console::SoundDevice> openSoundDevice(const SoundOptions& options) {
  return std::make_unique<OnDemandSound>(options);
}

std::unique_ptr<console::SoundDevice> openSilentSoundDevice() {
  return std::make_unique<SilentSoundOutput>();
}

SoundOutputInfo describe(const console::SoundDevice& device) {
  if (auto* onDemand = dynamic_cast<const OnDemandSound*>(&device)) return onDemand->info();
  SoundOutputInfo info;
  info.silent = dynamic_cast<const SilentSoundOutput*>(&device) != nullptr;
  return info;
}

}  // namespace platform
