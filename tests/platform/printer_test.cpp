// The printer of the printer echo: with a stand-in spooler on the PATH that records its jobs, and
// against spoolers that misbehave.
#include "platform/terminal/printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/terminal/events.h"
#include "platform/terminal/terminal_signals.h"

namespace {

namespace fs = std::filesystem;
using Outcome = platform::Printer::Outcome;

class PrinterTest : public testing::Test {
 protected:
  void SetUp() override {
    // The program ignores SIGPIPE while it runs, so a spooler that has gone shows as a failed
    // write; the test does the same.
    oldPipeHandler_ = ::signal(SIGPIPE, SIG_IGN);
    root_ = fs::temp_directory_path() / ("insects-printer-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "bin");
    const fs::path lpr = root_ / "bin" / "lpr";
    // One line in `jobs` per start; then either take the job into `printed` or quit unread.
    std::ofstream(lpr) << "#!/bin/sh\n"
                          "echo started >> \"$INSECTS_TEST_JOBS\"\n"
                          "[ -n \"$INSECTS_TEST_QUIT\" ] && exit 0\n"
                          "exec cat >> \"$INSECTS_TEST_PRINTED\"\n";
    fs::permissions(lpr, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    ::setenv("PATH", ((root_ / "bin").string() + ":" + oldPath_).c_str(), 1);
    ::setenv("INSECTS_TEST_JOBS", (root_ / "jobs").c_str(), 1);
    ::setenv("INSECTS_TEST_PRINTED", (root_ / "printed").c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    ::unsetenv("INSECTS_TEST_QUIT");
    ::signal(SIGPIPE, oldPipeHandler_);
    fs::remove_all(root_);
  }
  std::string contents(const char* name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // What a file holds once the spooler, which the program does not wait for, has written it.
  std::string eventually(const char* name, const std::string& expected) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (contents(name) != expected && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return contents(name);
  }

  fs::path root_;
  std::string oldPath_;
  sighandler_t oldPipeHandler_ = SIG_DFL;
};

TEST_F(PrinterTest, EverythingEchoedBecomesOneJob) {
  {
    platform::Printer printer;
    for (char c : std::string("A\r\nline two\r\n")) {
      EXPECT_EQ(printer.write(static_cast<std::uint8_t>(c)), Outcome::Sent);
    }
  }  // the end of the run closes the job; the spooler finishes it on its own
  EXPECT_EQ(eventually("printed", "A\r\nline two\r\n"), "A\r\nline two\r\n");
  EXPECT_EQ(contents("jobs"), "started\n");
}

TEST_F(PrinterTest, NoSpoolerIsADeviceFault) {
  ::setenv("PATH", (root_ / "nothing-here").c_str(), 1);
  platform::Printer printer;
  EXPECT_EQ(printer.write('A'), Outcome::DeviceFault);
  EXPECT_EQ(printer.write('A'), Outcome::DeviceFault);  // and stays one on every attempt
}

TEST_F(PrinterTest, ASpoolerThatStopsTakingOutputIsADeviceFaultAndTheNextAttemptStartsAnother) {
  ::setenv("INSECTS_TEST_QUIT", "1", 1);
  {
    platform::Printer printer;
    Outcome result = Outcome::Sent;
    // The first bytes may still fit in the pipe before the spooler has gone.
    for (int i = 0; i < 1 << 20 && result == Outcome::Sent; ++i) result = printer.write('x');
    EXPECT_EQ(result, Outcome::DeviceFault);
    ::unsetenv("INSECTS_TEST_QUIT");
    EXPECT_EQ(printer.write('B'), Outcome::Sent);
  }
  EXPECT_EQ(eventually("jobs", "started\nstarted\n"), "started\nstarted\n");
  EXPECT_EQ(eventually("printed", "B"), "B");
}

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::Printer;

Printer::Commands shell(const std::string& script) {
  return {{"sh", "-c", script}};
}

// Writes until the printer reports a failure or `limit` bytes are taken; returns the bytes taken.
long feed(Printer& printer, long limit, Outcome& code) {
  code = Outcome::Sent;
  long taken = 0;
  while (taken < limit && (code = printer.write('x')) == Outcome::Sent) ++taken;
  return taken;
}

TEST(Printer, ASpoolerThatTakesEverythingGetsIt) {
  Printer printer(shell("cat >/dev/null"));
  Outcome code = Outcome::Sent;
  EXPECT_EQ(feed(printer, 200'000, code), 200'000);
  EXPECT_EQ(code, Outcome::Sent);
}

TEST(Printer, ASpoolerThatStopsReadingIsADeviceFaultAfterThePatience) {
  Printer printer(shell("exec sleep 5"), 300ms);
  Outcome code = Outcome::Sent;
  const long taken = feed(printer, 10'000'000, code);
  EXPECT_EQ(code, Outcome::DeviceFault);
  EXPECT_GE(taken, 4096);  // what the pipe holds
  EXPECT_LT(taken, 10'000'000);
  // It stays failed while the spooler stays stuck: each attempt waits the patience once.
  const auto start = Clock::now();
  EXPECT_EQ(printer.write('x'), Outcome::DeviceFault);
  EXPECT_GE(Clock::now() - start, 250ms);
}

TEST(Printer, KeysTypedDuringTheWaitAreReportedWhileThePatienceGoesOn) {
  Printer printer(shell("exec sleep 5"), 500ms);
  int keys[2];
  ASSERT_EQ(::pipe(keys), 0);
  ASSERT_EQ(::write(keys[1], "k", 1), 1);  // a key waits to be read, and stays unread
  long taken = 0;
  Outcome code = Outcome::Sent;
  while ((code = printer.write('x', keys[0])) == Outcome::Sent) ++taken;
  EXPECT_EQ(code, Outcome::KeysTyped);
  EXPECT_GE(taken, 4096);
  // Each attempt at the same byte returns for the keys at once; the patience is not restarted.
  const auto start = Clock::now();
  while ((code = printer.write('x', keys[0])) == Outcome::KeysTyped && Clock::now() - start < 3s) {
  }
  EXPECT_EQ(code, Outcome::DeviceFault);
  EXPECT_LT(Clock::now() - start, 1s);
  ::close(keys[0]);
  ::close(keys[1]);
}

TEST(Printer, TheEndOfTheProgramDoesNotWaitForTheSpooler) {
  const auto start = Clock::now();
  {
    Printer printer(shell("cat >/dev/null; exec sleep 5"));
    Outcome code = Outcome::Sent;
    feed(printer, 1000, code);
    EXPECT_EQ(code, Outcome::Sent);
  }
  EXPECT_LT(Clock::now() - start, 2s);
}

TEST(Printer, ARequestToEndTheProgramIsNotHeldUpByAStuckSpooler) {
  platform::signals::install();
  namespace events = platform::events;
  // SIGTERM's request and the break that SIGINT asks for, each as the signal itself; a wake-up
  // or a resize meanwhile does not end the wait, and stays pending for the wait for input.
  for (int signal : {SIGTERM, SIGINT}) {
    events::take(platform::kAllEvents);
    Printer printer(shell("exec sleep 5"), 10s);
    std::thread requester([signal] {
      std::this_thread::sleep_for(200ms);
      events::post(platform::kWoken);
      ::kill(::getpid(), SIGWINCH);
      std::this_thread::sleep_for(200ms);
      ::kill(::getpid(), signal);
    });
    const auto start = Clock::now();
    Outcome code = Outcome::Sent;
    // The pipe fills, the printer waits, the request comes: the printer is given up at once.
    const long taken = feed(printer, 100'000, code);
    EXPECT_LT(taken, 100'000);
    EXPECT_EQ(code, Outcome::RequestPending);
    EXPECT_LT(Clock::now() - start, 2s);
    requester.join();
    const unsigned expected = platform::kWoken | platform::kResized |
                              (signal == SIGTERM ? platform::kEndRequest : platform::kBreakRequest);
    EXPECT_EQ(events::take(platform::kAllEvents) & ~platform::kInputArrived, expected);
  }
}

// A request taken already (by an earlier check) but not yet acted on gives the printer up as soon
// as it would wait.
TEST(Printer, ARequestTakenAlreadyGivesUpAStuckSpoolerAtOnce) {
  Printer printer(shell("exec sleep 5"), 10s);
  const auto start = Clock::now();
  Outcome code = Outcome::Sent;
  for (long i = 0; i < 100'000; ++i) {
    code = printer.write('x', -1, true);
    if (code != Outcome::Sent) break;
  }
  EXPECT_EQ(code, Outcome::RequestPending);
  EXPECT_LT(Clock::now() - start, 2s);
}

}  // namespace
