// The built program's sound in a real terminal: no sound library linked, none loaded before the
// songs or after them, nothing on the standard error; and, with the sound library hidden from the
// loader, the cricket songs all the same, in silence and in their time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

bool mapsSoundLibrary(int pid) {
  return fileText("/proc/" + std::to_string(pid) + "/maps").find("libSDL2") != std::string::npos;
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
};

TEST_F(SoundTerminalTest, TheSoundLibraryIsLoadedForTheSongsAndNotAtRest) {
  EXPECT_EQ(runCommand("readelf -d " + shellQuote(kBinary) + " | grep -c 'NEEDED.*SDL'"), "0\n");
  // SDL's dummy driver stands in for a sound card (SDL reads the variable itself).
  TmuxSession t("SDL_AUDIODRIVER=dummy " + kBinary + " 2>" + shellQuote(errors_.string()), kData);
  ASSERT_TRUE(t.toMainMenu());
  const int pid = t.programPid();
  ASSERT_GT(pid, 0);
  EXPECT_FALSE(mapsSoundLibrary(pid));
  EXPECT_EQ(threadCount(pid), 1);
  toTheSongs(t);
  ASSERT_TRUE(t.waitForRow(1, "FIGHTING SONG OF A MALE FIELD CRICKET"));
#ifdef INSECTS_HAVE_SDL2
  if (!runCommand("ldconfig -p | grep -F libSDL2-2.0.so.0").empty()) {
    EXPECT_TRUE(mapsSoundLibrary(pid));
  }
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
}

TEST_F(SoundTerminalTest, WithTheSoundLibraryHiddenThePresentationPlaysInSilenceInItsTime) {
  // An empty file by the library's name, first on the loader's path: loading it fails.
  std::ofstream(dir_ / "libSDL2-2.0.so.0").close();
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

}  // namespace
