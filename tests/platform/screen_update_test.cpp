// The bytes that update the terminal, replayed into a model of a terminal and compared with the
// screen cell by cell: sending fewer bytes must never leave a wrong cell. The control strings
// are terminfo's own for several terminal types, so padding and each type's sequences are real.
#include "platform/screen_update.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/music_player.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/terminal.h"
#include "program/run.h"
#include "recovery/error_trap.h"
#include "shell/app.h"
#include "shell/startup.h"
#include "tests/fake_host.h"

namespace {

using console::CursorShape;
using console::kColumns;
using console::kRows;

// An 80 x 25 terminal that understands the sequences terminfo gives for the types below: what
// each cell shows, where the cursor is, and whether a cell was written or erased since the last
// mark (a cell that was neither may still show a stale pixel from an older screen).
class TerminalModel {
 public:
  TerminalModel() {
    for (auto& row : cells_) row.fill(" ");
  }

  void feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
  }
  void markAllStale() {
    for (auto& row : fresh_) row.fill(false);
  }

  const std::string& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  bool fresh(int row, int column) const { return fresh_[row - 1][column - 1]; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool cursorVisible() const { return visible_; }

 private:
  std::size_t step(const std::string& b, std::size_t i) {
    const auto c = static_cast<unsigned char>(b[i]);
    if (c == 0x1B) return escape(b, i + 1);
    if (c == '\r') {
      column_ = 1;
      wrapPending_ = false;
    } else if (c == '\n') {
      EXPECT_LT(row_, kRows) << "a line feed on the bottom row scrolls the screen";
      ++row_;
      wrapPending_ = false;
    } else if (c == '\b') {
      if (column_ > 1) --column_;
      wrapPending_ = false;
    } else if (c == 0x0F || c == 0x0E || c == 0) {
      // character set shifts of sgr0, padding bytes
    } else if (c < 0x20 || c == 0x7F) {
      ADD_FAILURE() << "unexpected control byte " << int(c);
    } else {
      std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      write(b.substr(i, length));
      return i + length;
    }
    return i + 1;
  }

  void write(const std::string& glyph) {
    if (wrapPending_) {  // automatic margins with the wrap held back, as xterm and vt100 do
      column_ = 1;
      EXPECT_LT(row_, kRows) << "writing past the last cell scrolls the screen";
      ++row_;
      wrapPending_ = false;
    }
    cells_[row_ - 1][column_ - 1] = glyph;
    fresh_[row_ - 1][column_ - 1] = true;
    if (column_ == kColumns) {
      wrapPending_ = true;
    } else {
      ++column_;
    }
  }

  void erase(int row, int from, int to) {
    for (int c = from; c <= to; ++c) {
      cells_[row - 1][c - 1] = " ";
      fresh_[row - 1][c - 1] = true;
    }
  }

  std::size_t escape(const std::string& b, std::size_t i) {
    if (i >= b.size()) {
      ADD_FAILURE() << "escape at the end of the bytes";
      return i;
    }
    if (b[i] == '(' || b[i] == ')') return i + 2;  // character set designation
    if (b[i] == '>' || b[i] == '=' || b[i] == '7' || b[i] == '8') return i + 1;
    if (b[i] != '[') {
      ADD_FAILURE() << "unknown escape " << b[i];
      return i + 1;
    }
    ++i;
    std::string prefix;
    while (i < b.size() && (b[i] == '?' || b[i] == '>')) prefix += b[i++];
    std::vector<int> p{0};
    while (i < b.size() && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) {
      if (b[i] == ';') {
        p.push_back(0);
      } else {
        p.back() = p.back() * 10 + (b[i] - '0');
      }
      ++i;
    }
    std::string intermediate;
    while (i < b.size() && b[i] == ' ') intermediate += b[i++];
    if (i >= b.size()) {
      ADD_FAILURE() << "unfinished control sequence";
      return i;
    }
    const char final = b[i];
    auto arg = [&p](std::size_t k, int otherwise) {
      return k < p.size() && p[k] != 0 ? p[k] : otherwise;
    };
    if (!intermediate.empty()) {
      EXPECT_EQ(final, 'q') << "only the cursor shape has an intermediate byte";
      return i + 1;
    }
    if (!prefix.empty()) {
      if (prefix == "?" && p.size() == 1 && p[0] == 25) visible_ = final == 'h';
      return i + 1;  // modes: cursor visibility, blinking
    }
    switch (final) {
      case 'H':
      case 'f':
        row_ = arg(0, 1);
        column_ = arg(1, 1);
        break;
      case 'C':
        column_ = std::min(kColumns, column_ + arg(0, 1));
        break;
      case 'D':
        column_ = std::max(1, column_ - arg(0, 1));
        break;
      case 'A':
        row_ = std::max(1, row_ - arg(0, 1));
        break;
      case 'B':
        row_ = std::min(kRows, row_ + arg(0, 1));
        break;
      case 'G':
      case '`':
        column_ = arg(0, 1);
        break;
      case 'd':
        row_ = arg(0, 1);
        break;
      case 'K':
        EXPECT_EQ(p[0], 0) << "only erase to the end of the row is expected";
        erase(row_, column_, kColumns);
        break;
      case 'J':
        if (p[0] == 0) {
          erase(row_, column_, kColumns);
          for (int r = row_ + 1; r <= kRows; ++r) erase(r, 1, kColumns);
        } else {
          EXPECT_EQ(p[0], 2);
          for (int r = 1; r <= kRows; ++r) erase(r, 1, kColumns);
        }
        break;
      case 'm':
      case 'h':
      case 'l':
        break;  // attributes and modes
      default:
        ADD_FAILURE() << "unknown control sequence ending in " << final;
    }
    EXPECT_GE(row_, 1);
    EXPECT_LE(row_, kRows);
    EXPECT_GE(column_, 1);
    EXPECT_LE(column_, kColumns);
    wrapPending_ = false;
    return i + 1;
  }

  std::array<std::array<std::string, kColumns>, kRows> cells_;
  std::array<std::array<bool, kColumns>, kRows> fresh_{};
  int row_ = 1, column_ = 1;
  bool wrapPending_ = false;
  bool visible_ = true;
};

// The terminal types whose terminfo strings are replayed.
const char* const kTypes[] = {"xterm-256color", "vt100", "tmux-256color"};

// An update and a terminal model for one terminal type; every update is checked cell by cell.
struct Rig {
  explicit Rig(const char* type) : description(type), loaded(description.loaded()) {
    if (loaded) update.emplace(platform::Terminal::terminfoCodes(), true);
  }

