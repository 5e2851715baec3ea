// The tone generator under the music string player: it drives a SoundClock 1193180/2048 times a
// second and sounds, at every tick, the tone of the entry the clock is playing (or silence).
// platform/ provides one that plays through the sound card and one that keeps time silently; the
// tests drive the clock by hand.
#pragma once

#include "console/sound_queue.h"

namespace console {

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;

  // The player has just started the clock: drive it from now on, tick by tick, until it stops
  // by itself when its queue runs empty. Called again at every later start.
  virtual void start(SoundClock& clock) = 0;
  // Stop driving the clock at once and fall silent. When this returns the device no longer
  // touches the clock.
  virtual void stop(SoundClock& clock) = 0;
};

}  // namespace console
