// The program traced in a real terminal: INSECTS_TRACE=FILE shows the bytes a key arrived as, the
// key they were read as and what was written back; a trace that cannot be written is said at the
// end, and the program runs on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::shellQuote;
using testing_support::TmuxSession;

const std::string kData = std::string(INSECTS_SOURCE_DIR) + "/data";
const std::string kBinary = INSECTS_BINARY;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What happened in each line, the time stamp before it left out.
std::vector<std::string> records(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Blanks, the milliseconds with three decimals, one blank.
    const std::size_t digits = line.find_first_not_of(' ');
    const std::size_t point = line.find_first_not_of("0123456789", digits);
    const bool stamped = digits != std::string::npos && point != digits &&
                         point != std::string::npos && line[point] == '.' &&
                         line.find_first_not_of("0123456789", point + 1) == point + 4 &&
                         line[point + 4] == ' ';
    lines.push_back(stamped ? line.substr(point + 5) : "unstamped " + line);
  }
  return lines;
}

class TraceRun : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::haveTmux()) GTEST_SKIP() << "tmux is not installed";
    std::string folder = (fs::temp_directory_path() / "insects-trace-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    dir_ = folder;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // The program on the texts with the trace on `trace`, its standard error kept in err().
  std::string command(const fs::path& trace, const std::string& prefix = "") const {
    return prefix + "env INSECTS_TRACE=" + shellQuote(trace.string()) + " " + shellQuote(kBinary) +
           " 2>" + shellQuote((dir_ / "err").string());
  }
  std::string err() const { return contents(dir_ / "err"); }
  fs::path dir_;
};

TEST_F(TraceRun, HomeAndALetterArriveWithTheirBytesAndTheEchoIsWritten) {
  const fs::path trace = dir_ / "trace";
  {
    TmuxSession t(command(trace), kData);
    ASSERT_TRUE(t.toMainMenu());
    t.keys("Home");
    t.type("x");
    ASSERT_TRUE(t.waitForRow(25, "ENTER choice (number):  x"));
    t.keys("BSpace");
    t.line("5");
    EXPECT_EQ(t.exitStatus(), 0);
  }
  EXPECT_EQ(err(), "");
  struct stat file {};
  ASSERT_EQ(::stat(trace.c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  const std::string text = contents(trace);
  for (char c : text) ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << int(c);
  const std::vector<std::string> lines = records(text);
  auto at = [&](const std::string& line) {
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
  };
  // Home as tmux sends it, read in one piece just before the key it was decoded as.
  const std::size_t home = at("key Home");
  ASSERT_LT(home, lines.size()) << text;
  ASSERT_GE(home, 1u);
  EXPECT_TRUE(lines[home - 1] == "read 4: ^[[1~" || lines[home - 1] == "read 3: ^[OH" ||
              lines[home - 1] == "read 3: ^[[H")
      << lines[home - 1];
  const std::size_t x = at("key character 120 (x)");
  ASSERT_LT(x, lines.size()) << text;
  EXPECT_EQ(lines[x - 1], "read 1: x");
  EXPECT_LT(home, x);
  // The echo, and the erasing Backspace after it.
  EXPECT_LT(x, at("write 1: x"));
  EXPECT_LT(at("key Backspace"), at("write 3: ^H ^H"));
  EXPECT_LT(at("write 3: ^H ^H"), lines.size()) << text;
  for (const std::string& line : lines) EXPECT_EQ(line.find("unstamped"), std::string::npos);
  // The screen itself: a frame's control sequences as text.
  EXPECT_NE(text.find("^[[H"), std::string::npos);
  EXPECT_LT(at("events: input"), lines.size());
}

TEST_F(TraceRun, ATraceThatCannotBeWrittenIsSaidAtTheEndAndTheProgramRunsOn) {
  // A folder where the file should be; and a file that the limit on file sizes cuts short, where
  // the signal of that limit would end the program if the trace's writes took it.
  fs::create_directory(dir_ / "folder");
  const struct {
    fs::path trace;
    std::string prefix;
    std::string said;
  } cases[] = {
      {dir_ / "folder", "",
       "insects: no trace was written: " + (dir_ / "folder").string() + " is a folder"},
      {dir_ / "small", "sh -c 'ulimit -f 4 && exec \"$@\"' sh ",
       "insects: the trace in " + (dir_ / "small").string() + " stopped at a write that failed"},
  };
  for (const auto& c : cases) {
    TmuxSession t(command(c.trace, c.prefix), kData);
    ASSERT_TRUE(t.toMainMenu()) << c.said;
    t.line("5");
    EXPECT_EQ(t.exitStatus(), 0) << c.said;
    const std::string said = err();
    EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
  EXPECT_LE(fs::file_size(dir_ / "small"), 4u * 1024);
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

}  // namespace
