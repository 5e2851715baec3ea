// For the tests of the real sound devices: a host whose waits block until the device's thread
// wakes them (as the terminal's do), a player run to the end of its music, and ALSA's file output
// standing in for the sound card, its samples captured in a file.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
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

// Writes an ALSA configuration whose default output is written to `output` (a file or a FIFO) in
// front of a null device.
inline void writeAlsaFileConfig(const std::filesystem::path& config,
                                const std::filesystem::path& output) {
  std::ofstream(config) << "pcm.!default { type file; slave.pcm { type null }; file \""
                        << output.string() << "\"; format \"raw\" }\n";
}

// ALSA's file output standing in for the sound card: a configuration of its own, in a temporary
// folder, sends the default output into a file (or a FIFO) in front of a null device. ALSA reads
// ALSA_CONFIG_PATH when a stream opens, which is at the first tone: the variable stays set for the
// whole life of this object. The stream keeps the time by its count of samples, and keeps to real
// time by itself on an output that takes samples as fast as they come. Or the output is ALSA's
// PulseAudio plugin on a server that takes the connection and never answers.
class AlsaFileAudio {
 public:
  enum class Output { File, Fifo, SilentServer };
  explicit AlsaFileAudio(Output output = Output::File) {
    std::string pattern = (std::filesystem::temp_directory_path() / "insects_alsa_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    dir_ = pattern;
    if (output == Output::Fifo && ::mkfifo(file().c_str(), 0600) != 0) {
      throw std::runtime_error("no FIFO");
    }
    if (output == Output::SilentServer) {
      listenSilently();
      // The server's client library keeps a cookie in the home and a runtime folder (in /tmp
      // where no XDG_RUNTIME_DIR is set): here both go into this object's folder.
      setFor("HOME", dir_.string());
      setFor("XDG_CONFIG_HOME", (dir_ / "config").string());
      setFor("PULSE_RUNTIME_PATH", (dir_ / "pulse-runtime").string());
      std::ofstream(config()) << "pcm.!default { type pulse; server \"unix:" << file().string()
                              << "\" }\n";
    } else {
      writeAlsaFileConfig(config(), file());
    }
    ::setenv("ALSA_CONFIG_PATH", config().c_str(), 1);
  }
  ~AlsaFileAudio() {
    if (server_ >= 0) ::close(server_);
    ::unsetenv("ALSA_CONFIG_PATH");
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  AlsaFileAudio(const AlsaFileAudio&) = delete;
  AlsaFileAudio& operator=(const AlsaFileAudio&) = delete;

  // Whether ALSA's PulseAudio plugin is installed.
  static bool havePulsePlugin() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib", ignored)) {
      if (std::filesystem::exists(entry.path() / "alsa-lib/libasound_module_pcm_pulse.so")) {
        return true;
      }
    }
    return false;
  }

  // Where the samples go (or the server listens), and the configuration that sends them there.
  std::filesystem::path file() const { return dir_ / "samples.raw"; }
  std::filesystem::path config() const { return dir_ / "asoundrc"; }

  // Every sample written so far (read once the stream is closed).
  std::vector<std::int16_t> samples() const {
    std::ifstream in(file(), std::ios::binary);
    std::vector<std::int16_t> out;
    std::int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) out.push_back(sample);
    return out;
  }

 private:
  // A socket that takes connections into its backlog and never accepts or answers them.
  void listenSilently() {
    server_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = file().string();
    if (server_ < 0 || path.size() >= sizeof address.sun_path)
      throw std::runtime_error("no socket");
    path.copy(address.sun_path, path.size());
    if (::bind(server_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(server_, 8) != 0) {
      throw std::runtime_error("no socket");
    }
  }

  // Sets an environment variable for this object's life.
  void setFor(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  std::filesystem::path dir_;
  int server_ = -1;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace testing_support
