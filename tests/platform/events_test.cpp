// The platform's events: a signal, a wake-up or typed input during each kind of wait ends the
// waits that watch it, and stays pending, never lost, for those that do not.
#include "platform/terminal/events.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/screen.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_signals.h"
#include "tests/platform/test_pty.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace events = platform::events;

// Everything but the input announcement, which the terminal under test may add at any time.
unsigned takeRequests() {
  return events::take(platform::kAllEvents) & ~platform::kInputArrived;
}

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
};

// Sends a signal to this process after a moment, from another thread.
std::thread later(std::chrono::milliseconds delay, int signal) {
  return std::thread([=] {
    std::this_thread::sleep_for(delay);
    ::kill(::getpid(), signal);
  });
}

struct SignalCase {
  int signal;
  unsigned event;
};

class EventsSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EventsSignal, EndsAWaitThatWatchesItAndStaysPendingUntilTaken) {
  platform::signals::install();
  takeRequests();
  Pipe quiet;  // a descriptor on which nothing ever arrives
  std::thread sender = later(50ms, GetParam().signal);
  const auto outcome =
      events::wait({{quiet.fds[0], POLLIN}}, platform::kWaitEvents, Clock::now() + 5s);
  sender.join();
  EXPECT_EQ(outcome.events, GetParam().event);
  EXPECT_EQ(outcome.ready, 0u);
  EXPECT_FALSE(outcome.timedOut);
  // Waiting again returns at once: nothing was taken, nothing needs posting again.
  EXPECT_EQ(events::wait({}, platform::kWaitEvents, Clock::now() + 5s).events, GetParam().event);
  EXPECT_EQ(takeRequests(), GetParam().event);
  EXPECT_EQ(takeRequests(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, EventsSignal,
                         ::testing::Values(SignalCase{SIGINT, platform::kBreakRequest},
                                           SignalCase{SIGQUIT, platform::kBreakRequest},
                                           SignalCase{SIGTERM, platform::kEndRequest},
                                           SignalCase{SIGHUP, platform::kHangUp},
                                           SignalCase{SIGWINCH, platform::kResized}));

TEST(Events, WhatAWaitDoesNotWatchNeitherEndsItNorIsLost) {
  platform::signals::install();
  takeRequests();
  std::thread sender([] {
    std::this_thread::sleep_for(50ms);
    events::post(platform::kWoken);
    ::kill(::getpid(), SIGWINCH);
  });
  const auto start = Clock::now();
  const auto outcome = events::wait({}, platform::kEndingEvents, start + 300ms);
  sender.join();
  EXPECT_TRUE(outcome.timedOut);
  EXPECT_EQ(outcome.events, 0u);
  EXPECT_GE(Clock::now() - start, 300ms);
  EXPECT_EQ(takeRequests(), platform::kWoken | platform::kResized);
}

TEST(Events, AReadyDescriptorEndsTheWaitAndSaysWhich) {
  platform::signals::install();
  takeRequests();
  Pipe quiet, typed;
  ASSERT_EQ(::write(typed.fds[1], "k", 1), 1);
  const auto outcome = events::wait({{quiet.fds[0], POLLIN}, {-1, POLLIN}, {typed.fds[0], POLLIN}},
                                    platform::kWaitEvents, Clock::now() + 5s);
  EXPECT_EQ(outcome.ready, 4u);
  EXPECT_EQ(outcome.events, 0u);
  EXPECT_FALSE(outcome.timedOut);
}

// A wait that the system refuses (here: more descriptors to watch than the process may have
// open) is said as a failure, not as the time being up, and pauses a little before it returns, so
// that a caller that waits again at once does not spin.
TEST(Events, AWaitTheSystemRefusesIsAFailureNotATimeOut) {
  platform::signals::install();
  Pipe quiet;
  rlimit found{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &found), 0);
  rlimit few = found;
  few.rlim_cur = 1;  // the wait watches two: the pipe and its own
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
  const auto start = Clock::now();
  const auto outcome = events::wait({{quiet.fds[0], POLLIN}}, platform::kWaitEvents, start + 5s);
  const auto took = Clock::now() - start;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &found), 0);
  EXPECT_TRUE(outcome.failed);
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_EQ(outcome.ready, 0u);
  EXPECT_GE(took, 10ms);
  EXPECT_LT(took, 3s);
}

