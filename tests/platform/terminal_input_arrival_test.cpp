// The console's checks read the terminal only once the kernel has announced input, yet a break
// key acts at the first step after it arrives, as when every check read the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "console/console.h"
#include "console/screen.h"
#include "platform/terminal/terminal.h"
#include "tests/platform/test_pty.h"

namespace {

using Pty = TestPty;

TEST(TerminalInputArrivalTest, ABreakKeyActsAtTheFirstStepAfterItArrives) {
  Pty pty;
  if (pty.master < 0) GTEST_SKIP() << "no pseudo-terminal available";
  ::setenv("TERM", "xterm", 1);
  platform::Terminal terminal(pty.slave, pty.slave);
  console::Console con(terminal);
  for (int step = 0; step < 100; ++step) con.PrintText("x");  // nothing typed: steps go on

  pty.type("a", 1);  // a key typed ahead is kept for the next prompt, not lost
  con.PrintText("y");
  EXPECT_EQ(con.keysBuffered(), 1u);

  pty.type("\x1C", 1);  // Ctrl-\, a break request
  EXPECT_THROW(con.PrintText("z"), console::ProgramExit);
  EXPECT_EQ(con.screen().rowText(2).substr(21, 7), "*Break*");
  terminal.finish(con.screen());
}

// The open file description of the terminal is the shell's too: what arming changed on it (its
// flags, its owner) and the handling of SIGIO go back as they were found.
TEST(TerminalInputArrivalTest, TheTerminalDescriptionIsGivenBackAsFound) {
  Pty pty;
  if (pty.master < 0) GTEST_SKIP() << "no pseudo-terminal available";
  ::setenv("TERM", "xterm", 1);
  const int flags = ::fcntl(pty.slave, F_GETFL);
  const int owner = ::fcntl(pty.slave, F_GETOWN);
  struct sigaction before {};
  ::sigaction(SIGIO, nullptr, &before);
  {
    platform::Terminal terminal(pty.slave, pty.slave);
    EXPECT_NE(::fcntl(pty.slave, F_GETFL) & O_ASYNC, 0) << "input announced while held";
    EXPECT_EQ(::fcntl(pty.slave, F_GETOWN), ::getpid());
    console::Screen screen;
    terminal.finish(screen);
  }
  EXPECT_EQ(::fcntl(pty.slave, F_GETFL), flags);
  EXPECT_EQ(::fcntl(pty.slave, F_GETOWN), owner);
  struct sigaction after {};
  ::sigaction(SIGIO, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
