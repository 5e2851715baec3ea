// The terminal layer drawing into a pseudo-terminal: every code shows as its glyph and no byte
// of the screen's content reaches the terminal as a control code.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/screen.h"
#include "platform/terminal/terminal.h"
#include "tests/platform/cp437_glyphs.h"
#include "tests/platform/terminal_model.h"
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

// Each code in its own cell, sixteen to a row, drawn on a terminal model and compared with code
// page 437 written out apart from the program's table: a swapped or wrong entry shows.
TEST(TerminalRenderTest, EveryCodeIsDrawnAsItsGlyph) {
  Pty pty;
  if (pty.master < 0) GTEST_SKIP() << "no pseudo-terminal available";
  ::setenv("TERM", "xterm", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  console::Screen screen;
  for (int code = 0; code < 256; ++code)
    screen.putCell(1 + code / 16, 1 + code % 16, static_cast<std::uint8_t>(code));
  std::string out;
  {
    platform::Terminal terminal(pty.slave, pty.slave);
    terminal.present(screen, console::CursorShape::Hidden);
    out = pty.drain();
    terminal.finish(screen);
  }
  const std::string text = withoutSequences(out);
  // Only the terminal's own moves (carriage return, line feed, backspace) below 32; the model
  // shows that none of them stands for a glyph.
  for (unsigned char c : text) {
    if (c != '\r' && c != '\n' && c != '\b') {
      ASSERT_GE(c, 0x20) << "a control byte reached the terminal";
    }
  }
  testing_support::TerminalModel model;
  model.feed(out);
  const auto& glyphs = testing_support::cp437Glyphs();
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(model.cell(1 + code / 16, 1 + code % 16), glyphs[static_cast<std::size_t>(code)])
        << "code " << code;
  }
  // The double frame's corners, as the title screen draws them.
  EXPECT_EQ(model.cell(1 + 0xC9 / 16, 1 + 0xC9 % 16), "\u2554");
  EXPECT_EQ(model.cell(1 + 0xBB / 16, 1 + 0xBB % 16), "\u2557");
  EXPECT_EQ(model.cell(1 + 0xC8 / 16, 1 + 0xC8 % 16), "\u255A");
  EXPECT_EQ(model.cell(1 + 0xBC / 16, 1 + 0xBC % 16), "\u255D");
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
