#include "platform/silent_sound.h"

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdint>

namespace platform {

SilentSoundOutput::SilentSoundOutput() {
  thread_ = std::thread([this] { run(); });
}

SilentSoundOutput::~SilentSoundOutput() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void SilentSoundOutput::start(console::SoundClock& clock) {
  {
    std::lock_guard lock(mutex_);
    clock_ = &clock;
    startPending_ = true;
  }
  changed_.notify_all();
}

void SilentSoundOutput::stop(console::SoundClock& clock) {
  {
    std::lock_guard lock(mutex_);
    if (clock_ == &clock) clock_ = nullptr;
    startPending_ = false;
  }
  changed_.notify_all();
}

void SilentSoundOutput::run() {
  // Signals are the program thread's business.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);

  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return quit_ || (startPending_ && clock_ != nullptr); });
    if (quit_) return;
    console::SoundClock* const clock = clock_;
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

}  // namespace platform
