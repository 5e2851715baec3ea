// The samples of the music player's tones: a stream of 16-bit mono samples that drives a
// SoundClock by its own count of samples and sounds, at every moment, the clock's tone as a
// band-limited square wave. It knows nothing of the sound card: the card's callback asks it for
// samples, and so can a test.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/sound_queue.h"

namespace platform {

class ToneStream {
 public:
  // A square wave at a little over a fifth of full scale: clearly heard, never harsh.
  static constexpr double kAmplitude = 7200;
  // Harmonics are sounded below this frequency only (and below 0.45 of the sample rate).
  static constexpr int kHighestHarmonicHz = 20000;

  explicit ToneStream(int sampleRate);

  // Starts driving the clock, which has just been started, from the next sample on.
  void drive(console::SoundClock& clock);
  // Stops driving the clock (if it is this one) and fades out whatever sounds.
  void release(const console::SoundClock& clock);
  // Whether a clock is being driven; may be read from any thread.
  bool driving() const { return driving_.load(std::memory_order_relaxed); }

  // The next `count` samples. The tick of the clock falls every 2048 * rate / 1193180 samples,
  // counted exactly in integers, so every entry lasts its ticks in the stream whatever the rate.
  void render(std::int16_t* out, std::size_t count);

  int sampleRate() const { return rate_; }
  // Samples of a fade: a tone fades in over the first of them and out over as many after its
  // last tick. One tick's worth, rounded down, so that no entry is shorter than a fade.
  int fadeSamples() const { return fade_; }

 private:
  // One tone as it sounds: its frequency, its phase (in 1/rate of a cycle, the same for every
  // frequency, so a new tone can go on from the phase of the one before), and where it stands on
  // its fade: `level` runs from 0 (silent) to fade_ (full), up while it fades in, down after.
  struct Voice {
    std::uint16_t frequency = 0;  // 0: no voice
    int harmonics = 0;            // odd harmonics below the limit
    std::uint32_t phase = 0;
    int level = 0;
    bool fadingOut = false;
  };

  void setTone(std::uint16_t frequency);
  void synthesise(std::int16_t* out, std::size_t count);
  double voiceSample(Voice& voice);

  int rate_;
  int fade_;
  int highestHarmonicHz_;
  std::uint64_t samplesPerTickUnit_;  // 2048 * rate: a tick per this many 1/1193180 samples
  std::vector<double> fadeGain_;      // fade_ + 1 gains from 0 to 1, raised cosine
  std::vector<double> inverseOdd_;    // 1 / (2m + 1) for every odd harmonic that can sound

  console::SoundClock* clock_ = nullptr;
  std::atomic<bool> driving_ = false;
  std::uint64_t accumulated_ = 0;  // in units of 1/1193180 sample, below samplesPerTickUnit_
  Voice current_;
  Voice leaving_;  // the tone before, fading out
};

}  // namespace platform
