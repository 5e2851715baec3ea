// The built program under a job-control shell in a real terminal, against signals, keys and a
// terminal that stops reading: each case sets up a state, sends a key or a signal, and then the
// program must end within a time limit (or still run after it), with the terminal's modes back as
// they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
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
  // The launcher goes before the program's name (prlimit with its options, say).
  explicit Pane(const std::string& directory, int columns = 80, int rows = 25,
                const std::string& environment = "", const std::string& launcher = "")
      : files_(freshFolder()),
        session_(environment + " bash -c " + shellQuote(job(files_, launcher)), directory, columns,
                 rows) {}
  ~Pane() {
    thaw();  // the session's end needs the tmux server running
    fs::remove_all(files_);
  }

  void keys(const std::string& names) { session_.keys(names); }
  std::string row(int r) const { return session_.row(r); }
  bool waitForRow(int r, const std::string& text, std::chrono::milliseconds limit = 20s) const {
    return session_.waitForRow(r, text, limit);
  }
  std::string flag(const std::string& name) const { return session_.flag(name); }
  bool toMainMenu() { return session_.toMainMenu(); }

  // The program itself: the one process of that name in the pane's session.
  pid_t program() const {
    const std::string session = flag("pane_pid");
    if (session.empty() || session.find_first_not_of("0123456789") != std::string::npos) {
      return -1;  // without the pane's session, no process is picked (another might be hit)
    }
    const std::string out = runCommand("pgrep -x insects -s " + session);
    return out.empty() ? -1 : std::stoi(out);
  }
  void signal(int number) const {
    if (const pid_t pid = program(); pid > 0) ::kill(pid, number);
  }

  // A terminal that stops reading: the tmux server, which reads the pane, is stopped. No tmux
  // command may be given until thaw().
  void freeze() {
    const std::string server = flag("pid");
    program_ = program();
    if (server.empty() || program_ <= 0) return;
    server_ = std::stoi(server);
    if (server_ > 0) ::kill(server_, SIGSTOP);
  }
  void thaw() {
    if (server_ > 0) ::kill(server_, SIGCONT);
    server_ = -1;
  }
  pid_t frozenProgram() const { return program_; }

  // The exit status once the program has ended, or -1 if it has not within the limit.
  int status(std::chrono::milliseconds limit) const { return session_.exitStatus(limit); }
  std::string modesAfter() const { return readFile(files_ / "modes"); }
  // The file status flags of the terminal's open file description, which the shell shares, as
  // the kernel shows them after the end (-1 where it does not).
  long flagsAfter() const { return flags("fdinfo"); }
  long flagsWhileStopped() const { return flags("fdinfo-stopped"); }
  std::string errors() const { return readFile(files_ / "errors"); }
  std::string modesWhileStopped() const { return readFile(files_ / "stopped"); }
  bool resumed(std::chrono::milliseconds limit) const {
    return waitFor([&] { return fs::exists(files_ / "resumed"); }, limit);
  }
  // The whole pane as tmux captures it, a line end after each row.
  std::string screen() const {
    std::string text;
    for (const std::string& row : session_.screen()) text += row + "\n";
    return text;
  }

  bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) const {
    return session_.waitFor(condition, limit);
  }

 private:
  long flags(const char* file) const {
    std::istringstream info(readFile(files_ / file));
    for (std::string word; info >> word;) {
      if (word == "flags:" && info >> word) return std::stol(word, nullptr, 8);
    }
    return -1;
  }
  static fs::path freshFolder() {
    static int counter = 0;
    const fs::path folder =
        fs::temp_directory_path() /
        ("insects-signals-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
  }
  // The shell's job: while the program is stopped the shell writes on the screen, which the
  // program's redraw must then cover; the program's status becomes the job's.
  static std::string job(const fs::path& files, const std::string& launcher) {
    const std::string stopped = shellQuote((files / "stopped").string());
    const std::string modes = shellQuote((files / "modes").string());
    const std::string resumed = shellQuote((files / "resumed").string());
    const std::string fdinfo = shellQuote((files / "fdinfo").string());
    const std::string errors = shellQuote((files / "errors").string());
    const std::string fdinfoStopped = shellQuote((files / "fdinfo-stopped").string());
    return "ulimit -c 0; set -m; " + launcher + " " + kBinary + " 2> " + errors +
           "; s=$?; if [ $s -eq 148 ]; then stty -a > " + stopped + "; cat /proc/$$/fdinfo/0 > " +
           fdinfoStopped + "; echo '[the shell wrote this]'; : > " + resumed +
           "; fg >/dev/null; s=$?; fi; stty -a > " + modes + "; cat /proc/$$/fdinfo/0 > " + fdinfo +
           "; exit $s";
  }

  fs::path files_;  // before the session, which starts the job that writes there
  testing_support::TmuxSession session_;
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
  ASSERT_TRUE(p.toMainMenu());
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
  ASSERT_GT(p.frozenProgram(), 0);
  for (int i = 0; i < 150; ++i) {
    ::kill(p.frozenProgram(), SIGWINCH);
    std::this_thread::sleep_for(5ms);
  }
  std::this_thread::sleep_for(300ms);
}

