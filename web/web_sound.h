// The tone generator of the page. The clock runs on the audio context's own clock (the page's
// monotonic clock where there is no audio, or before the first key has allowed sound): each run
// is anchored at its start, a timer wakes the device at the tick of the clock's next event, and
// every entry is handed to Web Audio as a square wave starting at that tick's time on the audio
// clock, a fixed moment ahead, so that the tones keep the ticks exactly whatever the timer's
// jitter.
#pragma once

#include <cstdint>

#include "console/sound_device.h"

namespace web {

class WebSoundDevice final : public console::SoundDevice {
 public:
  WebSoundDevice();
  ~WebSoundDevice() override;
  WebSoundDevice(const WebSoundDevice&) = delete;
  WebSoundDevice& operator=(const WebSoundDevice&) = delete;

  void start(console::SoundClock& clock) override;
  void stop(console::SoundClock& clock) override;

  // The page's timer: runs the clock up to the present and sets the next wake-up.
  void step();

 private:
  void scheduleNextStep();

  console::SoundClock* clock_ = nullptr;
  double origin_ = 0;          // seconds on the page's sound clock at the run's start
  std::int64_t done_ = 0;      // ticks run since then
  std::uint64_t started_ = 0;  // the clock's count of started entries, as last seen
  int run_ = 0;                // counts the runs, for the page's log of entries
};

}  // namespace web
