// The whole cricket-song presentation in real time, through the platform's sound devices:
//   cpu_percent  CPU time of the process (all threads) over the presentation, in % of one core
//   drift_ms     the presentation's end against 11847 ticks from its first entry: on the wall
//                clock for the silent timer, in the captured samples for the sound card
//   latency_ms   from queueing the first string to the clock starting its first entry: for the
//                sound card this includes loading ALSA and opening its stream, and up to one
//                stream buffer, buffer_ms, more passes before it is heard
// The sound card is ALSA's file output in front of a null device, which the stream keeps to real
// time by itself, so that it can run without a sound card or server.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "console/music_player.h"
#include "platform/sound/silent_sound.h"
#include "platform/sound/sound_output.h"
#include "reference/cricket_songs.h"
#include "shell/app.h"
#include "tests/fake_host.h"
#include "tests/memory_files.h"
#include "tests/sound_capture.h"

namespace {

using testing_support::NoFiles;

using Clock = std::chrono::steady_clock;
constexpr double kTickSeconds = 2048.0 / 1193180.0;
constexpr int kPresentationTicks = 11847;
// From the start of the first tone to the end of the last: the presentation less the last gap
// (3 ticks) and the four closing pauses (4 x 70).
constexpr int kFirstToLastToneTicks = kPresentationTicks - 3 - 4 * 70;

// Waits block until the sound device wakes them; each wake-up is stamped where it happens, on
// the device's thread.
class StampingHost : public testing_support::FakeHost {
 public:
  void waitInput(console::InputSink&, std::optional<std::chrono::microseconds>) override {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return woken_; });
    woken_ = false;
  }
  void wake() override {
    const Clock::time_point now = Clock::now();
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
      if (!first) first = now;
      last = now;
    }
    changed_.notify_all();
  }
  void forget() {
    std::lock_guard lock(mutex_);
    first.reset();
    last.reset();
  }

  std::optional<Clock::time_point> first, last;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool woken_ = false;
};

class NoFailures : public console::FailureHandler {
 public:
  void handle(console::ErrorCode code) override { throw console::ProgramExit{code}; }
};

double cpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Figures {
  double cpuPercent = 0;
  double wallDriftMs = 0;
  double latencyMs = 0;
};

Figures presentOnce(StampingHost& host, console::SoundDevice& device) {
  console::Console console(host);
  NoFailures failures;
  NoFiles files;
  console::MusicStringPlayer player(console, failures, device);
  shell::App app{console, failures, files, player};
  host.forget();

  const double cpuBefore = cpuSeconds();
  const Clock::time_point queued = Clock::now();
  reference::CricketSongs(app);
  console::SoundClock& clock = player.clock();
  clock.watch(true);
  console.waitUntil([&] { return !clock.running(); });
  clock.watch(false);
  const Clock::time_point ended = Clock::now();
  const double cpuAfter = cpuSeconds();

  Figures f;
  const double wall = std::chrono::duration<double>(ended - queued).count();
  f.cpuPercent = 100.0 * (cpuAfter - cpuBefore) / wall;
  const double span = std::chrono::duration<double>(*host.last - *host.first).count();
  f.wallDriftMs = 1000.0 * (span - kPresentationTicks * kTickSeconds);
  f.latencyMs = 1000.0 * std::chrono::duration<double>(*host.first - queued).count();
  return f;
}

void BM_PresentationSilentTimer(benchmark::State& state) {
  for (auto _ : state) {
    StampingHost host;
    std::unique_ptr<console::SoundDevice> device = std::make_unique<platform::SilentSoundOutput>();
    const Figures f = presentOnce(host, *device);
    state.counters["cpu_percent"] = f.cpuPercent;
    state.counters["drift_ms"] = f.wallDriftMs;
    state.counters["latency_ms"] = f.latencyMs;
  }
}
BENCHMARK(BM_PresentationSilentTimer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_PresentationSoundCard(benchmark::State& state) {
  for (auto _ : state) {
    // ALSA's file output in place of a sound card, set for the run: ALSA reads its configuration
    // when the stream opens, at the first tone.
    testing_support::AlsaFileAudio card;
    StampingHost host;
    std::unique_ptr<console::SoundDevice> device = platform::openSoundDevice();
    const Figures f = presentOnce(host, *device);
    const platform::SoundOutputInfo info = platform::soundOutputInfo(*device);
    device.reset();
    if (!info.audible) {
      state.SkipWithError("ALSA's file output did not open");
      return;
    }

    // The span from the first tone's first sample to the last tone's last, in samples.
    const std::vector<std::int16_t> samples = card.samples();
    std::size_t firstSound = 0, lastSound = 0;
    while (firstSound < samples.size() && samples[firstSound] == 0) ++firstSound;
    for (std::size_t i = samples.size(); i > 0; --i) {
      if (samples[i - 1] != 0) {
        lastSound = i;
        break;
      }
    }
    const double span = static_cast<double>(lastSound - firstSound) / info.sampleRate;
    state.counters["cpu_percent"] = f.cpuPercent;
    // The last tone fades out over the tick after its end.
    state.counters["drift_ms"] = 1000.0 * (span - (kFirstToLastToneTicks + 1) * kTickSeconds);
    state.counters["wall_drift_ms"] = f.wallDriftMs;  // paced by the stream itself
    state.counters["latency_ms"] = f.latencyMs;
    state.counters["buffer_ms"] = 1000.0 * info.bufferSamples / info.sampleRate;
  }
}
BENCHMARK(BM_PresentationSoundCard)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