// The program has ended before anything was drawn, with a message that says why.
void noStart(Pane& p) {
  ASSERT_TRUE(p.waitFor([&] { return !p.errors().empty(); }, 10s));
  EXPECT_EQ(p.errors().rfind("insects: cannot make the pipe", 0), 0u) << p.errors();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(p.row(r), "") << r;
}
void nothing(Pane&) {}
std::function<void(Pane&)> send(int number) {
  return [number](Pane& p) {
    const pid_t pid = p.frozenProgram() > 0 ? p.frozenProgram() : p.program();
    ASSERT_GT(pid, 0) << "the program is not running";  // never kill(-1) or kill(0)
    ::kill(pid, number);
  };
}
std::function<void(Pane&)> press(const std::string& names) {
  return [names](Pane& p) { p.keys(names); };
}

// The crashing stand-in for the sound library first on the loader's path, faulting in one call.
const std::string kFaultInOpening =
    "env LD_LIBRARY_PATH=" INSECTS_BUILD_DIR "/faulting-sound INSECTS_TEST_FAULT=open";
const std::string kFaultInWriting =
    "env LD_LIBRARY_PATH=" INSECTS_BUILD_DIR "/faulting-sound INSECTS_TEST_FAULT=writei";
void toTheSongs(Pane& p) {
  p.keys("1 Enter 1 2 Enter");
}

struct Case {
  const char* name;
  std::function<void(Pane&)> setUp;
  std::function<void(Pane&)> act;
  std::chrono::milliseconds within;
  int status;              // the exit status; -1: the program goes on
  const char* row24 = "";  // what row 24 then shows, where it matters
  int columns = 80, rows = 25;
  const char* launcher = "";  // before the program's name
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
  const bool soundLibrary =
      std::string_view(c.launcher).find("faulting-sound") != std::string::npos;
#ifndef INSECTS_HAVE_ALSA
  if (soundLibrary) GTEST_SKIP() << "built without the sound card's output";
#endif
  if (*c.launcher && !soundLibrary && INSECTS_SANITIZED) {
    // The sanitizers' own checks need descriptors (a pipe to probe memory): with few left they
    // report faults that are not there.
    GTEST_SKIP() << "few descriptors are tried in the plain build";
  }
  Pane p(kData, c.columns, c.rows, "", c.launcher);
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
    EXPECT_TRUE(p.waitForRow(1, "MORVANTELIC INSECTS", c.within)) << "at the main menu";
    std::this_thread::sleep_for(c.within);
    EXPECT_EQ(p.status(0ms), -1) << "the program has ended";
    p.keys("5 Enter");  // taken as the answer: no pause is left to swallow the 5
    EXPECT_EQ(p.status(10s), 0);
  }
  p.thaw();
  expectOrdinaryModes(p.modesAfter(), "after the end");
  const long flags = p.flagsAfter();
  if (flags >= 0) {
    EXPECT_EQ(flags & O_ASYNC, 0) << "the shell's terminal left announcing input";
    EXPECT_EQ(flags & O_NONBLOCK, 0) << "the shell's terminal left non-blocking";
  }
  EXPECT_EQ(p.flag("cursor_flag"), "1") << "the cursor is shown";
  EXPECT_EQ(p.flag("keypad_flag"), "0") << "the keypad in normal mode";
  if (*c.row24) {
    EXPECT_EQ(p.row(24), c.row24);
  }
}

constexpr const char* kBreakAtTheMenu = "☻ ENTER choice (number):  *Break*";

