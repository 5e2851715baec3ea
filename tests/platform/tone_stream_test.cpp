// The samples of the tones, taken straight from the stream that the sound card's callback reads:
// their spectrum (only harmonics of the note, nothing folded back from above the Nyquist
// frequency), their pitch, the ticks on which they begin and end, and how they end.
#include "platform/sound/tone_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "tests/spectrum.h"

namespace {

using console::SoundEntry;
using testing_support::kSpectrumWindow;

constexpr int kRate = 48000;

// The sample of the stream at which tick `tick` of a clock driven from sample 0 falls.
std::size_t sampleOfTick(std::uint64_t tick) {
  const std::uint64_t unit = std::uint64_t{console::kTimerPeriodsPerTick} * kRate;
  return static_cast<std::size_t>((tick * unit + console::kTimerInputHz - 1) /
                                  console::kTimerInputHz);
}

// Renders the entries, in buffers of 512 as a sound card asks for them, until the clock has
// stopped and a fade's worth of samples more.
std::vector<std::int16_t> render(const std::vector<SoundEntry>& entries) {
  console::SoundClock clock;
  for (const SoundEntry& e : entries) {
    bool full = false;
    EXPECT_TRUE(clock.tryQueue(e, full));
  }
  platform::ToneStream stream(kRate);
  clock.start();
  stream.drive(clock);
  std::vector<std::int16_t> samples;
  std::size_t tail = 0;
  while (tail < 2) {
    std::vector<std::int16_t> buffer(512);
    stream.render(buffer.data(), buffer.size());
    samples.insert(samples.end(), buffer.begin(), buffer.end());
    if (!stream.driving()) ++tail;
  }
  return samples;
}

// A square wave as the speaker's would be written into samples directly: every harmonic above
// the Nyquist frequency folds back into the band.
std::vector<double> naiveSquare(double hertz, std::size_t count) {
  std::vector<double> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = std::fmod(hertz * static_cast<double>(i) / kRate, 1.0) < 0.5 ? 7200 : -7200;
  }
  return out;
}

// The steady part of a tone of 300 ticks (about 0.5 s): after its fade-in, before its end.
constexpr std::uint16_t kLongTone = 300;
std::size_t steadyStart() {
  return sampleOfTick(1) + sampleOfTick(2);
}

TEST(ToneStream, ATonesSpectrumHoldsOnlyItsHarmonics) {
  // The measure itself sees folding: a plain square wave at the top of octave 6's C is far off.
  EXPECT_GT(testing_support::inharmonicDb(naiveSquare(4186, kSpectrumWindow), 0, 4186, kRate), -40);

  for (const std::uint16_t hertz : {65, 110, 440, 1047, 4186, 5274, 7902}) {
    SCOPED_TRACE(std::to_string(hertz) + " Hz");
    const std::vector<std::int16_t> samples = render({{true, hertz, kLongTone}});
    ASSERT_GE(samples.size(), steadyStart() + kSpectrumWindow);
    EXPECT_LT(testing_support::inharmonicDb(samples, steadyStart(), hertz, kRate), -60);
  }
}

// A square wave of amplitude A has odd harmonics only, harmonic k at 4 A / (k pi): the
// fundamental and the third at their levels, the second (and the band between) empty.
TEST(ToneStream, ATonesHarmonicsHaveTheSquareWavesAmplitudes) {
  constexpr double kFundamental = 4 / std::numbers::pi * platform::ToneStream::kAmplitude;
  for (const std::uint16_t hertz : {65, 262, 440, 1047, 2093, 5274}) {
    SCOPED_TRACE(std::to_string(hertz) + " Hz");
    const std::vector<std::int16_t> samples = render({{true, hertz, kLongTone}});
    ASSERT_GE(samples.size(), steadyStart() + kSpectrumWindow);
    auto amplitude = [&](int k) {
      return testing_support::harmonicAmplitude(samples, steadyStart(), hertz, k, kRate);
    };
    EXPECT_NEAR(amplitude(1), kFundamental, kFundamental * 0.01);
    EXPECT_NEAR(amplitude(3), kFundamental / 3, kFundamental * 0.01);
    EXPECT_LT(amplitude(2), kFundamental * 0.001);
  }
}

TEST(ToneStream, ATonesPitchIsItsFrequencyExactly) {
  // Over a second of steady tone the wave crosses zero twice a cycle.
  for (const std::uint16_t hertz : {65, 110, 1047, 4186, 7902}) {
    SCOPED_TRACE(std::to_string(hertz) + " Hz");
    const std::vector<std::int16_t> samples = render({{true, hertz, 700}});
    const std::size_t first = steadyStart();
    int crossings = 0;
    for (std::size_t i = first + 1; i <= first + kRate; ++i) {
      crossings += (samples[i] >= 0) != (samples[i - 1] >= 0);
    }
    EXPECT_NEAR(crossings, 2 * hertz, 1);
  }
}

