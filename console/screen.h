// The 80 x 25 character screen: cells, cursor, the active text window and the printing rules
// (wrap, fit, scroll and the control codes). Plain data: no terminal is involved, so every cell
// can be inspected.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/box_characters.h"

namespace console {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr std::uint8_t kAttribute = 7;  // light grey on black, the only attribute ever used

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attribute = kAttribute;
  bool operator==(const Cell&) const = default;
};

// What printing asks of the world outside the screen: the beep of character 7 and the copy of
// every written character to the printer while the printer echo is on.
class ScreenEffects {
 public:
  virtual ~ScreenEffects() = default;
  virtual void beep() = 0;
  virtual void echoToPrinter(std::uint8_t ch) = 0;
};

class Screen {
 public:
  explicit Screen(ScreenEffects* effects = nullptr) : effects_(effects) {}

  // The console operations. Rows 1..25, columns 1..80 (the cursor column may be 81: column 80 of
  // its row has just been written and the cursor waits beyond the row end).
  void setTextWindow(int top, int bottom);
  void clearScreen();      // the window's rows and row 25
  void clearTextWindow();  // the window's rows only
  void moveCursor(int row, int column);
  void printText(std::string_view text);
  void printLine(std::string_view text);

  // The building blocks of printing, also used by the line editor's echo.
  void writeChar(std::uint8_t ch);
  void lineEnd();
  void putCell(int row, int column, std::uint8_t ch);  // no cursor movement, no echo
  void blankRow(int row);

  const Cell& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  std::string rowText(int row) const;  // the 80 characters of a row, as bytes
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  int windowTop() const { return top_; }
  int windowBottom() const { return bottom_; }
  bool printerEcho() const { return printerEcho_; }
  void setPrinterEcho(bool on) { printerEcho_ = on; }
  // While suspended, nothing is copied to the printer; the echo switch itself is kept.
  void suspendPrinterEcho(bool suspended) { echoSuspended_ = suspended; }
  // Counts every scroll of a window; the line editor uses it to follow its own echo.
  unsigned long scrollCount() const { return scrolls_; }
  // Raised by every change of a cell; the terminal layer uses it to skip idle redraws.
  unsigned long changeCount() const { return changes_; }
  // Raised for a row each time a clear blanks it (a scroll does not): the terminal erases such
  // rows rather than drawing only what differs, so nothing of the old screen survives a clear.
  unsigned long clearCount(int row) const { return clears_[row - 1]; }

 private:
  void scrollWindow();
  void echo(std::uint8_t ch);
  void clearRow(int row);

  ScreenEffects* effects_;
  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  int row_ = 1;
  int column_ = 1;
  int top_ = 1;
  int bottom_ = kRows;
  bool printerEcho_ = false;
  bool echoSuspended_ = false;
  unsigned long scrolls_ = 0;
  unsigned long changes_ = 0;
  std::array<unsigned long, kRows> clears_{};
};

// The shared strings of the screens.
inline const std::string kPromptMarker = std::string(1, kSmilingFace) + " ";
inline const std::string kThinRule = std::string(kColumns, kThinHorizontal);
inline const std::string kDoubleRule = std::string(kColumns, kDoubleHorizontal);
inline const std::string kQuoteChar = std::string("\"");

}  // namespace console
