// The tone generator of the real machine. While music plays, every entry of the music player's
// clock sounds through the sound card, whose stream drives the clock by its own count of samples
// so that every entry lasts exactly its ticks in the sound. Nothing of the sound card is loaded or
// opened until the first tone, and its stream is closed again once the music has stopped a short
// while, so that nothing runs at rest. Where no sound card can be had (no sound library, no
// device, or one that does not answer in time), a timer keeps the same time in silence.
#pragma once

#include <chrono>
#include <memory>

#include "console/sound_device.h"

namespace platform {

struct SoundOptions {
  // The shared library of the sound card (ALSA's run-time library).
  const char* library = "libasound.so.2";
  // How long a stream stays open with nothing to play.
  std::chrono::milliseconds linger{1000};
  // How long the sound card may take to open or close a stream, or a playing stream to take no
  // samples, before the silent timer takes over for good. Ending the device waits for the card
  // half as long at most.
  std::chrono::milliseconds limit{1000};
};

// The program's sound device. Says nothing on the standard error, whatever it finds.
std::unique_ptr<console::SoundDevice> openSoundDevice(const SoundOptions& options = {});

// What a device of this layer has turned out to be so far.
struct SoundOutputInfo {
  bool audible = false;     // it has played through a sound card stream
  bool silent = false;      // it keeps the time with the silent timer
  bool streamOpen = false;  // a sound card stream is open now
  bool gaveUp = false;      // the sound card did not answer in time and was left behind
  int streamsOpened = 0;    // sound card streams opened so far
  int sampleRate = 0;       // of the last stream: samples a second,
  int bufferSamples = 0;    // and samples it renders at a time
};
SoundOutputInfo soundOutputInfo(const console::SoundDevice& device);

}  // namespace platform