// The sounding runs: first and last sample that is not 0 between silences of at least 8 samples.
struct SoundingRun {
  std::size_t first, last;
};
std::vector<SoundingRun> soundingRuns(const std::vector<std::int16_t>& s) {
  std::vector<SoundingRun> runs;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == 0) ++i;
    if (i == s.size()) break;
    SoundingRun run{i, i};
    std::size_t zeros = 0;
    for (; i < s.size() && zeros < 8; ++i) {
      if (s[i] == 0) {
        ++zeros;
      } else {
        zeros = 0;
        run.last = i;
      }
    }
    runs.push_back(run);
  }
  return runs;
}

TEST(ToneStream, TonesBeginOnTheirTickAndFadeOutWithinATickAfterTheirEnd) {
  // Tones and silences of every kind: a one-tick tone, a one-tick gap, two tones joined without
  // silence (legato), the bottom and the top of the range.
  const std::vector<SoundEntry> entries = {{true, 1047, 20}, {false, 0, 3},   {true, 4186, 1},
                                           {false, 0, 1},    {true, 65, 30},  {true, 0, 12},
                                           {true, 110, 9},   {true, 7902, 9}, {false, 0, 2},
                                           {true, 262, 1},   {true, 0, 4}};
  const std::vector<std::int16_t> samples = render(entries);
  const std::size_t fade = static_cast<std::size_t>(platform::ToneStream(kRate).fadeSamples());
  ASSERT_LE(fade, sampleOfTick(2) - sampleOfTick(1));
  // The runs of sound, from the tick of their first entry to the tick after their last.
  struct Sound {
    std::uint64_t beginTick, endTick;
  };
  const std::vector<Sound> sounds = {{1, 21}, {24, 25}, {26, 56}, {68, 86}, {88, 89}};
  auto silent = [&](std::size_t from, std::size_t to) {
    return std::all_of(samples.begin() + static_cast<std::ptrdiff_t>(from),
                       samples.begin() + static_cast<std::ptrdiff_t>(to),
                       [](std::int16_t s) { return s == 0; });
  };
  auto peak = [&](std::size_t from, std::size_t to) {
    int most = 0;
    for (std::size_t i = from; i < to; ++i) most = std::max(most, std::abs(int{samples[i]}));
    return most;
  };
  std::size_t quietFrom = 0;  // where the fade of the run before has ended
  for (const Sound& sound : sounds) {
    SCOPED_TRACE("the sound of ticks " + std::to_string(sound.beginTick) + " to " +
                 std::to_string(sound.endTick));
    const std::size_t begin = sampleOfTick(sound.beginTick);
    const std::size_t end = sampleOfTick(sound.endTick);
    ASSERT_LE(end + fade, samples.size());
    EXPECT_TRUE(silent(quietFrom, begin));
    // It begins on its tick: silent up to it, heard within two samples of it.
    std::size_t heard = begin;
    while (samples[heard] == 0) ++heard;
    EXPECT_LE(heard, begin + 2);
    // It sounds in full up to its end tick and fades out within the tick after it.
    EXPECT_GT(peak(end - 24, end), platform::ToneStream::kAmplitude / 2);
    EXPECT_GT(peak(end, end + 8), platform::ToneStream::kAmplitude / 2);
    quietFrom = end + fade;
  }
  EXPECT_TRUE(silent(quietFrom, samples.size()));
}

TEST(ToneStream, ATonesEndFadesAtEveryPitch) {
  // However the wave stands when its tick comes, the tone falls to silence over the fade: no
  // step into silence (a click), and nothing louder than the tone itself on the way.
  for (const std::uint16_t hertz : {65, 82, 110, 196, 262, 277, 1047, 2093, 4186, 7902}) {
    for (const std::uint16_t ticks : {28, 29, 30, 31}) {
      SCOPED_TRACE(std::to_string(hertz) + " Hz for " + std::to_string(ticks) + " ticks");
      const std::vector<std::int16_t> samples = render({{true, hertz, ticks}, {false, 0, 3}});
      const std::vector<SoundingRun> runs = soundingRuns(samples);
      ASSERT_EQ(runs.size(), 1u);
      const std::size_t end = sampleOfTick(1 + ticks);
      int steadyPeak = 0;
      for (std::size_t i = sampleOfTick(2); i < end; ++i) {
        steadyPeak = std::max(steadyPeak, std::abs(int{samples[i]}));
      }
      int lastPeak = 0;  // over the last quarter of a millisecond before silence
      for (std::size_t i = runs[0].last - 11; i <= runs[0].last; ++i) {
        lastPeak = std::max(lastPeak, std::abs(int{samples[i]}));
      }
      EXPECT_LT(lastPeak, platform::ToneStream::kAmplitude / 10);
      for (std::size_t i = end; i <= runs[0].last; ++i) {
        ASSERT_LE(std::abs(int{samples[i]}), steadyPeak) << "at sample " << i;
      }
    }
  }
}

}  // namespace
