// The real sound path: the player driven by the platform's devices on their own threads. Through
// SDL's disk audio driver the samples of the introduction are captured and measured: the tone's
// frequency, and every sound and silence against its ticks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/music_player.h"
#include "platform/sound_output.h"
#include "tests/music_rig.h"

namespace {

using testing_support::FakeHost;
using testing_support::RaisingHandler;

// A host whose waits block until the sound device's thread wakes them, as the terminal's do.
class BlockingHost : public FakeHost {
 public:
  void waitInput(console::InputSink&, std::optional<std::chrono::microseconds>) override {
    std::unique_lock lock(mutex_);
    // A safety net against a player that never wakes: no test comes near it.
    if (!changed_.wait_for(lock, std::chrono::seconds(60), [this] { return woken_; })) {
      throw std::runtime_error("the sound device never woke the program");
    }
    woken_ = false;
  }
  void wake() override {
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool woken_ = false;
};

// Plays the text in the foreground, then waits until the clock has run it to the end.
void playToTheEnd(console::Console& console, console::MusicStringPlayer& player,
                  std::string_view text) {
  player.play(text);
  console::SoundClock& clock = player.clock();
  clock.watch(true);
  console.waitUntil([&] { return !clock.running(); });
  clock.watch(false);
}

TEST(SoundOutput, TheSilentTimerRunsTheClockToTheEnd) {
  BlockingHost host;
  console::Console console(host);
  RaisingHandler failures;
  std::unique_ptr<console::SoundDevice> device = platform::openSilentSoundDevice();
  EXPECT_FALSE(platform::describe(*device).audible);
  console::MusicStringPlayer player(console, failures, *device);
  playToTheEnd(console, player, "T255 L64 MS CDEFG P64");
  playToTheEnd(console, player, "C");  // and again after it has stopped
  const console::SoundClockStatus end = player.clock().status();
  EXPECT_EQ(end.started, 5u * 2u + 1u + 2u);
  // Each run: its entries' ticks and the tick on which the clock stops.
  EXPECT_EQ(end.ticks, (5u * (4u + 1u) + 7u + 1u) + (4u + 1u + 1u));
}

struct SoundRun {
  std::size_t start;
  std::size_t length;
};

// The runs of samples that sound (any sample not 0) and the silences between them.
std::vector<SoundRun> soundingRuns(const std::vector<std::int16_t>& samples) {
  std::vector<SoundRun> runs;
  std::size_t i = 0;
  while (i < samples.size()) {
    while (i < samples.size() && samples[i] == 0) ++i;
    if (i == samples.size()) break;
    const std::size_t start = i;
    while (i < samples.size() && samples[i] != 0) ++i;
    runs.push_back(SoundRun{start, i - start});
  }
  return runs;
}

TEST(SoundOutput, TheIntroductionSoundsAtItsPitchForItsTicksThroughTheSoundCard) {
#ifndef INSECTS_HAVE_SDL2
  GTEST_SKIP() << "built without SDL2: there is no sound card output to capture";
#else
  const std::filesystem::path capture =
      std::filesystem::temp_directory_path() /
      ("insects_disk_audio_" + std::to_string(::getpid()) + ".raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "1", 1);  // faster than real time: the stream keeps the time
  platform::SoundOutputInfo info;
  {
    BlockingHost host;
    console::Console console(host);
    RaisingHandler failures;
    std::unique_ptr<console::SoundDevice> device = platform::openSoundDevice(host);
    info = platform::describe(*device);
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    ::unsetenv("SDL_DISKAUDIODELAY");
    ASSERT_TRUE(info.audible) << "SDL's disk audio driver did not open";
    console::MusicStringPlayer player(console, failures, *device);
    playToTheEnd(console, player, "o4;t112;c4;p4;c4;p4;c4;p4;c4;p4");
  }
  std::ifstream in(capture, std::ios::binary);
  std::vector<std::int16_t> samples;
  std::int16_t sample = 0;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
  in.close();
  std::filesystem::remove(capture);

  const double samplesPerTick = 2048.0 * info.sampleRate / 1193180.0;
  const std::vector<SoundRun> runs = soundingRuns(samples);
  ASSERT_EQ(runs.size(), 4u);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    SCOPED_TRACE("note " + std::to_string(r + 1));
    const SoundRun& run = runs[r];
    EXPECT_NEAR(run.length / samplesPerTick, 280.0, 1.0);  // the sound of a normal c4
    int changes = 0;
    for (std::size_t i = run.start + 1; i < run.start + run.length; ++i) {
      changes += (samples[i] > 0) != (samples[i - 1] > 0);
    }
    const double hertz = (changes + 1) / 2.0 / (static_cast<double>(run.length) / info.sampleRate);
    EXPECT_NEAR(hertz, 1047.0, 1047.0 * 0.01);
    if (r + 1 < runs.size()) {
      // Its gap and the pause after it: 39 + 321 ticks of silence.
      const std::size_t silence = runs[r + 1].start - (run.start + run.length);
      EXPECT_NEAR(silence / samplesPerTick, 360.0, 1.0);
    }
  }
  // The last gap and pause were rendered before the clock stopped.
  const std::size_t after = samples.size() - (runs.back().start + runs.back().length);
  EXPECT_GE(after / samplesPerTick, 359.0);
#endif
}

}  // namespace
