// The console's checks read the terminal only once the kernel has announced input, yet a break
// key acts at the first step after it arrives, as when every check read the terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "console/console.h"
#include "platform/terminal.h"

namespace {

struct Pty {
  int master = -1, slave = -1;
  Pty() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) master = slave = -1;
  }
  ~Pty() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
  // Types bytes and waits until the terminal has them to read.
  void type(const char* bytes, std::size_t n) const {
    ASSERT_EQ(::write(master, bytes, n), static_cast<ssize_t>(n));
    pollfd fd = {slave, POLLIN, 0};
    ASSERT_EQ(::poll(&fd, 1, 2000), 1);
    // The kernel sends SIGIO just after it makes the input readable, from another CPU: give the
    // signal that moment to arrive, as it would long before a person's next keystroke.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
};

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

}  // namespace
