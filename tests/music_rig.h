// A music player on a simulated sound clock: the clock moves one tick each time the program waits
// with nothing typed, and every entry it starts is logged with the tick it started on.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "console/music_player.h"
#include "tests/fake_host.h"

namespace testing_support {

// Error code 5 ends the real program; here it ends the play() that raised it.
struct RaisedError {
  console::ErrorCode code;
};
class RaisingHandler : public console::FailureHandler {
 public:
  void handle(console::ErrorCode code) override {
    ++calls;
    throw RaisedError{code};
  }
  int calls = 0;
};

struct Heard {
  console::SoundEntry entry;
  std::uint64_t startTick;
  bool operator==(const Heard&) const = default;
};

class SimulatedSound : public console::SoundDevice {
 public:
  void start(console::SoundClock& clock) override {
    clock_ = &clock;
    ++starts;
  }
  void stop(console::SoundClock&) override { clock_ = nullptr; }

  // One tick of the clock, logging an entry that starts on it. Fails the run when the program
  // keeps waiting while the clock is idle, or keeps the clock going far beyond any test's music:
  // either would never end.
  void tick() {
    if (clock_ == nullptr || clock_->advance(1) == 0) {
      if (++idleTicks > kIdleLimit) throw std::runtime_error("waiting on an idle sound clock");
      return;
    }
    if (++ticks > kTickLimit) throw std::runtime_error("the sound clock never stops");
    const console::SoundClockStatus now = clock_->status();
    if (now.started != logged_) {
      logged_ = now.started;
      heard.push_back(Heard{now.sounding, now.ticks});
    }
  }
  // Runs the clock until it stops.
  void drain() {
    while (clock_ != nullptr && clock_->running()) tick();
  }

  std::vector<console::SoundEntry> entries() const {
    std::vector<console::SoundEntry> out;
    for (const Heard& h : heard) out.push_back(h.entry);
    return out;
  }

  std::vector<Heard> heard;
  int starts = 0;
  std::uint64_t ticks = 0;
  int idleTicks = 0;

 private:
  static constexpr int kIdleLimit = 1000;
  static constexpr std::uint64_t kTickLimit = 20'000'000;
  console::SoundClock* clock_ = nullptr;
  std::uint64_t logged_ = 0;
};

struct MusicRig {
  MusicRig() {
    host.endWhenIdle = false;
    host.onIdleWait = [this] { sound.tick(); };
  }
  // Plays the text; true when it raised error 5.
  bool playRaises(std::string_view text) {
    try {
      player.play(text);
      return false;
    } catch (const RaisedError& e) {
      if (e.code != console::kIllegalFunctionCall) throw;
      return true;
    }
  }

  FakeHost host;
  console::Console console{host};
  RaisingHandler failures;
  SimulatedSound sound;
  console::MusicStringPlayer player{console, failures, sound};
};

inline console::SoundEntry tone(std::uint16_t frequency, std::uint16_t ticks) {
  return console::SoundEntry{true, frequency, ticks};
}
inline console::SoundEntry gap(std::uint16_t ticks) {
  return console::SoundEntry{false, 0, ticks};
}
inline console::SoundEntry rest(std::uint16_t ticks) {
  return console::SoundEntry{true, 0, ticks};
}

}  // namespace testing_support
