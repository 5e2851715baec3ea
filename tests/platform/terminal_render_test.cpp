// The terminal layer drawing into a pseudo-terminal: every code shows as its glyph and no byte
// of the screen's content reaches the terminal as a control code.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/screen.h"
#include "platform/cp437.h"
#include "platform/terminal.h"
#include "tests/platform/test_pty.h"

namespace {

using Pty = TestPty;

// What remains of the output once the terminal's own control sequences are taken out.
std::string withoutSequences(const std::string& out) {
  std::string text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\x1B') {
      text.push_back(out[i]);
      continue;
    }
    if (i + 1 >= out.size()) break;
    const char kind = out[++i];
    if (kind == '[') {  // CSI: parameters, then a final byte
      while (++i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) {
      }
    } else if (kind == '(' || kind == ')') {
      ++i;  // character set designation
    }
  }
  return text;
}

TEST(TerminalRenderTest, EveryCodeIsDrawnAsItsGlyph) {
  Pty pty;
  if (pty.master < 0) GTEST_SKIP() << "no pseudo-terminal available";
  ::setenv("TERM", "xterm", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  console::Screen screen;
  for (int code = 0; code < 256; ++code)
    screen.putCell(1 + code / 80, 1 + code % 80, static_cast<std::uint8_t>(code));
  std::string out;
  {
    platform::Terminal terminal(pty.slave, pty.slave);
    terminal.present(screen, console::CursorShape::Hidden);
    out = pty.drain();
    terminal.finish(screen);
  }
  const std::string text = withoutSequences(out);
  for (unsigned char c : text) ASSERT_GE(c, 0x20) << "a control byte reached the terminal";
  for (int code = 1; code < 256; ++code) {
    EXPECT_NE(text.find(platform::glyphUtf8(static_cast<std::uint8_t>(code))), std::string::npos)
        << code;
  }
  EXPECT_NE(text.find("\u263B"), std::string::npos);  // character 2, the face
  EXPECT_NE(text.find("\u2591\u2592\u2593"), std::string::npos);
}

TEST(TerminalRenderTest, OnlyChangedCellsAreSentAgain) {
  Pty pty;
  if (pty.master < 0) GTEST_SKIP() << "no pseudo-terminal available";
  ::setenv("TERM", "xterm", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  console::Screen screen;
  screen.printText("first");
  platform::Terminal terminal(pty.slave, pty.slave);
  terminal.present(screen, console::CursorShape::Underline);
  pty.drain();
  screen.putCell(25, 27, '7');
  screen.moveCursor(25, 28);
  terminal.present(screen, console::CursorShape::Underline);
  const std::string echo = withoutSequences(pty.drain());
  EXPECT_EQ(echo, "7");
  terminal.finish(screen);
}

}  // namespace