// The terminal's own waits, on a pseudo-terminal.
struct Sink : console::InputSink {
  std::vector<std::string> seen;
  void keyTyped(console::Key key) override { seen.push_back("key" + std::to_string(key.code)); }
  void breakRequested() override { seen.push_back("break"); }
  void endRequested() override { seen.push_back("end"); }
  void hangUp() override { seen.push_back("hangup"); }
  void pauseRequested() override { seen.push_back("pause"); }
  void printerEchoToggled() override { seen.push_back("printer"); }
};

void setSize(const TestPty& pty, int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(pty.master, TIOCSWINSZ, &size);
}

// Reads what the terminal draws, so that its writes never wait, until stopped.
struct Reader {
  const TestPty& pty;
  std::atomic<bool> stop{false};
  std::thread thread;
  explicit Reader(const TestPty& p)
      : pty(p), thread([this] {
          while (!stop) pty.drain();
        }) {}
  ~Reader() {
    stop = true;
    thread.join();
  }
};

TEST(TerminalEvents, ASignalDuringTheWaitForALargerWindowIsTakenByTheNextCheck) {
  TestPty pty;
  if (pty.master < 0) GTEST_SKIP() << "no pseudo-terminal available";
  ::setenv("TERM", "xterm", 1);
  Reader reader(pty);
  console::Screen screen;
  Sink sink;
  {
    platform::Terminal terminal(pty.slave, pty.slave);
    takeRequests();
    terminal.pollInput(sink);
    setSize(pty, 10, 40);
    ::kill(::getpid(), SIGWINCH);
    // A wake-up does not end the wait for a larger window; SIGTERM does.
    std::thread waker([&terminal] {
      std::this_thread::sleep_for(100ms);
      terminal.wake();
    });
    const auto start = Clock::now();  // before the timer that sends SIGTERM starts
    std::thread sender = later(300ms, SIGTERM);
    terminal.present(screen, console::CursorShape::Hidden);
    waker.join();
    sender.join();
    EXPECT_GE(Clock::now() - start, 300ms);
    EXPECT_LT(Clock::now() - start, 3s);
    EXPECT_TRUE(sink.seen.empty());
    // The request comes with the next wait for input, at once, and no wait for a larger window
    // follows on the way out.
    terminal.waitInput(sink, 5s);
    EXPECT_EQ(sink.seen, std::vector<std::string>{"end"});
    EXPECT_LT(Clock::now() - start, 3s);
    terminal.finish(screen);
  }
  EXPECT_EQ(takeRequests(), 0u);
}

TEST(TerminalEvents, AResizeEndsTheWaitForALargerWindowAndAWakeUpIsKeptForTheWaitForInput) {
  TestPty pty;
  if (pty.master < 0) GTEST_SKIP() << "no pseudo-terminal available";
  ::setenv("TERM", "xterm", 1);
  Reader reader(pty);
  console::Screen screen;
  Sink sink;
  platform::Terminal terminal(pty.slave, pty.slave);
  takeRequests();
  terminal.pollInput(sink);
  setSize(pty, 24, 80);
  ::kill(::getpid(), SIGWINCH);
  std::thread resizer([&] {
    std::this_thread::sleep_for(100ms);
    terminal.wake();
    std::this_thread::sleep_for(200ms);
    setSize(pty, 25, 80);
    ::kill(::getpid(), SIGWINCH);
  });
  const auto start = Clock::now();
  terminal.present(screen, console::CursorShape::Hidden);
  resizer.join();
  EXPECT_GE(Clock::now() - start, 300ms);
  // The wake-up that came meanwhile ends this wait at once; the next one waits its time.
  const auto waitStart = Clock::now();
  terminal.waitInput(sink, 5s);
  EXPECT_LT(Clock::now() - waitStart, 1s);
  const auto secondStart = Clock::now();
  terminal.waitInput(sink, 200ms);
  EXPECT_GE(Clock::now() - secondStart, 200ms);
  EXPECT_TRUE(sink.seen.empty());
  terminal.finish(screen);
}