  // Sends the update for the screen and returns its bytes.
  std::string present(const console::Screen& screen, CursorShape cursor = CursorShape::Hidden) {
    const std::string bytes = update->update(screen, cursor);
    EXPECT_EQ(bytes.find("$<"), std::string::npos) << "padding reached the screen as text";
    terminal.feed(bytes);
    expectShows(screen, cursor);
    return bytes;
  }

  void expectShows(const console::Screen& screen, CursorShape cursor) const {
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= kColumns; ++c) {
        ASSERT_EQ(terminal.cell(r, c), platform::glyphUtf8(screen.cell(r, c).ch))
            << "row " << r << ", column " << c;
      }
    }
    if (cursor != CursorShape::Hidden) {
      EXPECT_EQ(terminal.row(), screen.cursorRow());
      EXPECT_EQ(terminal.column(), std::min(screen.cursorColumn(), kColumns));
    }
  }

  platform::TerminalDescription description;
  bool loaded = false;
  std::optional<platform::ScreenUpdate> update;
  TerminalModel terminal;
};

// The UTF-8 bytes of the cells that differ between two screens.
std::size_t changedBytes(const console::Screen& before, const console::Screen& after) {
  std::size_t bytes = 0;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      if (before.cell(r, c).ch != after.cell(r, c).ch)
        bytes += platform::glyphUtf8(after.cell(r, c).ch).size();
    }
  }
  return bytes;
}

// A page of prose, as the viewer shows it: words of varying length, lines of varying width.
void fillPage(console::Screen& screen, int seed) {
  static const char* const words[] = {"the",  "wings", "are",     "membranous", "and", "held",
                                      "flat", "over",  "abdomen", "in",         "a",   "larva"};
  for (int r = 4; r <= 23; ++r) {
    screen.blankRow(r);
    int c = 1;
    for (int w = seed * 7 + r; c < 60 + (r * seed) % 20; ++w) {
      const std::string word = words[w % 12];
      for (char ch : word)
        if (c <= kColumns) screen.putCell(r, c++, static_cast<std::uint8_t>(ch));
      ++c;
    }
  }
}

