// The program's sound device over its life: nothing before the first tone, a stream while the
// music plays, none once it has stopped a while, a new one for the next music; and, where the
// sound library cannot be loaded, the whole presentation in silence with the same ticks.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "console/music_player.h"
#include "platform/sound_output.h"
#include "reference/cricket_songs.h"
#include "shell/app.h"
#include "tests/memory_files.h"
#include "tests/music_rig.h"
#include "tests/sound_capture.h"

namespace {

using testing_support::NoFiles;

using namespace std::chrono_literals;
using testing_support::BlockingHost;
using testing_support::playToTheEnd;
using testing_support::RaisingHandler;

int threadCount() {
  int n = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    ++n;
  }
  return n;
}

// Polls the device until the condition holds, for a few seconds at most.
template <typename Condition>
bool eventually(const console::SoundDevice& device, Condition condition) {
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!condition(platform::describe(device))) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

#ifdef INSECTS_HAVE_SDL2
TEST(SoundOnDemand, TheStreamOpensAtTheFirstToneAndClosesOnceTheMusicHasStopped) {
#else
TEST(SoundOnDemand, DISABLED_TheStreamOpensAtTheFirstToneAndClosesOnceTheMusicHasStopped) {
#endif
  testing_support::DiskAudio disk;
  BlockingHost host;
  console::Console console(host);
  RaisingHandler failures;
  const int threadsBefore = threadCount();
  platform::SoundOptions options;
  options.linger = 100ms;
  std::unique_ptr<console::SoundDevice> device = platform::openSoundDevice(options);
  console::MusicStringPlayer player(console, failures, *device);

  // Opening the device starts nothing.
  platform::SoundOutputInfo info = platform::describe(*device);
  EXPECT_FALSE(info.audible);
  EXPECT_FALSE(info.streamOpen);
  EXPECT_EQ(info.streamsOpened, 0);
  EXPECT_EQ(threadCount(), threadsBefore);

  playToTheEnd(console, player, "t255 l16 cdec");
  info = platform::describe(*device);
  ASSERT_TRUE(info.audible) << "SDL's disk audio driver did not open";
  EXPECT_EQ(info.streamsOpened, 1);

  // Once the music has stopped for the linger time the stream closes, and of all that ran for
  // it only the device's own thread is left, asleep.
  ASSERT_TRUE(eventually(*device, [](const auto& now) { return !now.streamOpen; }));
  EXPECT_EQ(threadCount(), threadsBefore + 1);

  // The next music opens a new stream.
  playToTheEnd(console, player, "e");
  info = platform::describe(*device);
  EXPECT_EQ(info.streamsOpened, 2);
  EXPECT_FALSE(info.silent);
  ASSERT_TRUE(eventually(*device, [](const auto& now) { return !now.streamOpen; }));
}

TEST(SoundOnDemand, MusicQueuedBeforeTheDeviceIsReadyLosesNothing) {
  // Background music queues and returns at once, before the device's thread has found out that
  // there is no sound library: the silent timer then runs the clock from its first tick.
  BlockingHost host;
  console::Console console(host);
  RaisingHandler failures;
  platform::SoundOptions options;
  options.library = "libinsects-no-such-sound-library.so.0";
  std::unique_ptr<console::SoundDevice> device = platform::openSoundDevice(options);
  console::MusicStringPlayer player(console, failures, *device);
  player.play("mb ms t255 l64 cdefgab");
  testing_support::waitUntilStopped(console, player.clock());
  const console::SoundClockStatus end = player.clock().status();
  EXPECT_EQ(end.started, 14u);
  EXPECT_EQ(end.ticks, 7u * (4u + 1u) + 1u);
  const platform::SoundOutputInfo info = platform::describe(*device);
  EXPECT_TRUE(info.silent);
  EXPECT_FALSE(info.audible);
  EXPECT_EQ(info.streamsOpened, 0);
}

// The presentation's clock at its end, and how long it took on the wall clock.
struct Presented {
  console::SoundClockStatus end;
  std::chrono::duration<double> took{};
};

Presented presentOn(testing_support::FakeHost& host, console::SoundDevice& device,
                    const std::function<void(console::Console&, console::SoundClock&)>& drain) {
  console::Console console(host);
  RaisingHandler failures;
  NoFiles files;
  console::MusicStringPlayer player(console, failures, device);
  shell::App app{console, failures, files, player};
  const auto began = std::chrono::steady_clock::now();
  reference::CricketSongs(app);
  drain(console, player.clock());
  return Presented{player.clock().status(), std::chrono::steady_clock::now() - began};
}

TEST(SoundOnDemand, WithoutTheSoundLibraryThePresentationKeepsItsTimeInSilence) {
  // The entries started and the ticks run over the whole presentation, as counted on the
  // simulated clock of the songs' own tests.
  testing_support::MusicRig rig;
  const Presented simulated = presentOn(
      rig.host, rig.sound, [&](console::Console&, console::SoundClock&) { rig.sound.drain(); });

  BlockingHost host;
  platform::SoundOptions options;
  options.library = "libinsects-no-such-sound-library.so.0";
  std::unique_ptr<console::SoundDevice> device = platform::openSoundDevice(options);
  const Presented silent = presentOn(host, *device, testing_support::waitUntilStopped);
  EXPECT_TRUE(platform::describe(*device).silent);

  EXPECT_EQ(silent.end.started, simulated.end.started);
  EXPECT_EQ(silent.end.ticks, simulated.end.ticks);
  // In real time: never ahead of the ticks, and not far behind.
  const double seconds = static_cast<double>(simulated.end.ticks) * 2048 / 1193180;
  EXPECT_GE(silent.took.count(), seconds - 0.01);
  EXPECT_LE(silent.took.count(), seconds + 3);
}

}  // namespace