INSTANTIATE_TEST_SUITE_P(
    Table, Signals,
    testing::Values(Case{"TermAtAPrompt", toMainMenu, send(SIGTERM), 1s, 0, kBreakAtTheMenu},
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
                    Case{"KeypadEnterAnswersThePrompt", toTitle, press("KPEnter"), 1s, -1},
                    // One descriptor beyond the three standard ones: the program cannot start,
                    // and says so with the terminal as it was; with two it runs.
                    Case{"TooFewDescriptorsToStart", noStart, nothing, 1s, 1, "", 80, 25,
                         "prlimit --nofile=4:4"},
                    Case{"FewDescriptorsAtAPrompt", toMainMenu, press("C-\\\\"), 1s, 0,
                         kBreakAtTheMenu, 80, 25, "prlimit --nofile=5:5"},
                    // A sound library that crashes on the sound card's threads, as the songs
                    // begin (the first tone comes within the introduction's first seconds).
                    Case{"SegvInTheSoundLibraryOpening", toMainMenu, toTheSongs, 8s, 128 + SIGSEGV,
                         "", 80, 25, kFaultInOpening.c_str()},
                    Case{"SegvInTheSoundLibraryWriting", toMainMenu, toTheSongs, 8s, 128 + SIGSEGV,
                         "", 80, 25, kFaultInWriting.c_str()}),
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
  const std::string before = p.screen();
  p.signal(SIGTSTP);  // the shell records the modes while stopped, then continues it with fg
  ASSERT_TRUE(p.resumed(5s));
  expectOrdinaryModes(p.modesWhileStopped(), "while stopped");
  EXPECT_EQ(p.flagsWhileStopped() & O_ASYNC, 0) << "the shell's terminal announcing input";
  EXPECT_TRUE(p.waitForRow(25, "ENTER choice (number):"));
  EXPECT_TRUE(p.waitForRow(1, "MORVANTELIC INSECTS"));
  EXPECT_EQ(p.screen(), before) << "redrawn over what the shell wrote";
  EXPECT_EQ(p.flag("keypad_flag"), "1");
  p.keys("1 Enter");  // raw again: the program takes the keys, nothing is echoed
  ASSERT_TRUE(p.waitForRow(1, "THE MAJOR GROUPS OF INSECTS ETC."));
  p.keys("C-\\\\");
  EXPECT_EQ(p.status(5s), 0);
  expectOrdinaryModes(p.modesAfter(), "after the end");
}

// Spoolers that misbehave, put first on the program's PATH as its `lpr`.
class Spooler : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::haveTmux()) GTEST_SKIP() << "tmux is not installed";
    bin_ = fs::temp_directory_path() / ("insects-spooler-" + std::to_string(::getpid()));
    fs::create_directories(bin_);
  }
  void TearDown() override {
    std::ifstream pid(bin_ / "pid");
    if (int spooler = 0; pid >> spooler && spooler > 1) ::kill(spooler, SIGKILL);
    fs::remove_all(bin_);
  }
  std::string path(const std::string& script) {
    std::ofstream(bin_ / "lpr") << "#!/bin/sh\n" << script << "\n";
    fs::permissions(bin_ / "lpr", fs::perms::owner_all);
    return "PATH=" + shellQuote(bin_.string()) + ":\"$PATH\"";
  }
  fs::path bin_;
};

int printerPrompts(const Pane& p) {
  const std::string screen = p.screen();
  int count = 0;
  for (auto at = screen.find("CHECK printer/paper, and then Press ENTER to resume:");
       at != std::string::npos; at = screen.find("CHECK printer/paper", at + 1)) {
    ++count;
  }
  return count;
}

// Echoes screens to the printer until the recovery prompt for it shows; false if it does not
// within 12 seconds (the spooler itself stays for a minute).
bool printUntilThePrinterFails(Pane& p, const fs::path& spoolerPid) {
  p.keys("C-t");
  p.keys("6 Enter");  // refused, but echoed: the spooler starts
  // Its pipe can be made small only while it holds little: wait until the spooler has done so.
  if (!p.waitFor([&] { return fs::exists(spoolerPid); }, 10s)) return false;
  p.keys("1 Enter");  // the groups list, then a group's text page by page, all echoed
  if (!p.waitForRow(1, "THE MAJOR GROUPS OF INSECTS ETC.", 5s)) return false;
  p.keys("5 Enter");
  // ENTER for the next page only once a new page shows: keys typed ahead would answer the
  // recovery prompt before it is ever seen.
  std::string page;
  for (int i = 0; i < 12; ++i) {
    if (p.waitFor([&] { return printerPrompts(p) > 0 || (p.row(4) != page && p.row(4) != ""); },
                  5s) &&
        printerPrompts(p) > 0) {
      return true;
    }
    page = p.row(4);
    p.keys("Enter");
  }
  return false;
}

