// The whole program on a fake host: scripted keys, data files in memory, a simulated sound clock.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "console/console.h"
#include "console/music_player.h"
#include "program/run.h"
#include "recovery/error_trap.h"
#include "shell/app.h"
#include "tests/fake_host.h"
#include "tests/memory_files.h"

namespace testing_support {

// Drives the sound clock whenever the program waits for it, straight to the clock's next event,
// so that a test runs the cricket songs in no time with every tick accounted for.
class FastSound : public console::SoundDevice {
 public:
  explicit FastSound(FakeHost& host) : host_(host) {}
  int starts = 0;  // how often the sound began
  void start(console::SoundClock& clock) override {
    ++starts;
    clock_ = &clock;
    host_.onIdleWait = [this] {
      if (clock_ == nullptr || !clock_->running()) throw FakeHost::OutOfInput{};
      clock_->advance(std::max<std::uint32_t>(1, clock_->ticksToNextEvent()));
    };
  }
  void stop(console::SoundClock&) override {
    clock_ = nullptr;
    host_.onIdleWait = nullptr;
  }

 private:
  FakeHost& host_;
  console::SoundClock* clock_ = nullptr;
};

struct ProgramHarness {
  FakeHost host;
  console::Console con{host};
  recovery::ErrorTrap trap{con};
  MemoryFiles files;
  FastSound sound{host};
  console::MusicStringPlayer player{con, trap, sound};
  shell::App app{con, trap, files, player};
  std::vector<shell::ScreenId> entered;   // every screen entered, in order
  std::optional<shell::State> stoppedAt;  // the state run() stopped before, with what it carries
  std::optional<int> exitStatus;          // set when the program ended

  ProgramHarness() { con.setFailureHandler(&trap); }

  // Runs from `start` until the program is about to enter `stop`, ends, or runs out of keys.
  // Returns the screen it stopped before, if any.
  std::optional<shell::ScreenId> run(shell::State start,
                                     std::optional<shell::ScreenId> stop = std::nullopt) {
    shell::State state = std::move(start);
    try {
      for (;;) {
        if (stop && state.screen() == *stop && !entered.empty()) {
          stoppedAt = state;
          return state.screen();
        }
        entered.push_back(state.screen());
        state = program::enterScreen(app, state);
      }
    } catch (const FakeHost::OutOfInput&) {
    } catch (const console::ProgramExit& exit) {
      exitStatus = exit.status;
    }
    return std::nullopt;
  }
  // The file handed to the viewer in the state run() stopped before ("" if none).
  std::string handedFile() const {
    if (!stoppedAt) return {};
    if (const auto* viewer = std::get_if<shell::to::ViewerStart>(&stoppedAt->handed()))
      return viewer->filePath;
    if (const auto* viewer = std::get_if<shell::to::ViewerOpenStep>(&stoppedAt->handed()))
      return viewer->filePath;
    return {};
  }

  // A row of the screen without its trailing blanks.
  std::string row(int r) const {
    std::string text = con.screen().rowText(r);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  // A data file of the given lines, each ended by CR LF.
  void addFile(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    files.files[path] = bytes;
  }
};

// A group or topic file: title, revision line, and `count` body lines "line 1", "line 2", ...
inline std::vector<std::string> topicFile(const std::string& title, int count) {
  std::vector<std::string> lines = {title, "revision"};
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

}  // namespace testing_support
