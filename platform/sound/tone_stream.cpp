#include "platform/sound/tone_stream.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Enough odd harmonics to fill the band down to about 20 Hz; a lower tone keeps its lowest ones.
constexpr int kMostHarmonics = 512;

}  // namespace

ToneStream::ToneStream(int sampleRate)
    : rate_(sampleRate),
      fade_(std::max(
          1, static_cast<int>(std::uint64_t{console::kTimerPeriodsPerTick} *
                              static_cast<std::uint64_t>(sampleRate) / console::kTimerInputHz))),
      highestHarmonicHz_(std::min(kHighestHarmonicHz, sampleRate * 45 / 100)),
      samplesPerTickUnit_(std::uint64_t{console::kTimerPeriodsPerTick} *
                          static_cast<std::uint64_t>(sampleRate)) {
  fadeGain_.resize(static_cast<std::size_t>(fade_) + 1);
  for (int i = 0; i <= fade_; ++i) {
    const double s = std::sin(std::numbers::pi / 2 * i / fade_);
    fadeGain_[static_cast<std::size_t>(i)] = s * s;
  }
  inverseOdd_.resize(kMostHarmonics);
  for (int m = 0; m < kMostHarmonics; ++m)
    inverseOdd_[static_cast<std::size_t>(m)] = 1.0 / (2 * m + 1);
}

void ToneStream::drive(console::SoundClock& clock) {
  clock_ = &clock;
  accumulated_ = 0;
  driving_.store(true, std::memory_order_relaxed);
}

void ToneStream::release(const console::SoundClock& clock) {
  if (clock_ != &clock) return;
  clock_ = nullptr;
  driving_.store(false, std::memory_order_relaxed);
  setTone(0);
}

void ToneStream::render(std::int16_t* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    std::size_t run = count - done;
    if (driving()) {
      const std::uint32_t ahead = clock_->ticksToNextEvent();
      if (ahead == 0) {
        // The clock has stopped by itself.
        clock_ = nullptr;
        driving_.store(false, std::memory_order_relaxed);
        setTone(0);
      } else {
        // Samples up to the tick of the clock's next event.
        const std::uint64_t needed =
            (ahead * samplesPerTickUnit_ - accumulated_ + console::kTimerInputHz - 1) /
            console::kTimerInputHz;
        run = static_cast<std::size_t>(std::min<std::uint64_t>(run, needed));
      }
    }
    synthesise(out + done, run);
    done += run;
    if (driving()) {
      accumulated_ += run * std::uint64_t{console::kTimerInputHz};
      const std::uint64_t ticks = accumulated_ / samplesPerTickUnit_;
      accumulated_ -= ticks * samplesPerTickUnit_;
      if (ticks > 0) {
        clock_->advance(static_cast<std::uint32_t>(ticks));
        setTone(clock_->tone());
      }
    }
  }
}

// A change of tone starts a fade: the tone before fades out while the new one fades in from the
// same phase, so that neither a step nor a cut pulse is heard. No entry is shorter than a fade,
// so the tone before has always finished its own fading by then.
void ToneStream::setTone(std::uint16_t frequency) {
  if (frequency == current_.frequency) return;
  const std::uint32_t phase = current_.frequency != 0 ? current_.phase : 0;
  if (current_.frequency != 0) {
    leaving_ = current_;
    leaving_.fadingOut = true;
  }
  current_ = Voice{};
  if (frequency == 0) return;
  current_.frequency = frequency;
  current_.phase = phase;
  const int below = (highestHarmonicHz_ - 1) / frequency;  // highest multiple below the limit
  current_.harmonics = std::min((below + 1) / 2, kMostHarmonics);
}

void ToneStream::synthesise(std::int16_t* out, std::size_t count) {
  constexpr double kScale = 4 / std::numbers::pi * kAmplitude;  // a square wave's series
  for (std::size_t i = 0; i < count; ++i) {
    if (current_.frequency == 0 && leaving_.frequency == 0) {
      std::fill(out + i, out + count, std::int16_t{0});
      return;
    }
    double value = 0;
    if (current_.frequency != 0) value += voiceSample(current_);
    if (leaving_.frequency != 0) value += voiceSample(leaving_);
    out[i] = static_cast<std::int16_t>(std::clamp(std::lrint(value * kScale), -32767L, 32767L));
  }
}

// The square wave's odd harmonics below the limit, sin(k t) / k, summed with the recurrence
// sin((k + 2) t) = 2 cos(2t) sin(k t) - sin((k - 2) t); then one sample on in phase and fade.
double ToneStream::voiceSample(Voice& voice) {
  const double gain = fadeGain_[static_cast<std::size_t>(voice.level)];
  double value = 0;
  if (gain > 0 && voice.harmonics > 0) {
    const double s1 = std::sin(2 * std::numbers::pi * voice.phase / rate_);
    const double twiceCos2 = 2 - 4 * s1 * s1;
    double before = -s1;
    double now = s1;
    double sum = s1;
    for (int m = 1; m < voice.harmonics; ++m) {
      const double next = twiceCos2 * now - before;
      before = now;
      now = next;
      sum += next * inverseOdd_[static_cast<std::size_t>(m)];
    }
    value = gain * sum;
  }
  voice.phase = (voice.phase + voice.frequency) % static_cast<std::uint32_t>(rate_);
  if (voice.fadingOut) {
    if (--voice.level <= 0) voice = Voice{};
  } else if (voice.level < fade_) {
    ++voice.level;
  }
  return value;
}

}  // namespace platform
