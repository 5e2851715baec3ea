// The silent timer: where no sound card can be had, a thread runs the music player's clock on
// the steady clock's time, so that the music keeps its time in silence.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "console/sound_device.h"

namespace platform {

// The time keeping of the silent timer, for a thread that lends itself to it. Each run of the
// clock is anchored at its start, and the thread sleeps to the tick of the clock's next event, so
// it keeps time without drifting and without waking on the ticks between (or at all while the
// clock is idle). It is guarded by a mutex of its owner's, held for every call, and wakes on its
// owner's condition variable, which is notified after every start and stop.
class SilentTimer {
 public:
  void start(console::SoundClock& clock);
  void stop(const console::SoundClock& clock);
  // Keeps the time of every clock started, until `ending` says so (asked with `lock` held, after
  // every wake-up). `lock` holds the owner's mutex; it is released while the thread sleeps on
  // `changed`.
  void run(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
           const std::function<bool()>& ending);

 private:
  console::SoundClock* clock_ = nullptr;
  bool startPending_ = false;
};

// The silent timer on a thread of its own.
class SilentSoundOutput final : public console::SoundDevice {
 public:
  SilentSoundOutput();  // throws std::system_error where no thread can be made
  ~SilentSoundOutput() override;
  SilentSoundOutput(const SilentSoundOutput&) = delete;
  SilentSoundOutput& operator=(const SilentSoundOutput&) = delete;

  void start(console::SoundClock& clock) override;
  void stop(console::SoundClock& clock) override;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  SilentTimer timer_;
  bool quit_ = false;
  std::thread thread_;
};

// For the life of a sound thread: the signals that ask something of the program are kept off it
// (they are the program thread's business; threads started from it inherit this). A fault raised
// in it (a memory fault in the sound library, say) still reaches the handler that gives the
// terminal back, with a stack of its own to run on should the thread's stack be what overflowed.
class SoundThreadSignals {
 public:
  SoundThreadSignals();
  ~SoundThreadSignals();
  SoundThreadSignals(const SoundThreadSignals&) = delete;
  SoundThreadSignals& operator=(const SoundThreadSignals&) = delete;

 private:
  std::unique_ptr<char[]> stack_;
};

}  // namespace platform
