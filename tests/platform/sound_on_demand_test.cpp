// The program's sound device over its life: nothing before the first tone, a stream while the
// music plays, none once it has stopped a while, a new one for the next music; where the sound
// library cannot be loaded, the whole presentation in silence with the same ticks; and where the
// sound card does not answer, or no thread can be made for it, the silent timer within the limit,
// the music with all its ticks, and an end that does not wait for the card.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "console/music_player.h"
#include "platform/sound/sound_output.h"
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
  while (!condition(platform::soundOutputInfo(device))) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

#ifdef INSECTS_HAVE_ALSA
TEST(SoundOnDemand, TheStreamOpensAtTheFirstToneAndClosesOnceTheMusicHasStopped) {
#else
TEST(SoundOnDemand, DISABLED_TheStreamOpensAtTheFirstToneAndClosesOnceTheMusicHasStopped) {
#endif
  testing_support::AlsaFileAudio card;
  BlockingHost host;
  console::Console console(host);
  RaisingHandler failures;
  const int threadsBefore = threadCount();
  platform::SoundOptions options;
  options.linger = 100ms;
  std::unique_ptr<console::SoundDevice> device = platform::openSoundDevice(options);
  console::MusicStringPlayer player(console, failures, *device);

  // Opening the device starts nothing.
  platform::SoundOutputInfo info = platform::soundOutputInfo(*device);
  EXPECT_FALSE(info.audible);
  EXPECT_FALSE(info.streamOpen);
  EXPECT_EQ(info.streamsOpened, 0);
  EXPECT_EQ(threadCount(), threadsBefore);

  playToTheEnd(console, player, "t255 l16 cdec");
  info = platform::soundOutputInfo(*device);
  ASSERT_TRUE(info.audible) << "ALSA's file output did not open";
  EXPECT_EQ(info.streamsOpened, 1);

  // Once the music has stopped for the linger time the stream closes, and of all that ran for
  // it only the device's own thread is left, asleep.
  ASSERT_TRUE(eventually(*device, [](const auto& now) { return !now.streamOpen; }));
  EXPECT_EQ(threadCount(), threadsBefore + 1);

  // The next music opens a new stream.
  playToTheEnd(console, player, "e");
  info = platform::soundOutputInfo(*device);
  EXPECT_EQ(info.streamsOpened, 2);
  EXPECT_FALSE(info.silent);
  ASSERT_TRUE(eventually(*device, [](const auto& now) { return !now.streamOpen; }));
}

// A run that never played a tone ends without waiting: there is no worker to wait for (the
// program's end came 0.75 s after the terminal was given back). After music, the worker asleep
// between songs ends at once too.
TEST(SoundOnDemand, EndingWaitsForNoWorkerThatWasNeverStartedAndNotForOneAsleep) {
  auto device = platform::openSoundDevice();
  auto start = std::chrono::steady_clock::now();
  device.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms);

  platform::SoundOptions options;
  options.library = "libinsects-no-such-sound-library.so.0";  // silent: the timer keeps the time
  device = platform::openSoundDevice(options);
  {
    BlockingHost host;
    console::Console console(host);
    RaisingHandler failures;
    console::MusicStringPlayer player(console, failures, *device);
    player.play("mb t255 l64 c");
    testing_support::waitUntilStopped(console, player.clock());
    ASSERT_TRUE(platform::soundOutputInfo(*device).silent);
  }
  start = std::chrono::steady_clock::now();
  device.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms);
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
  const platform::SoundOutputInfo info = platform::soundOutputInfo(*device);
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
  EXPECT_TRUE(platform::soundOutputInfo(*device).silent);

  EXPECT_EQ(silent.end.started, simulated.end.started);
  EXPECT_EQ(silent.end.ticks, simulated.end.ticks);
  // In real time: never ahead of the ticks, and not far behind.
  const double seconds = static_cast<double>(simulated.end.ticks) * 2048 / 1193180;
  EXPECT_GE(silent.took.count(), seconds - 0.01);
  EXPECT_LE(silent.took.count(), seconds + 3);
}

// The cases below leave a thread stuck in the sound card for good, as the program would: each
// runs in a child process of its own, which reports what it found wrong on its standard error and
// ends with status 1 if anything was.
class Findings {
 public:
  template <typename T>
  void expect(bool holds, const char* what, const T& value) {
    if (!holds) out_ << what << " (found " << value << ")\n";
  }
  [[noreturn]] void end() {
    const std::string text = out_.str();
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(text.empty() ? 0 : 1);
  }

 private:
  std::ostringstream out_;
};

double secondsSince(std::chrono::steady_clock::time_point began) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// Plays `text` to its end on a device with a 300 ms limit, then ends the device: what the clock
// ran and how long each took.
struct Played {
  console::SoundClockStatus end;
  platform::SoundOutputInfo info;
  double took = 0;
  double ending = 0;
};
Played playOnce(const std::string& text, const std::function<void()>& afterOpening = {}) {
  BlockingHost host;
  console::Console console(host);
  RaisingHandler failures;
  platform::SoundOptions options;
  options.limit = 300ms;
  options.linger = 100ms;
  auto device = platform::openSoundDevice(options);
  Played played;
  {
    console::MusicStringPlayer player(console, failures, *device);
    if (afterOpening) {
      playToTheEnd(console, player, "t255 l64 c");
      afterOpening();
    }
    const auto began = std::chrono::steady_clock::now();
    playToTheEnd(console, player, text);
    played.took = secondsSince(began);
    played.end = player.clock().status();
    played.info = platform::soundOutputInfo(*device);
  }
  const auto ending = std::chrono::steady_clock::now();
  device.reset();
  played.ending = secondsSince(ending);
  return played;
}

