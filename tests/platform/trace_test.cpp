// The trace's file: what reaches it is visible text, and a file that cannot hold it safely (a
// link, a folder, a terminal, a pipe) is refused untouched.
#include "platform/terminal/trace.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/terminal/events.h"
#include "tests/platform/input_recorder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::trace::escaped;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class TraceFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (fs::temp_directory_path() / "insects-trace-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    dir_ = folder;
  }
  void TearDown() override {
    platform::trace::close();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST(TraceText, EveryByteIsWrittenAsVisibleText) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"\x1b[1~", "^[[1~"},
      {"\x1bOH", "^[OH"},
      {std::string("\0\x01\r\n\x1f", 5), "^@^A^M^J^_"},
      {"\x7f", "^?"},
      {"\xe2\x96\x92\x9b\xff", "\\xE2\\x96\\x92\\x9B\\xFF"},
      {"a\\^b", "a\\\\\\^b"},  // the escapes' own characters: \\ and \^, never ambiguous
      {"x y~", "x y~"},
  };
  for (const auto& c : cases) EXPECT_EQ(escaped(c.bytes), c.shown) << c.shown;
}

TEST_F(TraceFile, TheHooksLinesReachTheFileAsVisibleTextForItsOwnerOnly) {
  const fs::path path = dir_ / "trace";
  std::ofstream(path) << "an older trace\n";
  fs::permissions(path, fs::perms(0644));
  ASSERT_EQ(platform::trace::open(path.c_str()), "");
  ASSERT_TRUE(platform::trace::on());

  const std::uint8_t home[] = {0x1b, '[', '1', '~'};
  platform::trace::bytesRead(home, sizeof home);
  input_recorder::Recorder recorder;
  platform::trace::TracedKeys keys(recorder);
  keys.keyTyped(console::Key::of(console::KeyKind::Home));
  keys.keyTyped(console::Key::character('a'));
  keys.keyTyped(console::Key::character(13));
  keys.keyTyped(console::Key::character(0xb0));
  keys.breakRequested();
  keys.hangUp();
  EXPECT_EQ(
      platform::trace::eventsTaken(platform::kBreakRequest | platform::kResized | platform::kWoken),
      platform::kBreakRequest | platform::kResized | platform::kWoken);
  platform::trace::bytesWritten("\x1b[H\xe2", 7);  // 4 of 7 bytes taken by the terminal
  platform::trace::bytesWritten("", 0);            // nothing to write: no line
  EXPECT_EQ(platform::trace::close(), "");
  EXPECT_FALSE(platform::trace::on());
  platform::trace::bytesRead(home, sizeof home);  // after the end: nothing more

  // The keys went on to the real sink as they came.
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"Home", "ch97", "ch13", "ch176", "break", "hangup"}));
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0600));
  const std::string text = contents(path);
  EXPECT_EQ(text.find("older"), std::string::npos) << "emptied first";
  for (char c : text) {
    ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "a raw byte " << int(c) << ":\n" << text;
  }
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Each line: the milliseconds since the start, then what happened.
    const std::size_t space = line.find_first_not_of(' ');
    const std::size_t end = line.find(' ', space);
    ASSERT_NE(end, std::string::npos) << line;
    EXPECT_NO_THROW(std::stod(line.substr(space, end - space))) << line;
    lines.push_back(line.substr(end + 1));
  }
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "TERM=" + escaped(std::getenv("TERM") ? std::getenv("TERM") : "(not set)"));
  lines.erase(lines.begin(), lines.begin() + 2);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "read 4: ^[[1~",
                       "key Home",
                       "key character 97 (a)",
                       "key character 13 (^M)",
                       "key character 176",
                       "key break",
                       "key hang-up",
                       "events: break resize wake",
                       "write 4 of 7: ^[[H\\xE2",
                   }));
}

TEST_F(TraceFile, AFileThatCannotHoldTheTraceSafelyIsRefusedUntouched) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);  // no reader: an open to write fails
  fs::create_directory(dir_ / "folder");
  std::ofstream(dir_ / "target") << "someone's file\n";
  fs::create_symlink(dir_ / "target", dir_ / "link");
  fs::create_symlink(dir_ / "made", dir_ / "dangling");
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string terminal = ::ttyname(slave);
  const struct {
    std::string path;
    std::string why;
  } cases[] = {
      {(dir_ / "folder").string(), "is a folder"},
      {(dir_ / "link").string(), "is a symbolic link"},
      {(dir_ / "dangling").string(), "is a symbolic link"},
      {(dir_ / "fifo").string(), "is not a regular file"},
      {"/dev/null", "is not a regular file"},
      {terminal, "is not a regular file"},
      {(dir_ / "missing" / "trace").string(), "cannot be opened (No such file or directory)"},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const std::string said = platform::trace::open(c.path.c_str());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << c.path;
    EXPECT_EQ(said.rfind("no trace was written: " + c.path + " " + c.why, 0), 0u) << said;
    EXPECT_NE(said.find("INSECTS_TRACE"), std::string::npos) << said;
    EXPECT_FALSE(platform::trace::on()) << c.path;
    EXPECT_EQ(platform::trace::close(), "");
  }
  EXPECT_EQ(contents(dir_ / "target"), "someone's file\n");
  EXPECT_FALSE(fs::exists(dir_ / "made"));
  pollfd nothing = {master, POLLIN, 0};
  EXPECT_EQ(::poll(&nothing, 1, 0), 0) << "nothing reached the terminal";
  ::close(master);
  ::close(slave);

  // Unset or empty: no trace, and nothing to say.
  EXPECT_EQ(platform::trace::open(nullptr), "");
  EXPECT_EQ(platform::trace::open(""), "");
  EXPECT_FALSE(platform::trace::on());
}

}  // namespace