TEST(ScreenUpdateTest, ChangesAreSentInFewBytesAndShowTheScreenExactly) {
  struct Case {
    const char* name;
    void (*change)(console::Screen&);
    CursorShape cursor;
    double perChangedByte;  // bytes sent at most per UTF-8 byte of the changed cells
    std::size_t extra;      // plus at most this many
  } cases[] = {
      {"one cell", [](console::Screen& s) { s.putCell(12, 40, 'x'); }, CursorShape::Hidden, 1, 8},
      {"an echo at the cursor",
       [](console::Screen& s) {
         s.putCell(25, 27, '7');
         s.moveCursor(25, 28);
       },
       CursorShape::Underline, 1, 0},
      // 21 changed cells of 3 bytes each: each gap between them is written through again (one
      // byte, cheaper than any cursor move), and one move leads to the run.
      {"a run with one-cell gaps",
       [](console::Screen& s) {
         for (int c = 10; c <= 50; c += 2) s.putCell(7, c, 177);
       },
       CursorShape::Hidden, 1, 20 + 8},
      {"a rubbed-out character",
       [](console::Screen& s) {
         s.putCell(25, 26, ' ');
         s.moveCursor(25, 26);
       },
       CursorShape::Underline, 1, 2},
      // Erased to the row's end where that is shorter and erasing leaves true blanks; otherwise
      // written as blanks, through the blanks already between the old words.
      {"the end of a row blanked",
       [](console::Screen& s) {
         for (int c = 30; c <= 80; ++c) s.putCell(5, c, ' ');
       },
       CursorShape::Hidden, 1, 16},
      {"a full page", [](console::Screen& s) { fillPage(s, 2); }, CursorShape::Hidden, 1.3, 0},
      {"a full page under a shown cursor",
       [](console::Screen& s) {
         fillPage(s, 3);
         s.moveCursor(25, 30);
       },
       CursorShape::HalfBlock, 1.3, 0},
  };
  for (const char* type : kTypes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(type) + ": " + c.name);
      Rig rig(type);
      if (!rig.loaded) GTEST_SKIP() << "no terminfo entry for " << type;
      console::Screen screen;
      fillPage(screen, 1);
      screen.printText("ENTER (0) for program:  ");
      screen.moveCursor(25, 27);
      rig.present(screen, c.cursor);
      const console::Screen before = screen;
      c.change(screen);
      const std::string bytes = rig.present(screen, c.cursor);
      const std::size_t changed = changedBytes(before, screen);
      EXPECT_LE(bytes.size(), static_cast<std::size_t>(c.perChangedByte * changed) + c.extra)
          << changed << " bytes changed";
    }
  }
}

TEST(ScreenUpdateTest, AnUnchangedScreenSendsNothing) {
  Rig rig("xterm-256color");
  if (!rig.loaded) GTEST_SKIP() << "no terminfo entry";
  console::Screen screen;
  fillPage(screen, 1);
  screen.moveCursor(25, 5);
  rig.present(screen, CursorShape::Underline);
  EXPECT_EQ(rig.present(screen, CursorShape::Underline), "");
  EXPECT_TRUE(rig.terminal.cursorVisible());
  EXPECT_NE(rig.present(screen, CursorShape::Hidden), "");
  EXPECT_FALSE(rig.terminal.cursorVisible());
  EXPECT_EQ(rig.present(screen, CursorShape::Hidden), "");

  // Back from a stop, with the cursor hidden behind the program's back and the screen changed:
  // after invalidate() all is drawn again and the cursor shown anew.
  rig.terminal.feed("\x1b[?25l\x1b[H\x1b[2Jstale");
  rig.update->invalidate();
  rig.present(screen, CursorShape::Underline);
  EXPECT_TRUE(rig.terminal.cursorVisible());
}

// After the program clears, every cell has been erased or written on the terminal, so nothing
// of the old screen (a glyph's pixel spilt into the next cell) survives on a blank cell.
TEST(ScreenUpdateTest, WhatTheProgramClearsIsErasedOnTheTerminal) {
  for (const char* type : kTypes) {
    SCOPED_TRACE(type);
    Rig rig(type);
    if (!rig.loaded) GTEST_SKIP() << "no terminfo entry for " << type;
    testing_support::FakeHost host;
    console::Console con(host);
    shell::MakerScreen(con);
    rig.present(con.screen());

    rig.terminal.markAllStale();
    con.SetTextWindow(1, 25);
    con.ClearScreen();
    con.MoveCursor(6, 27);
    con.PrintText("M O R V A N T E L I C");
    rig.present(con.screen());
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= kColumns; ++c) ASSERT_TRUE(rig.terminal.fresh(r, c)) << r << "," << c;
    }

    // A clear of a text window erases its rows (and row 25) and nothing else.
    con.MoveCursor(1, 1);
    con.PrintText("TITLE");
    rig.present(con.screen());
    rig.terminal.markAllStale();
    con.SetTextWindow(4, 23);
    con.ClearScreen();
    con.PrintText("body");
    rig.present(con.screen());
    for (int r = 1; r <= kRows; ++r) {
      const bool cleared = (r >= 4 && r <= 23) || r == 25;
      for (int c = 1; c <= kColumns && cleared; ++c) {
        ASSERT_TRUE(rig.terminal.fresh(r, c)) << r << "," << c;
      }
      if (!cleared) {
        EXPECT_FALSE(rig.terminal.fresh(r, 40)) << r;
      }
    }
  }
}