// Keys typed while the window is too small are kept, in their order, for the next check; the
// break key among them ends the wait, and the next wait for input does not wait.
TEST(TerminalEvents, KeysTypedDuringTheWaitForALargerWindowAreKeptAndABreakEndsIt) {
  TestPty pty;
  if (pty.master < 0) GTEST_SKIP() << "no pseudo-terminal available";
  ::setenv("TERM", "xterm", 1);
  Reader reader(pty);
  console::Screen screen;
  Sink sink;
  platform::Terminal terminal(pty.slave, pty.slave);
  takeRequests();
  setSize(pty, 10, 40);
  ::kill(::getpid(), SIGWINCH);
  std::thread typist([&pty] {
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(::write(pty.master, "ab", 2), 2);
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(::write(pty.master, "\x1C", 1), 1);  // Ctrl-\, a break request
  });
  const auto start = Clock::now();
  terminal.present(screen, console::CursorShape::Hidden);
  typist.join();
  EXPECT_LT(Clock::now() - start, 3s);
  EXPECT_TRUE(sink.seen.empty()) << "handed over only at the next check";
  terminal.waitInput(sink, 5s);
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"key97", "key98", "break"}));
  EXPECT_LT(Clock::now() - start, 3s);
  terminal.finish(screen);
}

// A pause waits for input again and again without drawing in between: a resize or a return from
// a stop ends the wait it came in, and not the next one.
TEST(TerminalEvents, AResizeEndsOneWaitForInputAndNotTheNext) {
  TestPty pty;
  if (pty.master < 0) GTEST_SKIP() << "no pseudo-terminal available";
  ::setenv("TERM", "xterm", 1);
  Reader reader(pty);
  console::Screen screen;
  Sink sink;
  platform::Terminal terminal(pty.slave, pty.slave);
  takeRequests();
  for (int signal : {SIGWINCH, SIGCONT}) {
    std::thread sender = later(100ms, signal);
    const auto start = Clock::now();
    terminal.waitInput(sink, 5s);
    sender.join();
    EXPECT_LT(Clock::now() - start, 3s);
    const auto secondStart = Clock::now();
    terminal.waitInput(sink, 200ms);
    EXPECT_GE(Clock::now() - secondStart, 200ms);
  }
  EXPECT_TRUE(sink.seen.empty());
  terminal.finish(screen);
}

struct WaitCase {
  const char* name;
  int signal;  // 0: a wake-up
  std::vector<std::string> seen;
};

class TerminalWaitForInput : public ::testing::TestWithParam<WaitCase> {};

TEST_P(TerminalWaitForInput, EndsForEachSignalAndWakeUp) {
  TestPty pty;
  if (pty.master < 0) GTEST_SKIP() << "no pseudo-terminal available";
  ::setenv("TERM", "xterm", 1);
  Reader reader(pty);
  console::Screen screen;
  Sink sink;
  platform::Terminal terminal(pty.slave, pty.slave);
  takeRequests();
  std::thread sender([&terminal] {
    std::this_thread::sleep_for(100ms);
    if (GetParam().signal) {
      ::kill(::getpid(), GetParam().signal);
    } else {
      terminal.wake();
    }
  });
  const auto start = Clock::now();
  terminal.waitInput(sink, 5s);
  sender.join();
  EXPECT_LT(Clock::now() - start, 3s);
  EXPECT_EQ(sink.seen, GetParam().seen);
  terminal.finish(screen);
}

INSTANTIATE_TEST_SUITE_P(Table, TerminalWaitForInput,
                         ::testing::Values(WaitCase{"Int", SIGINT, {"break"}},
                                           WaitCase{"Term", SIGTERM, {"end"}},
                                           WaitCase{"Hup", SIGHUP, {"hangup"}},
                                           WaitCase{"Winch", SIGWINCH, {}},
                                           WaitCase{"Wake", 0, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