// Takes nothing, with the smallest pipe a system allows (so that a few screens fill it), and
// says when it is ready by writing its process number.
std::string stuckSpooler(const fs::path& pid) {
  const std::string python =
      runCommand("python3 -c 'import sys; print(sys.executable)' 2>/dev/null");
  if (python.empty()) return {};
  return "exec " + python.substr(0, python.find('\n')) +
         " -c 'import fcntl, os, time; fcntl.fcntl(0, 1031, 4096); open(\"" + pid.string() +
         "\", \"w\").write(str(os.getpid())); time.sleep(60)'";
}

TEST_F(Spooler, OneThatStopsTakingTextIsAPrinterFailureThatTheUserCanSwitchOff) {
  const std::string spooler = stuckSpooler(bin_ / "pid");
  if (spooler.empty()) GTEST_SKIP() << "no python3";
  Pane p(kData, 80, 25, path(spooler));
  toMainMenu(p);
  ASSERT_TRUE(printUntilThePrinterFails(p, bin_ / "pid")) << p.screen();
  const int prompts = printerPrompts(p);
  p.keys("C-t");  // the echo off at the prompt, then ENTER: the program goes on without it
  p.keys("Enter");
  EXPECT_TRUE(p.waitForRow(25, "Press ENTER to continue:", 5s)) << p.screen();
  std::this_thread::sleep_for(4s);  // longer than the printer is waited for
  EXPECT_EQ(printerPrompts(p), prompts) << p.screen();
  EXPECT_EQ(p.status(0ms), -1);
  p.keys("C-\\\\");
  EXPECT_EQ(p.status(5s), 0);
  expectOrdinaryModes(p.modesAfter(), "after the end");
}

