// The bytes that bring the terminal from what it shows to the screen model: only the cells that
// changed, the cursor moved the cheapest way (or not at all when it already stands right), and
// rows the program cleared erased on the terminal too.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "console/host.h"
#include "console/screen.h"

namespace platform {

// The terminal's control strings, ready to send (parameters filled in, padding applied). Each is
// empty where the terminal lacks it, except moveTo, which every usable terminal has.
struct TerminalCodes {
  std::function<std::string(int row, int column)> moveTo;  // 1-based
  std::function<std::string(int n)> right;                 // n columns right
  std::function<std::string(int column)> toColumn;         // on the same row, 1-based
  std::function<std::string(console::CursorShape)> shape;  // the cursor's shape
  std::string right1, left1, carriageReturn, down1;
  std::string eraseLine;     // from the cursor to the row's end
  std::string eraseDisplay;  // the whole screen, cursor to row 1, column 1
  std::string hideCursor, showCursor;
  std::string reset;  // plain attributes and the screen's colours, sent before the first drawing
  // Whether an erased cell looks like a written blank (with colours set, only where the terminal
  // erases in the current background colour).
  bool erasedIsBlank = true;
  // Automatic margins that wrap at once (no held-back wrap): a glyph written to the bottom-right
  // cell scrolls the whole screen. That cell is then written by insertion where the terminal
  // can insert (one blank, or an insert mode), or left.
  bool bottomRightScrolls = false;
  std::string insertBlank;                  // a blank opened at the cursor
  std::string insertModeOn, insertModeOff;  // where there is no insertBlank
};

class ScreenUpdate {
 public:
  ScreenUpdate(TerminalCodes codes, bool utf8);

  // What the terminal shows is unknown (at the start, after a resize or a stop): the next update
  // erases it, draws everything and sets the cursor's visibility and shape anew.
  void invalidate() {
    invalid_ = true;
    cursorKnown_ = false;
    shownShape_ = console::CursorShape::Hidden;
  }

  // The bytes to send; afterwards the terminal is taken to show `screen` with `cursor`.
  std::string update(const console::Screen& screen, console::CursorShape cursor);

  // The bytes that put the cursor at a cell, and the update's idea of where it is then.
  std::string moveTo(int row, int column);

 private:
  static constexpr std::uint16_t kUnknown = 0x100;  // a cell whose content is not known
  static constexpr int kNowhere = 0;                // the cursor's place is not known

  void eraseAll();
  void eraseRow(int row);
  void drawRow(const console::Screen& screen, int row);
  void goTo(int row, int column);
  void writeCell(int row, int column, std::uint8_t ch);
  void writeBottomRight(const console::Screen& screen);
  std::string cheapestMove(int row, int column) const;

  TerminalCodes codes_;
  std::array<std::string, 256> glyphs_;
  std::array<std::array<std::uint16_t, console::kColumns>, console::kRows> shown_{};
  std::array<unsigned long, console::kRows> shownClears_{};
  unsigned long shownChanges_ = ~0ul;
  int row_ = kNowhere, column_ = kNowhere;  // the terminal's cursor
  bool visible_ = false;
  bool cursorKnown_ = false;  // whether visible_ is what the terminal shows
  console::CursorShape shownShape_ = console::CursorShape::Hidden;
  bool invalid_ = true;
  std::string out_;
};

}  // namespace platform
