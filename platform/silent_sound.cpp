/*
 * Advances a sound clock in step with the steady clock on a waiting thread. start and stop only
 * record the clock and a pending flag; run, holding the owner's mutex except while it waits, picks
 * them up and advances event by event. SilentSoundOutput supplies the mutex, condition variable
 * and thread.
 */
#include "platform/silent_sound.h"

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdint>

namespace platform {

void blockSignals() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

void SilentTimer::start(console::SoundClock& clock) {
  clock_ = &clock;
  startPending_ = true;
}

void SilentTimer::stop(const console::SoundClock& clock) {
  if (clock_ == &clock) clock_ = nullptr;
  startPending_ = false;
}

void SilentTimer::run(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                      const bool& quit) {
  for (;;) {
    // A clock that ran empty stays in clock_, so the flag keeps this from spinning on it.
    changed.wait(lock, [&] { return quit || (startPending_ && clock_ != nullptr); });
    if (quit) return;
    console::SoundClock* const clock = clock_;
    auto origin = std::chrono::steady_clock::now();
    std::int64_t done = 0;
    startPending_ = false;
    while (!quit && clock_ == clock) {
      if (startPending_) {
        // The clock ran empty and was started again: a new run, with a new origin.
        startPending_ = false;
        origin = std::chrono::steady_clock::now();
        done = 0;
      }
      const std::uint32_t ahead = clock->ticksToNextEvent();
      if (ahead == 0) break;  // the clock has stopped
      // Counted from the origin, so late wakes add no drift: done 10 and ahead 5 give tick 15.
      const auto due = origin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    console::SoundTicks(done + ahead));
      if (changed.wait_until(lock, due, [&] { return quit || clock_ != clock || startPending_; })) {
        continue;
      }
      done += clock->advance(ahead);
    }
  }
}

SilentSoundOutput::SilentSoundOutput() {
  thread_ = std::thread([this] {
    blockSignals();
    std::unique_lock lock(mutex_);
    timer_.run(lock, changed_, quit_);
  });
}

SilentSoundOutput::~SilentSoundOutput() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  // The mutex is released before this, since run must retake it to see quit_.
  thread_.join();
}

void SilentSoundOutput::start(console::SoundClock& clock) {
  {
    std::lock_guard lock(mutex_);
    timer_.start(clock);
  }
  changed_.notify_all();
}

void SilentSoundOutput::stop(console::SoundClock& clock) {
  {
    std::lock_guard lock(mutex_);
    // run rechecks clock_ after each wait, so its thread leaves this clock alone once stop
    // returns.
    timer_.stop(clock);
  }
  changed_.notify_all();
}

}  // namespace platform
