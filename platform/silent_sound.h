// The silent timer: where no sound card can be had, a thread runs the music player's clock on
// the steady clock's time, so that the music keeps its time in silence.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "console/sound_device.h"

namespace platform {

// Each run of the clock is anchored at its start, and the thread sleeps to the tick of the
// clock's next event, so it keeps time without drifting and without waking on the ticks between
// (or at all while the clock is idle).
class SilentSoundOutput final : public console::SoundDevice {
 public:
  SilentSoundOutput();
  ~SilentSoundOutput() override;
  SilentSoundOutput(const SilentSoundOutput&) = delete;
  SilentSoundOutput& operator=(const SilentSoundOutput&) = delete;

  void start(console::SoundClock& clock) override;
  void stop(console::SoundClock& clock) override;

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  console::SoundClock* clock_ = nullptr;
  bool startPending_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace platform