// Every request to end the program ends the wait for a printer that takes nothing: the signals
// and the break key alike, the signals' breaks too (no "CHECK printer/paper" after it). A spooler
// that ends before its job (the everyday `lpr` with no printer set up, one that cannot write its
// output) is said at once, with no key typed; no other spooler is started while the prompt waits,
// and one request ends the program from there.
enum class SpoolerKind { Stuck, Exits, FullDisk };
struct WayOut {
  const char* name;
  SpoolerKind spooler;
  int signal;  // 0: the break key
  friend std::ostream& operator<<(std::ostream& out, const WayOut& w) { return out << w.name; }
};
class FailingSpooler : public Spooler, public testing::WithParamInterface<WayOut> {
 protected:
  int starts() const {
    const std::string text = readFile(bin_ / "starts");
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
};

TEST_P(FailingSpooler, SaysSoAndEndsOnOneRequest) {
  const std::string record = "echo started >>" + shellQuote((bin_ / "starts").string()) + "\n";
  std::string spooler;
  switch (GetParam().spooler) {
    case SpoolerKind::Stuck:
      spooler = stuckSpooler(bin_ / "pid");
      if (spooler.empty()) GTEST_SKIP() << "no python3";
      break;
    case SpoolerKind::Exits:
      spooler = record + "exit 3";
      break;
    case SpoolerKind::FullDisk:
      spooler = record + "exec cat >/dev/full";
      break;
  }
  Pane p(kData, 80, 25, path(spooler));
  toMainMenu(p);
  int prompts = 0;
  if (GetParam().spooler == SpoolerKind::Stuck) {
    ASSERT_TRUE(printUntilThePrinterFails(p, bin_ / "pid")) << p.screen();
    prompts = printerPrompts(p);
    p.keys("Enter");  // try again: the printer still takes nothing, and the program waits for it
    std::this_thread::sleep_for(300ms);
  } else {
    p.keys("C-t");
    p.keys("6");  // echoed: the spooler starts, and ends
    ASSERT_TRUE(p.waitForRow(25, "CHECK printer/paper, and then Press ENTER to resume:", 5s))
        << p.screen();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(starts(), 1) << "spoolers started before the prompt was answered";
    EXPECT_EQ(printerPrompts(p), 1) << p.screen();
    p.keys("Enter");  // answered: the prompt line is blank again
    EXPECT_TRUE(p.waitFor([&] { return printerPrompts(p) == 0; }, 5s)) << p.screen();
    p.keys("7");  // the next echo starts a new job, which fails as well
    EXPECT_TRUE(p.waitFor([&] { return printerPrompts(p) == 1; }, 5s)) << p.screen();
    EXPECT_EQ(starts(), 2);
    prompts = 1;
  }
  const auto start = Clock::now();
  if (GetParam().signal != 0) {
    p.signal(GetParam().signal);
  } else {
    p.keys("C-\\\\");
  }
  EXPECT_EQ(p.status(1s), 0) << p.screen();
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_LE(printerPrompts(p), prompts) << p.screen();
  expectOrdinaryModes(p.modesAfter(), "after the end");
}

INSTANTIATE_TEST_SUITE_P(Table, FailingSpooler,
                         testing::Values(WayOut{"StuckTerm", SpoolerKind::Stuck, SIGTERM},
                                         WayOut{"StuckHup", SpoolerKind::Stuck, SIGHUP},
                                         WayOut{"StuckInt", SpoolerKind::Stuck, SIGINT},
                                         WayOut{"StuckQuit", SpoolerKind::Stuck, SIGQUIT},
                                         WayOut{"StuckBreakKey", SpoolerKind::Stuck, 0},
                                         WayOut{"ExitsBreakKey", SpoolerKind::Exits, 0},
                                         WayOut{"ExitsTerm", SpoolerKind::Exits, SIGTERM},
                                         WayOut{"ExitsInt", SpoolerKind::Exits, SIGINT},
                                         WayOut{"ExitsHup", SpoolerKind::Exits, SIGHUP},
                                         WayOut{"FullDiskBreakKey", SpoolerKind::FullDisk, 0},
                                         WayOut{"FullDiskTerm", SpoolerKind::FullDisk, SIGTERM}),
                         [](const testing::TestParamInfo<WayOut>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(Spooler, TheProgramEndsWithoutWaitingForTheSpoolerToFinish) {
  Pane p(kData, 80, 25, path("cat >/dev/null; exec sleep 15"));
  toMainMenu(p);
  p.keys("C-t");
  p.keys("6 Enter");  // refused, but echoed: the spooler is running
  std::this_thread::sleep_for(500ms);
  const auto start = Clock::now();
  p.keys("5 Enter");
  EXPECT_EQ(p.status(1s), 0);
  EXPECT_LT(Clock::now() - start, 1s);
}

TEST(DataFileTest, AFifoWhereATextShouldBeGetsTheRetryPromptAndTheTextOnceItIsThere) {
  if (!testing_support::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  const fs::path data = fs::temp_directory_path() / ("insects-fifo-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::copy(kData, data, fs::copy_options::recursive);
  fs::remove(data / "orders" / "o5");
  ASSERT_EQ(::mkfifo((data / "orders" / "o5").c_str(), 0600), 0);  // no writer ever comes
  {
    Pane p(data.string());
    toMainMenu(p);
    p.keys("1 Enter");
    ASSERT_TRUE(p.waitForRow(1, "THE MAJOR GROUPS OF INSECTS ETC."));
    p.keys("5 Enter");
    ASSERT_TRUE(p.waitForRow(1, "INSERT proper disk, and then Press ENTER to resume:"));
    p.keys("Enter");  // still a FIFO: the prompt again, the program not held
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(p.waitForRow(1, "INSERT proper disk, and then Press ENTER to resume:"));
    fs::remove(data / "orders" / "o5");
    fs::copy_file(fs::path(kData) / "orders" / "o5", data / "orders" / "o5");
    p.keys("Enter");
    EXPECT_TRUE(p.waitForRow(1, "DIPLOPODA"));
    p.keys("C-\\\\");
    EXPECT_EQ(p.status(5s), 0);
  }
  fs::remove_all(data);
}

TEST(DataFileTest, TheBreakKeyEndsTheSkippingOfAnEndlessRunOfNulCharacters) {
  if (!testing_support::haveTmux()) GTEST_SKIP() << "tmux is not installed";
  const fs::path data = fs::temp_directory_path() / ("insects-nul-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::copy(kData, data, fs::copy_options::recursive);
  fs::remove(data / "orders" / "o5");
  std::ofstream(data / "orders" / "o5").close();
  std::error_code error;
  fs::resize_file(data / "orders" / "o5", 1ull << 40, error);  // a terabyte of holes: NULs
  if (error) {
    fs::remove_all(data);
    GTEST_SKIP() << "no sparse files here";
  }
  {
    Pane p(data.string());
    toMainMenu(p);
    p.keys("1 Enter");
    ASSERT_TRUE(p.waitForRow(1, "THE MAJOR GROUPS OF INSECTS ETC."));
    p.keys("5 Enter");  // the viewer now skips NULs for as long as the file lasts
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(p.status(0ms), -1);
    const auto start = Clock::now();
    p.keys("C-\\\\");
    EXPECT_EQ(p.status(1s), 0);
    EXPECT_LT(Clock::now() - start, 1s);
    expectOrdinaryModes(p.modesAfter(), "after the end");
  }
  fs::remove_all(data);
}

}  // namespace