// Random changes of every kind, each update checked cell by cell: runs and scattered cells of
// one- and three-byte glyphs, blanked row ends, clears of windows and of the whole screen,
// the cursor shown at random places (column 81 included) or hidden.
TEST(ScreenUpdateTest, RandomChangesAlwaysLeaveTheScreenExact) {
  for (const char* type : kTypes) {
    SCOPED_TRACE(type);
    Rig rig(type);
    if (!rig.loaded) GTEST_SKIP() << "no terminfo entry for " << type;
    std::mt19937 random(13);
    auto pick = [&random](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    const std::uint8_t glyphs[] = {'a', 'Z', ' ', ' ', 176, 177, 196, 2, 0, 250};
    console::Screen screen;
    for (int step = 0; step < 400; ++step) {
      switch (pick(0, 9)) {
        case 0:
        case 1: {  // a run
          const int row = pick(1, kRows), from = pick(1, kColumns);
          for (int c = from; c <= std::min(kColumns, from + pick(0, 30)); ++c)
            screen.putCell(row, c, glyphs[pick(0, 9)]);
          break;
        }
        case 2:
        case 3:  // scattered cells
          for (int n = pick(1, 40); n > 0; --n)
            screen.putCell(pick(1, kRows), pick(1, kColumns), glyphs[pick(0, 9)]);
          break;
        case 4:  // a row's end blanked
          for (int c = pick(1, kColumns), r = pick(1, kRows); c <= kColumns; ++c)
            screen.putCell(r, c, ' ');
          break;
        case 5: {  // a window cleared
          const int top = pick(1, kRows);
          screen.setTextWindow(top, pick(top, kRows));
          screen.clearTextWindow();
          break;
        }
        case 6:
          screen.setTextWindow(1, kRows);
          screen.clearScreen();
          break;
        case 7:  // printing that wraps and scrolls
          screen.setTextWindow(pick(1, 12), pick(13, kRows));
          screen.printLine(std::string(static_cast<std::size_t>(pick(0, 120)), 'q'));
          break;
        default:
          break;
      }
      screen.moveCursor(pick(1, kRows), pick(1, kColumns + 1));
      const CursorShape shapes[] = {CursorShape::Hidden, CursorShape::Underline,
                                    CursorShape::HalfBlock};
      rig.present(screen, shapes[pick(0, 2)]);
      if (HasFatalFailure()) return;
    }
  }
}

// The whole program on a scripted keyboard, every screen it shows replayed into the model: the
// start-up screens, menus, typing and rubbing out at prompts, pages of a text, the key.
class ReplayingHost : public testing_support::FakeHost {
 public:
  explicit ReplayingHost(Rig& rig) : rig_(rig) {}
  void present(const console::Screen& screen, CursorShape cursor) override {
    const std::string bytes = rig_.present(screen, cursor);
    sent += bytes.size();
    ++presents;
  }
  std::size_t sent = 0;
  int presents = 0;

 private:
  Rig& rig_;
};

class QuietSound : public console::SoundDevice {
 public:
  void start(console::SoundClock&) override {}
  void stop(console::SoundClock&) override {}
};

TEST(ScreenUpdateTest, EveryScreenOfARunIsShownExactly) {
  for (const char* type : kTypes) {
    SCOPED_TRACE(type);
    Rig rig(type);
    if (!rig.loaded) GTEST_SKIP() << "no terminfo entry for " << type;
    ReplayingHost host(rig);
    host.line("typed\b\bx");
    host.line("1").line("5").line("").line("").line("0");
    host.line("3").line("1").line("2").line("0");
    host.line("4").line("B").line("0").line("0");
    console::Console con(host);
    recovery::ErrorTrap trap(con);
    con.setFailureHandler(&trap);
    platform::DosFileSystem files(std::string(INSECTS_SOURCE_DIR) + "/data");
    QuietSound sound;
    console::MusicStringPlayer player(con, trap, sound);
    shell::App app{con, trap, files, player};
    try {
      program::runProgram(app);
    } catch (const testing_support::FakeHost::OutOfInput&) {
    } catch (const console::ProgramExit&) {
    }
    EXPECT_GT(host.presents, 30);
  }
}

}  // namespace
