// The built program's sound in a real terminal: no sound library linked, none loaded before the
// songs or after them, nothing on the standard error; and, with the sound library hidden from the
// loader, with a sound output that never opens, or with too little memory for the sound card's
// threads, the cricket songs all the same, in silence and in their time, and every way out at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/sound_capture.h"
#include "tests/tmux_session.h"

namespace {

using namespace std::chrono_literals;
using testing_support::runCommand;
using testing_support::shellQuote;
using testing_support::TmuxSession;

const std::string kData = std::string(INSECTS_SOURCE_DIR) + "/data";
const std::string kBinary = INSECTS_BINARY;

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int threadCount(int pid) {
  int n = 0;
  for ([[maybe_unused]] const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    ++n;
  }
  return n;
}

// Reads a FIFO at the pace of a sound card playing 48000 16-bit samples a second, from when it
// is made until it is destroyed, as a card would take what the program writes.
class PacedReader {
 public:
  explicit PacedReader(const std::filesystem::path& fifo)
      : fd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), thread_([this] { run(); }) {}
  ~PacedReader() {
    quit_ = true;
    thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  PacedReader(const PacedReader&) = delete;
  PacedReader& operator=(const PacedReader&) = delete;
  long long bytes() const { return total_; }

 private:
  void run() {
    const auto began = std::chrono::steady_clock::now();
    char buffer[8192];
    while (!quit_ && fd_ >= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const std::chrono::duration<double> since = std::chrono::steady_clock::now() - began;
      long long allowed = static_cast<long long>(since.count() * 96000) - total_;
      while (allowed > 0) {
        const ssize_t n = ::read(fd_, buffer, std::min<long long>(allowed, sizeof buffer));
        if (n <= 0) break;
        total_ += n;
        allowed -= n;
      }
    }
  }
  int fd_;
  std::atomic<bool> quit_ = false;
  std::atomic<long long> total_ = 0;
  std::thread thread_;
};

bool mapsSoundLibrary(int pid) {
  return fileText("/proc/" + std::to_string(pid) + "/maps").find("libasound") != std::string::npos;
}

class SoundTerminalTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::haveTmux()) GTEST_SKIP() << "tmux is not installed";
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // From the main menu to group 12, whose text the cricket songs come before.
  static void toTheSongs(TmuxSession& t) {
    t.line("1");
    ASSERT_TRUE(t.waitForRow(1, "THE MAJOR GROUPS OF INSECTS ETC."));
    t.line("12");
  }

  const std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("insects-sound-e2e-" + std::to_string(::getpid()));
  const std::filesystem::path errors_ = dir_ / "stderr";
  const std::filesystem::path config_ = dir_ / "asoundrc";
  const std::filesystem::path fifo_ = dir_ / "samples";
};

TEST_F(SoundTerminalTest, TheSoundLibraryIsLoadedForTheSongsAndNotAtRest) {
  EXPECT_EQ(runCommand("readelf -d " + shellQuote(kBinary) + " | grep -c 'NEEDED.*asound'"), "0\n");
  // ALSA's file output into a FIFO, read at a sound card's pace, stands in for a sound card (ALSA
  // reads the variable itself).
  ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
  testing_support::writeAlsaFileConfig(config_, fifo_);
  PacedReader card(fifo_);
  TmuxSession t("ALSA_CONFIG_PATH=" + shellQuote(config_.string()) + " " + kBinary + " 2>" +
                    shellQuote(errors_.string()),
                kData);
  ASSERT_TRUE(t.toMainMenu());
  const int pid = t.programPid();
  ASSERT_GT(pid, 0);
  EXPECT_FALSE(mapsSoundLibrary(pid));
  EXPECT_EQ(threadCount(pid), 1);
  toTheSongs(t);
  ASSERT_TRUE(t.waitForRow(1, "FIGHTING SONG OF A MALE FIELD CRICKET"));
#ifdef INSECTS_HAVE_ALSA  // ALSA's headers come with its library
  EXPECT_TRUE(mapsSoundLibrary(pid));
#endif
  ASSERT_TRUE(t.waitFor([&] { return t.row(1).find("ORTHOPTERA") != std::string::npos; }, 30s));
  // A second after the last pause the stream closes and the library goes: only the program's
  // own thread and the sound device's, asleep, are left.
  EXPECT_TRUE(t.waitFor([&] { return !mapsSoundLibrary(pid); }, 5s));
  EXPECT_LE(threadCount(pid), 2);
  t.line("0");
  ASSERT_TRUE(t.waitForRow(1, "MORVANTELIC INSECTS"));
  t.line("5");
  EXPECT_EQ(t.exitStatus(), 0);
  EXPECT_EQ(fileText(errors_), "");
#ifdef INSECTS_HAVE_ALSA
  // The songs went to the card: their 20 s and more of samples.
  EXPECT_GT(card.bytes(), 20 * 96000);
#endif
}

