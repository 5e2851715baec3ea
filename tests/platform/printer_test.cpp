// The printer of the printer echo against spoolers that misbehave.
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/terminal_signals.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::Printer;

Printer::Commands shell(const std::string& script) {
  return {{"sh", "-c", script}};
}

// Writes until the printer reports a failure or `limit` bytes are taken; returns the bytes taken.
long feed(Printer& printer, long limit, int& code) {
  code = 0;
  long taken = 0;
  while (taken < limit && (code = printer.write('x')) == 0) ++taken;
  return taken;
}

TEST(Printer, ASpoolerThatTakesEverythingGetsIt) {
  Printer printer(shell("cat >/dev/null"));
  int code = 0;
  EXPECT_EQ(feed(printer, 200'000, code), 200'000);
  EXPECT_EQ(code, 0);
}

TEST(Printer, ASpoolerThatStopsReadingIsADeviceFaultAfterThePatience) {
  Printer printer(shell("exec sleep 5"), 300ms);
  int code = 0;
  const long taken = feed(printer, 10'000'000, code);
  EXPECT_EQ(code, 25);
  EXPECT_GE(taken, 4096);  // what the pipe holds
  EXPECT_LT(taken, 10'000'000);
  // It stays failed while the spooler stays stuck: each attempt waits the patience once.
  const auto start = Clock::now();
  EXPECT_EQ(printer.write('x'), 25);
  EXPECT_GE(Clock::now() - start, 250ms);
}

TEST(Printer, KeysTypedDuringTheWaitAreReportedWhileThePatienceGoesOn) {
  Printer printer(shell("exec sleep 5"), 500ms);
  int keys[2];
  ASSERT_EQ(::pipe(keys), 0);
  ASSERT_EQ(::write(keys[1], "k", 1), 1);  // a key waits to be read, and stays unread
  long taken = 0;
  int code = 0;
  while ((code = printer.write('x', keys[0])) == 0) ++taken;
  EXPECT_EQ(code, Printer::kKeysTyped);
  EXPECT_GE(taken, 4096);
  // Each attempt at the same byte returns for the keys at once; the patience is not restarted.
  const auto start = Clock::now();
  while ((code = printer.write('x', keys[0])) == Printer::kKeysTyped && Clock::now() - start < 3s) {
  }
  EXPECT_EQ(code, 25);
  EXPECT_LT(Clock::now() - start, 1s);
  ::close(keys[0]);
  ::close(keys[1]);
}

TEST(Printer, NoSpoolerOrOneThatHasGoneIsADeviceFault) {
  Printer none({{"/nonexistent/lpr"}});
  EXPECT_EQ(none.write('x'), 25);
  Printer gone(shell("exit 0"), 300ms);
  int code = 0;
  feed(gone, 10'000'000, code);
  EXPECT_EQ(code, 25);
}

TEST(Printer, TheEndOfTheProgramDoesNotWaitForTheSpooler) {
  const auto start = Clock::now();
  {
    Printer printer(shell("cat >/dev/null; exec sleep 5"));
    int code = 0;
    feed(printer, 1000, code);
    EXPECT_EQ(code, 0);
  }
  EXPECT_LT(Clock::now() - start, 2s);
}

TEST(Printer, ARequestToEndTheProgramIsNotHeldUpByAStuckSpooler) {
  platform::signals::install();
  Printer printer(shell("exec sleep 5"), 10s);
  std::thread requester([] {
    std::this_thread::sleep_for(300ms);
    platform::signals::endRequested = true;
    platform::signals::notify();
  });
  const auto start = Clock::now();
  int code = 0;
  // The pipe fills, the printer waits, the request comes: the rest is dropped without waiting.
  EXPECT_EQ(feed(printer, 100'000, code), 100'000);
  EXPECT_EQ(code, 0);
  EXPECT_LT(Clock::now() - start, 2s);
  requester.join();
  platform::signals::endRequested = false;
  platform::signals::drainWakePipe();
}

}  // namespace
