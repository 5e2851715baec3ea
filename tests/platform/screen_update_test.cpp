// The bytes that update the terminal, replayed into a model of a terminal and compared with the
// screen cell by cell: sending fewer bytes must never leave a wrong cell. The control strings
// are terminfo's own for several terminal types, so padding and each type's sequences are real.
#include "platform/terminal/screen_update.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "hostcommon/cp437.h"
#include "platform/files/dos_files.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminfo.h"
#include "program/run.h"
#include "shell/startup.h"
#include "tests/fake_host.h"
#include "tests/platform/cp437_glyphs.h"
#include "tests/platform/terminal_description.h"
#include "tests/platform/terminal_model.h"

namespace {

using console::CursorShape;
using console::kColumns;
using console::kRows;

using testing_support::TerminalModel;

// The terminal types whose terminfo strings are replayed, and what the model must know of each.
struct TerminalType {
  const char* name;
  bool heldWrap = true;      // the wrap after the last column waits for the next glyph (xenl)
  bool cornerDrawn = true;   // the bottom-right cell can be drawn without scrolling
  bool shapesCursor = true;  // the cursor's shape can be set
  bool bce = true;           // erasing takes the background colour set (or no colours at all)
  friend std::ostream& operator<<(std::ostream& out, const TerminalType& t) {
    return out << t.name;
  }
};
// tmux and screen erase in their own default background, not in the colour set (no bce).
const TerminalType kTypes[] = {{"xterm-256color"},
                               {"vt100", true, true, false},
                               {"tmux-256color", true, true, true, false},
                               {"screen", true, true, false, false}};
// Automatic margins that wrap at once: ansi and cons25 insert a blank, sun too, pcansi cannot.
const TerminalType kWrappingTypes[] = {{"ansi", false, true, false, false},
                                       {"cons25", false, true, false},
                                       {"pcansi", false, false, false, false},
                                       {"sun", false, true, false}};

// An update and a terminal model for one terminal type; every update is checked cell by cell
// against code page 437's glyphs, and the cursor's place and shape.
struct Rig {
  explicit Rig(const TerminalType& t)
      : type(t), description(t.name), loaded(description.loaded()), terminal(t.heldWrap, t.bce) {
    if (loaded) update.emplace(platform::terminfoCodes(), true);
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
    const auto& glyphs = testing_support::cp437Glyphs();
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= kColumns; ++c) {
        if (r == kRows && c == kColumns && !type.cornerDrawn) continue;  // left as it is
        ASSERT_EQ(terminal.cell(r, c), glyphs[screen.cell(r, c).ch])
            << "row " << r << ", column " << c;
        // Blanks too in the screen's colours, not in what a terminal erases in.
        ASSERT_EQ(terminal.background(r, c), terminal.backgroundSet())
            << "the background of row " << r << ", column " << c;
      }
    }
    EXPECT_FALSE(terminal.inserting()) << "insert mode left on";
    if (cursor != CursorShape::Hidden) {
      EXPECT_EQ(terminal.row(), screen.cursorRow());
      EXPECT_EQ(terminal.column(), std::min(screen.cursorColumn(), kColumns));
      if (type.shapesCursor) {
        // Overwrite shows an underline (3 blinking, 4 steady), insert a block (1 or 2).
        const int shape = terminal.cursorShape();
        if (cursor == CursorShape::Underline) {
          EXPECT_TRUE(shape == 3 || shape == 4) << "an underline cursor, not " << shape;
        } else {
          EXPECT_TRUE(shape == 1 || shape == 2) << "a block cursor, not " << shape;
        }
      }
    }
  }

  TerminalType type;
  testing_support::TerminalDescription description;
  bool loaded = false;
  std::optional<platform::ScreenUpdate> update;
  TerminalModel terminal;
};

// Every type of both lists.
std::vector<TerminalType> allTypes() {
  std::vector<TerminalType> all(std::begin(kTypes), std::end(kTypes));
  all.insert(all.end(), std::begin(kWrappingTypes), std::end(kWrappingTypes));
  return all;
}

// The UTF-8 bytes of the cells that differ between two screens.
std::size_t changedBytes(const console::Screen& before, const console::Screen& after) {
  std::size_t bytes = 0;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      if (before.cell(r, c).ch != after.cell(r, c).ch)
        bytes += hostcommon::glyphUtf8(after.cell(r, c).ch).size();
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
  for (const TerminalType& type : kTypes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(type.name) + ": " + c.name);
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
  Rig rig(kTypes[0]);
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
  for (const TerminalType& type : allTypes()) {
    SCOPED_TRACE(type.name);
    Rig rig(type);
    if (!rig.loaded && !type.heldWrap) continue;  // the consoles' entries come with ncurses-term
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

// On every type the bottom-right cell is drawn without the screen scrolling (the model fails
// any scroll): alone, with the cell before it, and under a cursor that stands there.
TEST(ScreenUpdateTest, TheBottomRightCellNeverScrollsTheScreen) {
  for (const TerminalType& type : allTypes()) {
    SCOPED_TRACE(type.name);
    Rig rig(type);
    if (!rig.loaded) continue;
    console::Screen screen;
    fillPage(screen, 1);
    for (int c = 1; c <= kColumns; ++c)
      screen.putCell(kRows, c, static_cast<std::uint8_t>('a' + c % 26));
    rig.present(screen);
    screen.putCell(kRows, kColumns, 0xDB);  // the corner alone
    rig.present(screen);
    screen.putCell(kRows, kColumns - 1, 0xB1);  // the cell before it
    rig.present(screen);
    screen.putCell(kRows, kColumns - 1, 'p');  // both
    screen.putCell(kRows, kColumns, 'q');
    screen.moveCursor(kRows, kColumns);
    rig.present(screen, CursorShape::Underline);
    screen.putCell(kRows, kColumns, ' ');  // blanked
    rig.present(screen, CursorShape::HalfBlock);
    if (type.cornerDrawn) {
      EXPECT_EQ(rig.terminal.cell(kRows, kColumns), " ");
    }
  }
}

// Random changes of every kind, each update checked cell by cell: runs and scattered cells of
// one- and three-byte glyphs, blanked row ends, clears of windows and of the whole screen,
// the cursor shown at random places (column 81 included) or hidden.
TEST(ScreenUpdateTest, RandomChangesAlwaysLeaveTheScreenExact) {
  for (const TerminalType& type : allTypes()) {
    SCOPED_TRACE(type.name);
    Rig rig(type);
    if (!rig.loaded && !type.heldWrap) continue;  // the consoles' entries come with ncurses-term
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
  for (const TerminalType& type : allTypes()) {
    SCOPED_TRACE(type.name);
    Rig rig(type);
    if (!rig.loaded && !type.heldWrap) continue;  // the consoles' entries come with ncurses-term
    if (!rig.loaded) GTEST_SKIP() << "no terminfo entry for " << type;
    ReplayingHost host(rig);
    host.line("typed\b\bx");
    host.line("1").line("5").line("").line("").line("0");
    host.line("3").line("1").line("2").line("0");
    host.line("4").line("B").line("0").line("0");
    platform::DosFileSystem files(std::string(INSECTS_SOURCE_DIR) + "/data");
    QuietSound sound;
    try {
      program::runOnHost(host, files, sound, [](const console::Screen&, bool) {});
    } catch (const testing_support::FakeHost::OutOfInput&) {
    }
    EXPECT_GT(host.presents, 30);
  }
}

}  // namespace
