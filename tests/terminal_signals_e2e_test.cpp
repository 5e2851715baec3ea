// The built program under a job-control shell in a real terminal, against signals, keys and a
// terminal that stops reading: each case sets up a state, sends a key or a signal, and then the
// program must end within a time limit (or still run after it), with the terminal's modes back as
// they were.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tests/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::runCommand;
using testing_support::shellQuote;

const std::string kData = std::string(INSECTS_SOURCE_DIR) + "/data";
const std::string kBinary = INSECTS_BINARY;

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program in a tmux pane, started by bash with job control (as from a shell's prompt), so
// that SIGTSTP stops it and `fg` continues it. The terminal's modes are recorded when the program
// stops and when it has ended, before its status.
class Pane {
 public:
  explicit Pane(const std::string& directory, int columns = 80, int rows = 25,
                const std::string& environment = "") {
    static int counter = 0;
    const std::string id = std::to_string(::getpid()) + "-" + std::to_string(++counter);
    socket_ = "insects-signals-" + id;
    files_ = fs::temp_directory_path() / ("insects-signals-" + id);
    fs::remove_all(files_);
    fs::create_directories(files_);
    const std::string stopped = shellQuote((files_ / "stopped").string());
    const std::string modes = shellQuote((files_ / "modes").string());
    const std::string status = shellQuote((files_ / "status").string());
    const std::string job = "set -m; " + kBinary + "; s=$?; if [ $s -eq 148 ]; then stty -a > " +
                            stopped + "; fg >/dev/null; s=$?; fi; stty -a > " + modes +
                            "; echo $s > " + status;
    const std::string script = "cd " + shellQuote(directory) + " && ulimit -c 0 && LC_ALL=C.UTF-8 " +
                               environment + " bash -c " + shellQuote(job) + "; sleep 600";
    runCommand(tmux() + " -f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
               std::to_string(rows) + " -s main " + shellQuote(script));
  }
  ~Pane() {
    thaw();
    runCommand(tmux() + " kill-server 2>/dev/null");
    fs::remove_all(files_);
  }

  void keys(const std::string& names) { runCommand(tmux() + " send-keys -t main " + names); }
  std::string row(int r) const {
    std::istringstream in(runCommand(tmux() + " capture-pane -p -t main"));
    std::string text;
    for (int i = 0; i < r && std::getline(in, text); ++i) {
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  bool waitForRow(int r, const std::string& text, std::chrono::milliseconds limit = 20s) const {
    return waitFor([&] { return row(r).find(text) != std::string::npos; }, limit);
  }
  std::string flag(const std::string& name) const {
    std::string value = runCommand(tmux() + " display-message -p -t main '#{" + name + "}'");
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  // The program itself: the one process of that name in the pane's session.
  pid_t program() const {
    const std::string out = runCommand("pgrep -x insects -s " + flag("pane_pid"));
    return out.empty() ? -1 : std::stoi(out);
  }
  void signal(int number) const {
    if (const pid_t pid = program(); pid > 0) ::kill(pid, number);
  }

  // A terminal that stops reading: the tmux server, which reads the pane, is stopped. No tmux
  // command may be given until thaw().
  void freeze() {
    server_ = std::stoi(flag("pid"));
    program_ = program();
    ::kill(server_, SIGSTOP);
  }
  void thaw() {
    if (server_ > 0) ::kill(server_, SIGCONT);
    server_ = -1;
  }
  pid_t frozenProgram() const { return program_; }

  // The exit status once the program has ended, or -1 if it has not within the limit.
  int status(std::chrono::milliseconds limit) const {
    int value = -1;
    waitFor(
        [&] {
          std::ifstream in(files_ / "status");
          return static_cast<bool>(in >> value);
        },
        limit);
    return value;
  }
  std::string modesAfter() const { return readFile(files_ / "modes"); }
  std::string modesWhileStopped() const { return readFile(files_ / "stopped"); }

 private:
  bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) const {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      if (condition()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return condition();
  }
  std::string tmux() const { return "tmux -L " + socket_; }
  std::string socket_;
  fs::path files_;
  pid_t server_ = -1;
  pid_t program_ = -1;
};

// The modes a terminal's line discipline is found in, as `stty -a` shows them.
void expectOrdinaryModes(const std::string& stty, const std::string& when) {
  std::istringstream words(stty);
  std::set<std::string> set;
  for (std::string word; words >> word;) set.insert(word);
  for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost", "ixon"}) {
    EXPECT_TRUE(set.count(mode)) << mode << " " << when << ":\n" << stty;
  }
}

void toTitle(Pane& p) {
  ASSERT_TRUE(p.waitForRow(23, "Press ENTER to continue:"));
}
void toMainMenu(Pane& p) {
  toTitle(p);
  p.keys("Enter");
  ASSERT_TRUE(p.waitForRow(25, "ENTER choice (number):"));
}
void paused(Pane& p) {
  toMainMenu(p);
  p.keys("C-]");
  std::this_thread::sleep_for(300ms);
}
void tooSmall(Pane& p) {
  ASSERT_TRUE(p.waitForRow(1, "Please make this terminal at least 80 x 25"));
}
// The terminal stops reading while the program has a lot to draw: every SIGWINCH redraws the
// whole screen, far more than the terminal's queue holds.
void frozen(Pane& p) {
  toMainMenu(p);
  p.freeze();
  for (int i = 0; i < 150; ++i) {
    ::kill(p.frozenProgram(), SIGWINCH);
    std::this_thread::sleep_for(5ms);
  }
  std::this_thread::sleep_for(300ms);
}

std::function<void(Pane&)> send(int number) {
  return [number](Pane& p) {
    const pid_t pid = p.frozenProgram() > 0 ? p.frozenProgram() : p.program();
    ::kill(pid, number);
  };
}
std::function<void(Pane&)> press(const std::string& names) {
  return [names](Pane& p) { p.keys(names); };
}

struct Case {
  const char* name;
  std::function<void(Pane&)> setUp;
  std::function<void(Pane&)> act;
  std::chrono::milliseconds within;
  int status;            // the exit status; -1: the program goes on
  const char* row24 = "";  // what row 24 then shows, where it matters
  int columns = 80, rows = 25;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.name;
}

class Signals : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!testing_support::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_P(Signals, EndsInTimeOrGoesOnWithTheTerminalRestored) {
  const Case& c = GetParam();
  Pane p(kData, c.columns, c.rows);
  c.setUp(p);
  if (HasFatalFailure()) return;
  if (c.status < 0) {
    EXPECT_EQ(p.flag("keypad_flag"), "1") << "the keypad in application mode";
  }
  const auto start = Clock::now();
  c.act(p);
  if (c.status >= 0) {
    EXPECT_EQ(p.status(c.within + 200ms), c.status);
    EXPECT_LE(Clock::now() - start, c.within + 200ms);
  } else {
    std::this_thread::sleep_for(c.within);
    EXPECT_EQ(p.status(0ms), -1) << "the program has ended";
    p.keys("Enter");  // the main menu again, or still
    p.keys("5 Enter");
    EXPECT_EQ(p.status(10s), 0);
  }
  p.thaw();
  expectOrdinaryModes(p.modesAfter(), "after the end");
  EXPECT_EQ(p.flag("cursor_flag"), "1") << "the cursor is shown";
  EXPECT_EQ(p.flag("keypad_flag"), "0") << "the keypad in normal mode";
  if (*c.row24) {
    EXPECT_EQ(p.row(24), c.row24);
  }
}

constexpr const char* kBreakAtTheMenu = "☻ ENTER choice (number):  *Break*";

INSTANTIATE_TEST_SUITE_P(
    Table, Signals,
    testing::Values(
        Case{"TermAtAPrompt", toMainMenu, send(SIGTERM), 1s, 0, kBreakAtTheMenu},
        Case{"HupAtAPrompt", toMainMenu, send(SIGHUP), 1s, 0},
        Case{"IntAtAPrompt", toMainMenu, send(SIGINT), 1s, 0, kBreakAtTheMenu},
        Case{"QuitAtAPrompt", toMainMenu, send(SIGQUIT), 1s, 0, kBreakAtTheMenu},
        Case{"TermWhilePaused", paused, send(SIGTERM), 1s, 0, kBreakAtTheMenu},
        Case{"HupWhilePaused", paused, send(SIGHUP), 1s, 0},
        Case{"IntWhilePausedOnlyEndsThePause", paused, send(SIGINT), 1s, -1},
        Case{"QuitWhilePausedOnlyEndsThePause", paused, send(SIGQUIT), 1s, -1},
        Case{"BreakKeyWhilePausedOnlyEndsThePause", paused, press("C-\\\\"), 1s, -1},
        Case{"Usr1EndsAsItWould", toMainMenu, send(SIGUSR1), 1s, 128 + SIGUSR1},
        Case{"Usr2EndsAsItWould", toMainMenu, send(SIGUSR2), 1s, 128 + SIGUSR2},
        Case{"AlrmEndsAsItWould", toMainMenu, send(SIGALRM), 1s, 128 + SIGALRM},
        Case{"SegvEndsAsItWould", toMainMenu, send(SIGSEGV), 1s, 128 + SIGSEGV},
        Case{"AbrtEndsAsItWould", toMainMenu, send(SIGABRT), 1s, 128 + SIGABRT},
        Case{"BusEndsAsItWould", toMainMenu, send(SIGBUS), 1s, 128 + SIGBUS},
        Case{"FpeEndsAsItWould", toMainMenu, send(SIGFPE), 1s, 128 + SIGFPE},
        Case{"BreakKeyWhileTooSmall", tooSmall, press("C-\\\\"), 1s, 0, "", 70, 20},
        Case{"TermWhileTooSmall", tooSmall, send(SIGTERM), 1s, 0, "", 70, 20},
        Case{"TermWithAFrozenTerminal", frozen, send(SIGTERM), 1s, 0},
        Case{"HupWithAFrozenTerminal", frozen, send(SIGHUP), 1s, 0},
        Case{"EscThenCtrlCIsABreakAtAPrompt", toMainMenu, press("Escape C-c"), 1s, 0,
             kBreakAtTheMenu},
        Case{"KeypadEnterAnswersThePrompt", toTitle, press("KPEnter"), 1s, -1}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

class Suspend : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(Suspend, StopGivesTheTerminalBackAndContinueTakesItAndRedraws) {
  Pane p(kData);
  toMainMenu(p);
  p.signal(SIGTSTP);  // the shell records the modes while stopped, then continues it with fg
  ASSERT_TRUE(p.waitForRow(1, "MORVANTELIC INSECTS"));
  EXPECT_TRUE(p.waitForRow(25, "ENTER choice (number):"));
  expectOrdinaryModes(p.modesWhileStopped(), "while stopped");
  EXPECT_EQ(p.flag("keypad_flag"), "1");
  p.keys("1 Enter");  // raw again: the program takes the keys, nothing is echoed
  ASSERT_TRUE(p.waitForRow(1, "THE MAJOR GROUPS OF INSECTS ETC."));
  p.keys("C-\\\\");
  EXPECT_EQ(p.status(5s), 0);
  expectOrdinaryModes(p.modesAfter(), "after the end");
}

}  // namespace
