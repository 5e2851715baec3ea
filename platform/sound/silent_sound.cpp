/*
 * Runs a sound clock in real time without a sound card, by sleeping until its next event is due
 * and then advancing it by that many ticks. Starts and stops only change the timer's shared state
 * under the owner's mutex and notify; the loop in run acts on the change when it wakes.
 * SilentSoundOutput lends the loop a thread that lasts from its constructor to its destructor.
 */
#include "platform/sound/silent_sound.h"

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <new>

namespace platform {

namespace {
// The faults: a blocked one raised by the thread itself would end the program at once, without
// its handler.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT};
constexpr std::size_t kFaultStackBytes = 64 * 1024;
}  // namespace

SoundThreadSignals::SoundThreadSignals() {
  sigset_t set;
  sigfillset(&set);
  for (int fault : kFaults) sigdelset(&set, fault);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  stack_.reset(new (std::nothrow) char[kFaultStackBytes]);
  if (!stack_) return;
  stack_t stack{};
  stack.ss_sp = stack_.get();
  stack.ss_size = kFaultStackBytes;
  // If this fails the buffer is dropped, so a non-null stack_ means an installed stack, which the
  // destructor relies on.
  if (::sigaltstack(&stack, nullptr) != 0) stack_.reset();
}

SoundThreadSignals::~SoundThreadSignals() {
  if (!stack_) return;
  // The alternate stack belongs to the calling thread, so this object must be destroyed on the
  // thread that made it, and the stack disabled before its memory is freed.
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  ::sigaltstack(&off, nullptr);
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
                      const std::function<bool()>& ending) {
  for (;;) {
    changed.wait(lock, [&] { return ending() || (startPending_ && clock_ != nullptr); });
    if (ending()) return;
    console::SoundClock* const clock = clock_;
    auto origin = std::chrono::steady_clock::now();
    std::int64_t done = 0;
    startPending_ = false;
    while (!ending() && clock_ == clock) {
      if (startPending_) {
        // The clock ran empty and was started again: a new run, with a new origin.
        startPending_ = false;
        origin = std::chrono::steady_clock::now();
        done = 0;
      }
      const std::uint32_t ahead = clock->ticksToNextEvent();
      if (ahead == 0) break;  // the clock has stopped
      // Counted from the origin, not from now, so late wake-ups don't add up: with done 100 and
      // ahead 20, it is due at tick 120 however late tick 100 was handled.
      const auto due = origin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    console::SoundTicks(done + ahead));
      if (changed.wait_until(lock, due,
                             [&] { return ending() || clock_ != clock || startPending_; })) {
        // The sleep was cut short, so no ticks are counted and the loop's conditions are checked
        // again.
        continue;
      }
      done += clock->advance(ahead);
    }
  }
}

SilentSoundOutput::SilentSoundOutput() {
  thread_ = std::thread([this] {
    const SoundThreadSignals signals;
    std::unique_lock lock(mutex_);
    timer_.run(lock, changed_, [this] { return quit_; });
  });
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
    timer_.start(clock);
  }
  changed_.notify_all();
}

void SilentSoundOutput::stop(console::SoundClock& clock) {
  {
    std::lock_guard lock(mutex_);
    // The thread advances the clock with this mutex held, so once this returns it no longer
    // touches the clock.
    timer_.stop(clock);
  }
  changed_.notify_all();
}

}  // namespace platform
