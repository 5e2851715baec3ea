#include "console/screen.h"

namespace console {

void Screen::setTextWindow(int top, int bottom) {
  top_ = top;
  bottom_ = bottom;
  row_ = top;
  column_ = 1;
}

void Screen::blankRow(int row) {
  for (auto& c : cells_[row - 1]) c = Cell{};
  ++changes_;
}

void Screen::clearRow(int row) {
  blankRow(row);
  ++clears_[row - 1];
}

void Screen::clearScreen() {
  for (int r = top_; r <= bottom_; ++r) clearRow(r);
  if (bottom_ < kRows) clearRow(kRows);
  row_ = top_;
  column_ = 1;
}

void Screen::clearTextWindow() {
  for (int r = top_; r <= bottom_; ++r) clearRow(r);
  row_ = top_;
  column_ = 1;
}

void Screen::moveCursor(int row, int column) {
  row_ = row;
  column_ = column;
}

void Screen::putCell(int row, int column, std::uint8_t ch) {
  cells_[row - 1][column - 1] = Cell{ch, kAttribute};
  ++changes_;
}

void Screen::scrollWindow() {
  for (int r = top_; r < bottom_; ++r) cells_[r - 1] = cells_[r];
  blankRow(bottom_);
  ++scrolls_;
}

void Screen::echo(std::uint8_t ch) {
  if (printerEcho_ && !echoSuspended_ && effects_) effects_->echoToPrinter(ch);
}

void Screen::lineEnd() {
  column_ = 1;
  // A cursor on the bottom row, or on row 25 below a window that ends higher, scrolls the window.
  if (row_ == bottom_ || (row_ == kRows && bottom_ < kRows)) {
    scrollWindow();
    row_ = bottom_;
  } else {
    ++row_;
  }
  echo('\r');
  echo('\n');
}

void Screen::writeChar(std::uint8_t ch) {
  switch (ch) {
    case 7:
      if (effects_) effects_->beep();
      return;
    case 9:
      do {
        writeChar(' ');
      } while (column_ != 81 && (column_ - 1) % 8 != 0);
      return;
    case 10:
    case 13:
      lineEnd();
      return;
    case 11:
      row_ = top_;
      column_ = 1;
      return;
    case 12:
      clearTextWindow();
      return;
    case 28:
      if (column_ >= kColumns) {
        if (row_ != bottom_) {
          ++row_;
          column_ = 1;
        } else {
          column_ = kColumns;
        }
      } else {
        ++column_;
      }
      return;
    case 29:
      if (column_ > kColumns) column_ = kColumns;
      if (column_ > 1) {
        --column_;
      } else if (row_ != top_) {
        --row_;
        column_ = kColumns;
      }
      return;
    case 30:
      if (row_ > top_) --row_;
      return;
    case 31:
      if (row_ < bottom_) ++row_;
      return;
    default:
      break;
  }
  if (column_ > kColumns) lineEnd();
  putCell(row_, column_, ch);
  ++column_;
  echo(ch);
}

void Screen::printText(std::string_view text) {
  // The room left on the row. (A text of 256 characters or more, which counts as longer than any
  // room, is already longer than a row's 80.)
  const int room = column_ > kColumns ? 0 : kColumns - column_ + 1;
  if (static_cast<int>(text.size()) > room && column_ != 1) lineEnd();
  for (char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    if (ch >= 32 && column_ <= kColumns) {
      // The common case, a glyph within the row, without the round of the control codes.
      cells_[row_ - 1][column_ - 1] = Cell{ch, kAttribute};
      ++changes_;
      ++column_;
      echo(ch);
    } else {
      writeChar(ch);
    }
  }
}

void Screen::printLine(std::string_view text) {
  printText(text);
  lineEnd();
}

std::string Screen::rowText(int row) const {
  std::string s;
  s.reserve(kColumns);
  for (const Cell& c : cells_[row - 1]) s.push_back(static_cast<char>(c.ch));
  return s;
}

}  // namespace console
