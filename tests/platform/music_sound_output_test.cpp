// The real sound path: the player driven by the platform's devices on their own threads. Through
// ALSA's file output the samples sent to the sound card are captured and measured: each
// tone's frequency and spectrum, every sound and silence against its ticks, and how tones end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/music_player.h"
#include "platform/sound/silent_sound.h"
#include "platform/sound/sound_output.h"
#include "tests/music_rig.h"
#include "tests/sound_capture.h"
#include "tests/spectrum.h"

namespace {

using testing_support::AlsaFileAudio;
using testing_support::BlockingHost;
using testing_support::playToTheEnd;
using testing_support::RaisingHandler;

TEST(SoundOutput, TheSilentTimerRunsTheClockToTheEnd) {
  BlockingHost host;
  console::Console console(host);
  RaisingHandler failures;
  std::unique_ptr<console::SoundDevice> device = std::make_unique<platform::SilentSoundOutput>();
  EXPECT_FALSE(platform::soundOutputInfo(*device).audible);
  console::MusicStringPlayer player(console, failures, *device);
  playToTheEnd(console, player, "T255 L64 MS CDEFG P64");
  playToTheEnd(console, player, "C");  // and again after it has stopped
  const console::SoundClockStatus end = player.clock().status();
  EXPECT_EQ(end.started, 5u * 2u + 1u + 2u);
  // Each run: its entries' ticks and the tick on which the clock stops.
  EXPECT_EQ(end.ticks, (5u * (4u + 1u) + 7u + 1u) + (4u + 1u + 1u));
}

struct Capture {
  platform::SoundOutputInfo info;
  std::vector<std::int16_t> samples;

  // The sample at which `ticks` ticks have passed since `from`.
  std::size_t after(std::size_t from, std::uint64_t ticks) const {
    return from +
           static_cast<std::size_t>(
               (ticks * 2048 * static_cast<std::uint64_t>(info.sampleRate) + 1193179) / 1193180);
  }
};

// Plays the texts one after another through the sound card to the end of the last, and closes
// the stream.
Capture throughTheSoundCard(const std::vector<std::string>& texts) {
  AlsaFileAudio card;
  Capture capture;
  {
    BlockingHost host;
    console::Console console(host);
    RaisingHandler failures;
    std::unique_ptr<console::SoundDevice> device = platform::openSoundDevice();
    console::MusicStringPlayer player(console, failures, *device);
    for (const std::string& text : texts) player.play(text);
    testing_support::waitUntilStopped(console, player.clock());
    capture.info = platform::soundOutputInfo(*device);
  }
  capture.samples = card.samples();
  return capture;
}

struct SoundRun {
  std::size_t start;
  std::size_t length;
};

// The runs of samples that sound, split by silences of at least a millisecond.
std::vector<SoundRun> soundingRuns(const std::vector<std::int16_t>& samples) {
  std::vector<SoundRun> runs;
  std::size_t i = 0;
  while (i < samples.size()) {
    while (i < samples.size() && samples[i] == 0) ++i;
    if (i == samples.size()) break;
    const std::size_t start = i;
    std::size_t last = i, zeros = 0;
    for (; i < samples.size() && zeros < 48; ++i) {
      if (samples[i] == 0) {
        ++zeros;
      } else {
        zeros = 0;
        last = i;
      }
    }
    runs.push_back(SoundRun{start, last + 1 - start});
  }
  return runs;
}

// Wave crossings of zero over the run, as a frequency.
double crossingHertz(const std::vector<std::int16_t>& samples, const SoundRun& run, int rate) {
  int changes = 0;
  for (std::size_t i = run.start + 1; i < run.start + run.length; ++i) {
    changes += (samples[i] > 0) != (samples[i - 1] > 0);
  }
  return changes / 2.0 / (static_cast<double>(run.length) / rate);
}

#ifdef INSECTS_HAVE_ALSA
#define SOUND_CARD_TEST(name) TEST(SoundOutput, name)
#else
#define SOUND_CARD_TEST(name) TEST(SoundOutput, DISABLED_##name)
#endif

SOUND_CARD_TEST(TheIntroductionSoundsAtItsPitchForItsTicksThroughTheSoundCard) {
  const Capture capture = throughTheSoundCard({"o4;t112;c4;p4;c4;p4;c4;p4;c4;p4"});
  ASSERT_TRUE(capture.info.audible) << "ALSA's file output did not open";
  const std::vector<SoundRun> runs = soundingRuns(capture.samples);
  ASSERT_EQ(runs.size(), 4u);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    SCOPED_TRACE("note " + std::to_string(r + 1));
    const SoundRun& run = runs[r];
    // The sound of a normal c4, 280 ticks, and its fade within the tick after.
    EXPECT_GE(run.length, capture.after(0, 280));
    EXPECT_LE(run.length, capture.after(0, 281));
    EXPECT_NEAR(crossingHertz(capture.samples, run, capture.info.sampleRate), 1047.0, 1047 * 0.01);
    if (r + 1 < runs.size()) {
      // The next note begins after this one's 280 ticks, its gap and the pause after it.
      EXPECT_NEAR(static_cast<double>(runs[r + 1].start),
                  static_cast<double>(capture.after(run.start, 280 + 39 + 321)), 2.0);
    }
  }
  // The last gap and pause were rendered before the clock stopped.
  EXPECT_GE(capture.samples.size(), capture.after(runs.back().start, 280 + 39 + 321 - 1));
}

SOUND_CARD_TEST(AHighAndALowToneHoldOnlyTheirHarmonicsAndFadeOut) {
  // Octave 6's C, where a plain square wave would fold its harmonics back, and A of octave 0,
  // where a cut wave would end in a pulse: about 0.9 s each.
  const Capture capture = throughTheSoundCard({"l2 o6 c", "o0 a"});
  ASSERT_TRUE(capture.info.audible) << "ALSA's file output did not open";
  const std::vector<SoundRun> runs = soundingRuns(capture.samples);
  ASSERT_EQ(runs.size(), 2u);
  const double hertz[] = {4186, 110};
  for (std::size_t r = 0; r < runs.size(); ++r) {
    SCOPED_TRACE(std::to_string(hertz[r]) + " Hz");
    const SoundRun& run = runs[r];
    const std::size_t steady = capture.after(run.start, 2);
    ASSERT_GE(run.start + run.length, steady + testing_support::kSpectrumWindow);
    EXPECT_LT(
        testing_support::inharmonicDb(capture.samples, steady, hertz[r], capture.info.sampleRate),
        -60);
    // No step into silence: over its last quarter millisecond the tone is all but gone.
    const std::size_t end = run.start + run.length;
    int lastPeak = 0;
    for (std::size_t i = end - 12; i < end; ++i) {
      lastPeak = std::max(lastPeak, std::abs(int{capture.samples[i]}));
    }
    EXPECT_LT(lastPeak, 720);
  }
}

}  // namespace
