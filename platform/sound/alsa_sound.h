// The sound card, through ALSA's library, which also reaches PipeWire and PulseAudio through
// their ALSA plugins. The library is loaded at run time, when the first stream is opened, so that
// the program runs (in silence) where it is not installed, and nothing of it is loaded or running
// before the first tone.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "console/sound_queue.h"

namespace platform {

// One open stream of the sound card: its thread renders a ToneStream into the card's buffer as
// the card takes the samples, and so drives the clock it is given. Closing it (destroying it)
// stops that thread, closes the card and unloads the library.
//
// Opening and closing go through the back end, which may take its time or never come back (a
// sound server that does not answer, a file output nobody reads): the caller runs them where it
// need not wait for them. The rest never waits for the back end.
class SoundStream {
 public:
  // Loads `library` and opens a stream on the default output; none if the library, one of its
  // functions or a sound card is missing. Says nothing on the standard error either way.
  // `stopped` is called on the stream's thread (holding none of the stream's locks) each time
  // the clock it drives has stopped.
  static std::unique_ptr<SoundStream> open(const char* library, std::function<void()> stopped);
  virtual ~SoundStream() = default;

  // The clock has just been started: drive it from now on.
  virtual void drive(console::SoundClock& clock) = 0;
  // Stop driving the clock and fade out; when this returns the stream no longer touches it.
  virtual void release(console::SoundClock& clock) = 0;
  // Whether the stream is driving a clock that has not yet stopped.
  virtual bool driving() const = 0;
  // When the stream last rendered samples (it renders silence too while it does not drive): a
  // stream that has rendered nothing for a while is stuck.
  virtual std::chrono::steady_clock::time_point lastRendered() const = 0;
  // Whether the card has failed for good (unplugged, or an error that a restart does not mend).
  virtual bool failed() const = 0;

  virtual int sampleRate() const = 0;
  virtual int bufferSamples() const = 0;  // samples the stream renders at a time
};

}  // namespace platform