class SoundCardThatHangs : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

#ifdef INSECTS_HAVE_ALSA
#define HANGING_CARD_TEST(name) TEST_F(SoundCardThatHangs, name)
#else
#define HANGING_CARD_TEST(name) TEST_F(SoundCardThatHangs, DISABLED_##name)
#endif

// Four notes of about 0.44 s, and the ticks they take on the simulated clock.
constexpr const char* kFourNotes = "t140 l4 mn cdef";
std::uint64_t simulatedTicks(const std::string& text) {
  testing_support::MusicRig rig;
  rig.player.play(text);
  rig.sound.drain();
  return rig.player.clock().status().ticks;
}

// What every card that hangs comes to with kFourNotes: silent once the output gave up (after some
// sound where `audible`), every tick run, in the notes' time from `early` seconds short to the
// limit's 0.3 s (and 0.5 s of slack) over, and the device ended at once.
void expectGaveWay(Findings& f, const Played& played, bool audible, double early) {
  const std::uint64_t ticks = simulatedTicks(kFourNotes);
  const double seconds = static_cast<double>(ticks) * 2048 / 1193180;
  f.expect(played.info.silent && played.info.gaveUp && played.info.audible == audible,
           "not silent after giving up", played.info.silent);
  f.expect(played.end.ticks == ticks, "ticks", played.end.ticks);
  f.expect(played.took >= seconds - early && played.took < seconds + 0.3 + 0.5, "seconds",
           played.took);
  f.expect(played.ending < 0.3, "seconds to end the device", played.ending);
}

HANGING_CARD_TEST(AnOutputWhoseOpeningNeverReturnsGivesWayWithinTheLimit) {
  EXPECT_EXIT(
      {
        Findings f;
        Played played;
        {
          // A FIFO that nobody opens for reading: opening the output waits for ever.
          testing_support::AlsaFileAudio card(testing_support::AlsaFileAudio::Output::Fifo);
          played = playOnce(kFourNotes);
        }
        // The notes' time, after the limit's 0.3 s at most.
        expectGaveWay(f, played, false, 0.01);
        f.end();
      },
      testing::ExitedWithCode(0), "");
}

HANGING_CARD_TEST(AStreamThatStopsTakingSamplesHandsTheClockToTheSilentTimer) {
  EXPECT_EXIT(
      {
        Findings f;
        Played played;
        {
          // A FIFO opened for reading and never read: once the pipe is full (0.68 s of samples)
          // every write waits for ever.
          testing_support::AlsaFileAudio card(testing_support::AlsaFileAudio::Output::Fifo);
          const int reader = ::open(card.file().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
          f.expect(reader >= 0, "FIFO not opened", reader);
          played = playOnce(kFourNotes);
        }
        // What the pipe took went by at once; the rest in real time after the limit.
        expectGaveWay(f, played, true, 0.69);
        f.end();
      },
      testing::ExitedWithCode(0), "");
}

HANGING_CARD_TEST(ASoundServerThatNeverAnswersGivesWayWithinTheLimit) {
  using testing_support::AlsaFileAudio;
  if (!AlsaFileAudio::havePulsePlugin())
    GTEST_SKIP() << "ALSA's PulseAudio plugin is not installed";
  EXPECT_EXIT(
      {
        Findings f;
        Played played;
        {
          AlsaFileAudio server(AlsaFileAudio::Output::SilentServer);
          played = playOnce(kFourNotes);
        }
        expectGaveWay(f, played, false, 0.01);
        f.end();
      },
      testing::ExitedWithCode(0), "");
}

#ifndef __SANITIZE_ADDRESS__  // the sanitizers' shadow memory needs far more address space
HANGING_CARD_TEST(WithoutRoomForTheCardsThreadsTheMusicKeepsItsTimeInSilence) {
  // The child keeps no stacks of ended threads for new ones.
  ::setenv("GLIBC_TUNABLES", "glibc.pthread.stack_cache_size=0", 1);
  EXPECT_EXIT(
      {
        Findings f;
        const std::uint64_t ticks = simulatedTicks(kFourNotes);
        const double seconds = static_cast<double>(ticks) * 2048 / 1193180;
        Played played;
        {
          testing_support::AlsaFileAudio card;
          // Once a first stream has come and gone, the address space is cut to what is in use
          // and a little more: no new thread's stack fits.
          played = playOnce(kFourNotes, [] {
            std::this_thread::sleep_for(300ms);  // past the linger: the stream has closed
            long pages = 0;
            if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
              if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
              std::fclose(statm);
            }
            const rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (4 << 20);
            const rlimit cut{limit, limit};
            ::setrlimit(RLIMIT_AS, &cut);
          });
        }
        f.expect(played.info.silent && played.info.streamsOpened == 1, "streams opened",
                 played.info.streamsOpened);
        f.expect(played.end.ticks == ticks + simulatedTicks("t255 l64 c"), "ticks",
                 played.end.ticks);
        f.expect(played.took >= seconds - 0.01 && played.took < seconds + 0.5, "seconds",
                 played.took);
        f.end();
      },
      testing::ExitedWithCode(0), "");
  ::unsetenv("GLIBC_TUNABLES");
}
#endif

}  // namespace
