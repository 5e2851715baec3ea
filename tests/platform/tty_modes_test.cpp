// The terminal's modes: set raw and given back as found, and a terminal that refuses the raw
// modes is never taken as raw.
#include "platform/terminal/tty_modes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/platform/test_pty.h"

namespace {

TEST(TtyModes, RawWhileHeldAndAsFoundAfter) {
  TestPty pty;
  if (pty.master < 0) GTEST_SKIP() << "no pseudo-terminal available";
  platform::TtyModes modes(pty.slave);
  modes.setRaw();
  termios now{};
  ASSERT_EQ(::tcgetattr(pty.slave, &now), 0);
  EXPECT_EQ(now.c_lflag & (ECHO | ICANON | ISIG), 0u);
  modes.restore();
  ASSERT_EQ(::tcgetattr(pty.slave, &now), 0);
  EXPECT_EQ(now.c_lflag, modes.foundModes().c_lflag);
  EXPECT_EQ(now.c_iflag, modes.foundModes().c_iflag);
  EXPECT_FALSE(modes.raw());
}

TEST(TtyModes, ATerminalThatRefusesTheRawModesIsNotTakenAsRaw) {
  TestPty pty;
  if (pty.master < 0) GTEST_SKIP() << "no pseudo-terminal available";
  platform::TtyModes modes(pty.slave);
  ::close(pty.master);  // hung up: the terminal refuses every change of modes
  pty.master = -1;
  EXPECT_THROW(modes.setRaw(), std::runtime_error);
  EXPECT_FALSE(modes.raw());
}

}  // namespace