TEST_F(SoundTerminalTest, WithTheSoundLibraryHiddenThePresentationPlaysInSilenceInItsTime) {
  // An empty file by the library's name, first on the loader's path: loading it fails.
  std::ofstream(dir_ / "libasound.so.2").close();
  TmuxSession t("LD_LIBRARY_PATH=" + shellQuote(dir_.string()) + " " + kBinary + " 2>" +
                    shellQuote(errors_.string()),
                kData);
  ASSERT_TRUE(t.toMainMenu());
  toTheSongs(t);
  ASSERT_TRUE(t.waitForRow(1, "A BRIEF AUDIO PRESENTATION OF THREE SONGS OF CRICKETS..."));
  const auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(t.waitFor([&] { return t.row(1) == "FIGHTING SONG OF A MALE FIELD CRICKET"; }));
  ASSERT_TRUE(t.waitFor([&] { return t.row(1) == "CALLING SONG OF A MALE FIELD CRICKET"; }));
  ASSERT_TRUE(t.waitFor([&] { return t.row(1) == "COURTING SONG OF THE BEACH CRICKET"; }));
  ASSERT_TRUE(t.waitFor([&] { return t.row(1).find("ORTHOPTERA") != std::string::npos; }, 30s));
  // The songs took their time: all but the last pauses, which sound under the text, come before
  // it (11847 ticks of 1.7164 ms in all).
  EXPECT_GE(std::chrono::steady_clock::now() - began, 19s);
  EXPECT_FALSE(mapsSoundLibrary(t.programPid()));
  t.line("0");
  ASSERT_TRUE(t.waitForRow(1, "MORVANTELIC INSECTS"));
  t.line("5");
  EXPECT_EQ(t.exitStatus(), 0);
  EXPECT_EQ(fileText(errors_), "");
}

// ALSA's file output into a FIFO that nobody reads: the output's opening never returns.
TEST_F(SoundTerminalTest, ASoundOutputThatNeverOpensGivesWayToTheSilentTimerWithinASecond) {
  ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
  testing_support::writeAlsaFileConfig(config_, fifo_);
  TmuxSession t("ALSA_CONFIG_PATH=" + shellQuote(config_.string()) + " " + kBinary + " 2>" +
                    shellQuote(errors_.string()),
                kData);
  ASSERT_TRUE(t.toMainMenu());
  toTheSongs(t);
  ASSERT_TRUE(t.waitForRow(1, "A BRIEF AUDIO PRESENTATION OF THREE SONGS OF CRICKETS..."));
  const auto began = std::chrono::steady_clock::now();
  // The introduction's 3.7 s, and a second at most of waiting for the output.
  ASSERT_TRUE(t.waitFor([&] { return t.row(1) == "FIGHTING SONG OF A MALE FIELD CRICKET"; }));
  EXPECT_LT(std::chrono::steady_clock::now() - began, 5500ms);
  ASSERT_TRUE(t.waitFor([&] { return t.row(1).find("ORTHOPTERA") != std::string::npos; }, 40s));
  EXPECT_GE(std::chrono::steady_clock::now() - began, 19s);
  EXPECT_LT(std::chrono::steady_clock::now() - began, 28s);
  t.line("0");
  ASSERT_TRUE(t.waitForRow(1, "MORVANTELIC INSECTS"));
  const auto asked = std::chrono::steady_clock::now();
  t.line("5");
  EXPECT_EQ(t.exitStatus(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 1500ms);
  EXPECT_EQ(fileText(errors_), "");
}

TEST_F(SoundTerminalTest, EveryWayOutEndsTheProgramWhileTheSoundOutputHangs) {
  ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
  testing_support::writeAlsaFileConfig(config_, fifo_);
  // While the output is being opened, and once the silent timer has taken over.
  struct WayOut {
    const char* name;
    std::chrono::milliseconds after;  // from the introduction's start
    std::function<void(TmuxSession&)> take;
  };
  const WayOut ways[] = {
      {"Ctrl-\\ while opening", 300ms, [](TmuxSession& t) { t.keys("C-\\\\"); }},
      {"SIGTERM while opening", 300ms, [](TmuxSession& t) { t.signal("TERM"); }},
      {"SIGHUP once silent", 2500ms, [](TmuxSession& t) { t.signal("HUP"); }},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    TmuxSession t("ALSA_CONFIG_PATH=" + shellQuote(config_.string()) + " " + kBinary, kData);
    ASSERT_TRUE(t.toMainMenu());
    toTheSongs(t);
    ASSERT_TRUE(t.waitForRow(1, "A BRIEF AUDIO PRESENTATION OF THREE SONGS OF CRICKETS..."));
    std::this_thread::sleep_for(way.after);
    const auto taken = std::chrono::steady_clock::now();
    way.take(t);
    EXPECT_EQ(t.exitStatus(3s), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - taken, 1500ms);
  }
}

#ifndef __SANITIZE_ADDRESS__  // the sanitizers' shadow memory needs far more address space
TEST_F(SoundTerminalTest, WithTooLittleMemoryForTheSoundCardTheSongsPlayInSilence) {
  if (runCommand("command -v prlimit").empty()) GTEST_SKIP() << "prlimit is not installed";
  TmuxSession t("prlimit --as=16777216 " + kBinary + " 2>" + shellQuote(errors_.string()), kData);
  ASSERT_TRUE(t.toMainMenu());
  toTheSongs(t);
  ASSERT_TRUE(t.waitForRow(1, "FIGHTING SONG OF A MALE FIELD CRICKET"));
  ASSERT_TRUE(t.waitFor([&] { return t.row(1).find("ORTHOPTERA") != std::string::npos; }, 40s));
  t.line("0");
  ASSERT_TRUE(t.waitForRow(1, "MORVANTELIC INSECTS"));
  t.line("5");
  EXPECT_EQ(t.exitStatus(), 0);
  EXPECT_EQ(fileText(errors_), "");
}
#endif

}  // namespace
