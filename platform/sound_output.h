// The tone generator of the real machine. Through the sound card (SDL's audio subsystem) every
// entry of the music player's clock sounds as a square wave of its frequency, and the clock is
// driven by the audio stream's own sample count, so that every entry lasts exactly its ticks in
// the sound. Where no sound card can be opened, a timer thread keeps the same time in silence.
#pragma once

#include <memory>

#include "console/host.h"
#include "console/sound_device.h"

namespace platform {

// Opens the sound card, or the silent timer if no card can be opened. Says nothing either way.
std::unique_ptr<console::SoundDevice> openSoundDevice(console::Host& host);

// The silent timer alone: a thread that runs the clock on the steady clock's time.
std::unique_ptr<console::SoundDevice> openSilentSoundDevice();

// What a device of this layer turned out to be.
struct SoundOutputInfo {
  bool audible = false;   // a sound card stream, not the silent timer
  int sampleRate = 0;     // samples a second of the stream
  int bufferSamples = 0;  // samples the stream asks for at a time
};
SoundOutputInfo describe(const console::SoundDevice& device);

}  // namespace platform
