// For the tests of the real sound devices: a host whose waits block until the device's thread
// wakes them (as the terminal's do), a player run to the end of its music, and SDL's disk audio
// driver standing in for the sound card, its samples captured in a file.
#pragma once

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
#include <string_view>
#include <vector>

#include "console/music_player.h"
#include "tests/fake_host.h"

namespace testing_support {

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

// Waits until the clock has run what was queued to the end.
inline void waitUntilStopped(console::Console& console, console::SoundClock& clock) {
  clock.watch(true);
  console.waitUntil([&] { return !clock.running(); });
  clock.watch(false);
}

// Plays the text in the foreground, then waits until the clock has run it to the end.
inline void playToTheEnd(console::Console& console, console::MusicStringPlayer& player,
                         std::string_view text) {
  player.play(text);
  waitUntilStopped(console, player.clock());
}

// SDL reads its driver from the environment when a stream is opened, which is at the first tone:
// the variables stay set for the whole life of this object. The driver renders faster than real
// time; the stream keeps the time by its count of samples.
class DiskAudio {
 public:
  DiskAudio()
      : file_(std::filesystem::temp_directory_path() /
              ("insects_disk_audio_" + std::to_string(::getpid()) + "_" + std::to_string(++count_) +
               ".raw")) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
  }
  ~DiskAudio() {
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    ::unsetenv("SDL_DISKAUDIODELAY");
    std::filesystem::remove(file_);
  }
  DiskAudio(const DiskAudio&) = delete;
  DiskAudio& operator=(const DiskAudio&) = delete;

  // Every sample written so far (read once the stream is closed).
  std::vector<std::int16_t> samples() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<std::int16_t> out;
    std::int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) out.push_back(sample);
    return out;
  }

 private:
  static inline int count_ = 0;
  std::filesystem::path file_;
};

}  // namespace testing_support
