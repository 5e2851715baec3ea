// The sound card, through SDL's audio subsystem. The SDL library is loaded at run time, when the
// first stream is opened, so that the program runs (in silence) where it is not installed, and
// nothing of it is loaded or running before the first tone.
#pragma once

#include <memory>

#include "console/sound_queue.h"

namespace platform {

// The shared library the sound card is reached through.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// One open stream of the sound card: its audio thread renders a ToneStream and so drives the
// clock it is given. Closing it (destroying it) stops that thread and SDL, and unloads SDL.
class SdlStream {
 public:
  // Loads `library` and opens a stream; none if the library, one of its functions or a sound
  // card is missing. Says nothing on the standard error either way.
  static std::unique_ptr<SdlStream> open(const char* library);
  virtual ~SdlStream() = default;

  // The clock has just been started: drive it from now on.
  virtual void drive(console::SoundClock& clock) = 0;
  // Stop driving the clock and fade out; when this returns the stream no longer touches it.
  virtual void release(console::SoundClock& clock) = 0;
  // Whether the stream is driving a clock that has not yet stopped.
  virtual bool driving() const = 0;

  virtual int sampleRate() const = 0;
  virtual int bufferSamples() const = 0;  // samples the stream asks for at a time
};

}  // namespace platform
